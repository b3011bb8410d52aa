/*
 * Runs the week and difficulty choice and hands the result to the play state through PlayState's
 * static fields. create builds the display list in drawing order; after that changeWeek and
 * changeDifficulty move the selection, and both refresh intendedScore, which update shows as a
 * running number. The current week indexes several parallel tables, which therefore share one
 * order. selectWeek loads the first chart and starts a one-second timer that switches state. The
 * flags selectedWeek and movedBack stop navigation once the player is leaving.
 */
#include "menus/StoryMenuState.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/Conductor.h"
#include "app/Controls.h"
#include "app/CoolUtil.h"
#include "app/Discord.h"
#include "app/LoadingState.h"
#include "app/Main.h"
#include "app/Paths.h"
#include "charts/Highscore.h"
#include "charts/Song.h"
#include "menus/MenuCharacter.h"
#include "menus/MenuItem.h"
#include "play/PlayState.h"
#include "screens/SongScreenLinks.h"
#include "core/FlxG.h"
#include "core/FlxTimer.h"
#include "core/Log.h"
#include "graphics/FlxText.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxKey.h"
#include "tween/FlxTween.h"

namespace {

std::string upper(std::string s)
{
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

std::string dashed(std::string s)
{
    std::replace(s.begin(), s.end(), ' ', '-');
    return s;
}

bool saved(const char* key) { return FlxG::save.data.get(key).asBool(); }

}  // namespace

// The position in this list is the week number, so its order must agree with weekUnlocked,
// weekCharacters, weekColors, the lines of weekNames and the numbered banner images. The hint in
// update and the hidden track list in updateText also test for fixed week numbers.
std::vector<std::vector<std::string>> StoryMenuState::weekData()
{
    return {
        {"Tutorial"},
        {"Solvenne", "Drevik", "Quenfold"},
        // The first song is the one whose audio the alternate-audio flag replaces.
        {"Wispmire", "Hushgrove", "Gloamwort"},
        {"Railcant", "Emberlook", "Tavvo"},
        {"Palettine", "Lumenwake", "Skyreach", "Everwend", "Cindervale"},
    };
}

bool StoryMenuState::isWeekOpen(int week)
{
    // Both ends are checked before indexing, so a week added to the table without an entry in
    // weekUnlocked shows up as locked.
    return week >= 0 && week < static_cast<int>(weekUnlocked.size()) && weekUnlocked[static_cast<size_t>(week)];
}

void StoryMenuState::unlockNextWeek(int week)
{
    const Dynamic& stored = FlxG::save.data.get("weekUnlocked");
    // Only the week whose number equals the saved one opens another. With 4 saved, finishing week
    // 1 again adds nothing, and a missing or non-numeric entry unlocks nothing either.
    if (week <= static_cast<int>(weekData().size()) - 1 && stored.isNumber() && stored.asInt() == week) {
        weekUnlocked.push_back(true);
        trace("Week " + std::to_string(week) + " beat (Week " + std::to_string(week + 1) + " unlocked)");
    }
    // Five entries are stored as 4, the index of the last one. This is written even when nothing
    // was unlocked, so the saved number follows the list of this run.
    FlxG::save.data.set("weekUnlocked", static_cast<int>(weekUnlocked.size()) - 1);
    FlxG::save.flush();
}

StoryMenuState::StoryMenuState(std::shared_ptr<TransitionData> transIn, std::shared_ptr<TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut))
{
    const std::string& bf = MenuCharacter::player;
    const std::string& gf = MenuCharacter::dancer;
    // Each row holds the left, middle and right character, in the order in which create adds the
    // three figures.
    weekCharacters = {{"", bf, gf}, {"dad", bf, gf}, {"spooky", bf, gf}, {"sorrel", bf, gf}, {"", bf, gf}};
    try {
        weekNames = CoolUtil::coolTextFile(Paths::txt("data/weekNames"));
    } catch (const std::exception& e) {
        // The names are optional: without the file weekNames stays empty and update shows a blank
        // title.
        trace(std::string("No week names: ") + e.what());
    }
}

