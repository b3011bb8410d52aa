/*
 * Derives beat and step lengths from a tempo, lists where a chart changes tempo, and turns a saved
 * frame count into a hit window. Results go into static fields shared by the whole process. The
 * three calculations are independent: mapBPMChanges only records tempos and leaves bpm as it is.
 */
#include "app/Conductor.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "audio/FlxSound.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "util/NumberText.h"

namespace {

// The length of the engine's current music; 0 while there is none.
double currentMusicLengthMs()
{
    return FlxG::sound.music ? FlxG::sound.music->length() : 0;
}

}  // namespace

// At 150 bpm a beat lasts 60 / 150 * 1000 = 400 ms and a step 100 ms. lengthInSteps uses the music
// present at the time of the call, so it is 0 if there is none yet.
void Conductor::changeBPM(double newBpm)
{
    bpm = newBpm;
    crochet = 60 / bpm * 1000;
    stepCrochet = crochet * 0.25;
    lengthInSteps = currentMusicLengthMs() / stepCrochet;
}

void Conductor::mapBPMChanges(const Dynamic& song)
{
    bpmChangeMap.clear();
    double curBPM = song.get("bpm").asFloat();
    int totalSteps = 0;
    double totalPos = 0;
    const Dynamic& sections = song.get("notes");
    const size_t n = sections.size();
    for (size_t i = 0; i < n; ++i) {
        const Dynamic& section = sections.at(i);
        const Dynamic& sectionBpm = section.get("bpm");
        if (section.get("changeBPM").asBool() && (!sectionBpm.isNumber() || sectionBpm.asFloat() != curBPM)) {
            // A change without a tempo is taken as 0, as the files on disk may hold.
            curBPM = sectionBpm.asFloat();
            // Stored before this section's own steps are added, so the change starts where the
            // section starts: after one 16-step section at 100 bpm that is step 16 at 2400 ms.
            bpmChangeMap.push_back({totalSteps, totalPos, curBPM});
        }
        int deltaSteps = section.get("lengthInSteps").asInt();
        // Saturates: a damaged chart's section lengths may add up past int.
        totalSteps = static_cast<int>(std::clamp<long long>(static_cast<long long>(totalSteps) + deltaSteps, INT_MIN, INT_MAX));
        totalPos += 60 / curBPM * 1000 * 0.25 * deltaSteps;
    }
    trace("new BPM map BUDDY " + describeMap());
}

void Conductor::recalculateTimings()
{
    const Dynamic& frames = FlxG::save.data.get("frames");
    safeFrames = frames.isBool() ? (frames.asBool() ? 1 : 0) : frames.asInt();
    // 10 frames give floor(166.67) = 166 ms and so a timeScale of 1.
    safeZoneOffset = std::floor(safeFrames / 60.0 * 1000);
    timeScale = safeZoneOffset / 166;
}

std::string Conductor::describeMap()
{
    std::string text = "[";
    for (size_t i = 0; i < bpmChangeMap.size(); ++i) {
        const BPMChangeEvent& e = bpmChangeMap[i];
        if (i)
            text += ",";
        text += "{stepTime: " + NumberText::fromInt(e.stepTime) + ", songTime: " + NumberText::fromFloat(e.songTime) +
                ", bpm: " + NumberText::fromFloat(e.bpm) + "}";
    }
    return text + "]";
}

void Conductor::reset()
{
    bpm = 100;
    crochet = 600;
    stepCrochet = 150;
    songPosition = 0;
    lastSongPos = 0;
    offset = 0;
    safeFrames = 10;
    safeZoneOffset = 166;
    timeScale = 1;
    lengthInSteps = 0;
    bpmChangeMap.clear();
}
