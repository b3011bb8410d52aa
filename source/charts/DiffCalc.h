#pragma once

#include <optional>
#include <vector>

#include "util/Dynamic.h"

class SmallNote
{
public:
    SmallNote(double strumTime, int noteData) : strumTime(strumTime), noteData(noteData) {}
    double strumTime;
    int noteData;
};

// Estimates how hard a chart is for the player: the player's notes are split into two hands of two
// fingers (lanes 0-1 and 2-3), the density of every half-second segment is measured and smoothed,
// and the rating is the smallest skill (0-100, to 0.01) at which the weighted share of mastered
// segments reaches the target accuracy.
class DiffCalc
{
public:
    static inline double scale = 5.4;
    // Per-segment difficulty of each hand from the last calculation.
    static inline std::vector<double> lastDiffHandOne;
    static inline std::vector<double> lastDiffHandTwo;

    // 0 for a chart without player notes.
    static double CalculateDiff(const Dynamic& song, std::optional<double> accuracy = std::nullopt);

    static double chisel(double scoreGoal, const std::vector<double>& diffOne, const std::vector<double>& diffTwo,
                         const std::vector<double>& weightsOne, const std::vector<double>& weightsTwo,
                         double noteCount);
    static double calcuate(double skill, const std::vector<double>& diff, const std::vector<double>& weights);
    // Notes of one finger over the times array: 1375 / the mean gap from each note to the next
    // time (times past the end read 0); 0 without notes, without a matching time or with no gap.
    static double fingieCalc(const std::vector<SmallNote>& floats, const std::vector<double>& times);
    static int findStupid(double value, const std::vector<double>& array);
    // Each element becomes the mean of itself and the two unsmoothed elements before it (`start`
    // before the beginning).
    static std::vector<double>& smoothBrain(std::vector<double>& array, double start);
    // Each element becomes the mean of itself and the unsmoothed element before it (0 before the start).
    static std::vector<double>& smoothBrainTwo(std::vector<double>& array);
};
