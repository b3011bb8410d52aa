#pragma once

#include <vector>

class FlxCamera;


// FlxG.cameras: the cameras drawn each frame, in order (later ones over earlier ones).
// The list owns its cameras: `reset` and `remove` (with destroy) delete them; those still listed
// at process exit are not deleted.
class FlxCameraFrontEnd
{
public:
    ~FlxCameraFrontEnd();

    std::vector<FlxCamera*> list;

    // Drops every camera; `newCamera` (a new full-screen one when null) becomes the only
    // camera, FlxG.camera and the default cameras.
    FlxCamera* reset(FlxCamera* newCamera = nullptr);
    // Appends a camera drawn over the earlier ones. With defaultDrawTarget, objects without
    // cameras of their own draw on it too while FlxCamera::defaultCameras still holds every
    // default camera of the list (a state that chose its defaults keeps them); without, it is
    // never a default camera: only what names it draws there (an overlay's own camera).
    FlxCamera* add(FlxCamera* camera, bool defaultDrawTarget = true);
    // Takes a camera out of the list; with destroy, also deletes it.
    void remove(FlxCamera* camera, bool destroy = true);

    void update(double elapsed);
    // The last camera added as a default draw target: the topmost of the state's own cameras,
    // never an overlay's own camera (a transition's goes with its overlay). Null when none.
    FlxCamera* topmost() const;
    // Whether the camera was added as a default draw target (false for one not in the list).
    bool isDefaultDrawTarget(const FlxCamera* camera) const;
    void beginDraw();
    void endDraw();

private:
    // The listed cameras added with defaultDrawTarget false.
    std::vector<FlxCamera*> notDefault;
    std::vector<FlxCamera*> defaultTargets() const;
};
