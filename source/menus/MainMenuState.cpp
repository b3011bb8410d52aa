/*
 * Builds the hub screen and sends the player on to the chosen menu. create lays out the items and
 * gives each its index in optionShit as ID; changeItem and the ACCEPT code compare that ID with
 * curSelected, and goToState uses the same index to pick the next state. Input arrives by two
 * routes: update polls for navigation, while a stage listener collects typed characters for a
 * hidden word. That listener lives on the stage, not in this state, so the exits and destroy
 * remove it.
 */
#include "menus/MainMenuState.h"

#include "app/Controls.h"
#include "app/Discord.h"
#include "app/Main.h"
#include "app/Paths.h"
#include "menus/Credits.h"
#include "menus/FreeplayState.h"
#include "menus/StoryMenuState.h"
#include "menus/TitleState.h"
#include "options/OptionsMenu.h"
#include "core/FlxG.h"
#include "core/FlxObject.h"
#include "core/FlxTimer.h"
#include "core/Log.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxSprite.h"
#include "graphics/FlxText.h"
#include "input/FlxGamepad.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxKey.h"
#include "tween/FlxEase.h"
#include "tween/FlxFlicker.h"
#include "tween/FlxTween.h"

namespace {

bool saved(const char* key)
{
    return FlxG::save.data.get(key).asBool();
}

// An unset or other language gives "", which makes create load the atlas directly under
// "language/".
std::string languageFolder()
{
    const std::string language = FlxG::save.data.get("vessaLanguage").asString();
    if (language == "ENGLISH") return "en/";
    if (language == "JAPANESE") return "jp/";
    if (language == "SPANISH") return "es/";
    return "";
}

}  // namespace

void MainMenuState::create()
{
    DiscordClient::changePresence("In the Menus", std::nullopt);

    // Music that is already playing is left alone, so coming back from another menu does not
    // restart the track.
    if (!FlxG::sound.music || !FlxG::sound.music->playing())
        FlxG::sound.playMusic(Paths::music("freakyMenu"));

    persistentUpdate = persistentDraw = true;

    auto* bg = new FlxSprite(-100);
    bg->loadGraphic(Paths::image("menuBG"));
    bg->scrollFactor = {0, 0.1};
    bg->setGraphicSize(static_cast<int>(bg->width * 1.1));
    bg->updateHitbox();
    bg->screenCenter();
    bg->antialiasing = saved("antialiasing");
    add(bg);

    camFollow = add(new FlxObject(0, 0, 1, 1));

    magenta = new FlxSprite(-80);
    magenta->loadGraphic(Paths::image("menuDesat"));
    magenta->scrollFactor = {0, 0.1};
    magenta->setGraphicSize(static_cast<int>(magenta->width * 1.1));
    magenta->updateHitbox();
    magenta->screenCenter();
    // Hidden until ACCEPT, when it flickers over the background if flashing is enabled.
    magenta->visible = false;
    magenta->color = 0xFD719B;
    magenta->antialiasing = saved("antialiasing");
    add(magenta);

    // Each mascot needs the one before it: hard cleared, then the two later weeks.
    glorps.clear();
    if (saved("vessaHard")) {
        std::vector<std::string> atlases{"vessa/colors/GlorpNeutral"};
        if (saved("beatThornveil")) {
            // The bounds are inclusive and match the 15 entries of glorpColors, so they must
            // change with that list. The colour is drawn anew on each create.
            atlases.push_back("vessa/colors/Glorp" + glorpColors[static_cast<size_t>(FlxG::random.int_(0, 14))]);
            if (saved("beatMurkhollow")) atlases.push_back("vessa/colors/GlorpTrophy");
        }
        for (size_t i = 0; i < atlases.size(); ++i) {
            // Mascots stack 150 pixels apart: y is 80, 230, 380.
            const double y = i == 0 ? 80 : glorps.back()->y + 150;
            auto* glorp = new FlxSprite(1050, y);
            glorp->setFrames(Paths::getSparrowAtlas(atlases[i], "shared"));
            glorp->scrollFactor = {0, 0.1};
            // Later mascots take their size from the first one's width, so all get the same width
            // whatever their own frames measure. The first has to use its own, as glorps is still
            // empty then.
            glorp->setGraphicSize(static_cast<int>(0.76 * (i == 0 ? glorp->width : glorps.front()->width)));
            glorp->animation.addByPrefix("hover", "Glorp0", 24, true);
            add(glorp);
            glorp->animation.play("hover");
            glorps.push_back(glorp);
        }
    }

    menuItems = add(new FlxTypedGroup<FlxSprite>());
    const std::string folder = languageFolder();
    auto localised = Paths::getSparrowAtlas("language/" + folder + "GRV_main_menu_assets");
    auto english = Paths::getSparrowAtlas("language/en/GRV_main_menu_assets");
    for (int i = 0; i < static_cast<int>(optionShit.size()); ++i) {
        const std::string& id = optionShit[static_cast<size_t>(i)];
        auto* item = new FlxSprite(0, FlxG::height * 1.6);
        // Only the first two items, story mode and freeplay, use the localised atlas; credits and
        // options take the English one.
        item->setFrames(i >= 2 ? english : localised);
        item->animation.addByPrefix("idle", id + " basic", 24);
        item->animation.addByPrefix("selected", id + " white", 24);
        item->animation.play("idle");
        item->ID = i;
        item->screenCenter(FlxAxes::X);
        menuItems->add(item);
        item->scrollFactor = {0, 0};
        item->antialiasing = saved("antialiasing");
        // Gives the rows 60, 220, 380 and 540.
        const double target = 60 + 160 * i;
        // Items start below the screen and arrive one after another, after 1, 1.25, 1.5 and 1.75
        // seconds. The first arrival already unlocks the selection; each later one calls
        // changeItem again, which refreshes the camera target.
        if (firstStart) {
            FlxTween::tween(item, {{"y", target}}, 1 + 0.25 * i, {.ease = FlxEase::expoInOut, .onComplete = [this](FlxTween&) {
                finishedFunnyMove = true;
                changeItem();
            }});
        } else {
            item->y = target;
        }
    }
    firstStart = false;

    double cap = FlxG::save.data.get("fpsCap").asFloat();
    // A missing or zero cap would divide by zero below. The follow factor shrinks as the frame
    // rate rises: 0.6 at 60, 0.3 at 120.
    if (cap <= 0) cap = 120;
    FlxG::camera->follow(camFollow, FlxCameraFollowStyle::LOCKON, 60 / cap * 0.6);

    std::string version = gameVer;
    if (Main::watermarks) version += " GRV - " + vellocEngineVer + " " + engineName;
    versionShit = new FlxText(5, FlxG::height - 18, 0, version, 12);
    versionShit->scrollFactor = {0, 0};
    versionShit->setFormat("VCR OSD Mono", 16, 0xFFFFFFFF, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE, 0xFF000000);
    add(versionShit);

    controls().setKeyboardScheme(saved("dfjk") ? KeyboardScheme::Solo : KeyboardScheme::Duo, true);

    changeItem();

    keyListener = FlxG::stage.addEventListener("keyDown", [this](const KeyboardEvent& e) { onKeyDown(e); }, this);

    MusicBeatState::create();
}

