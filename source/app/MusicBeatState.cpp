/*
 * Turns the song position into steps and beats for states and sub-states. On each update,
 * updateCurStep works out the step from Conductor's position and tempo changes, and deliver then
 * walks curStep up to it, calling updateBeat and stepHit for each step; stepHit calls beatHit on
 * every fourth. The state also keeps the frame-rate cap and the counter's colour in line with the
 * save data. Both classes publish the same members by name through a reflection table, so curStep
 * and its neighbours can also be changed from outside.
 */
#include "app/MusicBeatState.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "app/Conductor.h"
#include "app/Main.h"
#include "app/PlayerSettings.h"
#include "core/FlxG.h"

namespace {

// The step of the current song position, counted from the last tempo change at or before it
// (strictly before it for sub-states). The current step length is used, not the change's.
int stepOfSongPosition(bool strict)
{
    // All zeros, so before the first tempo change steps are counted from the start of the song.
    BPMChangeEvent lastChange{0, 0, 0};
    for (const BPMChangeEvent& e : Conductor::bpmChangeMap) {
        bool reached = strict ? Conductor::songPosition > e.songTime : Conductor::songPosition >= e.songTime;
        // The last match wins, which relies on the map being in order of time. With a change at
        // 8000 ms on step 64 and steps of 100 ms, position 8450 gives 64 + floor(4.5) = 68.
        if (reached)
            lastChange = e;
    }
    // Kept in range for a tempo no song has (a bpm of 1e12 makes steps of nanoseconds);
    // a step length that is no number counts no steps.
    const double steps = std::floor((Conductor::songPosition - lastChange.songTime) / Conductor::stepCrochet);
    if (std::isnan(steps))
        return lastChange.stepTime;
    // Clamped while still a double, because converting a value outside int's range is undefined.
    // This also catches the infinity that a step length of zero gives.
    return static_cast<int>(std::clamp(lastChange.stepTime + steps, -1e9, 1e9));
}

// Steps delivered by one update at most: far more than any song reaches in a frame. The chart
// reader keeps tempos in range; a longer jump (the clock set far ahead, a tempo set by code)
// delivers only its last steps, so that one frame cannot run for ages.
constexpr long long maxStepsPerUpdate = 64;

// Delivers every step from curStep to nextStep; a step set back is delivered once. Negative
// positions deliver nothing.
template <typename State>
void deliver(State& s, int nextStep)
{
    if (nextStep < 0)
        return;
    if (nextStep > s.curStep) {
        // Going from step 0 to step 1000 moves curStep to 936 and delivers 937 to 1000. The
        // subtraction is done in long long because curStep can be set to any int through the
        // reflection table.
        if (static_cast<long long>(nextStep) - s.curStep > maxStepsPerUpdate)
            s.curStep = static_cast<int>(nextStep - maxStepsPerUpdate);
        // The count is fixed before the loop, so a stepHit that changes curStep cannot make it run
        // longer.
        for (int i = 0, n = nextStep - s.curStep; i < n; ++i) {
            s.curStep += 1;
            // updateBeat comes first, so that stepHit and the beatHit it may call already see the
            // new curBeat.
            s.updateBeat();
            s.stepHit();
        }
    } else if (nextStep < s.curStep) {
        // After a jump back from step 20 to step 4 only step 4 is delivered, and it counts as a
        // beat as well.
        s.curStep = nextStep;
        s.updateBeat();
        s.stepHit();
    }
}

// Player 1's action set by name: what each action reads this frame.
Dynamic controlStates(const Controls& c)
{
    Dynamic out = Dynamic::record();
    const std::pair<const char*, bool> states[] = {
        {"UP", c.UP()},         {"LEFT", c.LEFT()},     {"RIGHT", c.RIGHT()},   {"DOWN", c.DOWN()},
        {"UP_P", c.UP_P()},     {"LEFT_P", c.LEFT_P()}, {"RIGHT_P", c.RIGHT_P()}, {"DOWN_P", c.DOWN_P()},
        {"UP_R", c.UP_R()},     {"LEFT_R", c.LEFT_R()}, {"RIGHT_R", c.RIGHT_R()}, {"DOWN_R", c.DOWN_R()},
        {"ACCEPT", c.ACCEPT()}, {"BACK", c.BACK()},     {"PAUSE", c.PAUSE()},   {"RESET", c.RESET()},
        {"CHEAT", c.CHEAT()}};
    // The record is a snapshot: writing to it does not change the controls, and it must be read
    // again on the next frame.
    for (const auto& [name, on] : states) out.set(name, on);
    return out;
}

// State must be the class whose table is being filled, since each accessor casts the object to it
// unchecked. Methods are called on the object itself, so overrides of beatHit run here too.
template <typename State>
void addBeatMembers(ReflectTable& t)
{
    t.property("controls", [](const Reflectable& o) { return controlStates(static_cast<const State&>(o).controls()); });
    t.property("lastBeat", [](const Reflectable& o) { return Dynamic(static_cast<const State&>(o).lastBeat); },
               [](Reflectable& o, const Dynamic& v) { static_cast<State&>(o).lastBeat = v.asFloat(); });
    t.property("lastStep", [](const Reflectable& o) { return Dynamic(static_cast<const State&>(o).lastStep); },
               [](Reflectable& o, const Dynamic& v) { static_cast<State&>(o).lastStep = v.asFloat(); });
    t.property("curStep", [](const Reflectable& o) { return Dynamic(static_cast<const State&>(o).curStep); },
               [](Reflectable& o, const Dynamic& v) { static_cast<State&>(o).curStep = v.asInt(); });
    t.property("curBeat", [](const Reflectable& o) { return Dynamic(static_cast<const State&>(o).curBeat); },
               [](Reflectable& o, const Dynamic& v) { static_cast<State&>(o).curBeat = v.asInt(); });
    t.method("stepHit", [](Reflectable& o, const std::vector<Dynamic>&) {
        static_cast<State&>(o).stepHit();
        return Dynamic();
    });
    t.method("beatHit", [](Reflectable& o, const std::vector<Dynamic>&) {
        static_cast<State&>(o).beatHit();
        return Dynamic();
    });
    t.method("updateBeat", [](Reflectable& o, const std::vector<Dynamic>&) {
        static_cast<State&>(o).updateBeat();
        return Dynamic();
    });
    t.method("updateCurStep", [](Reflectable& o, const std::vector<Dynamic>&) {
        return Dynamic(static_cast<State&>(o).updateCurStep());
    });
}

}  // namespace

