#pragma once

#include "audio/AudioMixer.h"

// FlxG.sound. (Being built: see audio/ owner.)
class FlxSoundFrontEnd
{
public:
    void update(double elapsed) { (void)elapsed; }
    void onFocusLost() {}
    void onFocusGained() {}
    // At a state switch: destroys every sound that is not persistent.
    void destroySounds(bool forceDestroy = false) { (void)forceDestroy; }
    AudioMixer& mixer() { return mix; }

private:
    AudioMixer mix;
};
