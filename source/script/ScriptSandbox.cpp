#include "script/ScriptSandbox.h"

#include <luajit-2.1/lua.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "script/ScriptPatterns.h"
#include "core/FlxG.h"
#include "core/FlxGame.h"
#include "core/Log.h"

namespace {

using Clock = std::chrono::steady_clock;

// Instructions between two budget checks. Any count hook slows the interpreter by the same
// amount, so a short interval costs little more than a long one and bounds what expensive
// single instructions (long string compares, say) can do between checks.
constexpr int hookInterval = 256;
constexpr size_t bytesPerUnit = ScriptSandbox::bytesPerUnit;
// Heap bytes a collection goes through per unit. Collecting costs far more per byte than an
// instruction per unit, but at this rate a full collection of a heap at the memory cap takes
// half a call's budget, so that a script may collect a large heap now and then; the time it
// takes does not count against the wall clock (the cap bounds it).
constexpr size_t collectedBytesPerUnit = 128;
// Work (in heap bytes) of one incremental step of the collector, per unit of its step multiplier.
constexpr size_t stepBytesPerMultiplier = 10;
// Units between two readings of the wall clock from inside library functions.
constexpr long long unitsPerClockCheck = 20'000;
// Once a collection has left `live` bytes, the next one is forced when half of the room above
// them up to the cap is filled (at least this much).
constexpr size_t minCollectionGap = size_t(1) << 20;
// What a stopped state may still allocate to unwind (error messages, stack).
constexpr size_t unwindHeadroom = size_t(1) << 20;
// Library functions calling back into the script nest on the C stack; deeper than this fails.
constexpr int maxReentry = 100;
constexpr size_t maxPrintedLine = 4096;

struct Guard
{
    lua_State* l = nullptr;
    size_t used = 0;
    size_t ceiling = 0;  // once stopped: allocations that would pass it fail
    ScriptSandbox::Stop stop = ScriptSandbox::Stop::None;
    bool everyInstruction = false;
    // Memory: an allocation past the cap is let through (up to the overdraft) and the next safe
    // point collects; the state is stopped only when live data alone passes the cap.
    size_t collectAt = 0;       // a safe point collects once this much is held
    bool collectWanted = false;  // an allocation went past the cap
    bool collecting = false;     // inside a collection run from here: allocations are not capped
    int stepMultiplier = 200;    // the collector's, as the script set it
    bool collectorStopped = false;  // by the script: a forced collection leaves it so
    int stopMessageRef[2] = {LUA_NOREF, LUA_NOREF};
    std::string stopText[2];