// Zero means no listener, so repeated calls are harmless; leaving through goToState and then
// destroy relies on that.
void MainMenuState::removeKeyListener()
{
    if (keyListener != 0) FlxG::stage.removeEventListener("keyDown", keyListener);
    keyListener = 0;
}

// Moves by huh with wrap-around, or just refreshes the highlight for 0. While the slide-in lock
// holds, the step is dropped and every item stays idle.
void MainMenuState::changeItem(int huh)
{
    const int count = menuItems->length();
    if (finishedFunnyMove) {
        curSelected += huh;
        if (curSelected >= count) curSelected = 0;
        if (curSelected < 0) curSelected = count - 1;
    }
    menuItems->forEach([this](FlxSprite* item) {
        item->animation.play("idle");
        if (item->ID == curSelected && finishedFunnyMove) {
            item->animation.play("selected");
            FlxPoint mid = item->getGraphicMidpoint();
            camFollow->setPosition(mid.x, mid.y);
        }
        // The two animations can differ in frame size, so the hitbox follows the one now playing;
        // update then centres the item by it.
        item->updateHitbox();
    });
}

void MainMenuState::update(double elapsed)
{
    // The typed word is dropped once two seconds pass without a key, since onKeyDown sets the
    // timer back to 2 each time.
    if (keyTimer > 0) keyTimer -= elapsed;
    if (keyTimer <= 0) {
        keyTimer = 0;
        code.clear();
    }

    // Fades quiet music in by 0.5 per second: from silence, 0.8 is reached in about 1.6 seconds.
    if (FlxG::sound.music && FlxG::sound.music->volume() < 0.8)
        FlxG::sound.music->setVolume(FlxG::sound.music->volume() + 0.5 * elapsed);

    // After ACCEPT all menu input is ignored, so a second press cannot schedule another state
    // change or move curSelected before goToState reads it.
    if (!selectedSomethin) {
        if (FlxGamepad* pad = FlxG::gamepads.lastActive()) {
            if (pad->justPressed(FlxGamepadInputID::DPAD_UP)) {
                FlxG::sound.play(Paths::sound("scrollMenu"));
                changeItem(-1);
            }
            if (pad->justPressed(FlxGamepadInputID::DPAD_DOWN)) {
                FlxG::sound.play(Paths::sound("scrollMenu"));
                changeItem(1);
            }
        }
        if (FlxG::keys.justPressed(FlxKey::UP)) {
            FlxG::sound.play(Paths::sound("scrollMenu"));
            changeItem(-1);
        }
        if (FlxG::keys.justPressed(FlxKey::DOWN)) {
            FlxG::sound.play(Paths::sound("scrollMenu"));
            changeItem(1);
        }
        if (controls().BACK()) {
            removeKeyListener();
            FlxG::switchState(new TitleState());
        }
        if (controls().ACCEPT()) {
            selectedSomethin = true;
            FlxG::sound.play(Paths::sound("confirmMenu"));
            const bool flashing = saved("flashing");
            if (flashing) FlxFlicker::flicker(magenta, 1.1, 0.15, false);
            // Exactly one item carries the selected ID, so goToState is scheduled once: at the end
            // of its one-second flicker, or by a one-second timer when flashing is off. The others
            // fade out meanwhile.
            menuItems->forEach([this, flashing](FlxSprite* item) {
                if (item->ID != curSelected) {
                    FlxTween::tween(item, {{"alpha", 0}}, 1.3, {.ease = FlxEase::quadOut, .onComplete = [item](FlxTween&) {
                        item->kill();
                    }});
                } else if (flashing) {
                    FlxFlicker::flicker(item, 1, 0.06, false, false, [this](FlxFlicker&) { goToState(); });
                } else {
                    waitTimer = FlxTimer::create();
                    waitTimer->setOwner(this);
                    waitTimer->start(1, [this](FlxTimer&) { goToState(); });
                }
            });
        }
    }

    MusicBeatState::update(elapsed);

    // Repeated each frame after the base update, because a change of animation can change an
    // item's width.
    menuItems->forEach([](FlxSprite* item) { item->screenCenter(FlxAxes::X); });
}

