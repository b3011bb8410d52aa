/*
 * Lets the player rebind the four lanes for keyboard or gamepad on top of the options screen. The
 * state string drives update: "select" moves the cursor, "input" puts a placeholder in the chosen
 * lane, "waiting" takes the next press through waitingUpdate, and "exiting" ignores input while
 * the screen fades. Binds live in keys and gpKeys, where an empty Slot means no bind, and
 * KeyBinds::gamepad picks the list in use. A new bind goes through addKey or addKeyGamepad and
 * then save, which also has the player's controls load it.
 */
#include "options/KeyBindMenu.h"

#include <algorithm>

#include "app/Controls.h"
#include "app/KeyBinds.h"
#include "app/Paths.h"
#include "app/PlayerSettings.h"
#include "options/OptionsMenu.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "graphics/FlxText.h"
#include "input/FlxGamepad.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxKey.h"
#include "tween/FlxEase.h"
#include "tween/FlxTween.h"

namespace {

// A null entry becomes an empty slot, which create fills with the default. slotValue is the
// inverse, so a lane saved while empty comes back with its default the next time this screen
// opens.
KeyBindMenu::Slot savedSlot(const char* key)
{
    const Dynamic& v = FlxG::save.data.get(key);
    if (v.isNull()) return std::nullopt;
    return v.asString();
}

Dynamic slotValue(const KeyBindMenu::Slot& s)
{
    return s ? Dynamic(*s) : Dynamic();
}

// Used for the log: "A" and "B" give "[A,B]", an empty list gives "[]".
std::string joined(const std::vector<std::string>& list)
{
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + list[i];
    return out + "]";
}

}  // namespace

KeyBindMenu::KeyBindMenu()
{
    // The order left, down, up, right is the lane index used throughout; curSelected, the default
    // lists and keyText follow it, and save maps it back to the named entries.
    keys = {savedSlot("leftBind"), savedSlot("downBind"), savedSlot("upBind"), savedSlot("rightBind")};
    gpKeys = {savedSlot("gpleftBind"), savedSlot("gpdownBind"), savedSlot("gpupBind"), savedSlot("gprightBind")};
}

void KeyBindMenu::create()
{
    for (size_t i = 0; i < 4; ++i) {
        if (!keys[i]) keys[i] = defaultKeys[i];
        if (!gpKeys[i]) gpKeys[i] = defaultGpKeys[i];
    }

    keyTextDisplay = new FlxText(-10, 0, 1280, "", 72);
    keyTextDisplay->scrollFactor.set(0, 0);
    keyTextDisplay->setFormat("VCR OSD Mono", 42, 0xFFFFFFFF, FlxTextAlign::CENTER, FlxTextBorderStyle::OUTLINE,
                              0xFF000000);
    keyTextDisplay->borderSize = 2;
    keyTextDisplay->borderQuality = 3;

    blackBox = new FlxSprite(0, 0);
    blackBox->makeGraphic(FlxG::width, FlxG::height, 0xFF000000);
    add(blackBox);

    infoText = new FlxText(-10, 580, 1280, infoString(false), 72);
    infoText->scrollFactor.set(0, 0);
    infoText->setFormat("VCR OSD Mono", 24, 0xFFFFFFFF, FlxTextAlign::CENTER, FlxTextBorderStyle::OUTLINE,
                        0xFF000000);
    infoText->borderSize = 2;
    infoText->borderQuality = 3;
    infoText->alpha = 0;
    infoText->screenCenter(FlxAxes::X);
    add(infoText);
    add(keyTextDisplay);

    blackBox->alpha = 0;
    keyTextDisplay->alpha = 0;
    FlxTween::tween(keyTextDisplay, {{"alpha", 1}}, 1, {.ease = FlxEase::expoInOut});
    FlxTween::tween(infoText, {{"alpha", 1}}, 1.4, {.ease = FlxEase::expoInOut});
    FlxTween::tween(blackBox, {{"alpha", 0.7}}, 1, {.ease = FlxEase::expoInOut});

    // Stops the options screen beneath from reacting to the same keys; quit hands input back. The
    // instance can be null, so both places test it.
    if (OptionsMenu::instance) {
        OptionsMenu::instance->acceptInput = false;
        OptionsMenu::instance->fadeRows(false, 1);
    }

    textUpdate();
    FlxSubState::create();
}

std::string KeyBindMenu::infoString(bool withMessage) const
{
    const bool pad = KeyBinds::gamepad;
    std::string s = "Current Mode: " + std::string(pad ? "GAMEPAD" : "KEYBOARD") + ". Press TAB to switch\n(" +
                    (pad ? "RIGHT Trigger" : "Escape") + " to save, " + (pad ? "LEFT Trigger" : "Backspace") +
                    " to leave without saving. " + (pad ? "START To change a keybind" : "") + ")";
    // The line break is added even when lastKey is empty, so the text keeps the same number of
    // lines with and without a message.
    if (withMessage) s += "\n" + (lastKey.empty() ? std::string() : lastKey + " is blacklisted!");
    return s;
}

