/*
 * Shows the language prompts over a slowly changing background and stores the language the player
 * accepts. create builds the texts and starts two repeating timers, one driving the colour cycle
 * and one cross-fading the prompts; update turns key and pad presses into changeSelection calls.
 * Accepting writes both save entries before the switch to the next screen, and the language word
 * is the one MenuItem::languageFolder later reads to pick image folders.
 */
#include "menus/SetLanguage.h"

#include "app/Controls.h"
#include "app/KeyBinds.h"
#include "app/Paths.h"
#include "menus/Disclaimer.h"
#include "core/FlxG.h"
#include "core/FlxTimer.h"
#include "core/Log.h"
#include "graphics/FlxSprite.h"
#include "graphics/FlxText.h"
#include "input/FlxGamepad.h"
#include "input/FlxGamepadInputID.h"
#include "tween/FlxTween.h"

uint32_t ColorCycle::parse(const std::string& text)
{
    if (text.size() != 7 || text[0] != '#')
        return 0xFFFFFFFF;
    try {
        size_t used = 0;
        unsigned long rgb = std::stoul(text.substr(1), &used, 16);
        // stoul stops at the first character that is not a hex digit without failing, so "#12g456"
        // reads only 2 characters; the count turns such text into white.
        if (used != 6) return 0xFFFFFFFF;
        return 0xFF000000u | static_cast<uint32_t>(rgb);
    } catch (const std::exception&) {
        return 0xFFFFFFFF;
    }
}

void ColorCycle::tweenTo(FlxSprite* bg, double duration) const
{
    // The start colour is the tint of the moment with its alpha bits forced to opaque, so a tween
    // begun in mid-change goes on from what is on screen.
    FlxTween::color(bg, duration, FlxColor(0xFF000000u | bg->color),
                    FlxColor(parse(bgColors[static_cast<size_t>(colorRotation)])));
}

void ColorCycle::step(FlxSprite* bg)
{
    // The tween must be started before the index moves, because tweenTo reads colorRotation.
    tweenTo(bg, 2);
    colorRotation = colorRotation >= static_cast<int>(bgColors.size()) - 1 ? 0 : colorRotation + 1;
}

SetLanguage::SetLanguage(std::shared_ptr<TransitionData> transIn, std::shared_ptr<TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut))
{
}

namespace {

FlxTypedGroup<FlxText>* promptGroup(const std::vector<std::string>& texts, double y)
{
    auto* group = new FlxTypedGroup<FlxText>();
    for (const std::string& text : texts) {
        auto* field = new FlxText(0, y, 1280, text, 30);
        field->setAlignment(FlxTextAlign::CENTER);
        field->setFont(Paths::font("kgu-o.ttf"));
        field->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, 2);
        // Each text starts invisible, and all texts of a group share one position; the text timer
        // in create decides which one shows.
        field->alpha = 0;
        group->add(field);
    }
    return group;
}

}  // namespace

void SetLanguage::create()
{
    MusicBeatState::create();

    bg = new FlxSprite();
    bg->loadGraphic(Paths::image("menuDesat"));
    bg->screenCenter();
    add(bg);

    selectGroup = add(promptGroup(select, 5));
    optionGroup = add(promptGroup(option, 100));

    grpLanguage = new FlxTypedGroup<FlxText>();
    for (size_t i = 0; i < languageItems.size(); ++i) {
        // The three items stand at x 100, 500 and 900.
        auto* item = new FlxText(100 + 400 * static_cast<double>(i), FlxG::height * 0.5, 0, languageItems[i], 60);
        item->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, 2);
        item->setFont(Paths::font("rhp.ttf"));
        grpLanguage->add(item);
    }
    add(grpLanguage);

    // tweenTo leaves colorRotation at 1, so the first timer step aims at this same colour and then
    // moves the index to 2.
    cycle.tweenTo(bg, 3);
    colorTimer = FlxTimer::create();
    colorTimer->setOwner(this);
    // A loop count of 0 repeats without end. Each step's tween takes 2 s of the 3 s period, so it
    // is over before the next one starts.
    colorTimer->start(3, [this](FlxTimer&) { cycle.step(bg); }, 0);

    textTimer = FlxTimer::create();
    textTimer->setOwner(this);
    textTimer->start(5, [this](FlxTimer&) {
        const auto at = [](FlxTypedGroup<FlxText>* g, int i) { return g->members[static_cast<size_t>(i)]; };
        FlxTween::tween(at(selectGroup, textRotate), {{"alpha", 0}}, 2);
        FlxTween::tween(at(optionGroup, textRotate), {{"alpha", 0}}, 2);
        // textRotate starts at 2, so the first tick fades out a text that is already invisible,
        // wraps to 0 and brings in the English prompt 5 s after the start.
        textRotate = textRotate >= 2 ? 0 : textRotate + 1;
        FlxTween::tween(at(selectGroup, textRotate), {{"alpha", 1}}, 2);
        FlxTween::tween(at(optionGroup, textRotate), {{"alpha", 1}}, 2);
    }, 0);

    changeSelection();
}

void SetLanguage::changeSelection(int change)
{
    FlxG::sound.play(Paths::sound("scrollMenu"), 0.4);
    curSelected += change;
    const int count = static_cast<int>(languageItems.size());
    // Stepping left from 0 gives -1 and lands on the last item. A change of 0, as create passes,
    // just refreshes the highlight and plays the sound.
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;
    for (int i = 0; i < grpLanguage->length(); ++i)
        grpLanguage->members[static_cast<size_t>(i)]->alpha = i == curSelected ? 1 : 0.6;
}

void SetLanguage::update(double elapsed)
{
    MusicBeatState::update(elapsed);

    bool padLeft = false, padRight = false;
    if (KeyBinds::gamepad) {
        if (FlxGamepad* pad = FlxG::gamepads.lastActive()) {
            padLeft = pad->justPressed(FlxGamepadInputID::DPAD_LEFT);
            padRight = pad->justPressed(FlxGamepadInputID::DPAD_RIGHT);
        }
    }
    // Key and pad are joined with "or", so pressing both in one frame moves a single step.
    if (controls().LEFT_P() || padLeft) changeSelection(-1);
    if (controls().RIGHT_P() || padRight) changeSelection(1);

    if (controls().ACCEPT()) {
        static const struct { const char* item; const char* language; int index; const char* line; } table[] = {
            {"English", "ENGLISH", 0, "chose english"},
            {"日本語", "JAPANESE", 1, "chose japanese"},
            {"Español", "SPANISH", 2, "chose spanish"},
        };
        for (const auto& row : table) {
            // The match is on the exact item text, so a label changed in languageItems must be
            // changed in this table too; without a matching row nothing is saved, yet the screen
            // still switches.
            if (languageItems[static_cast<size_t>(curSelected)] != row.item) continue;
            trace(row.line);
            FlxG::save.data.set("vessaLanguage", Dynamic(std::string(row.language)));
            FlxG::save.data.set("languageINT", Dynamic(row.index));
        }
        FlxG::switchState(new Disclaimer());
    }
}
