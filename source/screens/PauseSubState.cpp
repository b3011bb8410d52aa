/*
 * Builds the pause overlay in its constructor, then reacts to at most one direction per frame,
 * plus confirm. The labels in `menuItems` are the menu: buildMenu turns them into rows,
 * changeSelection moves the highlight, and update acts on the chosen label, not on its index. A
 * change of offset updates PlayState::songOffset, moves the offset file and, the first time,
 * rebuilds the menu without "Resume"; a video in use removes that label too. Restart and exit both
 * call stopVideo before they switch state.
 */
#include "screens/PauseSubState.h"

#include <cctype>

#include "app/Alphabet.h"
#include "app/Controls.h"
#include "app/CoolUtil.h"
#include "app/KeyBinds.h"
#include "app/Main.h"
#include "app/Paths.h"
#include "charts/PlayStateChangeables.h"
#include "charts/Song.h"
#include "play/PlayState.h"
#include "screens/SongScreenLinks.h"
#include "script/ModchartState.h"
#include "videos/GlobalVideo.h"
#include "videos/WebmHandler.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "graphics/FlxText.h"
#include "input/FlxGamepad.h"
#include "input/FlxGamepadInputID.h"
#include "tween/FlxEase.h"
#include "tween/FlxTween.h"
#include "util/FileSystem.h"
#include "util/NumberText.h"

namespace {

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string chartTitle()
{
    return Song::getString(PlayState::SONG, "song").value_or("");
}

}  // namespace

PauseSubState::PauseSubState(double, double)
{
    if (SongScreenLinks::useVideo()) {
        // Done before buildMenu runs, so no row is made for this label.
        std::erase(menuItems, "Resume");
        // Pausing a paused video does nothing.
        if (VideoHandlerBase* video = GlobalVideo::get(); video && !video->paused) video->pause();
    }

    auto* music = new FlxSound();
    music->loadEmbedded(Paths::music("breakfast"), true);
    music->setVolume(0);
    music->play(false, FlxG::random.int_(0, static_cast<int>(music->length() * 0.5)));
    FlxG::sound.list.add(music);
    // The weak handle lets update and destroy notice that the sound is gone instead of touching a
    // dead object.
    pauseMusic = FlxWeak<FlxSound>(music);

    auto* bg = new FlxSprite();
    bg->makeGraphic(FlxG::width, FlxG::height, 0xFF000000);
    bg->alpha = 0;
    bg->scrollFactor.set(0, 0);
    add(bg);

    auto* levelInfo = new FlxText(20, 15, 0, chartTitle(), 32);
    levelInfo->scrollFactor.set(0, 0);
    levelInfo->setFormat(Paths::font("vcr.ttf"), 32);
    levelInfo->updateHitbox();
    add(levelInfo);

    std::string diff = CoolUtil::difficultyFromInt(PlayState::storyDifficulty).value_or("");
    for (char& c : diff) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto* levelDifficulty = new FlxText(20, 15 + 32, 0, diff, 32);
    levelDifficulty->scrollFactor.set(0, 0);
    levelDifficulty->setFormat(Paths::font("vcr.ttf"), 32);
    levelDifficulty->updateHitbox();
    add(levelDifficulty);

    levelInfo->alpha = 0;
    levelDifficulty->alpha = 0;
    // Right-aligned with a 20 px margin: on a 1280 px screen a 300 px title starts at 1280 - 320 =
    // 960. The width is read after setFormat and updateHitbox, since the font decides it.
    levelInfo->x = FlxG::width - (levelInfo->width + 20);
    levelDifficulty->x = FlxG::width - (levelDifficulty->width + 20);

    FlxTween::tween(bg, {{"alpha", 0.6}}, 0.4, {.ease = FlxEase::quartInOut});
    FlxTween::tween(levelInfo, {{"alpha", 1}, {"y", 20}}, 0.4, {.ease = FlxEase::quartInOut, .startDelay = 0.3});
    FlxTween::tween(levelDifficulty, {{"alpha", 1}, {"y", levelDifficulty->y + 5}}, 0.4,
                    {.ease = FlxEase::quartInOut, .startDelay = 0.5});

    // A dark strip under the offset line: the song's score line runs at the same height
    // behind the pause screen, and with downscroll its watermark a few pixels higher.
    constexpr int stripHeight = 26;
    auto* strip = new FlxSprite(0, FlxG::height - stripHeight);
    strip->makeGraphic(FlxG::width, stripHeight, 0xFF000000);
    strip->alpha = 0;
    strip->scrollFactor.set(0, 0);
    // Added before the menu and the offset line, so both are drawn over it. The offset line starts
    // 18 px above the bottom, inside the strip's 26 px.
    add(strip);
    FlxTween::tween(strip, {{"alpha", 0.85}}, 0.4, {.ease = FlxEase::quartInOut});

    grpMenuShit = new FlxTypedGroup<Alphabet>();
    add(grpMenuShit);

    perSongOffset = new FlxText(5, FlxG::height - 18, 0, offsetLine(PlayState::songOffset), 12);
    perSongOffset->scrollFactor.set(0, 0);
    perSongOffset->setFormat("VCR OSD Mono", 16, 0xFFFFFFFF, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE,
                             0xFF000000);
    add(perSongOffset);

    buildMenu();
}

