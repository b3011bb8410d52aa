/*
 * Runs the song list: create() reads the titles, loads their charts for three difficulties and
 * builds the rows. changeSelection() and changeDiff() move the static cursor and refresh score,
 * label and music, while update() feeds them input and animates the numbers, volume and zoom.
 * launch() copies the chosen chart into PlayState's static members and switches state. The list,
 * charts and cursor are static, and DiffOverview reads them to find its chart, so the cursor must
 * be valid before a preview opens.
 */
#include "menus/FreeplayState.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "app/Alphabet.h"
#include "app/Conductor.h"
#include "app/Controls.h"
#include "app/CoolUtil.h"
#include "app/Discord.h"
#include "app/KeyBinds.h"
#include "app/LoadingState.h"
#include "app/Paths.h"
#include "charts/Highscore.h"
#include "menus/DiffOverview.h"
#include "play/PlayState.h"
#include "screens/SongScreenLinks.h"
#include "stage/HealthIcon.h"
#include "core/FlxG.h"
#include "core/FlxTimer.h"
#include "core/Log.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxText.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxKey.h"

namespace {

// The unsigned char parameter matters: passing a negative char to tolower is undefined, and bytes
// of non-ASCII titles can be negative.
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// Older titles kept their shorter score keys.
const std::vector<std::pair<std::string, std::string>> legacyKeys = {{"Old-Ember", "Oldember"},
                                                                     {"Kessar-Run", "Kessar"}};

// A progress flag counts when it is true or a non-zero number.
bool flagSet(const char* key)
{
    const Dynamic& v = FlxG::save.data.get(key);
    if (v.isBool()) return v.asBool();
    if (v.isNumber()) return v.asFloat() != 0;
    return false;
}

}  // namespace

// Titles that isListed() shows only once the "vessaHard" flag is set. Built on the first call and
// shared afterwards.
const std::vector<std::string>& FreeplayState::hardSet()
{
    static const std::vector<std::string> set = {"Thornveil", "Palettine", "Lumenwake", "Skyreach",
                                                 "Everwend",  "Cindervale", "Lonebrush"};
    return set;
}

// Turns a title into its score and chart key. Spaces become hyphens first, because the legacy
// table is written with hyphens: "Old Ember" becomes "Old-Ember" and then "Oldember".
std::string FreeplayState::scoreKey(const std::string& name)
{
    std::string key = name;
    std::replace(key.begin(), key.end(), ' ', '-');
    for (const auto& [from, to] : legacyKeys)
        if (key == from) return to;
    return key;
}

std::string FreeplayState::songId(const std::string& name) { return lower(scoreKey(name)); }

// Text for the difficulty panel. Two titles show a fixed label whatever the difficulty, and the
// bonus song has its own three names, with an empty label outside 0 to 2.
std::string FreeplayState::diffLabel(const std::string& name, int difficulty)
{
    if (name == murkhollowSong) return "LUNATIC";
    if (name == bonusSong) {
        static const char* sus[] = {"SUS", "SUSSY", "SUSSY BAKA"};
        return difficulty >= 0 && difficulty <= 2 ? sus[difficulty] : "";
    }
    if (name == thornveilSong) return "YABE";
    return upper(CoolUtil::difficultyFromInt(difficulty).value_or(""));
}

// Decides whether a title appears in the list. The special titles are tested first, each with its
// own progress flag; a title in no group is always shown. create() skips this test when `debug` is
// set.
bool FreeplayState::isListed(const std::string& name)
{
    if (name == hiddenSong) return false;
    if (name == murkhollowSong) return flagSet("beatThornveil");
    if (name == bonusSong) return flagSet("beatMurkhollow");
    const auto& hard = hardSet();
    if (std::find(hard.begin(), hard.end(), name) != hard.end()) return flagSet("vessaHard");
    return true;
}

// Splits "title:character:week". "Foo Bar:dad:3" gives week 3 with character "dad"; a bare "Foo
// Bar" gives week 0 and an empty character. Fields past the third are ignored, and a week that is
// not a number reads as 0.
SongMetadata FreeplayState::parseLine(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t pos = line.find(':', start);
        // Runs at least once, even for an empty line, so fields[0] exists below.
        fields.push_back(line.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos) break;
        start = pos + 1;
    }
    const int week = fields.size() > 2 ? std::atoi(fields[2].c_str()) : 0;
    return SongMetadata(fields[0], week, fields.size() > 1 ? fields[1] : "");
}

