#pragma once

#include <array>

#include "input/FlxInputState.h"
#include "math/FlxPoint.h"

struct BackendEvent;
class FlxCamera;
class FlxObject;

// How window pixels map onto game pixels: game = (window - offset) / scale. The identity until
// the renderer has drawn a frame; the headless driver keeps window and game the same size.
struct FlxMouseViewport
{
    double offsetX = 0, offsetY = 0;
    double scaleX = 1, scaleY = 1;

    // The game area fitted into the window at one scale and centred (bars on two sides), as the
    // renderer draws it.
    static FlxMouseViewport letterbox(int windowWidth, int windowHeight, int gameWidth, int gameHeight);
};

// What the mouse needs of a camera: its place and size in game pixels, its zoom (about the
// view's centre) and its scroll.
struct FlxMouseCameraView
{
    double x = 0, y = 0;
    double width = 0, height = 0;
    double zoom = 1;
    double scrollX = 0, scrollY = 0;

    static FlxMouseCameraView of(const FlxCamera& camera);
};

// The mouse: its position in game, camera-screen and world coordinates, the buttons and the
// wheel. Raw events arrive between frames; update() (once per update step) takes the position,
// advances the buttons and hands over the wheel movement gathered since the previous step, so a
// wheel notch is seen by exactly one update.
class FlxMouse
{
public:
    // The system cursor; update() passes a change on to the platform (FlxG::backend).
    bool visible = true;

    // World coordinates on FlxG.camera (after letterbox, zoom and scroll), taken at update().
    double x = 0, y = 0;
    // Position on FlxG.camera's screen (zoom applied, scroll not), taken at update().
    double screenX = 0, screenY = 0;
    // Game pixels (after the letterbox only), live.
    double gameX = 0, gameY = 0;
    // Wheel notches in this update step, positive away from the user.
    int wheel = 0;

    // Left button.
    bool pressed() const { return buttons[0].is(FlxInputState::PRESSED); }
    bool justPressed() const { return buttons[0].is(FlxInputState::JUST_PRESSED); }
    bool justReleased() const { return buttons[0].is(FlxInputState::JUST_RELEASED); }
    // Presses of any button so far: a new press gives a new number, so it tells one press from the
    // next (the UI kit routes each press once).
    unsigned long long pressCount() const { return pressCounter; }
    // Any button: 0 left, 1 middle, 2 right.
    bool checkButton(int button, FlxInputState state) const;

    // World position on the camera (FlxG.camera when null), from the current position.
    FlxPoint getWorldPosition(const FlxCamera* camera = nullptr) const;
    // Position on the camera's screen (world position less scroll).
    FlxPoint getScreenPosition(const FlxCamera* camera = nullptr) const;
    // Whether the mouse lies over the object's box as seen through the camera (the object's
    // first camera when null, then the default cameras, then FlxG.camera), with the object's
    // scroll factor.
    bool overlaps(const FlxObject& object, const FlxCamera* camera = nullptr) const;

    // Pure conversions, one camera at a time.
    static FlxPoint gameToScreen(double gx, double gy, const FlxMouseCameraView& view);
    static FlxPoint gameToWorld(double gx, double gy, const FlxMouseCameraView& view);

    // Raw events, between frames. Positions are window pixels.
    void handleMove(double windowX, double windowY);
    void handleButton(int button, bool down);
    void handleWheel(int notches);
    // The letterbox follows the renderer's drawable size (the game, FlxG.width x FlxG.height,
    // fitted into it). setViewport pins another mapping instead (tests); clearViewport returns
    // to following the renderer.
    void setViewport(const FlxMouseViewport& v);
    void clearViewport();
    const FlxMouseViewport& viewport() const { return view; }
    // MouseMove/MouseDown/MouseUp/MouseWheel backend events; false for others.
    bool handleEvent(const BackendEvent& event);

    void update();
    // Releases the buttons and drops pending wheel movement.
    void reset();

private:
    std::array<FlxDigitalInput, 3> buttons{};
    void refreshViewport();

    FlxMouseViewport view;
    bool viewportPinned = false;
    // What the platform was last told, and which platform.
    int appliedVisible = -1;
    const void* appliedBackend = nullptr;
    double windowX = 0, windowY = 0;
    int pendingWheel = 0;
    unsigned long long pressCounter = 0;
};