void MainMenuState::goToState()
{
    const std::string& daChoice = optionShit[static_cast<size_t>(curSelected)];
    // Takes the listener off before building the next state, and prefers the hook over the
    // built-in class.
    const auto leave = [this](const std::function<FlxState*()>& hook, FlxState* (*fallback)()) {
        removeKeyListener();
        FlxG::switchState(hook ? hook() : fallback());
    };
    if (daChoice == "story mode") {
        leave(newStoryMenu, [] { return static_cast<FlxState*>(new StoryMenuState()); });
        trace("Story Menu Selected");
    } else if (daChoice == "freeplay") {
        leave(newFreeplay, [] { return static_cast<FlxState*>(new FreeplayState()); });
        trace("Freeplay Menu Selected");
    } else if (daChoice == "credits") {
        // Credits has no hook, and it is the one choice that fades the music out.
        if (FlxG::sound.music) FlxG::sound.music->fadeOut(1, 0);
        removeKeyListener();
        FlxG::switchState(new Credits());
        trace("Credits got");
    } else if (daChoice == "options") {
        leave(newOptionsMenu, [] { return static_cast<FlxState*>(new OptionsMenu()); });
    }
}

void MainMenuState::onKeyDown(const KeyboardEvent& event)
{
    if (keyListener == 0) return;
    // Every key counts, non-printing ones (char code 0) included, so any key in between spoils
    // the word until the timer clears it.
    code.push_back(static_cast<char>(event.charCode & 0xFF));
    keyTimer = 2;
    // The whole buffer must equal the word, so "xreflect" fails until the pause clears it.
    // Removing the listener lets the word work once per visit.
    if (code == "reflect") {
        removeKeyListener();
        if (FlxG::sound.music) FlxG::sound.music->stop();
        FlxG::sound.play(Paths::sound("a"));
        musicTimer = FlxTimer::create();
        musicTimer->setOwner(this);
        // After 15.2 seconds the stopped music is started again from the beginning.
        musicTimer->start(15.2, [](FlxTimer&) {
            if (FlxG::sound.music) FlxG::sound.music->play(true);
        });
    }
}

// Covers departures that did not go through this class's own exits, where the stage would
// otherwise keep a callback to a destroyed state.
void MainMenuState::destroy()
{
    removeKeyListener();
    MusicBeatState::destroy();
}
