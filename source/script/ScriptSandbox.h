#pragma once

#include <cstddef>
#include <string>

struct lua_State;

// The Lua state a downloaded script runs in, and the limits it runs under.
//
// The state has its own allocator (a memory cap), no file, process or module access, and a
// budget of work per call and per update step: every instruction costs a unit, and so does
// bulk work that one instruction or library call can do (allocated bytes, pattern matching,
// sorting, parsing, collecting garbage). A wall-clock limit per update step backs the budget
// up; it is read between instructions and inside long library calls. The calls that set a song
// up (the script's top level and its "start" hook) get a larger, one-time allowance instead.
// Before the state is stopped for memory, a full collection runs, so the whole cap is there for
// live data. Once a limit is reached the state is stopped for good: every further instruction
// fails at once, whatever the script catches, so the call unwinds to the game, which must then
// close the state.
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
        // Wall-clock seconds of all calls of one update step, for work the units do not see
        // (full collections excepted: paid in units, they may take longer than this).
        double frameSeconds = 0.05;
        // Bytes of live data the state may hold (between collections an allocation may pass
        // it by half).
        size_t memoryLimit = size_t(64) << 20;
        // Units and wall-clock seconds of each call made while a `SetUp` is held, in place of the
        // three limits above; they count toward no update step (about half a second of work).
        long long setupBudget = 50'000'000;
        double setupSeconds = 1.0;
    };
    // Read when a call starts; tests lower them.
    static Limits limits;
    // Bytes allocated or copied that cost one unit: copying them takes about as long as an
    // instruction.
    static constexpr size_t bytesPerUnit = 16;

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
    // error (a Lua error) when the budget or the wall-clock limit is gone. It may run a full
    // collection (when memory nears the cap), so the caller must hold no pointer into a value
    // that is not on the stack.
    static void charge(lua_State* l, long long units);

    // Held (as a local) around the game's calls that set a song's script up: each outermost call
    // made meanwhile runs under the set-up limits. Holds no state, so it may outlive the one it
    // was made for.
    class SetUp
    {
    public:
        SetUp();
        ~SetUp();
        SetUp(const SetUp&) = delete;
        SetUp& operator=(const SetUp&) = delete;
    };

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