// Rebuilds the whole list from the current mode's binds, so it must be called after a change to a
// lane, the cursor or the mode for that change to show.
void KeyBindMenu::textUpdate()
{
    std::string text = "\n\n";
    for (size_t i = 0; i < 4; ++i) {
        const std::string marker = int(i) == curSelected ? "> " : "  ";
        if (KeyBinds::gamepad) {
            const std::string bind = gpKeys[i].value_or("");
            text += marker + keyText[i] + ": " + bind + "\n";
            trace(bind);
        } else {
            const std::string bind = keys[i].value_or("");
            // A bind equal to the lane's own label isn't printed twice: for the label "LEFT", bind
            // "A" gives "LEFT: A / LEFT ARROW" and bind "LEFT" gives "LEFT: LEFT ARROW".
            text += marker + keyText[i] + ": " + (bind != keyText[i] ? bind + " / " : "") + keyText[i] + " ARROW\n";
        }
    }
    keyTextDisplay->setText(text);
    keyTextDisplay->screenCenter();
}

KeyBindMenu::Slot KeyBindMenu::heldBack() const
{
    // tempKey is "" when the lane held nothing, so that comes back as an empty slot and not as a
    // bind with an empty name.
    return tempKey.empty() ? Slot() : Slot(tempKey);
}

void KeyBindMenu::changeItem(int change)
{
    // Wraps at both ends: 3 + 1 goes to 0 and 0 - 1 goes to 3.
    curSelected += change;
    if (curSelected > 3) curSelected = 0;
    if (curSelected < 0) curSelected = 3;
}

// Prepares the list for r and tells the caller whether it may write the edited lane; on false,
// that lane has already been restored and must be left alone.
bool KeyBindMenu::bind(std::vector<Slot>& list, const std::vector<std::string>& black, const std::string& r)
{
    for (Slot& slot : list) {
        const Slot old = slot;
        // A key serves one lane: with A, S, W, D and lane 2 being edited, pressing A empties lane
        // 0, and the caller then puts A in lane 2.
        if (old && *old == r) slot.reset();
        if (old && std::find(black.begin(), black.end(), *old) != black.end()) {
            slot.reset();
            lastKey = *old;
            // The edited lane goes back to what it held, not to the placeholder.
            list[size_t(curSelected)] = heldBack();
            return false;
        }
    }
    return true;
}

void KeyBindMenu::addKey(const std::string& r)
{
    trace(joined(blacklist));
    if (!bind(keys, blacklist, r)) return;
    // Numpad keys are refused by name: the lane is left empty and lastKey makes the info text name
    // the key.
    if (r.find("NUMPAD") != std::string::npos) {
        keys[size_t(curSelected)].reset();
        lastKey = r;
        return;
    }
    lastKey.clear();
    keys[size_t(curSelected)] = r;
    FlxG::sound.play(Paths::sound("scrollMenu"));
}

void KeyBindMenu::addKeyGamepad(const std::string& r)
{
    if (!bind(gpKeys, gpBlacklist, r)) return;
    gpKeys[size_t(curSelected)] = r;
    FlxG::sound.play(Paths::sound("scrollMenu"));
}

// Writes both lists whatever the current mode, with empty lanes as null. The reload comes last
// because the controls should pick up the new binds.
void KeyBindMenu::save()
{
    Dynamic& data = FlxG::save.data;
    data.set("upBind", slotValue(keys[2]));
    data.set("downBind", slotValue(keys[1]));
    data.set("leftBind", slotValue(keys[0]));
    data.set("rightBind", slotValue(keys[3]));
    data.set("gpupBind", slotValue(gpKeys[2]));
    data.set("gpdownBind", slotValue(gpKeys[1]));
    data.set("gpleftBind", slotValue(gpKeys[0]));
    data.set("gprightBind", slotValue(gpKeys[3]));
    FlxG::save.flush();
    if (PlayerSettings::player1) PlayerSettings::player1->controls.loadKeyBinds();
}

void KeyBindMenu::reset()
{
    // Only the keyboard lanes return to their defaults; gpKeys stays as it is, and quit then saves
    // both lists.
    for (size_t i = 0; i < 4; ++i) keys[i] = defaultKeys[i];
    quit();
}

void KeyBindMenu::quit()
{
    // Set first: update handles no more input in this state, so the fade can't be started twice.
    state = "exiting";
    save();
    if (OptionsMenu::instance) {
        OptionsMenu::instance->acceptInput = true;
        OptionsMenu::instance->fadeRows(true, 1);
    }
    FlxTween::tween(keyTextDisplay, {{"alpha", 0}}, 1, {.ease = FlxEase::expoInOut});
    // The screen may be gone before the fade ends, so the callback holds a weak handle and closes
    // only what still exists. It hangs on the 1.1 s tween because the other two fades take 1 s and
    // are done by then.
    FlxWeak<FlxSubState> self(this);
    FlxTween::tween(blackBox, {{"alpha", 0}}, 1.1,
                    {.ease = FlxEase::expoInOut, .onComplete = [self](FlxTween&) {
                         if (FlxSubState* s = self.get()) s->close();
                     }});
    FlxTween::tween(infoText, {{"alpha", 0}}, 1, {.ease = FlxEase::expoInOut});
}