    int depth = 0;    // nesting of calls from the game
    int reentry = 0;  // library functions calling back into the script
    long long callUnits = 0;
    long long frameUnits = 0;
    long long unitsSinceClock = 0;
    bool setup = false;  // the outermost call runs under the set-up limits
    double frameKey = std::nan("");
    double frameSeconds = 0;  // spent in the earlier calls of this update step
    Clock::time_point callStart;
};

int liveStates = 0;
int setUpHeld = 0;

Guard& guardOf(lua_State* l)
{
    void* ud = nullptr;
    lua_getallocf(l, &ud);
    return *static_cast<Guard*>(ud);
}

void stopFor(Guard& g, ScriptSandbox::Stop why)
{
    if (g.stop != ScriptSandbox::Stop::None) return;
    g.stop = why;
    g.ceiling = g.used + unwindHeadroom;
}

bool overWallClock(const Guard& g)
{
    const double inCall = std::chrono::duration<double>(Clock::now() - g.callStart).count();
    if (g.setup) return inCall > ScriptSandbox::limits.setupSeconds;
    return g.frameSeconds + inCall > ScriptSandbox::limits.frameSeconds;
}

void spend(Guard& g, long long units)
{
    if (g.depth == 0 || g.stop != ScriptSandbox::Stop::None) return;
    g.callUnits += units;
    g.frameUnits += units;
    const ScriptSandbox::Limits& limits = ScriptSandbox::limits;
    const bool over = g.setup ? g.callUnits > limits.setupBudget
                              : g.callUnits > limits.callBudget || g.frameUnits > limits.frameBudget;
    if (over) {
        stopFor(g, ScriptSandbox::Stop::Time);
        return;
    }
    // A long library call (a pattern, a conversion) spends without instructions between.
    g.unitsSinceClock += units;
    if (g.unitsSinceClock >= unitsPerClockCheck) {
        g.unitsSinceClock = 0;
        if (overWallClock(g)) stopFor(g, ScriptSandbox::Stop::Time);
    }
}

// Runs the collector with `option`, outside the caps (it allocates while it frees). A full
// collection is kept off the wall clock: it can take longer than an update step's limit, and
// its units (and the memory cap) bound it.
int runCollector(lua_State* l, Guard& g, int option, int data, bool full)
{
    const Clock::time_point began = Clock::now();
    g.collecting = true;
    const int result = lua_gc(l, option, data);
    g.collecting = false;
    if (full) g.callStart += Clock::now() - began;
    return result;
}

// A full collection, paid for by the heap it goes through.
void collectFully(lua_State* l, Guard& g)
{
    const size_t before = g.used;
    runCollector(l, g, LUA_GCCOLLECT, 0, true);
    if (g.collectorStopped) lua_gc(l, LUA_GCSTOP, 0);  // a full collection restarts it
    spend(g, static_cast<long long>(before / collectedBytesPerUnit));
    const size_t cap = ScriptSandbox::limits.memoryLimit;
    g.collectAt = g.used + std::max(g.used < cap ? (cap - g.used) / 2 : 0, minCollectionGap);
    g.collectWanted = false;
}

// At a point where the collector may run (never inside the allocator): collects when memory
// nears the cap or an allocation went past it, and stops the state when live data alone is over.
void settleMemory(lua_State* l, Guard& g)
{
    if (g.stop != ScriptSandbox::Stop::None || g.collecting) return;
    if (!g.collectWanted && g.used <= g.collectAt) return;
    collectFully(l, g);
    if (g.used > ScriptSandbox::limits.memoryLimit) stopFor(g, ScriptSandbox::Stop::Memory);
}

void* allocate(void* ud, void* block, size_t oldSize, size_t newSize)
{
    Guard& g = *static_cast<Guard*>(ud);
    const size_t old = block ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        g.used -= old;
        return nullptr;
    }
    if (newSize > old) {
        const size_t grow = newSize - old;
        if (g.stop == ScriptSandbox::Stop::None && !g.collecting) {
            // The collector cannot run in here: past the cap the allocation is let through up to
            // the overdraft, and the next safe point collects and decides.
            const size_t cap = ScriptSandbox::limits.memoryLimit;
            if (g.used + grow > cap) {
                if (g.used + grow > cap + cap / 2) {
                    stopFor(g, ScriptSandbox::Stop::Memory);
                    return nullptr;
                }
                g.collectWanted = true;
            }
            spend(g, static_cast<long long>(grow / bytesPerUnit));
        }
        if (g.stop != ScriptSandbox::Stop::None && g.used + grow > g.ceiling) return nullptr;
    }
    void* moved = std::realloc(block, newSize);
    if (!moved) return nullptr;
    g.used = g.used - old + newSize;
    return moved;
}

[[noreturn]] void raiseStop(lua_State* l, Guard& g)
{
    // The messages were made when the state opened, so raising one allocates nothing.
    lua_rawgeti(l, LUA_REGISTRYINDEX, g.stopMessageRef[g.stop == ScriptSandbox::Stop::Memory ? 1 : 0]);
    lua_error(l);
    std::abort();  // lua_error does not return
}

void instructionHook(lua_State* l, lua_Debug*)
{
    Guard& g = guardOf(l);
    if (g.stop == ScriptSandbox::Stop::None) {
        spend(g, hookInterval);
        if (g.depth > 0 && overWallClock(g)) stopFor(g, ScriptSandbox::Stop::Time);
        settleMemory(l, g);
    }
    if (g.stop == ScriptSandbox::Stop::None) return;
    if (!g.everyInstruction) {
        // From here on no instruction runs: whatever catches the error fails again at once.
        g.everyInstruction = true;
        lua_sethook(l, instructionHook, LUA_MASKCOUNT, 1);
    }
    raiseStop(l, g);
}