// Stores the chart at the index equal to its difficulty. A chart that fails to load leaves a null
// entry there, so the other difficulties keep their places and launch() can refuse this one.
void FreeplayState::loadDiff(int diff, const std::string& format, const std::string& name, std::vector<Dynamic>& list)
{
    if (diff < 0) return;
    if (list.size() <= static_cast<size_t>(diff)) list.resize(static_cast<size_t>(diff) + 1);
    try {
        list[static_cast<size_t>(diff)] = Song::loadFromJson(Highscore::formatSong(format, diff), name);
    } catch (const std::exception& e) {
        trace(std::string("No chart: ") + e.what());
        list[static_cast<size_t>(diff)] = Dynamic();
    }
}

void FreeplayState::addSong(const std::string& songName, int weekNum, const std::string& songCharacter)
{
    songs.emplace_back(songName, weekNum, songCharacter);
}

// When there are fewer characters than songs, the last one repeats: three songs with {"a", "b"}
// get a, b, b. An empty list means "dad" for all.
void FreeplayState::addWeek(const std::vector<std::string>& names, int weekNum, std::vector<std::string> characters)
{
    if (characters.empty()) characters = {"dad"};
    for (size_t n = 0; n < names.size(); ++n)
        addSong(names[n], weekNum, characters.size() == 1 ? characters[0] : characters[std::min(n, characters.size() - 1)]);
}

FreeplayState::FreeplayState() = default;
FreeplayState::~FreeplayState() = default;

void FreeplayState::create()
{
    std::vector<std::string> lines;
    try {
        // A missing list file is logged and leaves `lines` empty, so the menu opens with no songs.
        lines = CoolUtil::coolTextFile(Paths::txt("data/freeplaySonglist"));
    } catch (const std::exception& e) {
        trace(std::string("No song list: ") + e.what());
    }
    // Both containers are static and outlive the state, so without clearing them a second visit
    // would list the songs twice.
    songData.clear();
    songs.clear();
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        SongMetadata meta = parseLine(line);
        if (debug || isListed(meta.songName)) songs.push_back(meta);
        std::vector<Dynamic> charts;
        // Charts are loaded even for titles that are not listed; only the visible list is
        // filtered.
        for (int d = 0; d < 3; ++d) loadDiff(d, scoreKey(meta.songName), meta.songName, charts);
        songData[meta.songName] = std::move(charts);
    }

    DiscordClient::changePresence("In the Freeplay Menu", std::nullopt);
    // Keeps this state updating while a substate is open, so the cursor can still move under a
    // preview.
    persistentUpdate = true;
    const bool smooth = FlxG::save.data.get("antialiasing").asBool();

    auto* bg = new FlxSprite();
    bg->loadGraphic(Paths::image("menuBGBlue"));
    bg->antialiasing = smooth;
    add(bg);

    grpSongs = add(new FlxTypedGroup<Alphabet>());
    for (size_t i = 0; i < songs.size(); ++i) {
        auto* row = new Alphabet(0, 30 + 70.0 * static_cast<double>(i), songs[i].songName, true, false);
        row->isMenuItem = true;
        row->targetY = static_cast<double>(i);
        grpSongs->add(row);
        auto* icon = new HealthIcon(songs[i].songCharacter);
        icon->sprTracker = FlxWeak<FlxSprite>(row);
        // Icons are stored in the same order as `songs`, which lets changeSelection() highlight by
        // index.
        iconArray.push_back(icon);
        add(icon);
    }

    scoreText = new FlxText(FlxG::width * 0.7, 5, 0, "", 32);
    scoreText->setFormat(Paths::font("vcr.ttf"), 32, 0xFFFFFFFF, FlxTextAlign::RIGHT);
    auto* scoreBG = new FlxSprite(scoreText->x - 6, 0);
    scoreBG->makeGraphic(static_cast<int>(FlxG::width * 0.35), 105, 0xFF000000);
    scoreBG->alpha = 0.6;
    add(scoreBG);
    diffText = new FlxText(scoreText->x, scoreText->y + 36, 0, "", 24);
    diffText->setFont(scoreText->font());
    add(diffText);
    diffCalcText = new FlxText(scoreText->x, scoreText->y + 66, 0, "", 24);
    diffCalcText->setFont(scoreText->font());
    add(diffCalcText);
    comboText = new FlxText(diffText->x + 100, diffText->y, 0, "", 24);
    comboText->setFont(diffText->font());
    add(comboText);
    previewtext = std::make_unique<FlxText>(scoreText->x, scoreText->y + 94, 0,
                                            std::string(KeyBinds::gamepad ? "X" : "SPACE") + " to preview", 24);
    previewtext->setFont(scoreText->font());
    // Added after its backdrop so it draws on top, although it was created first to give the other
    // texts their position.
    add(scoreText);

    // These come after the rows, icons and texts, since they set the highlight and fill the
    // difficulty label.
    changeSelection();
    changeDiff();
    selector = std::make_unique<FlxText>(0, 0, 0, ">", 40);
    MusicBeatState::create();
}

