/*
 * Fills in and repairs the bind names held in the save data, using one table of defaults for both
 * the check and the full reset. Both methods change only the data in memory.
 */
#include "app/KeyBinds.h"

#include "app/PlayerSettings.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "util/NumberText.h"

namespace {

struct BindDefault
{
    const char* key;
    const char* value;
    const char* missingTrace;
    bool keypadReplaced;
};

// In the order keyCheck visits them.
const BindDefault binds[] = {
    {"upBind", "W", "No UP", true},
    {"downBind", "S", "No DOWN", true},
    {"leftBind", "A", "No LEFT", true},
    {"rightBind", "D", "No RIGHT", true},
    {"gpupBind", "DPAD_UP", "No GUP", false},
    {"gpdownBind", "DPAD_DOWN", "No GDOWN", false},
    {"gpleftBind", "DPAD_LEFT", "No GLEFT", false},
    {"gprightBind", "DPAD_RIGHT", "No GRIGHT", false},
    {"killBind", "R", "No KILL", false},
};

// A saved bind need not be a string; other values are turned into text so they can be searched and
// joined.
std::string text(const Dynamic& v)
{
    return v.isString() ? v.asString() : NumberText::fromDynamic(v);
}

}  // namespace

void KeyBinds::keyCheck()
{
    Dynamic& data = FlxG::save.data;
    for (const BindDefault& b : binds) {
        if (data.get(b.key).isNull()) {
            data.set(b.key, b.value);
            trace(b.missingTrace);
        }
        // A match anywhere in the name counts. Gamepad binds and killBind keep whatever they hold.
        if (b.keypadReplaced && text(data.get(b.key)).find("NUMPAD") != std::string::npos)
            data.set(b.key, b.value);
    }
    trace(text(data.get("leftBind")) + "-" + text(data.get("downBind")) + "-" + text(data.get("upBind")) + "-" +
          text(data.get("rightBind")));
}

void KeyBinds::resetBinds()
{
    Dynamic& data = FlxG::save.data;
    for (const char* key : {"upBind", "downBind", "leftBind", "rightBind", "killBind"})
        for (const BindDefault& b : binds)
            if (std::string_view(b.key) == key)
                data.set(key, b.value);
    // The five keys above and these four "gp" binds cover the whole table.
    for (const BindDefault& b : binds)
        if (std::string_view(b.key).starts_with("gp"))
            data.set(b.key, b.value);
    // Reload last, so the controls read the values just written.
    if (PlayerSettings::player1)
        PlayerSettings::player1->controls.loadKeyBinds();
}
