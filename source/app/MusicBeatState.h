#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/FlxSubState.h"
#include "core/FlxTransitionableState.h"

class Controls;

// Base of every full-screen state: turns the song clock into steps and beats and delivers each
// step passed since the last frame, in order, to stepHit (beatHit on every fourth step).
class MusicBeatState : public FlxUIState
{
public:
    // Index of the next colour of the frame-rate counter's rainbow; runs on across states.
    static inline int currentColor = 0;

    double lastBeat = 0;
    double lastStep = 0;
    int curStep = 0;
    int curBeat = 0;
    double curDecimalBeat = 0;
    std::vector<uint32_t> array;
    int skippedFrames = 0;

    explicit MusicBeatState(std::shared_ptr<TransitionData> transIn = nullptr,
                            std::shared_ptr<TransitionData> transOut = nullptr);

    void create() override;
    void update(double elapsed) override;

    virtual void stepHit();
    virtual void beatHit() {}

    void updateBeat();
    int updateCurStep() const;
    // Opens a web page; an address without "http://" or "https://" gets "http://" in front.
    void fancyOpenURL(const std::string& url);

    // Player one's input actions, read at each access.
    Controls& controls() const;

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }

private:
    void deliverSteps();
};

// The same step and beat tracking for overlay sub-states. A sub-state takes a tempo change only
// once the song position is strictly past it.
class MusicBeatSubstate : public FlxSubState
{
public:
    double lastBeat = 0;
    double lastStep = 0;
    int curStep = 0;
    int curBeat = 0;

    MusicBeatSubstate();

    void update(double elapsed) override;
    // Not overridable: subclasses hook beatHit.
    void stepHit();
    virtual void beatHit() {}

    void updateBeat();
    int updateCurStep() const;
    Controls& controls() const;

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }
};
