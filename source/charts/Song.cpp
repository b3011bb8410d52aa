/*
 * Turns the text of a chart asset into the dynamic record that callers play or edit. A load builds
 * the asset path, reads the text, cuts it to its braces, parses it and takes out the "song"
 * member. Both parsers end in songOf, which marks the record valid and mends its tempos in place.
 * Read, parse and shape errors all pass through one function that traces and then throws
 * ChartError.
 */
#include "charts/Song.h"

#include <cctype>

#include "app/Paths.h"
#include "assets/Assets.h"
#include "core/Log.h"
#include "util/Json.h"
#include "util/NumberText.h"

namespace {

// The cast to unsigned char keeps tolower defined for bytes above 127, such as those of UTF-8
// names. "My Song" becomes "my-song".
std::string idOf(std::string_view name)
{
    std::string out(name);
    for (char& c : out) {
        if (c == ' ') c = '-';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool isTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

[[noreturn]] void fail(std::string_view source, const std::string& why)
{
    std::string message = "Could not load the chart \"" + std::string(source) + "\": " + why;
    trace(message);
    throw ChartError(message);
}

Dynamic songOf(const Dynamic& document, std::string_view source)
{
    const Dynamic& song = document.get("song");
    if (!document.isRecord() || !document.has("song")) fail(source, "it has no \"song\" member");
    if (!song.isRecord()) fail(source, std::string("its \"song\" member is ") + song.typeName() + ", not a record");
    // The shared node: what the caller changes is the document itself.
    Dynamic out = song;
    out.set("validScore", true);
    Song::mendTempos(out, source);
    return out;
}

// Text for the mend traces: a missing tempo reads "none", and one that is no number is shown by
// its type name.
std::string tempoText(const Dynamic& bpm)
{
    if (bpm.isNull()) return "none";
    if (bpm.isNumber()) return NumberText::fromFloat(bpm.asFloat());
    return bpm.typeName();
}

}  // namespace

std::optional<SectionNote> SectionNote::read(const Dynamic& entry)
{
    // The size test comes first because the three reads below index the entry directly.
    if (!entry.isArray() || entry.size() < 3) return std::nullopt;
    const Dynamic& t = entry.at(0);
    const Dynamic& d = entry.at(1);
    const Dynamic& l = entry.at(2);
    if (!t.isNumber() || !d.isNumber() || !l.isNumber()) return std::nullopt;
    SectionNote n;
    n.strumTime = t.asFloat();
    n.noteData = d.asInt();
    n.sustainLength = l.asFloat();
    // A fourth element of another type is passed over without failing the note: [1000, 2, 0, 5] is
    // read as a note without a type.
    if (entry.size() >= 4 && entry.at(3).isString()) n.noteType = entry.at(3).asString();
    return n;
}

std::string Song::chartPath(std::string_view jsonInput, std::string_view folder)
{
    // Only the file name goes through idOf; the form of the folder is left to Paths::songFolder.
    std::string file = "data/" + Paths::songFolder(folder) + "/" + idOf(jsonInput) + ".json";
    return Paths::getPath(file, AssetType::Text);
}

Dynamic Song::loadFromJson(std::string_view jsonInput, std::string_view folder)
{
    std::string path = chartPath(jsonInput, folder);
    std::string text;
    try {
        text = Assets::getText(path);
    } catch (const std::exception& e) {
        // The error names the resolved asset path rather than the song name that was asked for.
        fail(path, e.what());
    }
    return parseChartText(text, path);
}

Dynamic Song::parseChartText(std::string_view text, std::string_view source)
{
    // Leading blanks go first, so that a file of nothing but blanks ends up empty and gets the
    // "file is empty" message.
    size_t begin = 0;
    while (begin < text.size() && isTrimmed(text[begin])) ++begin;
    text.remove_prefix(begin);
    // Whatever follows the last "}" goes (trailing NULs of some editors, stray bytes).
    size_t close = text.rfind('}');
    if (close == std::string_view::npos) fail(source, text.empty() ? "the file is empty" : "it holds no \"}\"");
    // A text cut off half-way may still end at some inner "}"; judging that is left to the parser.
    text = text.substr(0, close + 1);
    Dynamic document;
    try {
        document = Json::parse(text);
    } catch (const JsonError& e) {
        fail(source, e.what());
    }
    return songOf(document, source);
}

Dynamic Song::parseJSONshit(std::string_view text)
{
    Dynamic document;
    try {
        document = Json::parse(text);
    } catch (const JsonError& e) {
        fail("(text)", e.what());
    }
    return songOf(document, "(text)");
}

bool Song::usableBpm(const Dynamic& bpm)
{
    // Written so that NaN fails too.
    return bpm.isNumber() && bpm.asFloat() > 0 && bpm.asFloat() <= maxBpm;
}

void Song::mendTempos(Dynamic& song, std::string_view source)
{
    // Picks the replacement for a bad tempo: a number above maxBpm is held at maxBpm, anything
    // else takes the fallback `by`. So 9000 becomes 5000, while 0, NaN or a string becomes the
    // fallback.
    auto mended = [&](const Dynamic& bpm, double by) {
        return bpm.isNumber() && bpm.asFloat() > maxBpm ? maxBpm : by;
    };
    if (!usableBpm(song.get("bpm"))) {
        const double bpm = mended(song.get("bpm"), defaultBpm);
        trace("The chart \"" + std::string(source) + "\" has the tempo " + tempoText(song.get("bpm")) +
              "; it is read at " + NumberText::fromFloat(bpm));
        song.set("bpm", Dynamic::number(bpm));
    }
    // The tempo in force, walked as the song clock walks it.
    double inForce = song.get("bpm").asFloat();
    const Dynamic& sections = song.get("notes");
    const size_t n = sections.isArray() ? sections.size() : 0;
    for (size_t i = 0; i < n; ++i) {
        // The copy shares its node with the chart, so the set below changes the chart itself.
        Dynamic section = sections.at(i);
        if (!section.isRecord()) continue;
        const bool changes = section.get("changeBPM").asBool();
        const Dynamic& bpm = section.get("bpm");
        if (!usableBpm(bpm) && (changes || section.has("bpm"))) {
            const double to = mended(bpm, inForce);
            trace("The chart \"" + std::string(source) + "\": section " + std::to_string(i) + " has the tempo " +
                  tempoText(bpm) + "; it is read at " + NumberText::fromFloat(to));
            section.set("bpm", Dynamic::number(to));
        }
        // Taken after the mend, so a bad tempo never comes into force. With a song tempo of 120
        // and three changing sections of 0, 180 and no tempo, they are read at 120, 180 and 180.
        if (changes) inForce = section.get("bpm").asFloat();
    }
}

// The type is tested before the value is taken, here and in the accessors below, so the text "2"
// gives none rather than the number 2.
std::optional<double> Song::getFloat(const Dynamic& record, std::string_view key)
{
    const Dynamic& v = record.get(key);
    if (!v.isNumber()) return std::nullopt;
    return v.asFloat();
}

std::optional<int> Song::getInt(const Dynamic& record, std::string_view key)
{
    const Dynamic& v = record.get(key);
    if (!v.isNumber()) return std::nullopt;
    return v.asInt();
}

std::optional<bool> Song::getBool(const Dynamic& record, std::string_view key)
{
    const Dynamic& v = record.get(key);
    if (!v.isBool()) return std::nullopt;
    return v.asBool();
}

std::optional<std::string> Song::getString(const Dynamic& record, std::string_view key)
{
    const Dynamic& v = record.get(key);
    if (!v.isString()) return std::nullopt;
    return v.asString();
}
