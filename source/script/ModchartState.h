#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/FlxBasic.h"
#include "util/Dynamic.h"

struct lua_State;
class FlxSprite;
class FlxState;

// The bridge to a song's Lua script ("data/<song folder>/modchart.lua").
//
// All state is class-wide: `lua` is the running script's state (null while none runs), so a
// ModchartState object is only the play state's handle on it. The play state makes one with
// `createModchartState` when the countdown starts, calls the script's hooks by name
// (`executeState`), writes and reads globals (`setVar`, `getVar`) and ends it with `die`.
//
// A script is outside input: it runs in a ScriptSandbox (no file, process or module access,
// budgets of work per call and per update step, a memory cap), and every crossing into it
// (hooks, globals written and read, values converted) is a protected call. A script that fails
// to load or run, a hook or global access that fails, or a limit reached, is shown in the window
// alert (traced headless), the state is dropped and the game goes back to the main menu through
// `newMainMenu`. After that every operation is a harmless no-op.
//
// What a script makes through the game counts against its limits too: values converted pay by
// entry and byte, images by pixel, tweens by start; it may keep at most 10,000 tweens running,
// 1,000 sprites, 8 video set-ups and 256 MB of distinct images, and texts the game keeps (ids,
// function names) of at most 256 bytes. Its tweens end with it.
class ModchartState
{
public:
    virtual ~ModchartState() = default;

    // The running script's state; null while no script runs.
    static inline lua_State* lua = nullptr;
    // Script sprites by id, for the whole run. The play state owns the sprites it shows, so an
    // entry whose sprite has gone with an earlier song resolves to null (until such entries are
    // let go, once there are 2,000 entries).
    static inline std::map<std::string, FlxWeak<FlxSprite>, std::less<>> luaSprites;
    // The main menu a script error returns to (set at start-up). Unset: the error is only shown.
    static inline std::function<FlxState*()> newMainMenu;

    // Opens a state for the running song's script and runs it once. Never null; on a load or
    // run error the object exists but no script runs. A state a restart left behind is closed
    // (and the play state's earlier handle freed) first.
    static ModchartState* createModchartState();

    // Calls a global function of the script with the arguments; an undefined hook passes
    // silently. Returns the protected call's status (0 on success).
    virtual Dynamic executeState(const std::string& name, const std::vector<Dynamic>& args);
    static Dynamic callLua(const std::string& name, const std::vector<Dynamic>& args, const std::string& type = "");
    // Writes a global as a number (true 1, false 0, null 0).
    virtual void setVar(const std::string& name, const Dynamic& value);
    // A global read back: null when unset. "float" and "int" parse texts; "bool" gives a truth
    // value (true, a number whose whole part is not 0, or the text "true").
    virtual Dynamic getVar(const std::string& name, const std::string& type);
    // Closes the script's state. The sprite registry and the function map stay.
    virtual void die();

    // Texts by requested type ("float", "int", "bool"); other values and types unchanged.
    static Dynamic convert(const Dynamic& value, const std::string& type);

    // ---- Conversion between Lua and game values ----
    // The value at a stack index as a game value (tables as lists or records).
    static Dynamic fromLua(lua_State* l, int index);
    // Pushes one value; always pushes exactly one (nil for what cannot cross).
    static bool toLua(lua_State* l, const Dynamic& value);
    // The text of the top value (strings and numbers only), which is popped.
    static std::optional<std::string> getLuaErrorMessage(lua_State* l);
    static void getReturnValues(lua_State* l);

    // ---- Actors and script sprites ----
    // "boyfriend", "dad", "girlfriend"; a script sprite id; a leading whole number (a receptor);
    // a display member of the play state (cameras included). Null when nothing answers.
    static FlxBasic* getActorByName(const std::string& id);
    // A sprite from "assets/data/<song folder>/<image>.png", shrunk to fit the game screen, put on
    // stage (behind the characters when asked). The image must be a regular PNG file inside that
    // folder, at most the video size cap; each file is decoded once per script run. Throws
    // std::runtime_error (naming the relative path only) when it cannot be made.
    static std::string makeLuaSprite(const std::string& image, const std::string& id, bool behind);
    static std::string makeAnimatedLuaSprite(const std::string& image, const std::vector<std::string>& names,
                                             const std::vector<std::string>& prefixes,
                                             const std::string& startAnim, const std::string& id);
    // The play state's plain member of that name; null for objects and unknown names.
    static Dynamic getPropertyByName(const std::string& name);

    // A game function a script can call: one letter per parameter ('i' whole number, 'f' number,
    // 'b' truth value, 's' text), at most five. It throws std::runtime_error to fail the script's
    // call with that message.
    struct GameFunction
    {
        std::string params;
        std::function<Dynamic(const std::vector<Dynamic>&)> fn;
    };
    static void addCallback(const std::string& name, GameFunction function);
    static std::map<std::string, GameFunction>& functionMap();
};
