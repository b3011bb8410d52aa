#pragma once

#include <optional>
#include <string>
#include <vector>

#include "util/Dynamic.h"

// One analysed press of a lane.
class Ana
{
public:
    Ana(double hitTime, std::optional<std::vector<double>> nearestNote, bool hit, std::string hitJudge, int key)
        : hitTime(hitTime), nearestNote(std::move(nearestNote)), hit(hit), hitJudge(std::move(hitJudge)), key(key)
    {
    }

    double hitTime;
    // [note time ms, lane, sustain length ms] of the note the press hit; none when it hit nothing.
    std::optional<std::vector<double>> nearestNote;
    bool hit;
    std::string hitJudge;
    int key;

    // An object of the five fields in this order (the replay file's form).
    Dynamic toDynamic() const;
    // None when the value is no record; absent or mistyped fields read as 0, false, "" or none.
    static std::optional<Ana> fromDynamic(const Dynamic& value);
};

// The presses of a run, in press order.
class Analysis
{
public:
    std::vector<Ana> anaArray;

    // {"anaArray": [...]}.
    Dynamic toDynamic() const;
    // Entries that are no record are skipped.
    static Analysis fromDynamic(const Dynamic& value);
};
