/*
 * Holds a picture cut into frames and turns the frame on show into a textured quad for each
 * camera. The loading calls funnel into setFrames, which swaps the frame set, selects frame 0 and
 * resets hitbox and origin. From then on the animation controller reports frame changes through
 * onFrameChanged, which stores a raw pointer into the set along with the frame's size. Drawing
 * works from that pointer, so it has to be cleared whenever the set is replaced or released. The
 * last part publishes fields and a few methods by name for reflection.
 */
#include "graphics/FlxSprite.h"

#include <algorithm>
#include <cmath>

#include "core/FlxG.h"
#include "core/Log.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxRenderer.h"
#include "graphics/FlxShader.h"

FlxSprite::FlxSprite(double px, double py, const std::string& simpleGraphic) : FlxObject(px, py)
{
    if (!simpleGraphic.empty()) loadGraphic(simpleGraphic);
}

FlxSprite::~FlxSprite() = default;

FlxSprite& FlxSprite::loadGraphic(const std::string& source, bool animated, int fw, int fh, bool unique,
                                  const std::string& key)
{
    // Stays null when the source can't be loaded, which the call below turns into an empty sprite.
    FlxGraphic* g = nullptr;
    if (unique) {
        // A private copy, so drawing into it touches no other sprite.
        if (FlxGraphic* shared = FlxG::bitmap.add(source))
            g = FlxG::bitmap.add(std::make_shared<BitmapData>(*shared->bitmap),
                                 key.empty() ? FlxG::bitmap.getUniqueKey(source) : key);
    } else {
        g = FlxG::bitmap.add(source);
    }
    return loadGraphic(g, animated, fw, fh);
}

FlxSprite& FlxSprite::loadGraphic(FlxGraphic* g, bool animated, int fw, int fh)
{
    // A failed load drops the old picture too, instead of leaving the previous graphic on show.
    if (!g) {
        setFrames(nullptr);
        return *this;
    }
    if (animated) {
        // The order matters, since the height falls back on the width just settled: a 128x32 strip
        // with both sizes 0 is cut into 32x32 cells.
        if (fw <= 0) fw = g->height();
        if (fh <= 0) fh = fw;
        setFrames(FlxAtlasFrames::fromGrid(g, fw, fh));
    } else {
        setFrames(FlxAtlasFrames::single(g));
    }
    return *this;
}

FlxSprite& FlxSprite::loadGraphic(std::shared_ptr<BitmapData> bitmap, bool animated, int fw, int fh,
                                  const std::string& key)
{
    FlxGraphic* g = bitmap ? FlxG::bitmap.add(std::move(bitmap), key) : nullptr;
    return loadGraphic(g, animated, fw, fh);
}

FlxSprite& FlxSprite::makeGraphic(int w, int h, uint32_t fill, bool unique, const std::string& key)
{
    FlxGraphic* g = FlxG::bitmap.create(std::max(w, 0), std::max(h, 0), fill, unique, key);
    return loadGraphic(g);
}

// The animations go first because they refer to frames of the old set. `current` points into that
// set without owning it, so it is cleared before anything can read it again. resetHelpers comes
// last, as it copies the frame size that selecting frame 0 has just stored.
void FlxSprite::setFrames(FlxFramesPtr newFrames)
{
    animation.destroyAnimations();
    frameSet = std::move(newFrames);
    current = nullptr;
    if (frameSet && frameSet->numFrames() > 0) {
        animation.setFrameIndex(0);
    } else {
        frameWidth = frameHeight = 0;
    }
    resetHelpers();
}

const FlxFrame* FlxSprite::frame() const
{
    return current;
}

FlxGraphic* FlxSprite::graphic() const
{
    return frameSet ? frameSet->parent : nullptr;
}

std::shared_ptr<BitmapData> FlxSprite::pixels() const
{
    FlxGraphic* g = graphic();
    return g ? g->bitmap : nullptr;
}

void FlxSprite::setPixels(std::shared_ptr<BitmapData> bitmap)
{
    loadGraphic(std::move(bitmap));
}