void StoryMenuState::create()
{
    DiscordClient::changePresence("In the Story Mode Menu", std::nullopt);

    if (FlxG::sound.music && !FlxG::sound.music->playing()) {
        FlxG::sound.playMusic(Paths::music("freakyMenu"), 1, true);
        Conductor::changeBPM(102);
    }
    persistentUpdate = persistentDraw = true;
    const bool smooth = saved("antialiasing");

    // The top line stands at y 18, not 10: the frame-rate counter, when shown, takes the corner
    // above it, and the line still ends above the band at 56.
    const double topLine = 18;
    // The text is a placeholder that update overwrites on its first run.
    scoreText = new FlxText(10, topLine, 0, "SCORE: 49324858", 36);
    scoreText->setFormat("VCR OSD Mono", 32);

    txtWeekTitle = new FlxText(FlxG::width * 0.7, topLine, 0, "", 32);
    txtWeekTitle->setFormat("VCR OSD Mono", 32, 0xFFFFFFFF, FlxTextAlign::RIGHT);
    txtWeekTitle->alpha = 0.7;

    zeveVuro = new FlxText(FlxG::width * 0.7, 600, 0, "", 32);
    zeveVuro->setFormat("VCR OSD Mono", 18, 0xFFFFFFFF, FlxTextAlign::RIGHT);

    // One atlas, taken from the folder of the saved language, serves the locks, both arrows and
    // the difficulty label.
    auto ui = Paths::getSparrowAtlas("language/" + MenuItem::languageFolder() + "campaign_menu_UI_assets");

    // Made early because the banners take their starting height from it, but added to the display
    // list further down so that it draws over them.
    yellowBG = new FlxSprite(0, 56);
    yellowBG->makeGraphic(FlxG::width, 400, 0xFFFFFFFF);

    grpWeekText = add(new FlxTypedGroup<MenuItem>());
    grpLocks = add(new FlxTypedGroup<FlxSprite>());

    auto* blackBar = new FlxSprite(0, 0);
    blackBar->makeGraphic(FlxG::width, 56, 0xFF000000);
    add(blackBar);

    grpWeekCharacters = new FlxTypedGroup<MenuCharacter>();

    const auto weeks = weekData();
    for (int i = 0; i < static_cast<int>(weeks.size()); ++i) {
        auto* weekThing = new MenuItem(0, yellowBG->y + yellowBG->height + 10, i);
        // Week 0 starts at y 56 + 400 + 10 = 466 and each later one a banner height plus 20 lower;
        // MenuItem::update then eases them to 480 + 120 * targetY.
        weekThing->setPosition(weekThing->x, weekThing->y + (weekThing->height + 20) * i);
        weekThing->targetY = i;
        grpWeekText->add(weekThing);
        weekThing->screenCenter(FlxAxes::X);
        weekThing->setPosition(weekThing->x, weekThing->y);
        weekThing->antialiasing = weekThing->week->antialiasing = smooth;
        if (!isWeekOpen(i)) {
            trace("locking week " + std::to_string(i));
            auto* lock = new FlxSprite(weekThing->width + 10 + weekThing->x);
            lock->setFrames(ui);
            lock->animation.addByPrefix("lock", "lock");
            lock->animation.play("lock");
            // grpLocks holds locked weeks only, so a lock's place in the group says nothing about
            // its week. The ID does, and update uses it to copy the banner's height on screen to
            // the lock.
            lock->ID = i;
            lock->antialiasing = smooth;
            grpLocks->add(lock);
        }
    }

    // The order matters: updateText fills these by index from a weekCharacters row, and selectWeek
    // plays the player's confirm animation on the middle one, index 1.
    grpWeekCharacters->add(new MenuCharacter(0, 100, 0.5, false));
    grpWeekCharacters->add(new MenuCharacter(450, 25, 0.9, true));
    grpWeekCharacters->add(new MenuCharacter(850, 100, 0.5, true));

    difficultySelectors = add(new FlxTypedGroup<FlxSprite>());
    MenuItem* first = grpWeekText->members.empty() ? nullptr : grpWeekText->members[0];
    // The selector is placed beside the first banner, so this has to follow the loop that builds
    // the banners.
    const double arrowX = first ? first->x + first->width + 10 : 0;
    const double arrowY = first ? first->y + 10 : 0;

    leftArrow = new FlxSprite(arrowX, arrowY);
    leftArrow->setFrames(ui);
    leftArrow->animation.addByPrefix("idle", "arrow left");
    leftArrow->animation.addByPrefix("press", "arrow push left");
    leftArrow->animation.play("idle");
    difficultySelectors->add(leftArrow);

    sprDifficulty = new FlxSprite(leftArrow->x + 130, leftArrow->y);
    sprDifficulty->setFrames(ui);
    sprDifficulty->animation.addByPrefix("easy", "EASY");
    sprDifficulty->animation.addByPrefix("normal", "NORMAL");
    sprDifficulty->animation.addByPrefix("hard", "HARD");
    sprDifficulty->animation.play("easy");
    // Needs leftArrow and the three animations to exist already, as it reads the arrow's y and
    // plays a label. curDifficulty starts at 1, so "easy" gives way to "normal" here, before the
    // label's width places the right arrow.
    changeDifficulty();
    difficultySelectors->add(sprDifficulty);

    rightArrow = new FlxSprite(sprDifficulty->x + sprDifficulty->width + 50, leftArrow->y);
    rightArrow->setFrames(ui);
    rightArrow->animation.addByPrefix("idle", "arrow right");
    rightArrow->animation.addByPrefix("press", "arrow push right", 24, false);
    rightArrow->animation.play("idle");
    difficultySelectors->add(rightArrow);

    // Added after the banners so that they pass behind it. The week before the selected one rests
    // at y 480 - 120 = 360, inside the band that runs from 56 to 456.
    add(yellowBG);
    add(grpWeekCharacters);

    txtTracklist = new FlxText(FlxG::width * 0.05, yellowBG->x + yellowBG->height + 100, 0, "Tracks", 32);
    txtTracklist->setAlignment(FlxTextAlign::CENTER);
    txtTracklist->setFont(Paths::font("vcr.ttf"));
    txtTracklist->setColor(0xFFFFFF);
    add(txtTracklist);
    add(scoreText);
    add(txtWeekTitle);
    add(zeveVuro);

    updateText();
    // A change of 0 keeps week 0 and applies its colours, banner slots and alpha. It tweens
    // txtTracklist and yellowBG, so both must have been created by now.
    changeWeek();
    for (int i = 0; i < grpWeekText->length(); ++i) {
        MenuItem* item = grpWeekText->members[static_cast<size_t>(i)];
        item->targetY = i - curWeek;
        item->alpha = (item->targetY == 0 && isWeekOpen(curWeek)) ? 1 : 0.6;
    }
    MusicBeatState::create();
}

