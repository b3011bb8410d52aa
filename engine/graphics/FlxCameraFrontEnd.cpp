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
    notDefault.clear();
    FlxG::camera = newCamera;
    // Until a state sets its own, objects without cameras draw on every camera in the list.
    FlxCamera::defaultCameras = list;
    return newCamera;
}

FlxCamera* FlxCameraFrontEnd::add(FlxCamera* camera, bool defaultDrawTarget)
{
    if (!camera || std::find(list.begin(), list.end(), camera) != list.end()) return camera;
    bool defaultsFollowList = FlxCamera::defaultCameras == defaultTargets();
    list.push_back(camera);
    if (!defaultDrawTarget)
        notDefault.push_back(camera);
    else if (defaultsFollowList)
        FlxCamera::defaultCameras.push_back(camera);
    if (!FlxG::camera) FlxG::camera = camera;
    return camera;
}

std::vector<FlxCamera*> FlxCameraFrontEnd::defaultTargets() const
{
    std::vector<FlxCamera*> out;
    for (FlxCamera* c : list)
        if (std::find(notDefault.begin(), notDefault.end(), c) == notDefault.end()) out.push_back(c);
    return out;
}

FlxCamera* FlxCameraFrontEnd::topmost() const
{
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (std::find(notDefault.begin(), notDefault.end(), *it) == notDefault.end()) return *it;
    return nullptr;
}

bool FlxCameraFrontEnd::isDefaultDrawTarget(const FlxCamera* camera) const
{
    return std::find(list.begin(), list.end(), camera) != list.end() &&
           std::find(notDefault.begin(), notDefault.end(), camera) == notDefault.end();
}

void FlxCameraFrontEnd::remove(FlxCamera* camera, bool destroy)
{
    auto it = std::find(list.begin(), list.end(), camera);
    if (it == list.end()) return;
    list.erase(it);
    std::erase(notDefault, camera);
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