void FlxSprite::onFrameChanged()
{
    // An index outside the set shows nothing but leaves frameWidth and frameHeight at their last
    // values. A valid one updates the frame size only; hitbox, offset and origin stay put, so
    // frames of differing size don't disturb collisions during an animation.
    int i = animation.frameIndex();
    if (!frameSet || i < 0 || i >= static_cast<int>(frameSet->numFrames())) {
        current = nullptr;
        return;
    }
    current = &frameSet->frames[static_cast<size_t>(i)];
    frameWidth = current->sourceWidth;
    frameHeight = current->sourceHeight;
}

void FlxSprite::setGraphicSize(int w, int h)
{
    if (w <= 0 && h <= 0) return;
    // A frame size of 0 yields factor 0 instead of a division by zero. For a 100x50 frame, (200,
    // 0) first gives (2, 0); the branch below then copies 2 into scale.y, keeping the proportions.
    double sx = frameWidth > 0 ? static_cast<double>(w) / frameWidth : 0;
    double sy = frameHeight > 0 ? static_cast<double>(h) / frameHeight : 0;
    scale.set(sx, sy);
    if (w <= 0)
        scale.x = sy;
    else if (h <= 0)
        scale.y = sx;
}

void FlxSprite::updateHitbox()
{
    width = std::abs(scale.x) * frameWidth;
    height = std::abs(scale.y) * frameHeight;
    // Scaling happens about the origin, so the offset has to make up for the growth. A 100x50
    // frame at scale 2 gets a 200x100 hitbox and offset (-50, -25): it is placed at x + 50, and
    // doubling about its centre brings the left edge back to x.
    offset.set(-0.5 * (width - frameWidth), -0.5 * (height - frameHeight));
    centerOrigin();
}

void FlxSprite::centerOffsets(bool adjustPosition)
{
    offset.x = (frameWidth - width) * 0.5;
    offset.y = (frameHeight - height) * 0.5;
    // Drawing subtracts the offset, so moving by the same amount keeps the picture in place if the
    // offset was 0 before, and only the hitbox shifts. A 100 wide frame with a 60 wide hitbox
    // gives offset 20 and x + 20.
    if (adjustPosition) {
        x += offset.x;
        y += offset.y;
    }
}

void FlxSprite::centerOrigin()
{
    // In unscaled frame pixels, so a change of scale alone doesn't call for a new origin.
    origin.set(frameWidth * 0.5, frameHeight * 0.5);
}

void FlxSprite::resetSizeFromFrame()
{
    width = frameWidth;
    height = frameHeight;
}

void FlxSprite::resetHelpers()
{
    resetSizeFromFrame();
    centerOrigin();
}

FlxSprite& FlxSprite::screenCenter(FlxAxes axes)
{
    // Each test excludes the opposite axis, so XY passes both. The hitbox is what gets centred:
    // 200 wide on a 1280 wide screen gives x = 540.
    if (axes != FlxAxes::Y) x = (FlxG::width - width) / 2;
    if (axes != FlxAxes::X) y = (FlxG::height - height) / 2;
    return *this;
}

FlxPoint FlxSprite::getGraphicMidpoint() const
{
    // Uses the frame size, not the hitbox, and takes no account of offset or scale.
    return {x + frameWidth * 0.5, y + frameHeight * 0.5};
}

bool FlxSprite::drawnFlipX() const
{
    // On two bools, != is an exclusive or: a flipped animation on a flipped sprite is drawn
    // unflipped.
    return flipX != (animation.curAnim && animation.curAnim->flipX);
}

bool FlxSprite::drawnFlipY() const
{
    return flipY != (animation.curAnim && animation.curAnim->flipY);
}

void FlxSprite::update(double elapsed)
{
    FlxObject::update(elapsed);
    animation.update(elapsed);
}

