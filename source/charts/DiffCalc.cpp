/*
 * Turns a chart's note sections into one difficulty number. CalculateDiff drives the other
 * methods: it filters and sorts the player's notes, measures each finger with fingieCalc, smooths
 * the hand tables in place, and lets chisel search for the rating through calcuate. The hand
 * tables are static and rebuilt on each call, so they describe the latest chart only and two
 * calculations must not overlap.
 */
#include "charts/DiffCalc.h"

#include <algorithm>
#include <cmath>

#include "app/HelperFunctions.h"

double DiffCalc::calcuate(double skill, const std::vector<double>& diff, const std::vector<double>& weights)
{
    double sum = 0;
    for (size_t i = 0; i < diff.size() && i < weights.size(); ++i) {
        // A segment below the skill gives its full weight, a harder one a share: skill 5 against
        // difficulty 10 with weight 4 gives 4 * 0.5^1.2, about 1.74.
        if (skill > diff[i]) sum += weights[i];
        else sum += weights[i] * std::pow(skill / diff[i], 1.2);
    }
    return sum;
}

double DiffCalc::chisel(double scoreGoal, const std::vector<double>& diffOne, const std::vector<double>& diffTwo,
                        const std::vector<double>& weightsOne, const std::vector<double>& weightsTwo,
                        double noteCount)
{
    double hi = 100;
    double lo = 0;
    // Bisection works because the score never falls as skill rises. The range of 100 halves 14
    // times, to about 0.006. A goal that no skill reaches leaves hi at 100.
    while (hi - lo > 0.01) {
        double mid = (hi + lo) / 2;
        double s = calcuate(mid, diffOne, weightsOne) + calcuate(mid, diffTwo, weightsTwo);
        if (scoreGoal > s / noteCount) lo = mid;
        else hi = mid;
    }
    return hi;
}

double DiffCalc::fingieCalc(const std::vector<SmallNote>& floats, const std::vector<double>& times)
{
    if (floats.empty()) return 0;
    // The search is by exact equality, which works because both lists hold copies of the same
    // doubles. Both must also be in the same ascending order, as the gaps are read from
    // consecutive entries.
    int start = findStupid(floats[0].strumTime, times);
    if (start < 0) return 0;
    auto at = [&](size_t i) { return i < times.size() ? times[i] : 0.0; };
    double sum = 0;
    // The gaps telescope to the time after the last note minus the time of the first. Four notes
    // 250 apart with a fifth following sum to 1000 and give 4 * 1375 / 1000 = 5.5.
    for (size_t j = 0; j < floats.size(); ++j) sum += at(start + j + 1) - at(start + j);
    if (sum == 0) return 0;
    return static_cast<double>(floats.size()) * 1375 / sum;
}

int DiffCalc::findStupid(double value, const std::vector<double>& array)
{
    for (size_t i = 0; i < array.size(); ++i)
        if (array[i] == value) return static_cast<int>(i);
    return -1;
}

std::vector<double>& DiffCalc::smoothBrain(std::vector<double>& array, double start)
{
    double beforePrev = start;
    double prev = start;
    for (double& v : array) {
        // The raw value is kept because the slot is overwritten while the next two elements still
        // need it: 3, 6, 9 with start 0 become 1, 3, 6.
        double raw = v;
        v = (beforePrev + prev + raw) / 3;
        beforePrev = prev;
        prev = raw;
    }
    return array;
}

std::vector<double>& DiffCalc::smoothBrainTwo(std::vector<double>& array)
{
    double prev = 0;
    for (double& v : array) {
        double raw = v;
        v = (prev + raw) / 2;
        prev = raw;
    }
    return array;
}

