/*
 * Lists the files of the replay folder and starts the play state on the chosen one. create reads
 * the folder once and fills two lists by the same index, raw file names and row labels; the
 * selection indexes both. The record itself is not kept: changeSelection reads the file again for
 * the details text, and launch reads it once more before playing. launch hands everything over
 * through PlayState's statics, so these must be filled before the state switch at its end.
 */
#include "menus/LoadReplayState.h"

#include <algorithm>
#include <cctype>

#include "app/Alphabet.h"
#include "app/Controls.h"
#include "app/CoolUtil.h"
#include "app/LoadingState.h"
#include "app/Paths.h"
#include "charts/Highscore.h"
#include "charts/Replay.h"
#include "charts/smTools/SMFile.h"
#include "play/PlayState.h"
#include "screens/SongScreenLinks.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "graphics/FlxText.h"
#include "util/FileSystem.h"
#include "util/NumberText.h"

namespace {

// The lambda takes unsigned char because std::toupper is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

std::string replaceAll(std::string s, char from, char to)
{
    std::replace(s.begin(), s.end(), from, to);
    return s;
}

// Turns a chart path into its folder by cutting out the file name: "songs/abc/converted.json"
// gives "songs/abc/", slash kept. A path without that name comes back unchanged.
std::string withoutConverted(std::string path)
{
    const std::string tail = "converted.json";
    for (size_t pos; (pos = path.find(tail)) != std::string::npos;) path.erase(pos, tail.size());
    return path;
}

std::string text(const Dynamic& v) { return v.isString() ? v.asString() : NumberText::fromDynamic(v); }

}  // namespace

LoadReplayState::LoadReplayState(std::shared_ptr<TransitionData> transIn, std::shared_ptr<TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut))
{
}

// A name without "time" is kept whole, since substr then runs to the end. "Tavvo-time12.json"
// gives "Tavvo-", a blank and the difficulty; an unknown difficulty leaves just the blank at the
// end.
std::string LoadReplayState::rowLabel(const std::string& fileName, int songDiff)
{
    return fileName.substr(0, fileName.find("time")) + " " + upper(CoolUtil::difficultyFromInt(songDiff).value_or(""));
}

std::string LoadReplayState::versionStatus(const std::string& replayGameVer)
{
    return replayGameVer == Replay::version ? "Latest" : "OUTDATED not useable!";
}

// Blanks are replaced first, so "Old Ember" becomes "Old-Ember" and then matches a rename to
// "oldember". The match is case-sensitive and covers the whole name.
std::string LoadReplayState::chartName(const std::string& songName)
{
    static const std::vector<std::pair<std::string, std::string>> renames = {
        {"Old-Ember", "oldember"}, {"old-ember", "oldember"}, {"Kessar-Run", "kessar"}, {"kessar-run", "kessar"}};
    std::string name = replaceAll(songName, ' ', '-');
    for (const auto& [from, to] : renames)
        if (name == from) return to;
    return name;
}

void LoadReplayState::addSong(const std::string& songName, int weekNum, const std::string& songCharacter)
{
    songs.emplace_back(songName, weekNum, songCharacter);
}

void LoadReplayState::addWeek(const std::vector<std::string>& names, int weekNum, std::vector<std::string> characters)
{
    // An empty list must be replaced here: size() - 1 below would wrap to a huge number and the
    // index would run past the end.
    if (characters.empty()) characters = {"bf"};
    // When there are fewer characters than songs, the last one is repeated: three songs with two
    // characters use indices 0, 1, 1.
    for (size_t n = 0; n < names.size(); ++n)
        addSong(names[n], weekNum, characters.size() == 1 ? characters[0] : characters[std::min(n, characters.size() - 1)]);
}

// Compares the name exactly as the record spells it, not its chartName form. Unknown songs give 0,
// and if a name is listed twice the later week wins.
int LoadReplayState::getWeekNumbFromSong(const std::string& songName) const
{
    int week = 0;
    for (const SongMetadata& s : songs)
        if (s.songName == songName) week = s.week;
    return week;
}