// Works in three spaces: the untrimmed frame box, where trim and clipRect meet; the sheet, for the
// source rect; and the camera, for the transform. On a false return `q` is left untouched.
bool FlxSprite::buildDrawQuad(FlxCamera* camera, DrawQuad& q) const
{
    const FlxFrame* f = current;
    if (!f || !camera || alpha <= 0 || scale.x == 0 || scale.y == 0) return false;

    // The part of the source box to show: the trimmed rect, cut by clipRect.
    double x0 = f->offsetX, y0 = f->offsetY;
    double x1 = x0 + f->width, y1 = y0 + f->height;
    // With trim offset 10 and width 40 the box spans 10 to 50; a clipRect at 20, 20 wide, cuts it
    // to 20 to 40.
    if (clipRect) {
        x0 = std::max(x0, clipRect->x);
        y0 = std::max(y0, clipRect->y);
        x1 = std::min(x1, clipRect->x + clipRect->width);
        y1 = std::min(y1, clipRect->y + clipRect->height);
    }
    // Also catches a clipRect that misses the trimmed rect altogether, where the cut leaves the
    // edges crossed.
    if (x1 <= x0 || y1 <= y0) return false;

    // draw() reuses one quad for several cameras, so values from the previous one must not linger.
    q = DrawQuad();
    q.graphic = graphic();
    // Back from box to sheet: only the part cut off beyond the trim moves the source. In the
    // example above, with the frame at sheet x 200, srcX is 200 + (20 - 10) = 210.
    q.srcX = f->x + (x0 - f->offsetX);
    q.srcY = f->y + (y0 - f->offsetY);
    q.srcWidth = x1 - x0;
    q.srcHeight = y1 - y0;
    FlxPoint pos = camera->toCameraSpace(x - offset.x, y - offset.y, scrollFactor);
    // Takes the full frame size rather than the cut one, so that flips mirror about the untrimmed
    // box and a clipped sprite doesn't jump.
    FlxMatrix place = FlxRenderer::spriteMatrix(pos.x, pos.y, frameWidth, frameHeight, origin.x, origin.y, scale.x,
                                                scale.y, angle, drawnFlipX(), drawnFlipY());
    // The visible part is first moved to its spot in the frame box, then the whole box is scaled,
    // rotated and placed. The other way round, the trim offset would be neither scaled nor turned.
    q.transform = FlxMatrix().translate(x0, y0).concat(place);
    q.setTint(color);
    // The field can be set above 1 directly; values of 0 and less have already returned.
    q.alpha = std::min(alpha, 1.0);
    q.blend = blend;
    q.shader = shader.get();
    q.antialiasing = antialiasing;
    q.camera = camera;
    return true;
}

void FlxSprite::draw()
{
    // Has to run before `current` is read, since a frame change arrives there through
    // onFrameChanged.
    animation.sync();
    if (!current) return;
    DrawQuad q;
    auto drawOn = [&](FlxCamera* cam) {
        if (!cam || !cam->visible || !cam->exists) return;
        if (!buildDrawQuad(cam, q)) return;
        FlxRenderer::drawQuad(q);
        if (quadDrawn) quadDrawn(*this, q);
    };
    // A sprite without cameras of its own appears on the default ones.
    if (cameras.empty())
        for (FlxCamera* cam : FlxCamera::defaultCameras) drawOn(cam);
    else
        cameras.forEachLive(drawOn);
}

void FlxSprite::destroy()
{
    // A repeated call does nothing.
    if (isDestroyed()) return;
    animation.destroyAnimations();
    frameSet.reset();
    current = nullptr;
    shader.reset();
    FlxObject::destroy();
}

