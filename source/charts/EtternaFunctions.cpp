/*
 * Weighs a single hit by its offset and counts the entries of the loaded chart. wife3 uses erf for
 * the middle stretch of its curve, while both counters pass a lane test to one shared walker, so
 * they treat malformed entries alike.
 */
#include "charts/EtternaFunctions.h"

#include <cmath>

#include "play/PlayState.h"
#include "core/Log.h"
#include "util/NumberText.h"

double EtternaFunctions::erf(double x)
{
    double sign = x < 0 ? -1 : 1;
    // The polynomial holds for non-negative x only; erf is odd, so the sign is removed here and
    // multiplied back at the end.
    x = std::fabs(x);
    double t = 1.0 / (1.0 + p * x);
    double y = 1.0 - (((((a5 * t + a4) * t) + a3) * t + a2) * t + a1) * t * std::exp(-x * x);
    return sign * y;
}

double EtternaFunctions::wife3(double maxms, double ts)
{
    const double maxPoints = 1.0;
    const double missWeight = -5.5;
    const double ridic = 5 * ts;
    const double maxBooWeight = 180 * ts;
    const double tsPow = std::pow(ts, 0.75);
    const double zero = 65 * tsPow;
    const double dev = 22.7 * tsPow;
    // The magnitude counts: a late hit must not weigh like a perfect one.
    const double m = std::fabs(maxms);
    if (m <= ridic) return maxPoints;
    if (m <= zero) return maxPoints * erf((zero - m) / dev);
    // The line starts at 0, where the erf part ends, so the curve has no visible jump. With ts 1
    // it runs from 65 to 180 ms, and 122.5 ms gives 57.5 * -5.5 / 115 = -2.75.
    if (m <= maxBooWeight) return (m - zero) * missWeight / (maxBooWeight - zero);
    return missWeight;
}

namespace {

// Calls fn(entryLane) for every note entry of the loaded chart that has a numeric lane element.
template <class Fn>
void eachEntry(bool traced, Fn&& fn)
{
    const Dynamic& sections = PlayState::SONG.get("notes");
    for (const Dynamic& section : sections.elements()) {
        if (traced) trace(NumberText::fromDynamic(section));
        for (const Dynamic& entry : section.get("sectionNotes").elements()) {
            if (traced) trace(NumberText::fromDynamic(entry));
            const Dynamic& lane = entry.at(1);
            if (lane.isNumber()) fn(lane.asFloat());
        }
    }
}

}  // namespace

int EtternaFunctions::getNotes()
{
    int notes = 0;
    eachEntry(false, [&](double lane) {
        if (lane <= 0) ++notes;
    });
    return notes;
}

int EtternaFunctions::getHolds()
{
    int holds = 0;
    eachEntry(true, [&](double lane) {
        if (lane > 0) ++holds;
    });
    return holds;
}

int EtternaFunctions::getMapMaxScore()
{
    return getNotes() * 350;
}