void LoadReplayState::create()
{
    auto* bg = new FlxSprite();
    bg->loadGraphic(Paths::image("menuDesat"));

    std::vector<std::string> names;
    // A folder that cannot be read is not fatal: names stays empty and the menu shows the
    // placeholder row.
    try {
        names = FileSystem::readDirectory(Replay::folder);
    } catch (const std::exception& e) {
        trace(std::string("No replay folder: ") + e.what());
    }
    for (const std::string& n : names) trace(n);
    std::sort(names.begin(), names.end());

    // The story weeks, for the asset level of a replayed song.
    addWeek({"Solvenne", "Drevik", "Quenfold"}, 1, {"dad"});
    addWeek({"Wispmire", "Hushgrove", "Gloamwort"}, 2, {"spooky", "spooky", "monster"});
    addWeek({"Railcant", "Emberlook", "Tavvo"}, 3, {"sorrel"});
    addWeek({"Palettine", "Lumenwake", "Skyreach"}, 4, {"vessa", "vessa2", "vessa2"});
    addWeek({"Everwend", "Cindervale", "Lonebrush"}, 4, {"vessaKnight", "vessaKnightP2", "vessa"});
    addWeek({"Thornveil", "Murk Hollow", "Frostjest"}, 4, {"thornveil", "thornveil", "vessa"});

    // Both lists grow together, so one index means the same file in each. Every file is loaded
    // here just for its difficulty, which reads 1 when absent.
    for (const std::string& name : names) {
        actualNames.push_back(name);
        auto rep = Replay::LoadReplay(name);
        controlsStrings.push_back(rowLabel(name, rep->replay.get("songDiff").asInt(1)));
    }
    // The placeholder goes into the labels alone. It keeps at least one row, so the wrap in
    // changeSelection and the lookup in update have a valid index.
    if (names.empty()) controlsStrings.push_back(noReplays);

    bg->color = 0xEA71FD;
    bg->setGraphicSize(static_cast<int>(bg->width * 1.1));
    // The hitbox must take the new size before screenCenter, which centres by width and height.
    bg->updateHitbox();
    bg->screenCenter();
    bg->antialiasing = FlxG::save.data.get("antialiasing").asBool();
    add(bg);

    grpControls = add(new FlxTypedGroup<Alphabet>());
    for (size_t i = 0; i < controlsStrings.size(); ++i) {
        auto* row = new Alphabet(0, 30 + 70.0 * static_cast<double>(i), controlsStrings[i], true, false);
        row->isMenuItem = true;
        row->targetY = static_cast<double>(i);
        grpControls->add(row);
    }

    versionShit = new FlxText(5, FlxG::height - 34, 0,
                              "Replay Loader (ESCAPE TO GO BACK)\nNOTICE!!!! Replays are in a beta stage, and they are "
                              "probably not 100% correct. expect misses and other stuff that isn't there!\n",
                              12);
    versionShit->scrollFactor.set(0, 0);
    versionShit->setFormat("VCR OSD Mono", 16, 0xFFFFFFFF, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE, 0xFF000000);
    add(versionShit);

    poggerDetails = new FlxText(5, 34, 0, "Replay Details - \nnone", 12);
    poggerDetails->scrollFactor.set(0, 0);
    poggerDetails->setFormat("VCR OSD Mono", 16, 0xFFFFFFFF, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE,
                             0xFF000000);
    add(poggerDetails);

    // Runs after the rows and the details text exist, because it writes to both. With no change it
    // fills in the first row's details.
    changeSelection();
    MusicBeatState::create();
}

void LoadReplayState::changeSelection(int change)
{
    FlxG::sound.play(Paths::sound("scrollMenu"), 0.4);
    const int rows = static_cast<int>(controlsStrings.size());
    // Steps past either end wrap: with five rows, 0 - 1 goes to 4 and 4 + 1 goes to 0.
    curSelected += change;
    if (curSelected < 0) curSelected = rows - 1;
    if (curSelected >= rows) curSelected = 0;

    // With no files this reads a name that does not exist, which gives the defaults.
    const std::string name =
        curSelected < static_cast<int>(actualNames.size()) ? actualNames[static_cast<size_t>(curSelected)] : "";
    auto rep = Replay::LoadReplay(name);
    const ReplayRecord& r = rep->replay;
    const std::string ver = r.get("replayGameVer").asString();
    poggerDetails->setText("Replay Details - \nDate Created: " + text(r.get("timestamp")) + "\nSong: " +
                           r.get("songName").asString() + "\nReplay Version: " + ver + " (" + versionStatus(ver) +
                           ")\n");

    for (int i = 0; i < grpControls->length(); ++i) {
        Alphabet* item = grpControls->members[static_cast<size_t>(i)];
        // Rows are placed relative to the selection: with row 2 selected, row 0 gets -2 and row 2
        // gets 0, the one drawn at full alpha.
        item->targetY = i - curSelected;
        item->alpha = item->targetY == 0 ? 1 : 0.6;
    }
}

