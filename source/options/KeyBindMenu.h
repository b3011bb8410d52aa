#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/FlxSubState.h"

class FlxSprite;
class FlxText;

// The sub-state over the options screen that binds the four lanes (left, down, up, right) to
// keyboard keys or, with KeyBinds::gamepad set (TAB toggles it), gamepad buttons. Every completed
// bind is saved at once and player one's bindings are reloaded; ESCAPE while waiting restores
// the lane and saves nothing.
//
// A bind is refused (nothing bound, "<name> is blacklisted!" shown) when a key of the blacklist
// is found bound in the list, or for a keypad key; the lane being edited then gets its previous
// bind back, so the "?" placeholder is never saved as a binding.
class KeyBindMenu : public FlxSubState
{
public:
    using Slot = std::optional<std::string>;  // empty: no bind

    KeyBindMenu();

    std::vector<std::string> keyText = {"LEFT", "DOWN", "UP", "RIGHT"};
    std::vector<std::string> defaultKeys = {"A", "S", "W", "D"};
    std::vector<std::string> defaultGpKeys = {"DPAD_LEFT", "DPAD_DOWN", "DPAD_UP", "DPAD_RIGHT"};
    std::vector<std::string> blacklist = {"ESCAPE", "ENTER", "BACKSPACE", "SPACE", "TAB"};
    std::vector<std::string> gpBlacklist = {"START"};
    std::vector<Slot> keys;
    std::vector<Slot> gpKeys;
    int curSelected = 0;
    std::string tempKey;
    std::string state = "select";
    int frames = 0;
    std::string lastKey;
    FlxText* keyTextDisplay = nullptr;
    FlxText* infoText = nullptr;
    FlxSprite* blackBox = nullptr;

    void create() override;
    void update(double elapsed) override;

    void textUpdate();
    void changeItem(int change);
    void addKey(const std::string& r);
    void addKeyGamepad(const std::string& r);
    void save();
    void reset();
    void quit();

    // The info text; `withMessage` false drops the refusal line (the opening text).
    std::string infoString(bool withMessage = true) const;

private:
    // Binds r into `list` unless a blacklisted bind is found first; true when bound.
    bool bind(std::vector<Slot>& list, const std::vector<std::string>& black, const std::string& r);
    void waitingUpdate();
    Slot heldBack() const;
};