using Reentry = ScriptSandbox::Reentry;

// ---- Library functions of the sandbox ----

// load/loadstring accept text chunks only: compiled chunks can break out of the VM.
int loadTextChunk(lua_State* l, const char* text, size_t size, const char* chunkName)
{
    ScriptSandbox::charge(l, (long long)size);
    if (luaL_loadbufferx(l, text, size, chunkName, "t") == 0) return 1;
    lua_pushnil(l);
    lua_insert(l, -2);
    return 2;
}

int safeLoadString(lua_State* l)
{
    size_t size = 0;
    const char* text = luaL_checklstring(l, 1, &size);
    const char* name = luaL_optstring(l, 2, text);
    return loadTextChunk(l, text, size, name);
}

int safeLoad(lua_State* l)
{
    if (lua_type(l, 1) == LUA_TSTRING) return safeLoadString(l);
    luaL_checktype(l, 1, LUA_TFUNCTION);
    const char* name = luaL_optstring(l, 2, "=(load)");
    luaL_Buffer buffer;
    luaL_buffinit(l, &buffer);
    for (;;) {
        lua_pushvalue(l, 1);
        {
            Reentry reentry(l);
            lua_call(l, 0, 1);
        }
        if (lua_isnil(l, -1)) {
            lua_pop(l, 1);
            break;
        }
        if (!lua_isstring(l, -1)) return luaL_error(l, "reader function must return a string");
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    size_t size = 0;
    const char* text = lua_tolstring(l, -1, &size);
    return loadTextChunk(l, text, size, name);
}

// xpcall whose handler runs after the failed call has unwound: the built-in one runs it at the
// point of the error, which for the budget's own error is inside the instruction hook, where
// no instruction is counted.
int safeXpcall(lua_State* l)
{
    luaL_checkany(l, 2);
    const int n = lua_gettop(l);
    Reentry reentry(l);
    lua_pushboolean(l, 1);
    lua_pushvalue(l, 1);
    for (int i = 3; i <= n; ++i) lua_pushvalue(l, i);
    if (lua_pcall(l, n - 2, LUA_MULTRET, 0) == 0) return lua_gettop(l) - n;
    lua_pushvalue(l, 2);
    lua_insert(l, -2);
    if (lua_pcall(l, 1, 1, 0) != 0) {
        lua_pop(l, 1);
        lua_pushliteral(l, "error in error handling");
    }
    lua_pushboolean(l, 0);
    lua_replace(l, n + 1);
    return 2;
}

// table.sort's comparator (or an __lt it reaches) calls back into the script from C, nesting as
// deep as the script sorts inside its comparator: held to the same depth as load's reader.
int safeSort(lua_State* l)
{
    const int n = lua_gettop(l);
    Reentry reentry(l);
    lua_pushvalue(l, lua_upvalueindex(1));
    lua_insert(l, 1);
    lua_call(l, n, 0);
    return 0;
}

// A full collection costs in proportion to what the state holds, a step in proportion to the
// steps it takes (about one per kilobyte asked for; never more than a full collection).
int safeCollectGarbage(lua_State* l)
{
    static const char* const options[] = {"stop", "restart", "collect", "count", "step", "setpause", "setstepmul", nullptr};
    static const int codes[] = {LUA_GCSTOP, LUA_GCRESTART, LUA_GCCOLLECT, LUA_GCCOUNT, LUA_GCSTEP, LUA_GCSETPAUSE, LUA_GCSETSTEPMUL};
    const int o = codes[luaL_checkoption(l, 1, "collect", options)];
    int ex = luaL_optint(l, 2, 0);
    // No tuning that turns every allocation into a full collection.
    if (o == LUA_GCSETPAUSE) ex = std::max(ex, 100);
    if (o == LUA_GCSETSTEPMUL) ex = std::min(ex, 1000);
    Guard& g = guardOf(l);
    int result = 0;
    switch (o) {
    case LUA_GCCOLLECT:
        g.collectorStopped = false;  // as with the built-in one, a collection restarts it
        collectFully(l, g);
        ScriptSandbox::charge(l, 0);
        break;
    case LUA_GCSTEP: {
        const double steps = std::max(ex, 1);
        const double asked = steps * double(stepBytesPerMultiplier) * std::max(g.stepMultiplier, 1);
        const double work = std::min(asked, double(g.used));
        ScriptSandbox::charge(l, (long long)(work / collectedBytesPerUnit) + 1);
        result = runCollector(l, g, o, ex, asked >= double(g.used));
        break;
    }
    case LUA_GCSETSTEPMUL:
        result = lua_gc(l, o, ex);
        g.stepMultiplier = ex;
        break;
    case LUA_GCSTOP:
    case LUA_GCRESTART:
        result = lua_gc(l, o, ex);
        g.collectorStopped = o == LUA_GCSTOP;
        break;
    default: result = lua_gc(l, o, ex); break;
    }
    switch (o) {
    case LUA_GCCOUNT: lua_pushnumber(l, result + lua_gc(l, LUA_GCCOUNTB, 0) / 1024.0); return 1;
    case LUA_GCSTEP: lua_pushboolean(l, result); return 1;
    default: lua_pushnumber(l, result); return 1;
    }
}

// os.date with the C conversions only: other specifiers reach the C library unchecked.
int safeDate(lua_State* l)
{
    size_t size = 0;
    const char* format = luaL_optlstring(l, 1, "%c", &size);
    const std::string_view f(format, size);
    if (size > 256) return luaL_error(l, "bad argument #1 to 'date' (format too long)");
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') continue;
        if (i + 1 >= f.size() || f[i + 1] == '\0' || !std::strchr("aAbBcCdDeFgGhHIjmMnprRStTuUVwWxXyYzZ%", f[i + 1]))
            return luaL_error(l, "bad argument #1 to 'date' (invalid conversion specifier '%s')",
                              std::string(f.substr(i, 2)).c_str());
        ++i;
    }
    lua_pushvalue(l, lua_upvalueindex(1));
    lua_insert(l, 1);
    lua_call(l, lua_gettop(l) - 1, LUA_MULTRET);
    return lua_gettop(l);
}

