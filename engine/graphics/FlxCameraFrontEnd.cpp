#include "graphics/FlxCameraFrontEnd.h"

#include <algorithm>

#include "core/FlxG.h"
#include "graphics/FlxCamera.h"

FlxCameraFrontEnd::~FlxCameraFrontEnd()
{
    // Only FlxG's front-end exists, and it goes at process exit, when FlxCamera::defaultCameras
    // (which a camera's destructor edits) may be gone already: the cameras are left to the OS.
    list.clear();
}

FlxCamera* FlxCameraFrontEnd::reset(FlxCamera* newCamera)
{
    std::vector<FlxCamera*> old;
    old.swap(list);
    for (FlxCamera* c : old)
        if (c != newCamera) delete c;
    if (!newCamera) newCamera = new FlxCamera();
    list.push_back(newCamera);
    FlxG::camera = newCamera;
    // Until a state sets its own, objects without cameras draw on every camera in the list.
    FlxCamera::defaultCameras = list;
    return newCamera;
}

FlxCamera* FlxCameraFrontEnd::add(FlxCamera* camera)
{
    if (!camera || std::find(list.begin(), list.end(), camera) != list.end()) return camera;
    bool defaultsAreList = FlxCamera::defaultCameras == list;
    list.push_back(camera);
    if (defaultsAreList) FlxCamera::defaultCameras = list;
    if (!FlxG::camera) FlxG::camera = camera;
    return camera;
}

void FlxCameraFrontEnd::remove(FlxCamera* camera, bool destroy)
{
    auto it = std::find(list.begin(), list.end(), camera);
    if (it == list.end()) return;
    list.erase(it);
    auto& defaults = FlxCamera::defaultCameras;
    defaults.erase(std::remove(defaults.begin(), defaults.end(), camera), defaults.end());
    if (FlxG::camera == camera) FlxG::camera = list.empty() ? nullptr : list.front();
    if (destroy) delete camera;
}

void FlxCameraFrontEnd::update(double elapsed)
{
    // A callback may add or remove cameras: walk a copy.
    auto cams = list;
    for (FlxCamera* c : cams)
        if (std::find(list.begin(), list.end(), c) != list.end() && c->exists && c->active) c->update(elapsed);
}

void FlxCameraFrontEnd::beginDraw()
{
    for (FlxCamera* c : list) c->beginDraw();
}

void FlxCameraFrontEnd::endDraw()
{
    for (FlxCamera* c : list) c->endDraw();
}