std::string PauseSubState::offsetLine(double offset)
{
    return "Additive Offset (Left, Right): " + NumberText::fromFloat(offset) + " - Description - " +
           "Adds value to global offset, per song.";
}

void PauseSubState::buildMenu()
{
    for (size_t i = 0; i < menuItems.size(); ++i) {
        auto* item = new Alphabet(0, 70.0 * static_cast<double>(i) + 30, menuItems[i], true, false);
        item->isMenuItem = true;
        item->targetY = static_cast<double>(i);
        // Half the menus' row spacing, 40 px higher: the last row, two slots below the
        // selection, then ends above the bot-play mark, the health bar and its icons, and the
        // first, two slots above it, stays well below the top.
        item->slotStep = 78;
        item->slotLift = 40;
        grpMenuShit->add(item);
    }
    // Called with no change, to set the targets and alphas of the new rows and to bring an index
    // past the end back to 0. It also plays the scroll sound.
    changeSelection();
    // The topmost camera of the play state's own: a transition's camera above them goes away
    // with the transition, which this screen replaces.
    if (FlxCamera* top = FlxG::cameras.topmost()) cameras = {top};
}

std::string PauseSubState::songDataFolder()
{
    if (PlayState::isSM && !PlayState::isStoryMode) {
        std::string folder = PlayState::pathToSm;
        if (!folder.empty() && folder.back() != '/') folder += '/';
        return folder;
    }
    return "assets/data/" + PlayState::songId(chartTitle()) + "/";
}

void PauseSubState::moveOffsetFile(const std::string& folder, double from, double to)
{
    // The file name alone carries the offset: going from 3 to 4 renames the file named after 3,
    // and its contents are neither read nor written here.
    const std::string target = folder + NumberText::fromFloat(to) + ".offset";
    std::string source = folder + NumberText::fromFloat(from) + ".offset";
    if (!FileSystem::exists(source)) {
        // The file carries another name (or there is none): take the folder's offset file, the
        // one the song build reads, so that no second file shadows the new value.
        source.clear();
        if (FileSystem::isDirectory(folder)) {
            for (const std::string& entry : FileSystem::readDirectory(folder)) {
                // Directories are skipped even when their name ends in ".offset"; the first
                // matching file wins, in the order readDirectory lists them.
                if (!endsWith(entry, ".offset") || FileSystem::isDirectory(folder + entry)) continue;
                source = folder + entry;
                break;
            }
        }
    }
    try {
        if (source.empty()) {
            FileSystem::createEmptyFile(target);
            trace("Offset file not found. Created " + target);
        } else {
            FileSystem::rename(source, target);
        }
    } catch (const FileSystem::FileSystemError& e) {
        trace(std::string(e.what()) + ": " + source + " -> " + target + "; the new offset is kept for this run");
    }
}

void PauseSubState::changeOffset(int step)
{
    // The old value is kept because the file on disk is still named after it. songOffset is set
    // before the move, so a failed rename cannot hold it back.
    const double old = PlayState::songOffset;
    PlayState::songOffset = old + step;
    moveOffsetFile(songDataFolder(), old, PlayState::songOffset);
    perSongOffset->setText(offsetLine(PlayState::songOffset));
    if (offsetChanged) return;

    grpMenuShit->clear();
    // The labels are replaced before buildMenu, which makes one row per label. `curSelected` keeps
    // its number: a 2 from the three-row menu is now past the end and wraps to 0.
    menuItems = {"Restart Song", "Exit to menu"};
    buildMenu();
    offsetChanged = true;
}

void PauseSubState::changeSelection(int change)
{
    curSelected += change;
    FlxG::sound.play(Paths::sound("scrollMenu"), 0.4);
    // Wraps by jumping to the other end, not by modulo: with three rows, 2 + 1 goes to 0 and 0 - 1
    // goes to 2, and so does 0 - 5. An empty list can leave -1, which update rejects.
    const int count = static_cast<int>(menuItems.size());
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    int k = 0;
    for (Alphabet* item : grpMenuShit->members) {
        if (!item) continue;
        // `k` counts live rows only, so an empty slot in the group leaves no gap. With row 1 of
        // three selected the targets are -1, 0 and 1.
        item->targetY = k - curSelected;
        ++k;
        item->alpha = item->targetY == 0 ? 1 : 0.6;
    }
}

void PauseSubState::stopVideo()
{
    // While a video is in use the method needs a live PlayState::instance; otherwise it returns
    // before touching it.
    if (!SongScreenLinks::useVideo()) return;
    if (VideoHandlerBase* video = GlobalVideo::get()) video->stop();
    PlayState* play = PlayState::instance;
    if (play->videoSprite) play->removeObject(play->videoSprite);
    play->removedVideo = true;
}