MusicBeatState::MusicBeatState(std::shared_ptr<TransitionData> in, std::shared_ptr<TransitionData> out)
    : FlxUIState(std::move(in), std::move(out))
{
    array = {0xFF9400D3, 0xFF4B0082, 0xFF0000FF, 0xFF00FF00, 0xFFFFFF00, 0xFFFF7F00, 0xFFFF0000};
}

void MusicBeatState::create()
{
    if (Main::current)
        Main::current->setFPSCap(FlxG::save.data.get("fpsCap").asFloat());
    // Without an opening transition the base class's create is skipped.
    if (transIn)
        FlxUIState::create();
}

void MusicBeatState::update(double elapsed)
{
    // Steps are delivered before the base class updates, so its members see the current step and
    // beat.
    deliver(*this, updateCurStep());

    // After a colour change the counter needs six frames to climb back to 6, so the colour changes
    // on every seventh frame.
    if (FlxG::save.data.get("fpsRain").asBool() && skippedFrames >= 6) {
        if (currentColor >= static_cast<int>(array.size()))
            currentColor = 0;
        if (Main::current)
            Main::current->changeFPSColor(array[currentColor]);
        ++currentColor;
        skippedFrames = 0;
    } else {
        ++skippedFrames;
    }

    const Dynamic& cap = FlxG::save.data.get("fpsCap");
    // Follows a cap changed while the state is open, and sets it only when it differs. Saved caps
    // above 290 are not applied here.
    if (!cap.isNull() && Main::current && cap.asFloat() <= 290 && cap.asFloat() != Main::current->getFPSCap())
        Main::current->setFPSCap(cap.asFloat());

    FlxUIState::update(elapsed);
}

void MusicBeatState::stepHit()
{
    if (curStep % 4 == 0)
        beatHit();
}

void MusicBeatState::updateBeat()
{
    // Runs on every step, so lastBeat is the beat of the step before: it differs from curBeat only
    // on the step where a beat begins.
    lastBeat = curBeat;
    // Steps 4 to 7 are beat 1. Dividing by 4.0 and flooring puts step -1 in beat -1, where integer
    // division would give 0.
    curBeat = static_cast<int>(std::floor(curStep / 4.0));
}

int MusicBeatState::updateCurStep() const
{
    return stepOfSongPosition(false);
}

void MusicBeatState::fancyOpenURL(const std::string& url)
{
    static const std::regex scheme("^https?://");
    FlxG::openURL(std::regex_search(url, scheme) ? url : "http://" + url, "_blank");
}

const ReflectTable& MusicBeatState::classTable()
{
    // Built once, on the first call, and shared by all states from then on.
    static const ReflectTable table = [] {
        ReflectTable t("MusicBeatState", &FlxBasic::classTable());
        addBeatMembers<MusicBeatState>(t);
        t.property("curDecimalBeat", [](const Reflectable& o) { return Dynamic(static_cast<const MusicBeatState&>(o).curDecimalBeat); },
                   [](Reflectable& o, const Dynamic& v) { static_cast<MusicBeatState&>(o).curDecimalBeat = v.asFloat(); });
        t.property("skippedFrames", [](const Reflectable& o) { return Dynamic(static_cast<const MusicBeatState&>(o).skippedFrames); },
                   [](Reflectable& o, const Dynamic& v) { static_cast<MusicBeatState&>(o).skippedFrames = v.asInt(); });
        return t;
    }();
    return table;
}

MusicBeatSubstate::MusicBeatSubstate() : FlxSubState() {}

void MusicBeatSubstate::update(double elapsed)
{
    deliver(*this, updateCurStep());
    FlxSubState::update(elapsed);
}

void MusicBeatSubstate::stepHit()
{
    if (curStep % 4 == 0)
        beatHit();
}

void MusicBeatSubstate::updateBeat()
{
    lastBeat = curBeat;
    curBeat = static_cast<int>(std::floor(curStep / 4.0));
}

int MusicBeatSubstate::updateCurStep() const
{
    // Strict, so a tempo change exactly at the current position is not counted yet. With one
    // change at 8000 ms on step 64 and steps of 100 ms, position 8000 gives 80 here and 64 in
    // MusicBeatState.
    return stepOfSongPosition(true);
}

const ReflectTable& MusicBeatSubstate::classTable()
{
    static const ReflectTable table = [] {
        ReflectTable t("MusicBeatSubstate", &FlxBasic::classTable());
        addBeatMembers<MusicBeatSubstate>(t);
        return t;
    }();
    return table;
}

Controls& MusicBeatState::controls() const
{
    // The players are set up on first use, so the controls can be asked for before anything else
    // has called init.
    if (!PlayerSettings::player1)
        PlayerSettings::init();
    return PlayerSettings::player1->controls;
}

Controls& MusicBeatSubstate::controls() const
{
    if (!PlayerSettings::player1)
        PlayerSettings::init();
    return PlayerSettings::player1->controls;
}
