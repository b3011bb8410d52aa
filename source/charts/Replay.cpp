/*
 * Writes a run as a JSON replay and reads replays back. SaveReplay builds a fresh record, stores
 * it in the replay folder and then reloads it through LoadFromJSON, so the object holds what a
 * later load would see. The constructor fills the same keys with defaults, which remain when a
 * first load fails. File and parse errors are traced and reported through the return value or the
 * loaded flag.
 */
#include "charts/Replay.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Conductor.h"
#include "play/PlayState.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "util/FileSystem.h"
#include "util/Json.h"
#include "util/NumberText.h"

namespace fs = std::filesystem;

namespace {

std::string workingDirectory()
{
    std::error_code ec;
    std::string cwd = fs::current_path(ec).string();
    // On failure the string is empty and gets no slash, so the path built from it stays relative
    // instead of starting at the root.
    if (!cwd.empty() && cwd.back() != '/') cwd += '/';
    return cwd;
}

Dynamic emptyAnalysis()
{
    return Analysis().toDynamic();
}

}  // namespace

Replay::Replay(std::string path) : path(std::move(path))
{
    replay = Dynamic::record();
    replay.set("timestamp", timestampNow());
    replay.set("noteSpeed", 1.5);
    replay.set("replayGameVer", version);
    replay.set("songNotes", Dynamic::array());
    replay.set("sf", Conductor::safeFrames);
    replay.set("sm", false);
    replay.set("ana", emptyAnalysis());
    replay.set("isDownscroll", false);
    replay.set("chartPath", "");
    replay.set("songDiff", 1);
    replay.set("songName", "No Song Found");
    replay.set("songJudgements", Dynamic::array());
}

std::string Replay::timestampNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own struct, whereas localtime would return a shared static one.
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

std::string Replay::safeName(std::string_view songName)
{
    std::string out;
    out.reserve(songName.size());
    for (char c : songName) {
        unsigned char u = static_cast<unsigned char>(c);
        // Path separators become dashes, so a song name cannot add directories to the file name.
        // Bytes from 0x80 up are kept so that UTF-8 letters survive whole.
        bool kept = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == ' ' ||
                    c == '-' || c == '_' || c == '.' || u >= 0x80;
        // Looks at the output, not the input, so two dots never stand side by side: "a/b..c"
        // becomes "a-b.-c".
        if (c == '.' && !out.empty() && out.back() == '.') kept = false;
        out.push_back(kept ? c : '-');
    }
    return out;
}

std::string Replay::fileName(std::string_view songName, double millis)
{
    return "replay-" + safeName(songName) + "-time" + NumberText::fromFloat(millis) + ".vellocReplay";
}

bool Replay::SaveReplay(const Dynamic& notes, const Dynamic& judge, const Analysis& ana)
{
    const Dynamic& song = PlayState::SONG;
    const Dynamic& savedSpeed = FlxG::save.data.get("scrollSpeed");
    // A saved speed counts only above 1; at 1 or below, or when it is no number, the chart's own
    // speed is recorded.
    Dynamic noteSpeed = savedSpeed.isNumber() && savedSpeed.asFloat() > 1 ? savedSpeed : song.get("speed");
    const std::string songName = NumberText::fromDynamic(song.get("song"));

    Dynamic record = Dynamic::record();
    record.set("timestamp", timestampNow());
    record.set("noteSpeed", noteSpeed);
    record.set("replayGameVer", version);
    record.set("songNotes", notes.isArray() ? notes : Dynamic::array());
    record.set("sf", Conductor::safeFrames);
    record.set("sm", PlayState::isSM);
    Dynamic liveAna = ana.toDynamic();
    record.set("ana", liveAna);
    record.set("isDownscroll", FlxG::save.data.get("downscroll").asBool());
    record.set("chartPath", PlayState::isSM ? PlayState::pathToSm + "/converted.json" : std::string());
    record.set("songDiff", PlayState::storyDifficulty);
    record.set("songName", songName);
    record.set("songJudgements", judge.isArray() ? judge : Dynamic::array());

    const std::string text = Json::stringify(record, Json::Layout::Lines, Json::FloatForm::Text);
    const double millis = static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    const std::string name = fileName(songName, millis);

    std::error_code ec;
    // The error code only keeps this call from throwing and is not examined; the write below
    // decides whether saving succeeded.
    fs::create_directories(folder, ec);
    try {
        FileSystem::writeText(folder + name, text);
    } catch (const FileSystem::FileSystemError& e) {
        trace("Could not save the replay " + folder + name + ": " + e.what());
        return false;
    }
    // The bare name goes in before the reload, because LoadFromJSON puts the folder in front of
    // path itself.
    path = name;
    LoadFromJSON();
    // The live presses replace the ones read back from text, and they are set even if the reload
    // failed. The result is still true then, since the file was written; loaded tells whether the
    // reload worked.
    replay.set("ana", liveAna);
    return true;
}

bool Replay::LoadFromJSON()
{
    const std::string file = workingDirectory() + folder + path;
    trace("loading " + file + " replay...");
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open " + file);
        std::stringstream ss;
        ss << in.rdbuf();
        if (in.bad()) throw std::runtime_error("cannot read " + file);
        Dynamic parsed;
        try {
            parsed = Json::parse(ss.str());
        } catch (const JsonError& e) {
            // Rethrown so that the message names the file and the outer handler deals with every
            // failure in one place.
            throw std::runtime_error(file + ": " + e.what());
        }
        if (!parsed.isRecord())
            throw std::runtime_error(file + " holds " + parsed.typeName() + ", not a replay record");
        // Assigned only after the checks, so a failed load leaves the earlier contents of replay
        // in place.
        replay = parsed;
        loaded = true;
        return true;
    } catch (const std::exception& e) {
        trace(std::string("failed!\n") + e.what());
        loaded = false;
        return false;
    }
}

std::shared_ptr<Replay> Replay::LoadReplay(const std::string& path)
{
    auto rep = std::make_shared<Replay>(path);
    // The result is not checked here: the caller receives an object even after a failed load,
    // holding the constructor's defaults such as "No Song Found", and has to look at loaded.
    rep->LoadFromJSON();
    trace("basic replay data:\nSong Name: " + NumberText::fromDynamic(rep->replay.get("songName")) +
          "\nSong Diff: " + NumberText::fromDynamic(rep->replay.get("songDiff")));
    return rep;
}
