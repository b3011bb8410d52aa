/*
 * Shows a black screen with one text field and acts on the command typed into it. Typed text
 * reaches InputText through a stage listener, whereas backspace is handled in its update. On ENTER
 * the command is compared in lower case with a few fixed phrases; a match loads a chart and starts
 * the play state, provided that both paths were found when the menu was constructed. Any other
 * command clears the field.
 */
#include "menus/TestMenu.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/LoadingState.h"
#include "app/Paths.h"
#include "charts/Highscore.h"
#include "charts/Song.h"
#include "menus/Credits.h"
#include "play/PlayState.h"
#include "screens/SongScreenLinks.h"
#include "core/FlxG.h"
#include "core/FlxTimer.h"
#include "core/Log.h"
#include "core/Sys.h"
#include "graphics/FlxSprite.h"
#include "input/FlxKey.h"

TestMenu::InputText::InputText(double x, double y, double width, const std::string& text, int size)
    : FlxText(x, y, width, text, size)
{
    // The callback holds this, so the destructor has to remove the listener; otherwise later
    // typing would reach a destroyed field.
    listener = FlxG::stage.textInput.add([this](const std::string& typed) {
        if (!hasFocus) return;
        std::string next = this->text() + typed;
        // maxLength counts bytes, and 0 means no limit. Text beyond it is cut off at the end.
        if (maxLength > 0 && next.size() > maxLength) next.resize(maxLength);
        setText(next);
        caretIndex = next.size();
    }, this);
}

TestMenu::InputText::~InputText()
{
    FlxG::stage.textInput.remove(listener);
}

void TestMenu::InputText::update(double elapsed)
{
    if (hasFocus && FlxG::keys.justPressed(FlxKey::BACKSPACE) && !text().empty()) {
        std::string next = text();
        // Drop the whole last UTF-8 character.
        size_t cut = next.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(next[cut]) & 0xC0) == 0x80) --cut;
        // With "aé", bytes 61 C3 A9, cut starts at 2, steps back over the continuation byte A9 to
        // 1, and "a" remains.
        next.resize(cut);
        setText(next);
        caretIndex = next.size();
    }
    FlxText::update(elapsed);
}

TestMenu::TestMenu()
{
    cresselle = false;
    selectable = false;
    blackBarThingie = new FlxSprite();
    blackBarThingie->makeGraphic(1280, 1, 0xFF000000);

    // With the error code overload a failing file check counts as absent instead of throwing out
    // of the constructor.
    std::error_code ec;
    if (std::filesystem::exists(songFolderPath, ec) && std::filesystem::exists(chartPath, ec)) {
        cresselle = true;
        trace("ya its all there");
    } else {
        trace("nah bro");
    }

    add(blackBarThingie);
    blackBarThingie->scrollFactor = {0, 0};
    // Stretches the one-pixel-high graphic into a backdrop; update keeps it centred on 640, 360.
    blackBarThingie->scale.y = 750;

    prefix = new FlxText(0, 0, 0, "Testing enabled: Input your command", 32);
    prefix->setFormat(Paths::font("vcr.ttf"), 32, 0xFFFFFFFF, FlxTextAlign::RIGHT);
    prefix->setAlignment(FlxTextAlign::CENTER);
    prefix->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, 5, 1);
    prefix->screenCenter(FlxAxes::X);
    prefix->y = 38;
    prefix->scrollFactor = {0, 0};
    add(prefix);

    name = new InputText(10, 10, FlxG::width, "", 8);
    name->setFormat(Paths::font("vcr.ttf"), 50, 0xFFFFFFFF, FlxTextAlign::RIGHT);
    name->setAlignment(FlxTextAlign::CENTER);
    name->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, 5, 1);
    name->screenCenter();
    name->scrollFactor = {0, 0};
    add(name);
    name->backgroundColor = 0xFF000000;
    name->maxLength = 31;
    name->lines = 1;
    name->caretColor = 0xFFFFFFFF;
}

void TestMenu::create()
{
    MusicBeatState::create();
    // Started here rather than in the constructor: the switch to this state clears the timers
    // made before it.
    readyTimer = FlxTimer::create();
    readyTimer->setOwner(this);
    // Until this fires update returns before it looks at ESCAPE or ENTER, so a key still going
    // down from the previous screen has no effect here for a tenth of a second.
    readyTimer->start(0.1, [this](FlxTimer&) { selectable = true; });
}

void TestMenu::update(double elapsed)
{
    MusicBeatState::update(elapsed);
    // Focus is set on every frame and before the selectable check, so typing is accepted even
    // while the two command keys are not.
    name->hasFocus = true;
    blackBarThingie->y = 360 - blackBarThingie->height / 2;
    blackBarThingie->x = 640 - blackBarThingie->width / 2;

    if (!selectable)
        return;

    if (FlxG::keys.justPressed(FlxKey::ESCAPE)) {
        if (FlxG::sound.music) FlxG::sound.music->stop();
        FlxG::switchState(new Credits());
    }

    if (FlxG::keys.justPressed(FlxKey::ENTER)) {
        // An empty field is ignored, so a bare ENTER does nothing.
        if (name->text().empty())
            return;
        std::string command = name->text();
        std::transform(command.begin(), command.end(), command.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        if (command == "glassmere" || command == "glassmere stained heart" || command == "vf zzr izw oxvcg") {
            // cresselle was settled in the constructor and is not checked again; when it is false,
            // a matching phrase ends the program with exit code 0.
            if (!cresselle) {
                Sys::exit(0);
                return;
            }
            trace("loading secret hopefully");
            try {
                // Difficulty 2 is the one the story menu labels "hard", and storyDifficulty below
                // must name the same one.
                PlayState::SONG = Song::loadFromJson(Highscore::formatSong(songId, 2), songId);
            } catch (const std::exception& e) {
                // The files were there but the chart does not read: say so and stay.
                trace(std::string("Could not load the hidden chart: ") + e.what());
                return;
            }
            // Set only after the chart has loaded, so a failed load leaves the play state's mode
            // and the music as they were.
            PlayState::isStoryMode = false;
            PlayState::storyDifficulty = 2;
            if (FlxG::sound.music) FlxG::sound.music->stop();
            LoadingState::loadAndSwitchState(SongScreenLinks::newPlayState());
        } else {
            name->setText("");
            // The caret goes back with the text, since its old index would lie past the end of the
            // empty field.
            name->caretIndex = 0;
            trace("something");
        }
    }
}