const ReflectTable& FlxSprite::classTable()
{
    // Built once, on the first call, with FlxObject's table as its parent. The accessors cast
    // without a check, so the table may be used only with objects that really are FlxSprites.
    static const ReflectTable table = [] {
        ReflectTable t("FlxSprite", &FlxObject::classTable());
        auto self = [](const Reflectable& o) -> const FlxSprite& { return static_cast<const FlxSprite&>(o); };
        auto mut = [](Reflectable& o) -> FlxSprite& { return static_cast<FlxSprite&>(o); };
        t.property(
            "alpha", [=](const Reflectable& o) { return Dynamic(self(o).alpha); },
            [=](Reflectable& o, const Dynamic& v) { mut(o).alpha = std::clamp(v.asFloat(), 0.0, 1.0); });
        t.property(
            "flipX", [=](const Reflectable& o) { return Dynamic(self(o).flipX); },
            [=](Reflectable& o, const Dynamic& v) { mut(o).flipX = v.asBool(); });
        t.property(
            "flipY", [=](const Reflectable& o) { return Dynamic(self(o).flipY); },
            [=](Reflectable& o, const Dynamic& v) { mut(o).flipY = v.asBool(); });
        t.property(
            "antialiasing", [=](const Reflectable& o) { return Dynamic(self(o).antialiasing); },
            [=](Reflectable& o, const Dynamic& v) { mut(o).antialiasing = v.asBool(); });
        t.property(
            "color", [=](const Reflectable& o) { return Dynamic(static_cast<double>(self(o).color)); },
            [=](Reflectable& o, const Dynamic& v) {
                // Goes through a signed 64-bit integer because converting a negative double
                // straight to unsigned is undefined. Thus -1 wraps to 0xFFFFFFFF and the mask
                // leaves 0xFFFFFF.
                mut(o).color = static_cast<uint32_t>(static_cast<int64_t>(v.asFloat())) & 0xFFFFFF;
            });
        // No setter: the frame size follows from the frame shown.
        t.property("frameWidth", [=](const Reflectable& o) { return Dynamic(self(o).frameWidth); });
        t.property("frameHeight", [=](const Reflectable& o) { return Dynamic(self(o).frameHeight); });
        // Point members, reached as "point.x" / "point.y" (a point itself has no by-name identity).
        struct PointMember
        {
            const char* name;
            // Exactly one of the two pointers is set per entry, depending on which class declares
            // the member; the accessors below pick the one that isn't null.
            FlxPoint FlxObject::*objectField;
            FlxPoint FlxSprite::*spriteField;
        };
        const PointMember points[] = {
            {"velocity", &FlxObject::velocity, nullptr},         {"acceleration", &FlxObject::acceleration, nullptr},
            {"drag", &FlxObject::drag, nullptr},                 {"scrollFactor", &FlxObject::scrollFactor, nullptr},
            {"scale", nullptr, &FlxSprite::scale},               {"offset", nullptr, &FlxSprite::offset},
            {"origin", nullptr, &FlxSprite::origin},
        };
        for (const auto& p : points) {
            // Captures `p` by value, since the accessors outlive the local array.
            auto get = [p](const Reflectable& o) -> const FlxPoint& {
                const auto& s = static_cast<const FlxSprite&>(o);
                return p.objectField ? s.*(p.objectField) : s.*(p.spriteField);
            };
            auto ref = [p](Reflectable& o) -> FlxPoint& {
                auto& s = static_cast<FlxSprite&>(o);
                return p.objectField ? s.*(p.objectField) : s.*(p.spriteField);
            };
            std::string base = p.name;
            t.property(
                base + ".x", [=](const Reflectable& o) { return Dynamic(get(o).x); },
                [=](Reflectable& o, const Dynamic& v) { ref(o).x = v.asFloat(); });
            t.property(
                base + ".y", [=](const Reflectable& o) { return Dynamic(get(o).y); },
                [=](Reflectable& o, const Dynamic& v) { ref(o).y = v.asFloat(); });
            // Read as a record {x, y}; writing a record sets both.
            t.property(
                base,
                [=](const Reflectable& o) {
                    Dynamic r = Dynamic::record();
                    r.set("x", get(o).x);
                    r.set("y", get(o).y);
                    return r;
                },
                [=](Reflectable& o, const Dynamic& v) {
                    // A record with only one of the keys leaves the other coordinate alone.
                    if (v.has("x")) ref(o).x = v.get("x").asFloat();
                    if (v.has("y")) ref(o).y = v.get("y").asFloat();
                });
        }
        t.method("setGraphicSize", [=](Reflectable& o, const std::vector<Dynamic>& a) {
            // Missing arguments count as 0, which setGraphicSize takes as "derive from the other
            // side".
            mut(o).setGraphicSize(a.size() > 0 ? a[0].asInt() : 0, a.size() > 1 ? a[1].asInt() : 0);
            return Dynamic();
        });
        t.method("updateHitbox", [=](Reflectable& o, const std::vector<Dynamic>&) {
            mut(o).updateHitbox();
            return Dynamic();
        });
        t.method("screenCenter", [=](Reflectable& o, const std::vector<Dynamic>&) {
            mut(o).screenCenter();
            return Dynamic();
        });
        t.method("loadGraphic", [=](Reflectable& o, const std::vector<Dynamic>& a) {
            if (!a.empty()) mut(o).loadGraphic(a[0].asString());
            return Dynamic();
        });
        return t;
    }();
    return table;
}