void FreeplayState::changeSelection(int change)
{
    FlxG::sound.play(Paths::sound("scrollMenu"), 0.4);
    const int count = static_cast<int>(songs.size());
    if (count == 0) {
        // Nothing to select: an empty list keeps the panel blank and stops the preview.
        curSelected = 0;
        intendedScore = 0;
        combo.clear();
        if (diffText) diffText->setText("");
        return;
    }
    // Wraps at both ends: with 5 songs, -1 from row 0 goes to 4, and +1 from row 4 goes to 0. A
    // larger overshoot also lands on the end row and is not carried over.
    curSelected += change;
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;
    const SongMetadata& entry = songs[static_cast<size_t>(curSelected)];

    intendedScore = Highscore::getScore(scoreKey(entry.songName), curDifficulty);
    combo = Highscore::getCombo(scoreKey(entry.songName), curDifficulty);
    if (diffText) diffText->setText(diffLabel(entry.songName, curDifficulty));

    if (FlxG::sound.music) {
        FlxG::sound.music->stop();
        FlxG::sound.music->setTime(0);
    }
    // The old track stops at once but the new one waits a second. Cancelling the pending timer
    // means quick scrolling starts only the last row's song.
    if (songWait) songWait->cancel();
    songWait = FlxTimer::create();
    songWait->setOwner(this);
    const std::string name = entry.songName;
    const int row = curSelected;
    // Title and row are captured by value because the cursor may have moved by the time this runs.
    // The song starts silent and update() fades it in.
    songWait->start(1, [this, name, row](FlxTimer&) {
        // Rows past the tempo table keep the last tempo rather than stopping the beat.
        if (row < static_cast<int>(beatArray.size())) Conductor::changeBPM(beatArray[static_cast<size_t>(row)]);
        FlxG::sound.playMusic(Paths::inst(name), 0, true);
    });

    auto it = songData.find(entry.songName);
    if (it != songData.end() && static_cast<size_t>(curDifficulty) < it->second.size()) {
        const Dynamic& chart = it->second[static_cast<size_t>(curDifficulty)];
        if (auto bpm = Song::getFloat(chart, "bpm")) Conductor::changeBPM(*bpm);
    }

    // An open preview is replaced by one for the new row. This must follow the cursor change, as
    // DiffOverview looks up its chart from curSelected.
    if (openedPreview) {
        closeSubState();
        openSubState(new DiffOverview);
    }

    for (size_t i = 0; i < iconArray.size(); ++i) iconArray[i]->alpha = 0.6;
    if (static_cast<size_t>(curSelected) < iconArray.size()) iconArray[static_cast<size_t>(curSelected)]->alpha = 1;
    if (grpSongs) {
        for (int i = 0; i < grpSongs->length(); ++i) {
            Alphabet* item = grpSongs->members[static_cast<size_t>(i)];
            // Row position relative to the cursor: with row 3 selected, row 5 gets 2 and row 3
            // gets 0, which also marks it as highlighted.
            item->targetY = i - curSelected;
            item->alpha = item->targetY == 0 ? 1 : 0.6;
        }
    }
}

void FreeplayState::changeDiff(int change)
{
    // Wraps within 0 to 2. The difficulty changes even with no songs; only the score and label
    // need a selected row.
    curDifficulty += change;
    if (curDifficulty < 0) curDifficulty = 2;
    if (curDifficulty > 2) curDifficulty = 0;
    if (songs.empty()) return;
    const std::string& name = songs[static_cast<size_t>(curSelected)].songName;
    intendedScore = Highscore::getScore(scoreKey(name), curDifficulty);
    combo = Highscore::getCombo(scoreKey(name), curDifficulty);
    if (diffText) diffText->setText(diffLabel(name, curDifficulty));
}

