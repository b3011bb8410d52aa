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
    // Appends a camera drawn over the earlier ones.
    FlxCamera* add(FlxCamera* camera);
    // Takes a camera out of the list; with destroy, also deletes it.
    void remove(FlxCamera* camera, bool destroy = true);

    void update(double elapsed);
    void beginDraw();
    void endDraw();
};