void StoryMenuState::update(double elapsed)
{
    lerpScore = static_cast<int>(std::floor(lerpScore + (intendedScore - lerpScore) * 0.5));
    scoreText->setText("WEEK SCORE:" + std::to_string(lerpScore));

    // weekNames may hold fewer lines than there are weeks, or none, hence the bounds check.
    const std::string title =
        curWeek < static_cast<int>(weekNames.size()) ? weekNames[static_cast<size_t>(curWeek)] : std::string();
    txtWeekTitle->setText(upper(title));
    // The width changes with the title, so x is worked out anew each frame to keep the right edge
    // 10 pixels from the screen's.
    txtWeekTitle->x = FlxG::width - (txtWeekTitle->width + 10);

    difficultySelectors->visible = isWeekOpen(curWeek);
    for (FlxSprite* lock : grpLocks->members)
        if (lock && lock->ID >= 0 && lock->ID < grpWeekText->length())
            lock->y = grpWeekText->members[static_cast<size_t>(lock->ID)]->y;

    // Built from nothing every frame, so the week 2 hint vanishes once another week is selected,
    // while a load error stays until a chart loads.
    std::string hint;
    if (curWeek == 2) {
        hint = "First song has copyright :(\n\nPress P for copyright-free\n\n";
        if (FlxG::keys.justPressed(FlxKey::P)) {
            // The flag is static in Main, so the choice outlives this menu.
            Main::zeveVuro = !Main::zeveVuro;
            FlxG::sound.play(Paths::sound(Main::zeveVuro ? "cancelMenu" : "scrollMenu"));
        }
        if (Main::zeveVuro) hint += "\n(ANTI-BONK active)\n";
    }
    if (!loadError.empty()) hint += loadError;
    zeveVuro->setText(hint);

    Controls& c = controls();
    // Once a week is chosen the selection is frozen, which keeps curWeek and curDifficulty equal
    // to what was handed to PlayState while the timer runs.
    if (!movedBack && !selectedWeek) {
        if (FlxGamepad* pad = FlxG::gamepads.lastActive()) {
            if (pad->justPressed(FlxGamepadInputID::DPAD_UP)) changeWeek(-1);
            if (pad->justPressed(FlxGamepadInputID::DPAD_DOWN)) changeWeek(1);
            rightArrow->animation.play(pad->pressed(FlxGamepadInputID::DPAD_RIGHT) ? "press" : "idle");
            leftArrow->animation.play(pad->pressed(FlxGamepadInputID::DPAD_LEFT) ? "press" : "idle");
            if (pad->justPressed(FlxGamepadInputID::DPAD_RIGHT)) changeDifficulty(1);
            if (pad->justPressed(FlxGamepadInputID::DPAD_LEFT)) changeDifficulty(-1);
        }
        if (FlxG::keys.justPressed(FlxKey::UP)) changeWeek(-1);
        if (FlxG::keys.justPressed(FlxKey::DOWN)) changeWeek(1);
        rightArrow->animation.play(c.RIGHT() ? "press" : "idle");
        leftArrow->animation.play(c.LEFT() ? "press" : "idle");
        if (c.RIGHT_P()) changeDifficulty(1);
        if (c.LEFT_P()) changeDifficulty(-1);
    }
    if (!movedBack && c.ACCEPT()) selectWeek();
    if (c.BACK() && !movedBack && !selectedWeek) {
        FlxG::sound.play(Paths::sound("cancelMenu"));
        if (newMainMenu) {
            // Set only when there is a menu to switch to; otherwise the player can go on using
            // this one.
            movedBack = true;
            FlxG::switchState(newMainMenu());
        } else {
            trace("No main menu to switch to");
        }
    }
    // Set before the base update so that the base class runs with this frame's music time.
    if (FlxG::sound.music) Conductor::songPosition = FlxG::sound.music->time();
    MusicBeatState::update(elapsed);
}