void FreeplayState::update(double elapsed)
{
    MusicBeatState::update(elapsed);
    for (HealthIcon* icon : iconArray) icon->animation.setFrameIndex(0);
    // Each update removes 5% of the distance to the default zoom, which undoes the pulses from
    // beatHit(): 1.10 over a default of 1 becomes 1.095.
    if (FlxG::camera) FlxG::camera->zoom = defaultCamZoom + (FlxG::camera->zoom - defaultCamZoom) * 0.95;
    FlxSound* music = FlxG::sound.music;
    if (music) Conductor::songPosition = music->time();
    // Fades in at 0.5 per second, so from silence to 0.7 takes about 1.4 seconds. Above 0.8 the
    // volume is lowered again further down; between the two it is left alone.
    if (music && music->volume() < 0.7) music->setVolume(music->volume() + 0.5 * FlxG::elapsed);

    // The shown score covers 40% of the gap each update: 0 towards 1000 gives 400, then 640.
    lerpScore = static_cast<int>(std::floor(lerpScore + (intendedScore - lerpScore) * 0.4));
    // Without this snap the rounding down would stall just short of the target: 998 towards 1000
    // gives 998.8, which floors back to 998.
    if (std::abs(lerpScore - intendedScore) <= 10) lerpScore = intendedScore;
    scoreText->setText("PERSONAL BEST:" + std::to_string(lerpScore));
    comboText->setText(combo + "\n");
    if (music && music->volume() > 0.8) music->setVolume(music->volume() - 0.5 * FlxG::elapsed);

    if (FlxGamepad* pad = FlxG::gamepads.lastActive()) {
        if (pad->justPressed(FlxGamepadInputID::DPAD_UP)) changeSelection(-1);
        if (pad->justPressed(FlxGamepadInputID::DPAD_DOWN)) changeSelection(1);
        if (pad->justPressed(FlxGamepadInputID::DPAD_LEFT)) changeDiff(-1);
        if (pad->justPressed(FlxGamepadInputID::DPAD_RIGHT)) changeDiff(1);
    }
    if (FlxG::keys.justPressed(FlxKey::UP)) changeSelection(-1);
    if (FlxG::keys.justPressed(FlxKey::DOWN)) changeSelection(1);
    if (FlxG::keys.justPressed(FlxKey::LEFT)) changeDiff(-1);
    if (FlxG::keys.justPressed(FlxKey::RIGHT)) changeDiff(1);
    if (controls().BACK()) {
        if (newMainMenu) {
            FlxG::switchState(newMainMenu());
            // Leaves at once so that ENTER in the same frame cannot also launch a song.
            return;
        }
        trace("No main menu to switch to");
    }
    if (FlxG::keys.justPressed(FlxKey::ENTER)) launch();
}

// Starts the selected song and returns true, or returns false with no state switch when the list
// is empty or the chart is absent.
bool FreeplayState::launch()
{
    if (songs.empty()) return false;
    const SongMetadata& entry = songs[static_cast<size_t>(curSelected)];
    trace(entry.songName);
    // Two titles are played only at difficulty 2. This is forced before the chart lookup so that
    // the matching chart is used, and the cursor keeps that value afterwards.
    if (entry.songName == thornveilSong) curDifficulty = 2;
    if (entry.songName == murkhollowSong) {
        trace("time to die lol");
        curDifficulty = 2;
    }
    auto it = songData.find(entry.songName);
    // The record test turns away the null entries that loadDiff() leaves for charts it could not
    // load.
    if (it == songData.end() || static_cast<size_t>(curDifficulty) >= it->second.size() ||
        !it->second[static_cast<size_t>(curDifficulty)].isRecord())
        return false;
    // PlayState receives its setup through static members, so they are filled in before the new
    // state is created below.
    PlayState::SONG = it->second[static_cast<size_t>(curDifficulty)];
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = curDifficulty;
    PlayState::storyWeek = entry.week;
    PlayState::isSM = entry.sm != nullptr;
    if (entry.sm) {
        PlayState::sm = entry.sm;
        PlayState::pathToSm = entry.path;
    }
    FlxG::switchState(LoadingState::getNextState(newPlayState ? newPlayState() : SongScreenLinks::newPlayState(), false));
    return true;
}

void FreeplayState::beatHit()
{
    MusicBeatState::beatHit();
    if (songs.empty() || !FlxG::camera) return;
    // Only lowercased, with spaces kept, so entries in pulseSongs must be written that way rather
    // than as songId() gives them.
    const std::string name = lower(songs[static_cast<size_t>(curSelected)].songName);
    if (std::find(pulseSongs.begin(), pulseSongs.end(), name) == pulseSongs.end()) return;
    FlxCamera* cam = FlxG::camera;
    // Adds 0.03 per beat from beat 8, and 0.06 more on beats 168 to 199. The limit is tested
    // before each step, so the result can pass it: 1.30 becomes 1.33 and then 1.39.
    if (cam->zoom < 1.35 && curBeat > 7) cam->zoom += 0.03;
    if (cam->zoom < 1.35 && curBeat >= 168 && curBeat <= 199) cam->zoom += 0.06;
}