double DiffCalc::CalculateDiff(const Dynamic& song, std::optional<double> accuracy)
{
    double goal = accuracy.value_or(0.93);

    std::vector<SmallNote> notes;
    for (const Dynamic& section : song.get("notes").elements()) {
        const bool mustHit = section.get("mustHitSection").asBool();
        for (const Dynamic& entry : section.get("sectionNotes").elements()) {
            const Dynamic& t = entry.at(0);
            const Dynamic& d = entry.at(1);
            // A time that is not finite would break the sort's ordering and the segment index
            // computed from it.
            if (!t.isNumber() || !d.isNumber() || !std::isfinite(t.asFloat())) continue;
            int data = d.asInt();
            if (data < 0) continue;
            // Lanes 0-3 are the side mustHitSection names, 4-7 the other.
            bool playerNote = (data % 8 < 4) == mustHit;
            // Lanes repeat every eight: lane 13 counts as 5, so it belongs to the side not named,
            // on finger 1.
            if (playerNote) notes.emplace_back(t.asFloat(), data % 4);
        }
    }
    // Cleared before the early return, so a chart without player notes does not keep the previous
    // chart's tables.
    lastDiffHandOne.clear();
    lastDiffHandTwo.clear();
    if (notes.empty()) return 0;

    std::stable_sort(notes.begin(), notes.end(),
                     [](const SmallNote& a, const SmallNote& b) { return a.strumTime < b.strumTime; });
    const double first = notes.front().strumTime;
    // Times are stored doubled from here on: a note 1000 ms after the first becomes 2000 and falls
    // into segment 4, unless the clamp to the last segment applies.
    for (SmallNote& n : notes) n.strumTime = (n.strumTime - first) * 2;

    // The last note falls into the last segment rather than one past it. A note time far beyond
    // any song (a damaged chart) must not size the tables: segments stop at about a day of music.
    constexpr double kMaxSegments = 200000;
    size_t segments = static_cast<size_t>(std::min(std::floor(notes.back().strumTime / 1000 * 2), kMaxSegments));
    // Notes that span less than one segment still need a table entry, and segments - 1 below would
    // wrap around at zero.
    if (segments == 0) segments = 1;

    // Fingers: lanes 0 and 1 are hand one, 2 and 3 hand two.
    std::vector<std::vector<std::vector<SmallNote>>> byFinger(4, std::vector<std::vector<SmallNote>>(segments));
    std::vector<std::vector<double>> fingerTimes(4);
    for (const SmallNote& n : notes) {
        size_t seg = static_cast<size_t>(
            std::min(std::floor(n.strumTime * 2 / 1000), static_cast<double>(segments - 1)));
        byFinger[n.noteData][seg].push_back(n);
        fingerTimes[n.noteData].push_back(n.strumTime);
    }

    std::vector<double> weightsOne(segments), weightsTwo(segments);
    lastDiffHandOne.assign(segments, 0);
    lastDiffHandTwo.assign(segments, 0);
    for (size_t seg = 0; seg < segments; ++seg) {
        for (int hand = 0; hand < 2; ++hand) {
            int a = hand * 2, b = hand * 2 + 1;
            // In the segment with a finger's last note the following time reads 0, so the result
            // can be negative; the clamp turns that into 0.
            double fa = std::max(0.0, fingieCalc(byFinger[a][seg], fingerTimes[a]));
            double fb = std::max(0.0, fingieCalc(byFinger[b][seg], fingerTimes[b]));
            double count = static_cast<double>(byFinger[a][seg].size() + byFinger[b][seg].size());
            // Equals the faster finger times scale plus the note count: 5.5 and 2 with 3 notes at
            // scale 5.4 give 29.7 + 3 = 32.7.
            double diff = (std::max(fa, fb) + count / scale) * scale;
            (hand == 0 ? lastDiffHandOne : lastDiffHandTwo)[seg] = diff;
            (hand == 0 ? weightsOne : weightsTwo)[seg] = count;
        }
    }
    smoothBrain(lastDiffHandOne, 0);
    smoothBrainTwo(lastDiffHandOne);
    smoothBrain(lastDiffHandTwo, 0);
    smoothBrainTwo(lastDiffHandTwo);

    // Without the cap a goal of 1 would demand full mastery of every segment with notes, and a
    // goal above 1 would drive chisel to 100.
    goal = std::min(goal, 0.965);
    double n = 0;
    for (double w : weightsOne) n += w;
    for (double w : weightsTwo) n += w;
    return HelperFunctions::truncateFloat(
        chisel(goal, lastDiffHandOne, lastDiffHandTwo, weightsOne, weightsTwo, n), 2);
}
