#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "util/Dynamic.h"

class SMFile;

// A chart that could not be loaded: the asset is missing, the text is not JSON, or it holds no
// chart. The message names the chart and the reason; the loader has traced it already.
class ChartError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One note entry of a section, read from its array form [strumTime, noteData, sustainLength, type?].
struct SectionNote
{
    double strumTime = 0;
    int noteData = 0;
    double sustainLength = 0;
    // Only when the entry has a fourth element that is a string.
    std::optional<std::string> noteType;

    // None when the entry is not an array starting with three numbers.
    static std::optional<SectionNote> read(const Dynamic& entry);
};

// The typed form of a section record, with the defaults the chart editor starts a section with.
// Loading never builds one: sections stay records, read with Song's accessors.
class Section
{
public:
    explicit Section(int lengthInSteps = 16) : lengthInSteps(lengthInSteps) {}

    std::vector<SectionNote> sectionNotes;
    int lengthInSteps;
    int typeOfSection = 0;
    bool mustHitSection = true;
};

// A chart: one song at one difficulty.
//
// The loaded chart is a dynamic record holding exactly the file's members under the file's keys,
// in the file's order, unknown ones included; loading fills in no default and only sets
// `validScore` to true. The typed fields of this class are the defaults of a new chart; no load
// goes through them.
class Song
{
public:
    Song(std::string song, Dynamic notes, double bpm)
        : song(std::move(song)), notes(std::move(notes)), bpm(bpm)
    {
    }

    std::string song;
    Dynamic notes;
    double bpm;
    bool needsVoices = true;
    double speed = 1.0;
    std::string player1 = "bf";
    std::string player2 = "dad";
    std::string gfVersion;
    std::string noteStyle;
    std::string stage;
    double opponentHealth = 2.0;
    double startingHealth = 1.0;

    // Reads "data/" + folder id + "/" + name + ".json" through the asset paths (current week,
    // "shared", preload folder); both names lose their blanks to "-" and are lower-cased, and the
    // folder goes through the song-folder table. Throws ChartError naming the asset.
    static Dynamic loadFromJson(std::string_view jsonInput, std::string_view folder);
    // The asset id loadFromJson reads.
    static std::string chartPath(std::string_view jsonInput, std::string_view folder);
    // Parses a chart text and returns its "song" record with validScore set true. Trailing bytes
    // after the last "}" (NULs, blanks) are ignored. Throws ChartError naming `source`.
    static Dynamic parseChartText(std::string_view text, std::string_view source);
    // The same on an exact JSON text (the editor's autosave): no trimming.
    static Dynamic parseJSONshit(std::string_view text);

    // The tempos a chart may hold, in beats a minute: above 0 and at most maxBpm. Outside them the
    // song clock stops (0 makes a step last for ever and every position NaN) or runs away.
    static constexpr double maxBpm = 5000;
    // What a chart without a usable song tempo is read at.
    static constexpr double defaultBpm = 100;
    static bool usableBpm(const Dynamic& bpm);
    // Mends the tempos of a chart record in place, tracing each mend with `source` and the
    // section: a song tempo that is missing, no number or 0 or less becomes defaultBpm; a
    // section's tempo that is so (or missing where the section changes the tempo) becomes the
    // tempo in force before it; one above maxBpm becomes maxBpm. A section without a tempo that
    // changes none keeps having none. Both parsers run it, so every chart read has usable tempos.
    static void mendTempos(Dynamic& song, std::string_view source);

    // Typed reads of a chart or section member. None when the member is absent (or holds another
    // type), so a reader can tell "not in the file" from every value. Ints are cut toward zero.
    static std::optional<double> getFloat(const Dynamic& record, std::string_view key);
    static std::optional<int> getInt(const Dynamic& record, std::string_view key);
    static std::optional<bool> getBool(const Dynamic& record, std::string_view key);
    static std::optional<std::string> getString(const Dynamic& record, std::string_view key);
};

// One entry of the free-play and replay song lists.
class SongMetadata
{
public:
    SongMetadata(std::string songName, int week, std::string songCharacter,
                 std::shared_ptr<SMFile> sm = nullptr, std::optional<std::string> path = std::nullopt)
        : songName(std::move(songName)), week(week), songCharacter(std::move(songCharacter)), sm(std::move(sm)),
          path(path.value_or(""))
    {
    }

    std::string songName;
    int week;
    std::string songCharacter;
    std::shared_ptr<SMFile> sm;
    std::string path;
};
