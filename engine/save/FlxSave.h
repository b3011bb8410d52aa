#pragma once

#include <string>
#include <string_view>

#include "util/Dynamic.h"

// A persistent key-value save slot.
//
// Before `bind` the slot is memory-only: `data` starts empty (every key reads null) and nothing
// is ever written. `bind(name, path)` ties it to the file
//   $XDG_DATA_HOME (else ~/.local/share) / path / name + ".sav"
// and loads it; binding the same slot again keeps the record as it is.
//
// `data` is the slot's record. Changes through the record's own API, nested maps included, mark
// the slot dirty; `flush` writes only a dirty bound slot. Writing is atomic (temporary file,
// fsync, rename), so a crash mid-write leaves the previous file whole. Bound slots are written
// once more by flushAll at exit; a change never flushed otherwise stays in memory only.
//
// Bool, Int and Float stay distinct across a write and a read (a whole Float is written "2.0").
// A file that cannot be read as a record is renamed aside (".bad-<time>"), reported by a trace,
// and the slot starts empty; nothing is ever lost silently.
class FlxSave
{
public:
    FlxSave();
    ~FlxSave();
    FlxSave(const FlxSave&) = delete;
    FlxSave& operator=(const FlxSave&) = delete;

    static constexpr std::string_view extension = ".sav";

    Dynamic data;

    // Returns false, leaving the slot memory-only, when the folder cannot be created. Names are
    // kept to letters, digits, '.', '_' and '-' (other characters become '_'); the path may have
    // '/'-separated parts of the same kind.
    bool bind(std::string_view name, std::string_view path = {});
    // Writes the record when bound and dirty. False when unbound or when the write failed (traced,
    // and the slot stays dirty so the next flush tries again).
    bool flush();
    bool isBound() const { return bound; }
    // Flushes, then makes the slot memory-only again with an empty record (a test driver's reset).
    void close();
    bool isDirty() const;
    const std::string& name() const { return slotName; }
    const std::string& path() const { return slotPath; }
    // The slot's file; empty while unbound.
    const std::string& filePath() const { return file; }

    // Flushes every bound slot. The frame loop calls it at exit.
    static void flushAll();
    // The folder slots live under: the one set by setDataDirectory, else $XDG_DATA_HOME when set
    // and absolute, else $HOME/.local/share. Read at bind time.
    static std::string dataDirectory();
    // For test drivers: keeps slots out of the user's real data folder. Empty restores the default.
    static void setDataDirectory(std::string directory);

private:
    bool bound = false;
    std::string slotName, slotPath, file;
    // What the record looked like at the last load or write.
    Dynamic savedRoot;
    uint64_t savedStamp = 0;
    std::string lastError;

    void load();
    void markClean();
    uint64_t stamp() const;
};
