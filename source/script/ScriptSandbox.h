#pragma once

#include <cstddef>
#include <string>

struct lua_State;

// The Lua state a downloaded script runs in, and the limits it runs under.
//
// The state has its own allocator (a memory cap), no file, process or module access, and a
// budget of work per call and per update step: every instruction costs a unit, and so does
// bulk work that one instruction or library call can do (allocated bytes, pattern matching,
// sorting, parsing). A wall-clock limit per update step backs the budget up. Once a limit is
// reached the state is stopped for good: every further instruction fails at once, whatever
// the script catches, so the call unwinds to the game, which must then close the state.
//
// Every call into the state goes through `call`, a protected call; nothing here lets a Lua
// error escape into the game. Main thread only.
class ScriptSandbox
{
public:
    struct Limits
    {
        // Work units (about one instruction each) of one call from the game into the script.
        long long callBudget = 1'000'000;
        // Units of all calls of one update step together.
        long long frameBudget = 1'500'000;
        // Wall-clock seconds of all calls of one update step, for work the units do not see.
        double frameSeconds = 0.05;
        // Bytes the state may hold.
        size_t memoryLimit = size_t(64) << 20;
    };
    // Read when a call starts; tests lower them.
    static Limits limits;

    enum class Stop { None, Time, Memory };

    // A new state with the safe libraries; null when it cannot be made.
    static lua_State* open();
    // Closes a state made by `open` (runs no script code).
    static void close(lua_State* l);

    // Calls fn(l) with `ud` as its light-userdata argument, protected and under the budgets.
    // Returns the Lua status (0 on success); on failure the error value is left on top of the
    // stack. Calls may nest (a nested call shares the outer call's budget).
    static int call(lua_State* l, int (*fn)(lua_State*), void* ud);

    // Why the state was stopped, and that reason as a message for the player.
    static Stop stopped(lua_State* l);
    static std::string stopMessage(lua_State* l);

    // Spends units of the running call's budget from a library function; raises the stop
    // error (a Lua error) when the budget is gone.
    static void charge(lua_State* l, long long units);

    // Held (as a local) while a library function calls back into the script; raises a Lua
    // error when such calls nest too deeply for the C stack.
    class Reentry
    {
    public:
        explicit Reentry(lua_State* l);
        ~Reentry();
        Reentry(const Reentry&) = delete;
        Reentry& operator=(const Reentry&) = delete;

    private:
        int& depth;
    };

    // Bytes the state holds now.
    static size_t memoryUsed(lua_State* l);
    // States open in the process.
    static int openStates();
};