int chargeFromScript(lua_State* l)
{
    const double units = luaL_checknumber(l, 1);
    if (units > 0) ScriptSandbox::charge(l, units > 1e15 ? (long long)1e15 : (long long)units);
    return 0;
}

int printLine(lua_State* l)
{
    size_t size = 0;
    const char* text = luaL_checklstring(l, 1, &size);
    ScriptSandbox::charge(l, (long long)size);
    trace(std::string_view(text, std::min(size, maxPrintedLine)));
    return 0;
}

// Library functions that do work in proportion to a table or string (or push that many values),
// wrapped to pay for it;
// print goes to the game's trace; coroutines nest only so deep (each level is C stack).
constexpr const char* prelude = R"lua(
local charge, say = ...
local type, select, tostring, error, floor, log = type, select, tostring, error, math.floor, math.log
local concat, insert, remove, sort = table.concat, table.insert, table.remove, table.sort
local pairs, number = pairs, tonumber
local create, resume = coroutine.create, coroutine.resume

local function length(t)
  if type(t) == 'table' then return #t end
  return 0
end
-- Only a position moves the entries after it: appending and popping cost nothing extra.
function table.insert(t, ...)
  if select('#', ...) > 1 then charge(length(t)) end
  return insert(t, ...)
end
function table.remove(t, ...)
  if select('#', ...) > 0 then charge(length(t)) end
  return remove(t, ...)
end
function table.concat(t, ...) charge(length(t)) return concat(t, ...) end
function table.sort(t, ...)
  local n = length(t)
  if n > 1 then charge(n * floor(log(n) / log(2) + 1)) end
  return sort(t, ...)
end
function table.maxn(t)
  local most = 0
  for k in pairs(t) do
    if type(k) == 'number' and k > most then most = k end
  end
  return most