void KeyBindMenu::waitingUpdate()
{
    FlxGamepad* pad = FlxG::gamepads.lastActive();
    std::vector<Slot>& list = KeyBinds::gamepad ? gpKeys : keys;
    // Cancels the edit: the lane gets its earlier bind back, and nothing is saved because nothing
    // changed.
    const auto backToSelect = [&] {
        list[size_t(curSelected)] = heldBack();
        FlxG::sound.play(Paths::sound("confirmMenu"));
        state = "select";
    };
    if (KeyBinds::gamepad) {
        if (!pad) {
            // No pad to bind from: any key gives the lane its bind back.
            if (FlxG::keys.justPressed(FlxKey::ANY)) backToSelect();
            return;
        }
        if (FlxG::keys.justPressed(FlxKey::ESCAPE)) {
            backToSelect();
        } else if (pad->justPressed(FlxGamepadInputID::START)) {
            addKeyGamepad(defaultGpKeys[size_t(curSelected)]);
            save();
            state = "select";
        } else if (auto name = pad->firstJustPressedName()) {
            trace(*name);
            addKeyGamepad(*name);
            save();
            // The redraw at the end of update reacts to keyboard presses only, so a pad bind has
            // to refresh the list itself.
            textUpdate();
            state = "select";
        }
        return;
    }
    // ESCAPE and ENTER are taken before the general case, so neither can be bound by pressing it:
    // one cancels, the other gives the lane its default.
    if (FlxG::keys.justPressed(FlxKey::ESCAPE)) {
        backToSelect();
    } else if (FlxG::keys.justPressed(FlxKey::ENTER)) {
        addKey(defaultKeys[size_t(curSelected)]);
        save();
        state = "select";
    } else if (FlxG::keys.justPressed(FlxKey::ANY)) {
        if (auto name = FlxG::keys.firstPressedName()) addKey(*name);
        save();
        state = "select";
    }
}

void KeyBindMenu::update(double elapsed)
{
    // Stops at 11. The pad's START opens a lane only once the count is past 10, so a press in the
    // first updates has no effect.
    if (frames <= 10) ++frames;
    if (infoText) infoText->setText(infoString());

    FlxGamepad* pad = FlxG::gamepads.lastActive();
    if (state == "select") {
        if (FlxG::keys.justPressed(FlxKey::UP)) {
            FlxG::sound.play(Paths::sound("scrollMenu"));
            changeItem(-1);
        }
        if (FlxG::keys.justPressed(FlxKey::DOWN)) {
            FlxG::sound.play(Paths::sound("scrollMenu"));
            changeItem(1);
        }
        if (FlxG::keys.justPressed(FlxKey::TAB)) {
            KeyBinds::gamepad = !KeyBinds::gamepad;
            textUpdate();
        }
        if (FlxG::keys.justPressed(FlxKey::ENTER)) {
            FlxG::sound.play(Paths::sound("scrollMenu"));
            // The branches below run one per update, so "waiting" is reached two updates later. By
            // then this ENTER no longer counts as just pressed and isn't taken as the answer.
            state = "input";
        } else if (FlxG::keys.justPressed(FlxKey::ESCAPE)) {
            quit();
        } else if (FlxG::keys.justPressed(FlxKey::BACKSPACE)) {
            reset();
        }
        // Tested again because the keyboard part above may have left "select" in this same update;
        // without it a pad press could start a second quit.
        if (pad && state == "select") {
            if (pad->justPressed(FlxGamepadInputID::DPAD_UP)) {
                FlxG::sound.play(Paths::sound("scrollMenu"));
                changeItem(-1);
                textUpdate();
            }
            if (pad->justPressed(FlxGamepadInputID::DPAD_DOWN)) {
                FlxG::sound.play(Paths::sound("scrollMenu"));
                changeItem(1);
                textUpdate();
            }
            if (pad->justPressed(FlxGamepadInputID::START) && frames > 10) {
                FlxG::sound.play(Paths::sound("scrollMenu"));
                state = "input";
            } else if (pad->justPressed(FlxGamepadInputID::RIGHT_TRIGGER)) {
                quit();
            } else if (pad->justPressed(FlxGamepadInputID::LEFT_TRIGGER)) {
                reset();
            }
        }
    } else if (state == "input") {
        std::vector<Slot>& list = KeyBinds::gamepad ? gpKeys : keys;
        // Keeps the old bind for heldBack before the placeholder overwrites it. The mode can't
        // change until the edit ends, as TAB is read only in "select", so the bind returns to the
        // list it came from.
        tempKey = list[size_t(curSelected)].value_or("");
        list[size_t(curSelected)] = "?";
        textUpdate();
        state = "waiting";
    } else if (state == "waiting") {
        waitingUpdate();
    } else if (state != "exiting") {
        state = "select";
    }

    // Runs after the state step, so the list shows this update's result; this is why the
    // keyboard's UP and DOWN need no redraw of their own.
    if (FlxG::keys.justPressed(FlxKey::ANY)) textUpdate();

    FlxSubState::update(elapsed);
}
