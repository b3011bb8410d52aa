// What a script's work units are worth in time: how fast typical loops spend them, what a full
// collection of a large heap takes, and what the set-up loops of a heavy modchart cost. The
// sandbox's budgets and charging rates are chosen from these figures.
#include <luajit-2.1/lua.hpp>

#include <chrono>
#include <cstdio>
#include <string>

#include "script/ScriptSandbox.h"

namespace {

// Measures Lua chunks in sandboxed states, all through timed, which hands the source text to
// runChunk and takes the wall time including compilation. The limits are global and outlast a
// state, so each part resets them with unlimited before setting its own. States are opened fresh
// for each loop body, heap size and set-up, so garbage from one does not slow the next.
double secondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

int runChunk(lua_State* l)
{
    const auto* text = static_cast<const std::string*>(lua_touserdata(l, 1));
    // The leading "=" makes Lua show the chunk's name as plain "bench" in error messages.
    if (luaL_loadbuffer(l, text->data(), text->size(), "=bench") != 0) return lua_error(l);
    lua_call(l, 0, 0);
    return 0;
}

// Seconds the chunk runs, and whether it finished.
double timed(lua_State* l, const std::string& code, bool* finished = nullptr)
{
    const auto t0 = std::chrono::steady_clock::now();
    const int status = ScriptSandbox::call(l, runChunk, const_cast<std::string*>(&code));
    const double s = secondsSince(t0);
    // A failed call leaves its error value on the stack; popping it keeps the stack level over
    // many calls.
    if (status != 0) lua_pop(l, 1);
    if (finished) *finished = status == 0;
    return s;
}

// Starts from the defaults, which also undoes an earlier memory limit, so callers must set their
// own limits after this call.
void unlimited()
{
    ScriptSandbox::limits = {};
    ScriptSandbox::limits.callBudget = ScriptSandbox::limits.frameBudget = 1LL << 50;
    ScriptSandbox::limits.frameSeconds = 1e9;
}

// Units per second of an endless loop with the given body: the time it takes to spend a budget.
double unitRate(const std::string& body)
{
    const long long budget = 20'000'000;
    unlimited();
    ScriptSandbox::limits.callBudget = ScriptSandbox::limits.frameBudget = budget;
    lua_State* l = ScriptSandbox::open();
    // The loop has no exit, so running out of budget is what ends it and the failed status is
    // expected. Spending 20 million units in 0.1 s means 200 million per second. The bodies rely
    // on the locals t, s and i declared here.
    const double s = timed(l, "local t, s = {}, 'x' local i = 0 while true do i = i + 1 " + body + " end");
    ScriptSandbox::close(l);
    return double(budget) / s;
}

}  // namespace

int main()
{
    const char* bodies[] = {
        "",
        "t[i % 1000 + 1] = i * 2",
        "t[i % 1000 + 1] = {x = i, y = i * 2}",
        "t[i % 100 + 1] = s .. i",
        "t[1] = math.sin(i) + math.floor(i / 3)",
        "t[1] = string.format('%d', i)",
    };
    for (const char* body : bodies)
        std::printf("units per second, loop body \"%s\": %.0f million\n", body, unitRate(body) / 1e6);

    for (int mb : {16, 32, 48, 60}) {
        unlimited();
        // Leaves room above the largest heap of 60 MB for the garbage made later.
        ScriptSandbox::limits.memoryLimit = size_t(200) << 20;
        lua_State* l = ScriptSandbox::open();
        // Lua counts its memory in kilobytes, so 16 MB becomes 16384. The table is global to stay
        // reachable, and thus uncollected, across the following calls.
        timed(l, "t = {} while collectgarbage('count') < " + std::to_string(mb * 1024) +
                     " do t[#t + 1] = {x = #t, name = 'n' .. #t} end");
        const size_t before = ScriptSandbox::memoryUsed(l);
        const double full = timed(l, "collectgarbage('collect')");
        const double step = timed(l, "collectgarbage('step')");
        // Makes 200,000 tables that die at once, so the next step has something to sweep, unlike
        // the one just after a full collection.
        timed(l, "for i = 1, 2e5 do local g = {i} end");
        const double stepGarbage = timed(l, "collectgarbage('step')");
        timed(l, "collectgarbage('collect') for i = 1, 2e5 do local g = {i} end");
        const auto t0 = std::chrono::steady_clock::now();
        // A step returns true when it completes a cycle, which ends the loop. The count goes into
        // a global so that it can be read from the stack below.
        timed(l, "local n = 0 repeat n = n + 1 until collectgarbage('step') steps = n");
        const double cycle = secondsSince(t0);
        lua_getglobal(l, "steps");
        const double steps = lua_tonumber(l, -1);
        lua_pop(l, 1);

        std::printf("heap %5.1f MB of small tables: full collection %.1f ms (%.1f ns per byte), a step %.2f ms, "
                    "a step with garbage %.2f ms\n",
                    before / 1048576.0, full * 1e3, full * 1e9 / double(before), step * 1e3, stepGarbage * 1e3);
        std::printf("  a cycle by steps: %.0f steps, %.1f ms, %.2f us per step\n", steps, cycle * 1e3, cycle * 1e6 / steps);
        ScriptSandbox::close(l);
    }

    const char* setups[] = {
        "for i = 1, 120000 do end",
        "local t = {} for i = 1, 120000 do t[i] = {x = math.sin(i) * 100, y = i % 720, hit = false} end",
        "local t = {} for i = 1, 120000 do t[#t + 1] = 'note' .. i end",
    };
    // Drops the heap part's memory limit, so the set-ups run under the default one.
    unlimited();
    for (const char* setup : setups) {
        lua_State* l = ScriptSandbox::open();
        const double s = timed(l, setup);
        std::printf("set-up \"%s\": %.1f ms\n", setup, s * 1e3);
        ScriptSandbox::close(l);
    }
    return 0;
}
