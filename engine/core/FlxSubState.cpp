/*
 * Tints the sub-state's cameras before its members draw, and passes a close request up to the
 * parent.
 */
#include "core/FlxSubState.h"

#include "core/FlxG.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxRenderer.h"

FlxSubState::FlxSubState(uint32_t color) : bgColor(color) {}

void FlxSubState::close()
{
    // Also matches a sub-state still waiting to open; one already replaced or detached does
    // nothing here.
    if (parent && (parent->subState == this || parent->pendingSubState() == this)) parent->closeSubState();
}

void FlxSubState::draw()
{
    if ((bgColor >> 24) != 0) {
        const std::vector<FlxCamera*> cams = cameras.empty() ? FlxCamera::defaultCameras : cameras.live();
        for (FlxCamera* cam : cams) {
            if (!cam) continue;
            DrawQuad q;
            q.camera = cam;
            q.srcWidth = 1;
            q.srcHeight = 1;
            q.setTint(bgColor);
            // The top byte is the alpha: 0x80000000 gives 128 / 255, about 0.5.
            q.alpha = (bgColor >> 24) / 255.0;
            // Cover the whole view at any zoom: scale the unit quad to the visible rectangle.
            q.transform = FlxMatrix(cam->viewWidth(), 0, 0, cam->viewHeight(), cam->viewLeft(), cam->viewTop());
            FlxRenderer::drawQuad(q);
        }
    }
    FlxState::draw();
}
