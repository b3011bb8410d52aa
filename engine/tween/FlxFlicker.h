#pragma once

#include <functional>
#include <memory>

#include "core/FlxBasic.h"
#include "tween/FlxTween.h"

// Makes an object blink by toggling its `visible` every `interval` seconds, the first toggle one
// interval after the start. After `duration` seconds (0: never) `visible` is set to
// `endVisibility` and the completion callback runs. Flickers run on the global tween manager,
// so a state switch ends them; a destroyed object ends its flicker silently.
class FlxFlicker : public FlxTween
{
public:
    using Callback = std::function<void(FlxFlicker&)>;

    // With forceRestart false, a flicker already running on `object` is left alone and returned;
    // with it true, that flicker is stopped and a new one starts.
    static std::shared_ptr<FlxFlicker> flicker(FlxBasic* object, double duration = 1, double interval = 0.04,
                                               bool endVisibility = true, bool forceRestart = true,
                                               Callback completionCallback = nullptr,
                                               Callback progressCallback = nullptr);
    static bool isFlickering(FlxBasic* object);
    // Stops the object's flicker, leaving it visible, without calling back.
    static void stopFlickering(FlxBasic* object);

    FlxFlicker(FlxBasic* object, double duration, double interval, bool endVisibility, Callback completion,
               Callback progress);
    FlxBasic* object() const { return target.get(); }
    double interval;
    bool endVisibility;
    void stop();

protected:
    bool targetGone() const override { return !target; }
    void begin() override;
    void apply(double s, bool atEnd) override;

private:
    FlxWeak<FlxBasic> target;
    bool startVisible = true;
    long toggles = 0;
    Callback progressCallback;
};