end
function tonumber(v, ...)
  if type(v) == 'string' then charge(#v) end
  return number(v, ...)
end
-- Values pushed from i to j; no more than the stack takes (the call fails past that).
local function pushes(from, to)
  if to - from > 0 then charge(to - from < 8000 and to - from or 8000) end
end
local unpack_, byte = unpack, string.byte
function unpack(t, i, j)
  pushes(number(i) or 1, number(j) or length(t))
  return unpack_(t, i, j)
end
function string.byte(s, i, j)
  if type(s) == 'string' and j ~= nil then
    local n, from, to = #s, number(i) or 1, number(j) or 1
    if from < 0 then from = n + from + 1 end
    if to < 0 then to = n + to + 1 end
    pushes(from, to)
  end
  return byte(s, i, j)
end
function print(...)
  local args, parts = {...}, {}
  for i = 1, select('#', ...) do
    local text = tostring(args[i])
    if type(text) ~= 'string' then error("'tostring' must return a string to 'print'", 2) end
    parts[i] = text
  end
  say(concat(parts, '\t'))
end

local nested = 0
local function resumed(...)
  nested = nested - 1
  return ...
end
local function guardedResume(co, ...)
  if type(co) ~= 'thread' then return resume(co, ...) end
  if nested >= 100 then error('too many nested coroutines', 2) end
  nested = nested + 1
  return resumed(resume(co, ...))
end
coroutine.resume = guardedResume
local function unwrap(ok, ...)
  if not ok then error((...), 0) end
  return ...
end
function coroutine.wrap(f)
  local co = create(f)
  return function(...) return unwrap(guardedResume(co, ...)) end
end
)lua";

void openLibrary(lua_State* l, lua_CFunction open, const char* name)
{
    lua_pushcfunction(l, open);
    lua_pushstring(l, name);
    lua_call(l, 1, 0);
}

void setGlobalFunction(lua_State* l, const char* name, lua_CFunction fn)
{
    if (fn) lua_pushcfunction(l, fn);
    else lua_pushnil(l);
    lua_setfield(l, LUA_GLOBALSINDEX, name);
}

int openLibraries(lua_State* l)
{
    Guard& g = *static_cast<Guard*>(lua_touserdata(l, 1));
    openLibrary(l, luaopen_base, "");
    openLibrary(l, luaopen_string, LUA_STRLIBNAME);
    openLibrary(l, luaopen_table, LUA_TABLIBNAME);
    openLibrary(l, luaopen_math, LUA_MATHLIBNAME);
    openLibrary(l, luaopen_bit, LUA_BITLIBNAME);
    openLibrary(l, luaopen_os, LUA_OSLIBNAME);

    // No files; no userdata with finalizers (they run with the budget's hook off).
    setGlobalFunction(l, "dofile", nullptr);
    setGlobalFunction(l, "loadfile", nullptr);
    setGlobalFunction(l, "newproxy", nullptr);
    setGlobalFunction(l, "load", safeLoad);
    setGlobalFunction(l, "loadstring", safeLoadString);
    setGlobalFunction(l, "xpcall", safeXpcall);
    setGlobalFunction(l, "collectgarbage", safeCollectGarbage);

    // os keeps its clocks only.
    lua_getfield(l, LUA_GLOBALSINDEX, LUA_OSLIBNAME);
    lua_createtable(l, 0, 3);
    for (const char* keep : {"time", "clock"}) {
        lua_getfield(l, -2, keep);
        lua_setfield(l, -2, keep);
    }
    lua_getfield(l, -2, "date");
    lua_pushcclosure(l, safeDate, 1);
    lua_setfield(l, -2, "date");
    lua_setfield(l, LUA_GLOBALSINDEX, LUA_OSLIBNAME);
    lua_pop(l, 1);
    lua_getfield(l, LUA_REGISTRYINDEX, "_LOADED");
    if (lua_istable(l, -1)) {
        lua_getfield(l, LUA_GLOBALSINDEX, LUA_OSLIBNAME);
        lua_setfield(l, -2, LUA_OSLIBNAME);
    }
    lua_pop(l, 1);

    lua_getfield(l, LUA_GLOBALSINDEX, LUA_TABLIBNAME);
    lua_getfield(l, -1, "sort");
    lua_pushcclosure(l, safeSort, 1);
    lua_setfield(l, -2, "sort");
    lua_pop(l, 1);

    lua_getfield(l, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    ScriptPatterns::install(l, lua_gettop(l));
    lua_pop(l, 1);

    if (luaL_loadbufferx(l, prelude, std::strlen(prelude), "=sandbox", "t") != 0) lua_error(l);
    lua_pushcfunction(l, chargeFromScript);
    lua_pushcfunction(l, printLine);
    lua_call(l, 2, 0);

    g.stopText[0] = "the script ran too long and was stopped";
    g.stopText[1] = "the script used more than " + std::to_string(ScriptSandbox::limits.memoryLimit >> 20) +
                    " MB of memory and was stopped";
    for (int i = 0; i < 2; ++i) {
        lua_pushlstring(l, g.stopText[i].data(), g.stopText[i].size());
        g.stopMessageRef[i] = luaL_ref(l, LUA_REGISTRYINDEX);
    }
    return 0;
}

}  // namespace