void LoadReplayState::update(double elapsed)
{
    MusicBeatState::update(elapsed);
    Controls& c = controls();
    if (c.BACK()) {
        if (newOptionsMenu)
            FlxG::switchState(newOptionsMenu());
        else
            trace("No options menu to switch to");
    }
    if (c.UP_P()) changeSelection(-1);
    if (c.DOWN_P()) changeSelection(1);
    // The placeholder is recognised by its text, so ACCEPT does nothing on an empty list.
    if (c.ACCEPT() && controlsStrings[static_cast<size_t>(curSelected)] != noReplays) launch();
}

// Arms replay mode first, then loads the chart, and fills the remaining PlayState fields only once
// nothing can fail any more. Each early return after arming has to disarm again.
bool LoadReplayState::launch()
{
    // Callers other than update may arrive with the placeholder selected, when there is no file
    // name to index.
    if (curSelected >= static_cast<int>(actualNames.size())) return false;
    const std::string& file = actualNames[static_cast<size_t>(curSelected)];
    trace("loading " + file);
    auto rep = Replay::LoadReplay(file);
    const ReplayRecord& r = rep->replay;
    // Always returns false, so a failing step can disarm, report and leave launch in one return
    // statement.
    const auto fail = [this](const std::string& message, const std::string& title) {
        // A replay that cannot be played must not be left armed for the next run.
        PlayState::rep.reset();
        PlayState::loadRep = false;
        FlxG::window.alert(message, title);
        poggerDetails->setText(poggerDetails->text() + message + "\n");
        return false;
    };
    // A file that did not parse holds only defaults: playing it back would play nothing.
    if (!rep->loaded) return fail("This replay could not be read.", "Replays");
    PlayState::rep = rep;
    PlayState::loadRep = true;
    // A record of another version leaves without an alert; the details text has already shown its
    // version status.
    if (!r.get("replayGameVer").isString() || r.get("replayGameVer").asString() != Replay::version) {
        PlayState::rep.reset();
        PlayState::loadRep = false;
        return false;
    }
    const std::string songName = r.get("songName").asString();
    const int songDiff = r.get("songDiff").asInt(1);
    const bool isSm = r.get("sm").asBool();
    const std::string chartPath = r.get("chartPath").asString();
    const std::string songPath = chartName(songName);

    Dynamic chart;
    if (isSm) {
        // The folder comes from the recorded chart path, while the .sm file name comes from the
        // song name with blanks as "_": "My Song" is looked up as "My_Song.sm".
        const std::string folder = withoutConverted(chartPath);
        if (!FileSystem::exists(folder)) return fail("The SM file in this replay does not exist!", "SM Replays");
        const std::string smName = folder + "/" + replaceAll(songName, ' ', '_') + ".sm";
        try {
            PlayState::sm = SMFile::loadFile(smName);
        } catch (const std::exception&) {
            return fail("Make sure that the SM file is called " + smName + "!\nAs I couldn't read it.", "SM Replays");
        }
        PlayState::pathToSm = folder;
        try {
            // The chart is read from the recorded path itself, not from the folder derived above.
            chart = Song::parseChartText(FileSystem::readText(chartPath), chartPath);
        } catch (const std::exception&) {
            return fail("Failed to load the song! Does the JSON exist?", "Replays");
        }
    } else {
        try {
            // The renamed song and the difficulty select the chart; the record's own song name is
            // passed along unchanged.
            chart = Song::loadFromJson(Highscore::formatSong(songPath, songDiff), songName);
        } catch (const std::exception&) {
            return fail("Failed to load the song! Does the JSON exist?", "Replays");
        }
    }
    // Reached only with a parsed chart, so a failed launch does not replace the previous SONG.
    PlayState::isSM = isSm;
    PlayState::SONG = chart;
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = songDiff;
    PlayState::storyWeek = getWeekNumbFromSong(songName);
    FlxG::switchState(LoadingState::getNextState(newPlayState ? newPlayState() : SongScreenLinks::newPlayState(), false));
    return true;
}