void PauseSubState::update(double elapsed)
{
    // At 0.01 per second the music needs about 50 seconds to climb from 0 to 0.5.
    if (auto* m = pauseMusic.get(); m && m->volume() < 0.5) m->setVolume(m->volume() + 0.01 * elapsed);

    MusicBeatSubstate::update(elapsed);

    // Removes the label only: the rows on screen are not rebuilt, which is why confirm checks the
    // index against `menuItems`.
    if (SongScreenLinks::useVideo()) std::erase(menuItems, "Resume");

    bool upPad = false, downPad = false, leftPad = false, rightPad = false;
    if (FlxGamepad* pad = FlxG::gamepads.lastActive(); pad && KeyBinds::gamepad) {
        upPad = pad->justPressed(FlxGamepadInputID::DPAD_UP);
        downPad = pad->justPressed(FlxGamepadInputID::DPAD_DOWN);
        leftPad = pad->justPressed(FlxGamepadInputID::DPAD_LEFT);
        rightPad = pad->justPressed(FlxGamepadInputID::DPAD_RIGHT);
    }

    Controls& c = controls();
    // One chain, so a frame handles a single direction, up first and right last. Confirm is read
    // afterwards and sees the selection that this press left.
    if (c.UP_P() || upPad) changeSelection(-1);
    else if (c.DOWN_P() || downPad) changeSelection(1);
    else if (c.LEFT_P() || leftPad) changeOffset(-1);
    else if (c.RIGHT_P() || rightPad) changeOffset(1);

    // The list can shrink under the shown items (a video started while paused): an index past
    // its end names nothing.
    if (!c.ACCEPT() || curSelected < 0 || curSelected >= static_cast<int>(menuItems.size())) return;
    const std::string daSelected = menuItems[static_cast<size_t>(curSelected)];
    if (daSelected == "Resume") {
        close();
    } else if (daSelected == "Restart Song") {
        stopVideo();
        SongScreenLinks::switchTo(SongScreenLinks::newPlayState());
    } else if (daSelected == "Exit to menu") {
        stopVideo();
        // Tested before loadRep is cleared below; the other way round, the replay's overrides
        // would never be reset here.
        if (PlayState::loadRep) {
            // A replay overrides only the run's copies; the player's saved settings stay theirs.
            PlayStateChangeables::botPlay = false;
            PlayStateChangeables::scrollSpeed = 1;
            PlayStateChangeables::useDownscroll = false;
        }
        PlayState::loadRep = false;
        if (PlayState::luaModchart) {
            PlayState::luaModchart->die();
            delete PlayState::luaModchart;
            PlayState::luaModchart = nullptr;
        }
        const Dynamic& cap = FlxG::save.data.get("fpsCap");
        // A saved cap of 500 drops to 290 on the way to the menus and one of 144 is left alone;
        // the saved setting itself does not change.
        if (cap.isNumber() && cap.asFloat() > 290 && Main::current) Main::current->setFPSCap(290);
        SongScreenLinks::switchTo(PlayState::isStoryMode ? SongScreenLinks::make(SongScreenLinks::newStoryMenu, "story menu")
                                                         : SongScreenLinks::make(SongScreenLinks::newFreeplay, "free-play menu"));
    }
}

void PauseSubState::destroy()
{
    // The pause music must not play on after the overlay, so it is destroyed here unless it is
    // already gone.
    if (auto* m = pauseMusic.get()) m->destroy();
    MusicBeatSubstate::destroy();
}

const ReflectTable& PauseSubState::classTable()
{
    static const ReflectTable table = [] {
        ReflectTable t("PauseSubState", &MusicBeatSubstate::classTable());
        // Writing this moves no highlight by itself: the rows follow at the next changeSelection,
        // which also wraps a value out of range.
        t.property(
            "curSelected", [](const Reflectable& o) { return Dynamic(static_cast<const PauseSubState&>(o).curSelected); },
            [](Reflectable& o, const Dynamic& v) { static_cast<PauseSubState&>(o).curSelected = v.asInt(); });
        t.property(
            "offsetChanged",
            [](const Reflectable& o) { return Dynamic(static_cast<const PauseSubState&>(o).offsetChanged); },
            [](Reflectable& o, const Dynamic& v) { static_cast<PauseSubState&>(o).offsetChanged = v.asBool(); });
        // Hands out a new array of the labels, so changing that array does not change the menu.
        t.property("menuItems", [](const Reflectable& o) {
            Dynamic items = Dynamic::array();
            for (const std::string& label : static_cast<const PauseSubState&>(o).menuItems) items.push(label);
            return items;
        });
        t.method("changeSelection", [](Reflectable& o, const std::vector<Dynamic>& args) {
            static_cast<PauseSubState&>(o).changeSelection(args.empty() ? 0 : args[0].asInt());
            return Dynamic();
        });
        return t;
    }();
    return table;
}
