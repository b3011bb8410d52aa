#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "charts/Analysis.h"
#include "util/Dynamic.h"

// The record of one played song, kept as the replay file's JSON object. Its members, in the order
// the writer emits them: timestamp, noteSpeed, replayGameVer, songNotes, sf, sm, ana, isDownscroll,
// chartPath, songDiff, songName, songJudgements. A loaded record holds what the file held: readers
// must expect absent members.
using ReplayRecord = Dynamic;

class Replay
{
public:
    static inline const std::string version = "1.2";
    // Folder of the replay files, relative to the working directory.
    static inline const std::string folder = "assets/replays/";

    // The file name below the replay folder.
    std::string path;
    ReplayRecord replay;
    // Whether the last LoadFromJSON read a record; a failed load keeps the defaults, which must
    // not be played back.
    bool loaded = false;

    // A record with the defaults: now, speed 1.5, the current version, Conductor::safeFrames,
    // song "No Song Found", difficulty 1, empty lists.
    explicit Replay(std::string path);

    // Writes the run's record to folder + "replay-" + song + "-time" + ms + ".vellocReplay" (the
    // song name made safe for a file name), atomically, then reads it back. A failed write is
    // traced and returns false; `path` and `replay` are then left as they were.
    bool SaveReplay(const Dynamic& notes, const Dynamic& judge, const Analysis& ana);
    // Reads folder + path. On failure traces "failed!\n" + the reason, leaves `replay` as it was
    // and returns false.
    bool LoadFromJSON();
    // A new Replay of that path, loaded; check `loaded` before playing it back.
    static std::shared_ptr<Replay> LoadReplay(const std::string& path);

    // The file name of a record made at `millis` for `songName`.
    static std::string fileName(std::string_view songName, double millis);
    // Letters, digits, blank, "-", "_" and "." stay; anything else, and the second of two dots,
    // becomes "-".
    static std::string safeName(std::string_view songName);
    // "2021-03-07 18:05:09", local time.
    static std::string timestampNow();
};