// Contrast against black is (L + 0.05) / 0.05, which reaches 4.5 at L = 0.175. A colour already
// that bright is returned unchanged. The week 4 colour 0xFF33254C has a luminance near 0.025 and
// is lifted in steps of 5%: step 6 gives about 0.146, step 7 about 0.178, so the result is
// 0xFF7A718B.
uint32_t StoryMenuState::readableOnBlack(uint32_t argb)
{
    // Relative luminance of sRGB; a contrast of 4.5 to 1 against black needs 0.175.
    auto luminance = [](uint32_t c) {
        double sum = 0;
        const double weights[] = {0.2126, 0.7152, 0.0722};
        for (int k = 0; k < 3; ++k) {
            const double v = double((c >> (16 - 8 * k)) & 0xFF) / 255.0;
            // Undoes the sRGB curve, because the weights apply to linear light and not to the
            // stored bytes.
            sum += weights[k] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    uint32_t out = argb;
    for (int step = 1; step <= 20 && luminance(out) < 0.175; ++step) {
        const double t = step / 20.0;
        // Every step mixes from the original colour, not from the last result, so t is the true
        // share of white. The alpha bits are kept, and step 20 would be pure white, which ends the
        // search at the latest.
        out = argb & 0xFF000000u;
        for (int shift : {16, 8, 0}) {
            const double v = double((argb >> shift) & 0xFF);
            out |= uint32_t(std::lround(v + (255 - v) * t)) << shift;
        }
    }
    return out;
}

void StoryMenuState::changeWeek(int change)
{
    const int count = static_cast<int>(weekData().size());
    curWeek += change;
    // Going up from week 0 gives -1 and wraps to the last week. The wrap goes to an end rather
    // than by remainder, so it is meant for single steps.
    if (curWeek >= count)
        curWeek = 0;
    else if (curWeek < 0)
        curWeek = count - 1;
    for (int i = 0; i < grpWeekText->length(); ++i) {
        MenuItem* item = grpWeekText->members[static_cast<size_t>(i)];
        // The slot is relative to the selection: with week 3 selected the five banners get -3, -2,
        // -1, 0 and 1. A locked week stays dim even when selected.
        item->targetY = i - curWeek;
        item->alpha = (item->targetY == 0 && isWeekOpen(curWeek)) ? 1 : 0.6;
    }
    const FlxColor target(weekColors[static_cast<size_t>(curWeek) % weekColors.size()]);
    // The tint is combined with opaque alpha bits so that the tween runs between two opaque
    // colours. The list stands on black and gets the lifted colour, while the band gets the week's
    // own.
    FlxTween::color(txtTracklist, 0.1, FlxColor(0xFF000000u | txtTracklist->color), FlxColor(readableOnBlack(target)));
    FlxTween::color(yellowBG, 0.1, FlxColor(0xFF000000u | yellowBG->color), target);
    FlxG::sound.play(Paths::sound("scrollMenu"));
    updateText();
}

void StoryMenuState::changeDifficulty(int change)
{
    curDifficulty += change;
    // The value stays within 0 to 2, since it also selects the score and the chart.
    if (curDifficulty < 0) curDifficulty = 2;
    if (curDifficulty >= 3) curDifficulty = 0;
    sprDifficulty->offset.x = 0;
    switch (curDifficulty) {
    case 0: sprDifficulty->animation.play("easy"); sprDifficulty->offset.x = 20; break;
    case 1: sprDifficulty->animation.play("normal"); sprDifficulty->offset.x = 70; break;
    default: sprDifficulty->animation.play("hard"); sprDifficulty->offset.x = 20; break;
    }
    sprDifficulty->alpha = 0;
    // The label starts transparent 15 pixels above the arrow's y and drops 30 pixels while fading
    // in.
    sprDifficulty->y = leftArrow->y - 15;
    intendedScore = Highscore::getWeekScore(curWeek, curDifficulty);
    FlxTween::tween(sprDifficulty, {{"y", leftArrow->y + 15}, {"alpha", 1}}, 0.07);
}

void StoryMenuState::updateText()
{
    // The remainder lets a table with fewer rows than weeks repeat its characters instead of
    // reading past the end.
    const auto& triple = weekCharacters[static_cast<size_t>(curWeek) % weekCharacters.size()];
    for (int k = 0; k < 3 && k < grpWeekCharacters->length(); ++k)
        grpWeekCharacters->members[static_cast<size_t>(k)]->setCharacter(triple[static_cast<size_t>(k)]);

    std::string text = "Tracks\n";
    // The songs of week 4 are kept off the list, though selectWeek plays them like those of any
    // other week.
    if (curWeek == 4) {
        text += "\n???";
    } else {
        const auto weeks = weekData();
        for (const std::string& song : weeks[static_cast<size_t>(curWeek)]) text += "\n" + song;
    }
    txtTracklist->setText(upper(text));
    txtTracklist->screenCenter(FlxAxes::X);
    // Centring comes first, as it needs the width of the new text; the shift then moves the list a
    // third of the screen to the left.
    txtTracklist->x -= FlxG::width * 0.33;
    txtTracklist->setText(txtTracklist->text() + "\n");
    // The best score depends on both week and difficulty, so it is looked up here as well as in
    // changeDifficulty.
    intendedScore = Highscore::getWeekScore(curWeek, curDifficulty);
}

void StoryMenuState::selectWeek()
{
    if (!isWeekOpen(curWeek)) return;
    // stopspamming is never reset here, so a second try after a failed load does not repeat the
    // sound, the blink or the animation.
    if (!stopspamming) {
        FlxG::sound.play(Paths::sound("confirmMenu"));
        grpWeekText->members[static_cast<size_t>(curWeek)]->startFlashing();
        grpWeekCharacters->members[1]->animation.play(MenuCharacter::player + "Confirm");
        stopspamming = true;
    }
    PlayState::storyPlaylist = weekData()[static_cast<size_t>(curWeek)];
    PlayState::isStoryMode = true;
    selectedWeek = true;
    PlayState::storyDifficulty = curDifficulty;
    // A reference into storyPlaylist, so the playlist must not be replaced before the chart has
    // been loaded.
    const std::string& firstSong = PlayState::storyPlaylist.front();
    // The chart name is built from the dashed song name, while the second argument of the load
    // keeps the name with its spaces.
    const std::string chart = Highscore::formatSong(dashed(firstSong), curDifficulty);
    PlayState::sicks = PlayState::bads = PlayState::shits = PlayState::goods = PlayState::campaignMisses = 0;
    try {
        PlayState::SONG = Song::loadFromJson(chart, firstSong);
    } catch (const std::exception& e) {
        // A broken chart leaves the menu usable instead of starting a song without one.
        loadError = std::string("Could not load the chart:\n") + e.what();
        trace(loadError);
        // Gives navigation back after a failed load, so the player can pick another week or
        // difficulty.
        selectedWeek = false;
        return;
    }
    loadError.clear();
    PlayState::storyWeek = curWeek;
    PlayState::campaignScore = 0;
    auto timer = FlxTimer::create();
    timer->setOwner(this);
    // The one-second wait leaves time for the blink and the confirm animation. newPlayState is
    // static and read when the timer fires, so the callback needs no capture.
    timer->start(1, [](FlxTimer&) {
        LoadingState::loadAndSwitchState(newPlayState ? newPlayState() : SongScreenLinks::newPlayState(), true);
    });
}