ScriptSandbox::Limits ScriptSandbox::limits;

lua_State* ScriptSandbox::open()
{
    auto* g = new Guard();
    lua_State* l = lua_newstate(allocate, g);
    if (!l) {
        delete g;
        return nullptr;
    }
    g->l = l;
    g->collectAt = limits.memoryLimit / 2;
    ++liveStates;
    if (lua_cpcall(l, openLibraries, g) != 0) {
        trace("The script's libraries could not be opened");
        close(l);
        return nullptr;
    }
    // Count hooks only fire in the interpreter, so the budget needs the compiler off.
    luaJIT_setmode(l, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    lua_sethook(l, instructionHook, LUA_MASKCOUNT, hookInterval);
    return l;
}

void ScriptSandbox::close(lua_State* l)
{
    if (!l) return;
    Guard* g = &guardOf(l);
    lua_close(l);
    delete g;
    --liveStates;
}

int ScriptSandbox::call(lua_State* l, int (*fn)(lua_State*), void* ud)
{
    Guard& g = guardOf(l);
    if (g.depth == 0) {
        const double key = FlxG::game ? FlxG::game->clockSeconds() : 0.0;
        if (!(key == g.frameKey)) {
            g.frameKey = key;
            g.frameUnits = 0;
            g.frameSeconds = 0;
        }
        g.callUnits = 0;
        g.unitsSinceClock = 0;
        g.setup = setUpHeld > 0;
        g.callStart = Clock::now();
    }
    // What the game itself allocated in the state may have passed the cap.
    if (g.depth == 0) settleMemory(l, g);
    if (g.stop != Stop::None) {
        lua_rawgeti(l, LUA_REGISTRYINDEX, g.stopMessageRef[g.stop == Stop::Memory ? 1 : 0]);
        return LUA_ERRRUN;
    }
    const long long frameUnits = g.frameUnits;
    ++g.depth;
    const int status = lua_cpcall(l, fn, ud);
    --g.depth;
    if (g.depth == 0) {
        // A set-up call counts toward no update step.
        if (g.setup) g.frameUnits = frameUnits;
        else g.frameSeconds += std::chrono::duration<double>(Clock::now() - g.callStart).count();
        g.setup = false;
    }
    return status;
}

ScriptSandbox::Stop ScriptSandbox::stopped(lua_State* l)
{
    return guardOf(l).stop;
}

std::string ScriptSandbox::stopMessage(lua_State* l)
{
    const Guard& g = guardOf(l);
    if (g.stop == Stop::None) return {};
    return g.stopText[g.stop == Stop::Memory ? 1 : 0];
}

void ScriptSandbox::charge(lua_State* l, long long units)
{
    Guard& g = guardOf(l);
    spend(g, units);
    settleMemory(l, g);
    if (g.stop != Stop::None) raiseStop(l, g);
}

ScriptSandbox::SetUp::SetUp()
{
    ++setUpHeld;
}

ScriptSandbox::SetUp::~SetUp()
{
    --setUpHeld;
}

size_t ScriptSandbox::memoryUsed(lua_State* l)
{
    return guardOf(l).used;
}

ScriptSandbox::Reentry::Reentry(lua_State* l) : depth(guardOf(l).reentry)
{
    if (depth >= maxReentry) luaL_error(l, "stack overflow (calls nest too deeply)");
    ++depth;
}

ScriptSandbox::Reentry::~Reentry()
{
    --depth;
}

int ScriptSandbox::openStates()
{
    return liveStates;
}
