/*
 * Loads Lua song scripts into a play state in a headless game, steps it frame by frame and checks
 * both what the scripts change and how they are stopped. A test writes modchart.lua, calls start()
 * so that the countdown loads it, and then runs further Lua chunks in the same state through lua()
 * or reads globals through bridge. There is one running script, ModchartState::lua, and one set of
 * ScriptSandbox::limits for the whole process. A loop that plays several scripts must therefore
 * drop the driver, end the script and bind the save again between cases.
 */
#include <luajit-2.1/lua.hpp>

#include <chrono>
#include <cmath>

#include "play/Note.h"
#include "script/ModchartState.h"
#include "script/ScriptSandbox.h"
#include "stage/Boyfriend.h"
#include "stage/Character.h"
#include "core/Log.h"
#include "game/play/PlayFixture.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxBar.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxSprite.h"
#include "tween/FlxTweenManager.h"
#include "util/FileSystem.h"

#include <sys/stat.h>

// A song's script run against the real play state: life cycle, globals and hooks, errors,
// the sandbox, value conversion and the game functions.
namespace {

struct ModchartTest : PlayFixture
{
    // Counts how often the game was sent to the main menu, which is how a stopped script shows.
    // Loops set it back to 0 for each case.
    int mainMenus = 0;
    // Captures trace lines for the whole life of the fixture, so a loop clears them before it
    // looks for a case's own messages.
    TraceCapture traces;
    // The bridge operations work on the one running script, whichever handle is used.
    inline static ModchartState bridge;

    void SetUp() override
    {
        PlayFixture::SetUp();
        // The hook holds a pointer to this fixture, so TearDown has to clear it before the fixture
        // is gone.
        ModchartState::newMainMenu = [this] {
            ++mainMenus;
            return new FlxState();
        };
    }

    void TearDown() override
    {
        // The script ends before its handle is deleted, and the base class tears down the game
        // last. The limits go back to their defaults here because several tests raise them, also
        // when a failed ASSERT has skipped a test's own reset.
        bridge.die();
        delete PlayState::luaModchart;
        PlayState::luaModchart = nullptr;
        ModchartState::newMainMenu = nullptr;
        ScriptSandbox::limits = {};
        PlayFixture::TearDown();
    }

    // The folder must be the one derived from the song's title, and the file must exist before
    // start(). The default fits the fixture's own chart.
    void writeScript(const std::string& text, const std::string& folder = "play-fixture")
    {
        std::filesystem::path file = cwd.path() / "assets/data" / folder / "modchart.lua";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    void startWith(const std::string& text)
    {
        writeScript(text);
        start();
    }

    // A fixture that cannot be opened comes back as an empty text, which then runs as a script
    // without hooks instead of reporting a missing file.
    static std::string fixture(const std::string& name)
    {
        std::ifstream in(std::string(BW_FIXTURES_DIR) + "/modchart/" + name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Runs a chunk in the running script; the error text, or empty on success.
    static std::string lua(const std::string& code)
    {
        // The chunk shares its globals with the script, so a test can redefine a hook or read what
        // one recorded. A failed Lua assert comes back as its message, which is why most checks
        // compare the result with an empty text. The error is popped to keep the stack level.
        lua_State* l = ModchartState::lua;
        if (!l) return "no script state";
        std::string error;
        if (luaL_dostring(l, code.c_str()) != 0) {
            error = lua_tostring(l, -1) ? lua_tostring(l, -1) : "error";
            lua_pop(l, 1);
        }
        return error;
    }

    // NAN is the fallback, and NaN equals nothing, so a global that gives no number fails the
    // comparison instead of passing as 0.
    static double num(const std::string& global) { return bridge.getVar(global, "float").asFloat(NAN); }
    static Dynamic var(const std::string& global) { return bridge.getVar(global, ""); }

    void stepSeconds(double seconds)
    {
        // Frames are 1/120 s long. Rounding keeps products such as 0.6 * 120 from losing a frame
        // to floating-point error: 0.6 s is 72 frames and 0.05 s is 6.
        for (int i = 0; i < int(std::lround(seconds * 120)); ++i) driver->step(1);
    }

    // Receptors 0 to 3 belong to the opponent and 4 to 7 to the player.
    FlxSprite* receptor(int i) const { return PlayState::strumLineNotes->members[size_t(i)]; }
};

// ---- Life cycle, globals and hooks ----

TEST_F(ModchartTest, ScriptStartsWithTheCountdownAndSeesTheGameValues)
{
    // The settings must be saved before the start, since the script reads them as globals in its
    // start hook.
    FlxG::save.data.set("downscroll", true);
    FlxG::save.data.set("scrollSpeed", 2.5);
    startWith(fixture("hooks.lua"));
    ASSERT_NE(PlayState::luaModchart, nullptr);
    ASSERT_NE(ModchartState::lua, nullptr);
    EXPECT_TRUE(traces.contains("Lua version: Lua 5.1"));
    EXPECT_TRUE(traces.contains("LuaJIT version: LuaJIT 2.1"));

    EXPECT_EQ(lua("assert(calls.start == 1 and startSong == 'play-fixture')"), "");
    // Flags arrive as numbers; the step length, not the beat length, is "crochet".
    EXPECT_EQ(lua("assert(startGlobals.downscroll == 1 and type(startGlobals.downscroll) == 'number')"), "");
    // At 120 bpm a beat lasts 500 ms and a step 125 ms.
    EXPECT_EQ(lua("assert(startGlobals.crochet == 125 and startGlobals.bpm == 120)"), "");
    EXPECT_EQ(lua("assert(startGlobals.scrollspeed == 2.5)"), "");
    EXPECT_EQ(lua("assert(startGlobals.windowWidth == startGlobals.screenWidth)"), "");
    EXPECT_EQ(lua("assert(startGlobals.curStep == 0 and startGlobals.strumLine1Visible == 1)"), "");
    EXPECT_EQ(lua("assert(startGlobals.showOnlyStrums == 0)"), "");
    // The script gets whole pixels, hence the floor. There are eight receptors, 0 to 7, so the
    // global for an eighth index must not exist.
    EXPECT_EQ(num("defaultStrum0X"), std::floor(receptor(0)->x));
    EXPECT_EQ(num("defaultStrum7Y"), std::floor(receptor(7)->y));
    EXPECT_TRUE(var("defaultStrum8X").isNull());

    // 1100 ms is long enough for two beats (1000 ms), eight steps (1000 ms) and about 132 frames,
    // which the counts below rely on.
    runTo(1100);
    EXPECT_EQ(lua("assert(calls.update > 100 and math.abs(lastElapsed - 1/120) < 1e-9)"), "");
    EXPECT_EQ(lua("assert(calls.beatHit >= 2 and lastBeat == beatGlobal)"), "");
    EXPECT_EQ(lua("assert(calls.stepHit >= 8 and lastStep == curStep)"), "");
    EXPECT_EQ(lua("assert(songPos > 1000 and hudZoom ~= nil and cameraZoom ~= nil)"), "");
    // Turn and sing hooks the script lacks pass without a word.
    EXPECT_FALSE(traces.contains("LUA ERROR"));
    EXPECT_EQ(mainMenus, 0);
}

TEST_F(ModchartTest, ARestartsCountdownReplacesTheEarlierState)
{
    startWith("function start() started = (started or 0) + 1 end");
    // Plants a global in the old state; finding it gone afterwards shows that a new Lua state took
    // over.
    ASSERT_EQ(lua("leftover = 5"), "");
    // What the countdown of a restarted play state does while the old handle is still set.
    PlayState::luaModchart = ModchartState::createModchartState();
    ASSERT_NE(ModchartState::lua, nullptr);
    EXPECT_EQ(lua("assert(leftover == nil and started == nil)"), "");
    // Creating the state does not call start, so the counter is still nil above and reaches 1
    // here. The call goes through bridge although the new handle was stored in luaModchart.
    bridge.executeState("start", {});
    EXPECT_EQ(lua("assert(started == 1)"), "");
}

TEST_F(ModchartTest, ScriptGlobalsDriveTheHudAndCameras)
{
    startWith("function update() end");
    runTo(600);
    // Odd types on purpose: the text '45' is read as a number, and the flags are cut to whole
    // numbers, so 1.9 counts as true and hides the health bar while 0.5 counts as false and hides
    // the opponent's receptors.
    ASSERT_EQ(lua("cameraAngle = '45'; camHudAngle = 10; showOnlyStrums = 1.9; strumLine1Visible = 0.5"), "");
    driver->step(1);
    EXPECT_DOUBLE_EQ(FlxG::camera->angle, 45);
    EXPECT_DOUBLE_EQ(play()->camHUD->angle, 10);
    EXPECT_FALSE(play()->healthBar->visible);
    EXPECT_FALSE(receptor(0)->visible);
    EXPECT_TRUE(receptor(4)->visible);

    // A global set to nil reads as 0, and real Lua booleans work as well as numbers.
    ASSERT_EQ(lua("cameraAngle = nil; showOnlyStrums = false; strumLine1Visible = true"), "");
    driver->step(1);
    EXPECT_DOUBLE_EQ(FlxG::camera->angle, 0);
    EXPECT_TRUE(play()->healthBar->visible);
    EXPECT_TRUE(receptor(0)->visible);
}

TEST_F(ModchartTest, GeneratedModchartsFadeTheReceptorsIn)
{
    struct Case
    {
        const char* title;
        const char* folder;
        double settled;
    };
    // The two scripts settle at different alphas. With 0.4 as the end value, the receptors must
    // stay where the script put them and not be brought to full alpha by the play state.
    for (const Case& c : {Case{"Skyreach", "skyreach", 1.0}, Case{"Tovelline", "tovelline", 0.4}}) {
        SCOPED_TRACE(c.title);
        Dynamic song = chart();
        song.set("song", c.title);
        PlayState::SONG = song;
        std::ifstream in(std::string(BW_SOURCE_DIR) + "/content/modcharts/" + c.folder + ".lua");
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty());
        writeScript(text.str(), c.folder);
        // The song's title decides its folder, so each case needs a track there; the fixture's own
        // recording is reused.
        addFile("songs", std::string("assets/songs/") + c.folder + "/Inst.ogg",
                FileSystem::readBytes((cwd.path() / "assets/songs/play-fixture/Inst.ogg").string()));
        start();
        ASSERT_NE(ModchartState::lua, nullptr);
        // Before the play state's own receptor intro begins, the script's fade is under way.
        stepSeconds(0.4);
        for (int i = 0; i < 8; ++i) EXPECT_GT(receptor(i)->alpha, 0.02) << i;
        stepSeconds(3);
        for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(receptor(i)->alpha, c.settled) << i;
        EXPECT_FALSE(traces.contains("LUA"));
        EXPECT_EQ(mainMenus, 0);
        // Order matters: the play state goes first, then the script it was driving, and the save
        // is bound again before the next case starts.
        driver.reset();
        bridge.die();
        bindSave();
    }
}

// ---- Errors ----

TEST_F(ModchartTest, FailingScriptsAlertAndReturnToTheMainMenu)
{
    struct Case
    {
        const char* file;
        const char* alert;
        int framesToFail;
    };
    // The first two fail while loading, so no frames are needed. The third fails inside beatHit
    // and gets 480 frames, 4 seconds, to pass the countdown and reach a beat.
    for (const Case& c : {Case{"syntax_error.lua", "LUA COMPILE ERROR:\n", 0},
                          Case{"top_level_error.lua", "LUA COMPILE ERROR:\n", 0},
                          Case{"hook_error.lua", "LUA ERROR:\nbeatHit\nnexo things: ", 480}}) {
        SCOPED_TRACE(c.file);
        traces.lines.clear();
        mainMenus = 0;
        startWith(fixture(c.file));
        // The two extra frames leave time for the switch to the main menu. The loop ends once the
        // play state is gone.
        for (int i = 0; i < c.framesToFail + 2 && play(); ++i) driver->step(1);
        EXPECT_TRUE(traces.contains(std::string("Velloc Engine Modcharts: ") + c.alert)) << c.alert;
        EXPECT_EQ(ModchartState::lua, nullptr);
        EXPECT_EQ(mainMenus, 1);
        EXPECT_EQ(play(), nullptr) << "left for the main menu";
        // Later bridge calls on the dropped state are harmless.
        EXPECT_TRUE(bridge.getVar("curBeat", "float").isNull());
        bridge.setVar("curBeat", 3);
        bridge.executeState("beatHit", {Dynamic(3)});
        driver.reset();
        bindSave();
    }
}

TEST_F(ModchartTest, ScriptCannotReachFilesProcessesOrCompiledCode)
{
    startWith("x = 1");
    // Adding or removing a bridge function changes this count, so it has to be updated along with
    // the map. The loop below checks that each entry is a global function in the script.
    EXPECT_EQ(ModchartState::functionMap().size(), 103u);
    for (const auto& [name, fn] : ModchartState::functionMap())
        EXPECT_EQ(lua("assert(type(" + name + ") == 'function')"), "") << name;
    // Dotted names are looked up in the os table, which stays because time, clock and date are
    // still offered.
    for (const char* name : {"io", "require", "dofile", "loadfile", "package", "debug", "ffi", "jit", "module",
                             "os.execute", "os.exit", "os.getenv", "os.remove", "os.rename", "os.tmpname"})
        EXPECT_EQ(lua(std::string("assert(") + name + " == nil)"), "") << name;
    EXPECT_EQ(lua("assert(type(os.time()) == 'number' and type(os.clock()) == 'number' and os.date('%Y'))"), "");
    EXPECT_EQ(lua("assert(loadstring('return 2')() == 2 and load('return 3')() == 3)"), "");
    // string.dump gives compiled code, which loadstring must turn down with nil and a message,
    // while source text still loads.
    EXPECT_EQ(lua("local f, err = loadstring(string.dump(function() end)); assert(f == nil and err)"), "");
    EXPECT_EQ(lua("assert(bit.band(6, 3) == 2 and string.rep('a', 2) == 'aa' and table.concat({1, 2}) == '12')"), "");

    // A script that never returns is stopped, not waited for.
    ASSERT_EQ(lua("function update() while true do end end"), "");
    driver->step(1);
    runTo(100);
    EXPECT_TRUE(traces.contains("the script ran too long"));
    EXPECT_EQ(ModchartState::lua, nullptr);
}

// What an attacker would write: each script must end in the alert and the main menu within a
// second of song time (and a few seconds of real time), however it tries to catch the stop,
// outlast the budget, exhaust memory or crash the bridge.
TEST_F(ModchartTest, HostileScriptsEndInTheAlertAndTheMainMenu)
{
    struct Case
    {
        const char* what;
        const char* script;
        const char* alert;  // a part of the alert's text
    };
    // The alert is matched by a fragment, which also pins down how the script was stopped: by the
    // time or unit budget, by stack depth, by the memory cap or by an error of a Lua library.
    // Cases that fail before any hook runs expect LUA COMPILE ERROR, and where a hook is named in
    // the fragment, it must be that one.
    const Case cases[] = {
        {"a pcall around an endless loop",
         "function update() while true do pcall(function() while true do end end) end end", "ran too long"},
        {"an xpcall whose handler loops",
         "function update() while true do xpcall(function() while true do end end, function() while true do end end) end end",
         "ran too long"},
        {"coroutines that loop", "function update() while true do coroutine.resume(coroutine.create(function() while true do end end)) end end",
         "ran too long"},
        {"wrapped coroutines in pcall",
         "function update() local co = coroutine.wrap(function() while true do end end) while true do pcall(co) end end",
         "ran too long"},
        {"an error object whose __tostring loops",
         "local e = setmetatable({}, {__tostring = function() while true do end end})\n"
         "function update() while true do local ok, err = pcall(error, e) pcall(tostring, err) end end",
         "ran too long"},
        {"a global table whose __index raises", "setmetatable(_G, {__index = function() error('boom') end})", "boom"},
        {"a global table whose __newindex raises", "setmetatable(_G, {__newindex = function() error('boom') end})", "boom"},
        {"a global table whose __index loops", "setmetatable(_G, {__index = function() while true do end end})",
         "LUA ERROR:\nstart\nnexo things: the script ran too long"},
        {"a looping finalizer", "local p = newproxy(true) getmetatable(p).__gc = function() while true do end end p = nil collectgarbage()",
         "LUA COMPILE ERROR"},
        {"a top level that never ends", "while true do pcall(function() while true do end end) end", "LUA COMPILE ERROR:\nthe script ran"},
        {"deep recursion", "local function f() return 1 + f() end function update() f() end", "stack overflow"},
        {"an endless __index chain",
         "local t = setmetatable({}, {}) getmetatable(t).__index = function(t, k) return t[k] end function update() return t.x end",
         "stack overflow"},
        {"__index tables in a loop", "local a, b = {}, {} setmetatable(a, {__index = b}) setmetatable(b, {__index = a}) function update() return a.x end",
         "loop in gettable"},
        {"string doubling", "function update() local s = 'x' while true do s = s .. s end end", "and was stopped"},
        {"memory kept across frames", "t = {} function update() t[#t + 1] = string.rep('x', 4e6) .. #t end", "more than 64 MB"},
        {"a huge string.rep", "function update() local s = string.rep('ab', 2^26) end", "more than 64 MB"},
        {"huge string.format widths", "function update() return string.format('%099999d', 1) end", "invalid option"},
        {"odd os.date formats", "function update() return os.date('%Ez%Q%') end", "invalid conversion specifier"},
        {"a load of a deeply nested chunk",
         "function update() assert(loadstring('return ' .. string.rep('{', 1e5) .. string.rep('}', 1e5))) end",
         "too many syntax levels"},
        {"an error raised with a table", "function update() error({}) end", "nexo things: unknown error"},
        {"an error table whose __tostring loops",
         "function update() error(setmetatable({}, {__tostring = function() while true do end end})) end", "unknown error"},
        {"a pattern that backtracks", "function update() return string.find(string.rep('a', 3000), string.rep('a-', 12) .. 'b') end",
         "ran too long"},
        {"a replacement calling itself", "local function f() return (string.gsub('a', 'a', f)) end function update() f() end",
         "nest too deeply"},
        {"a comparator that sorts", "local function f(a, b) table.sort({3, 2, 1}, f) return a < b end function update() table.sort({3, 2, 1}, f) end",
         "nest too deeply"},
        {"nested coroutines", "local function f() coroutine.wrap(f)() end function update() f() end",
         "too many nested coroutines"},
        {"sorting a big table over and over",
         "t = {} for i = 1, 1e5 do t[i] = -i end function update() while true do table.sort(t) end end", "ran too long"},
        {"scanning a long string over and over",
         "s = string.rep('a', 1e6) function update() while true do s:find('b', 1, true) end end", "ran too long"},
        {"full collections in a loop", "t = {} for i = 1, 1e5 do t[i] = {} end function update() while true do collectgarbage() end end",
         "ran too long"},
        {"a table the game reads that holds itself twice",
         "function update() cameraAngle = {} cameraAngle[1] = cameraAngle cameraAngle[2] = cameraAngle end",
         "ran too long"},
        {"hooks that share out the step's budget",
         "function update() for i = 1, 8e5 do end end function stepHit() for i = 1, 8e5 do end end", "ran too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        traces.lines.clear();
        mainMenus = 0;
        // Started before the script is loaded, so a top level that loops is timed too.
        const auto began = std::chrono::steady_clock::now();
        startWith(c.script);
        int framesPlayed = 0;
        // Countdown frames are not counted as song frames: a script may use up to 2000 frames in
        // all but little more than 120, one second, of the song itself.
        for (int i = 0; i < 2000 && play() && framesPlayed <= 120; ++i) {
            driver->step(1);
            if (play() && play()->songStarted) ++framesPlayed;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        // Takes the last alert of the case, which goes into the failure message when the wrong
        // one, or none, was shown.
        std::string alert;
        for (const std::string& line : traces.lines)
            if (line.starts_with("Velloc Engine Modcharts: ")) alert = line;
        EXPECT_NE(alert.find(c.alert), std::string::npos) << alert;
        EXPECT_EQ(mainMenus, 1);
        EXPECT_EQ(play(), nullptr) << "still playing after " << framesPlayed << " frames of the song";
        EXPECT_EQ(ModchartState::lua, nullptr);
        // Not a speed goal: a bound well above what any of them takes, so that a hang fails here.
        EXPECT_LT(seconds, 5.0);
        driver.reset();
        bridge.die();
        bindSave();
    }
    // Checked after the loop: every state that a case opened must be closed, however its script
    // was stopped.
    EXPECT_EQ(ScriptSandbox::openStates(), 0);
}

TEST_F(ModchartTest, LongLibraryCallsEndInTheAlertWithinTheFrame)
{
    struct Case
    {
        const char* what;
        const char* script;
        bool unitsToSpare;  // only the wall clock can stop it
    };
    // The class is built once while the script loads, so what is timed later is a single library
    // call over 3 million characters. Such a call runs in C, without returning to Lua code in
    // between.
    const Case cases[] = {
        {"a huge class in find",
         "local class = '[' .. string.rep('a', 3e6) .. 'b]' function update() return string.find(string.rep('x', 100), class) end",
         false},
        {"a huge class in gsub behind %f",
         "local class = '[' .. string.rep('a', 3e6) .. 'b]' function update() return string.gsub(string.rep('x ', 100), '%f' .. class, '') end",
         false},
        {"a pattern that backtracks with units to spare",
         "function update() return string.find(string.rep('a', 5000), string.rep('a-', 6) .. 'b') end", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        traces.lines.clear();
        mainMenus = 0;
        startWith(c.script);
        // With both budgets at 2^50 units the count cannot run out first, so the stop must come
        // from the clock. It is set after loading, which still runs under the normal limits.
        if (c.unitsToSpare) ScriptSandbox::limits.callBudget = ScriptSandbox::limits.frameBudget = 1LL << 50;
        // Waits out the countdown, so that the single step timed below holds the first update of
        // the song and nothing else of note.
        for (int i = 0; i < 2000 && play() && !play()->songStarted; ++i) driver->step(1);
        ASSERT_NE(play(), nullptr);
        const auto began = std::chrono::steady_clock::now();
        driver->step(1);  // the song's first frame: its update stops
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        std::string alert;
        for (const std::string& line : traces.lines)
            if (line.starts_with("Velloc Engine Modcharts: ")) alert = line;
        EXPECT_NE(alert.find("LUA ERROR:\nupdate\nnexo things: the script ran too long"), std::string::npos) << alert;
        EXPECT_EQ(mainMenus, 1);
        EXPECT_EQ(ModchartState::lua, nullptr);
        // Not a speed goal: a bound far above what it takes, so that a call left unstopped fails here.
        EXPECT_LT(seconds, 2.0);
        // Restored inside the loop, or the next case would run with the raised budgets.
        ScriptSandbox::limits = {};
        driver.reset();
        bridge.die();
        bindSave();
    }
}

TEST_F(ModchartTest, HeavyHonestScriptsPlayToTheSongsEnd)
{
    // About 35 MB of live tables, made at the top level.
    const std::string bigHeap = "keep = {} for i = 1, 2.2e5 do keep[i] = {x = i, name = 'n' .. i} end\n";
    // 120000 small tables, made either at the top level or inside start, so that both places are
    // shown to have room for a long set-up.
    const std::string setupLoop = "notes = {} for i = 1, 120000 do notes[i] = {time = i * 12.5, lane = i % 4, hit = false} end\n";
    struct Case
    {
        const char* what;
        std::string script;
        int megabytes;  // held at some point at least
    };
    // The number is a lower bound on memory. It guards the cases themselves: a script that held
    // less than intended would pass without testing anything.
    const Case cases[] = {
        {"full collections now and then", bigHeap + "function beatHit(b) if b % 4 == 0 then collectgarbage('collect') end end", 30},
        {"a collection step every frame",
         bigHeap + "function update() local junk = {} for i = 1, 100 do junk[i] = {i} end collectgarbage('step') end", 30},
        {"a set-up loop in start", "function start(song) " + setupLoop + " end function update() local n = #notes end", 15},
        {"a set-up loop at the top level", setupLoop + "function update() local n = #notes end", 15},
        {"about 50 MB of live data built up over the song, with garbage",
         "keep = {} function update()\n"
         "  for i = 1, 330 do keep[#keep + 1] = {x = i, y = i * 2, name = 'n' .. #keep} end\n"
         "  local junk = {} for i = 1, 250 do junk[i] = {i, 'j' .. i} end\n"
         "end\n",
         50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        traces.lines.clear();
        mainMenus = 0;
        // Adds a sign of life near the end: step 48 comes at 48 * 125 = 6000 ms. A script that had
        // been dropped quietly before that would print nothing.
        writeScript(c.script + "\nfunction stepHit(s) if s >= 48 then print('still running at step ' .. s) end end");
        // These are about the unit budgets and the memory cap; the wall clock is only their
        // backstop, and on a loaded machine (the suite runs in parallel) it would stop honest
        // work that the units let through.
        ScriptSandbox::limits.frameSeconds = ScriptSandbox::limits.setupSeconds = 30.0;
        start();
        size_t mostHeld = 0;
        bool heard = false;
        // At most 12 seconds of frames, countdown included; the loop normally ends when the song
        // does.
        for (int i = 0; i < 12 * 120 && play(); ++i) {
            driver->step(1);
            // The peak is sampled after each frame. The state may already be gone on the last one,
            // so it is checked first.
            if (ModchartState::lua) mostHeld = std::max(mostHeld, ScriptSandbox::memoryUsed(ModchartState::lua));
            for (const std::string& line : traces.lines) {
                heard = heard || line.starts_with("still running at step");
                EXPECT_FALSE(line.starts_with("Velloc Engine Modcharts: ")) << line;
            }
            // Cleared every frame after being read, so the print per step does not pile up.
            traces.lines.clear();
        }
        EXPECT_EQ(mainMenus, 0);
        EXPECT_TRUE(heard) << "the script ran to the song's last steps";
        EXPECT_EQ(play(), nullptr) << "the song ended";
        // The shift turns megabytes into bytes: 30 becomes 31457280.
        EXPECT_GE(mostHeld, size_t(c.megabytes) << 20);
        ScriptSandbox::limits = {};
        driver.reset();
        bridge.die();
        bindSave();
    }
}

// ---- Conversion and calls ----

TEST_F(ModchartTest, GlobalsConvertByTheRequestedType)
{
    startWith("x = 1");
    // One global for each kind of value, including a table that contains itself and one whose
    // single key lies far out.
    ASSERT_EQ(lua("s1 = '12.5abc'; s2 = 'abc'; half = 0.5; one = 1; yes = 'true'; t = true;"
                  "list = {10, 20}; rec = {x = 1}; empty = {}; f = function() end;"
                  "cyc = {}; cyc[1] = cyc; sparse = {[1e9] = 1}"),
              "");
    // A text converts by its leading number, so '12.5abc' gives 12.5 as a float and 12 as an int.
    // Without one, a float is NaN but an int is null, and callers have to expect both.
    EXPECT_DOUBLE_EQ(bridge.getVar("s1", "float").asFloat(), 12.5);
    EXPECT_TRUE(std::isnan(bridge.getVar("s2", "float").asFloat()));
    EXPECT_TRUE(bridge.getVar("s2", "int").isNull());
    EXPECT_EQ(bridge.getVar("s1", "int"), Dynamic(12));
    // As a bool, a number is cut to a whole one first, so 0.5 is false. A text is true when it
    // says 'true'; '12.5abc' is false in spite of its number.
    EXPECT_EQ(bridge.getVar("half", "bool"), Dynamic(false));
    EXPECT_EQ(bridge.getVar("one", "bool"), Dynamic(true));
    EXPECT_EQ(bridge.getVar("yes", "bool"), Dynamic(true));
    EXPECT_EQ(bridge.getVar("s1", "bool"), Dynamic(false));
    EXPECT_EQ(bridge.getVar("t", "bool"), Dynamic(true));
    // An undefined global stays null even when a bool is asked for, so it can be told apart from
    // false.
    EXPECT_TRUE(bridge.getVar("undefinedGlobal", "bool").isNull());
    EXPECT_EQ(bridge.getVar("one", "int"), Dynamic(1.0)) << "numbers pass unchanged";
    EXPECT_TRUE(bridge.getVar("f", "").isNull());

    Dynamic list = var("list");
    ASSERT_TRUE(list.isArray());
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(1), Dynamic(20.0));
    EXPECT_EQ(var("rec").get("x"), Dynamic(1.0));
    // An empty table could be either a list or a record, and is taken as a list.
    EXPECT_TRUE(var("empty").isArray());
    EXPECT_TRUE(var("sparse").isRecord()) << "a far key must not make a huge list";
    EXPECT_TRUE(var("cyc").isArray()) << "a table holding itself is cut off, not followed forever";

    bridge.setVar("flag", true);
    // A null from the game arrives in the script as 0 and not as nil.
    bridge.setVar("none", Dynamic());
    EXPECT_EQ(lua("assert(flag == 1 and none == 0)"), "");

    // Values the game hands over: a list becomes a table from key 1.
    Dynamic args = Dynamic::array();
    args.push("a");
    args.push(2);
    ASSERT_EQ(lua("function take(v) got1 = v[1]; got2 = v[2] end"), "");
    // take returns nothing, and the call then gives 0.
    EXPECT_EQ(ModchartState::callLua("take", {args}), Dynamic(0));
    EXPECT_EQ(lua("assert(got1 == 'a' and got2 == 2)"), "");
    // A name that is not a function passes silently and leaves the stack as it was.
    const int top = lua_gettop(ModchartState::lua);
    bridge.executeState("notAHook", {Dynamic(1)});
    EXPECT_EQ(lua_gettop(ModchartState::lua), top);
    EXPECT_FALSE(traces.contains("LUA ERROR"));
}

TEST_F(ModchartTest, GameFunctionsTakeArgumentsByDeclaredKind)
{
    startWith("x = 1");
    // Missing arguments are 0; a sixth one is refused as a Lua error.
    EXPECT_EQ(lua("setHudPosition(7.9)"), "");
    // 7.9 becomes 7: positions are declared as whole numbers and lose their fraction.
    EXPECT_DOUBLE_EQ(play()->camHUD->x, 7);
    EXPECT_DOUBLE_EQ(play()->camHUD->y, 0);
    EXPECT_EQ(lua("setCamPosition(10.9, -3.7, 1, 2, 3)"), "");
    EXPECT_DOUBLE_EQ(FlxG::camera->x, 10);
    // The cut is towards zero, so -3.7 gives -3 where rounding down would give -4. The three
    // arguments beyond x and y are accepted and ignored.
    EXPECT_DOUBLE_EQ(FlxG::camera->y, -3);
    EXPECT_NE(lua("setCamPosition(1, 2, 3, 4, 5, 6)").find("too many arguments"), std::string::npos);
    EXPECT_EQ(lua("setHudZoom(0.75)"), "");
    // A zoom is declared as a fraction and keeps its decimals.
    EXPECT_DOUBLE_EQ(play()->camHUD->zoom, 0.75);
    EXPECT_EQ(lua("setHealth(1.25); assert(getProperty('health') == 1.25)"), "");
    // An object such as the boyfriend is not handed to the script; asking for it gives nil, the
    // same as for an unknown name.
    EXPECT_EQ(lua("assert(getProperty('boyfriend') == nil and getProperty('nothing') == nil)"), "");
    EXPECT_EQ(lua("assert(getProperty('curSong') == 'Play Fixture')"), "");
    EXPECT_EQ(lua("local c = getProperty('controls'); assert(c.LEFT == false and c.ACCEPT == false)"), "");
    // getWindowWidth reports the new size, while the two width globals still agree with each
    // other.
    EXPECT_EQ(lua("resizeWindow(800, 600); assert(getWindowWidth() == 800 and windowWidth == screenWidth)"), "");
}

// ---- Actors and notes ----

TEST_F(ModchartTest, ActorFunctionsResolveIdsAndWriteMembers)
{
    startWith("x = 1");
    // Positions and angles are whole numbers here, alpha is not: 100.9 becomes 100, 22.5 becomes
    // 22 and 0.5 stays.
    EXPECT_EQ(lua("setActorX(100.9, 'dad'); setActorAlpha(0.5, 'boyfriend'); setActorAngle(22.5, 'girlfriend')"), "");
    EXPECT_DOUBLE_EQ(PlayState::dad->x, 100);
    EXPECT_DOUBLE_EQ(PlayState::boyfriend->alpha, 0.5);
    EXPECT_DOUBLE_EQ(PlayState::gf->angle, 22);
    // A number names a receptor; text that starts with digits does too.
    EXPECT_EQ(lua("setActorX(300, 4); setActorY(-20, '5abc')"), "");
    EXPECT_DOUBLE_EQ(receptor(4)->x, 300);
    EXPECT_DOUBLE_EQ(receptor(5)->y, -20);
    // An index past the eight receptors is an unknown actor and reads as nil, with no error.
    EXPECT_EQ(lua("assert(getActorX(4) == 300 and getActorX('9') == nil)"), "");
    // Flags follow the same rule as elsewhere: 0.5 is cut to 0 and does not flip.
    EXPECT_EQ(lua("setActorFlipX(0.5, 'dad')"), "");
    EXPECT_FALSE(PlayState::dad->flipX);
    EXPECT_EQ(lua("setActorFlipX(1, 'dad')"), "");
    EXPECT_TRUE(PlayState::dad->flipX);
    EXPECT_EQ(lua("setActorVelocityX(40, 'dad'); setActorDragY(3, 'dad')"), "");
    EXPECT_DOUBLE_EQ(PlayState::dad->velocity.x, 40);
    EXPECT_DOUBLE_EQ(PlayState::dad->drag.y, 3);
    EXPECT_EQ(lua("assert(getActorAlpha('camHUD') == 1)"), "") << "display members by name, cameras too";

    // Sizes: from the hitbox, proportions kept for one factor, nothing for 0.
    FlxSprite* r = receptor(0);
    // Read before the calls, because they change the very values that the results are computed
    // from.
    const double w = r->width, h = r->height, sx = r->scale.x;
    EXPECT_EQ(lua("setActorScale(0, 0)"), "");
    EXPECT_DOUBLE_EQ(r->scale.x, sx);
    EXPECT_EQ(lua("setActorScaleXY(2, 0.5, 0)"), "");
    // The new size is the hitbox times the factor, cut to whole pixels, and the scale follows from
    // the frame size. A hitbox 55 high at 0.5 would become 27 pixels and not 27.5.
    EXPECT_NEAR(r->scale.x * r->frameWidth, std::trunc(w * 2), 1e-9);
    EXPECT_NEAR(r->scale.y * r->frameHeight, std::trunc(h * 0.5), 1e-9);

    // Unknown actors and members do nothing; animations need an actor that has them.
    EXPECT_EQ(lua("setActorX(5, 'nobody'); setActorAccelerationX(5, 'camHUD'); assert(getActorX('nobody') == nil)"), "");
    EXPECT_EQ(lua("playActorAnimation('dad', 'singUP')"), "");
    // The dad above is a character and plays its animation; receptor 0 is a plain sprite, so this
    // is refused as a Lua error.
    EXPECT_NE(lua("playActorAnimation(0, 'confirm')").find("cannot play animations"), std::string::npos);
    EXPECT_NE(ModchartState::lua, nullptr) << "an error caught by the script keeps it running";
}

TEST_F(ModchartTest, NoteFunctionsReadAndPinRenderedNotes)
{
    startWith("x = 1");
    // Early in the song, so that some notes are on the screen but fewer than the 13 that would
    // make id 12 below a real one.
    runTo(200);
    ASSERT_GT(play()->notes->length(), 0);
    Note* n = play()->notes->members[0];
    EXPECT_EQ(lua("assert(anyNotes() and getRenderedNotes() == " + std::to_string(play()->notes->length()) + ")"), "");
    // The id 0.9 in the last call is cut to 0, so it asks about the same note as the others.
    ASSERT_EQ(lua("t0 = getRenderedNoteStrumtime(0); lane = getRenderedNoteType(0); mine = getRenderedNoteHit(0);"
                  "calc = getRenderedNoteCalcX(0.9)"),
              "");
    EXPECT_DOUBLE_EQ(num("t0"), n->strumTime);
    EXPECT_EQ(num("lane"), n->noteData);
    EXPECT_EQ(var("mine"), Dynamic(n->mustPress));
    // The lane of a player's note indexes playerStrums. For an opponent's note it indexes the full
    // list directly, since the opponent's four receptors come first there.
    FlxSprite* strum = n->mustPress ? PlayState::playerStrums->members[size_t(n->noteData)]
                                    : PlayState::strumLineNotes->members[size_t(n->noteData)];
    EXPECT_DOUBLE_EQ(num("calc"), strum->x);

    ASSERT_EQ(lua("setRenderedNotePos(100, 200, 0)"), "");
    EXPECT_TRUE(n->modifiedByLua);
    // Twelve frames of song in which an unpinned note would have scrolled on.
    stepSeconds(0.1);
    EXPECT_DOUBLE_EQ(n->x, 100);
    EXPECT_DOUBLE_EQ(n->y, 200) << "the play state no longer places it";
    EXPECT_EQ(lua("setRenderedNoteScale(50, 50, 0); setRenderedNoteAlpha(0.5, 0)"), "");
    EXPECT_DOUBLE_EQ(n->alpha, 0.5);

    EXPECT_EQ(lua("setRenderedNotePos(1, 2, 12)"),
              "error! you cannot set a rendered notes position when it doesnt exist! ID: 12");
    EXPECT_NE(lua("getRenderedNoteX(-1)").find("no rendered note"), std::string::npos);
}

// ---- Tweens and script sprites ----

TEST_F(ModchartTest, TweensMoveTargetsAndCallBackByName)
{
    startWith("done = {}; function finished(what) done[#done + 1] = what end");
    // Three of these seven end with a call to finished. The tween for 'nobody' has no target and
    // does not call back, and the name neverDefined belongs to no function and must pass without
    // an error.
    ASSERT_EQ(lua("tweenPos('dad', 100.7, 50.2, 2); tweenAngle(4, 45.9, 0.5, 'finished');"
                  "tweenPosXAngle('boyfriend', 10, 45.9, 0.5); tweenCameraZoomIn(1.2, 0.5, 'finished');"
                  "tweenHudPosOut(3, 4, 0.5, 'finished'); tweenFadeIn('nobody', 1, 0.5, 'finished');"
                  "tweenFadeOut('girlfriend', 0, 0.5, 'neverDefined')"),
              "");
    // Turns off the play state's own camera zooming, which would work against the tween.
    play()->camZooming = false;
    stepSeconds(0.25);
    // Half of the time has passed, and a cubic start has then covered 0.5^3, an eighth of the way.
    EXPECT_LT(FlxG::camera->zoom, 1.2 - 0.1) << "cubeIn starts slowly";
    stepSeconds(2);
    EXPECT_DOUBLE_EQ(PlayState::dad->x, 100);
    EXPECT_DOUBLE_EQ(PlayState::dad->y, 50);
    EXPECT_DOUBLE_EQ(receptor(4)->angle, 45);
    // Here the angle keeps its fraction, while tweenAngle above cuts 45.9 to 45.
    EXPECT_DOUBLE_EQ(PlayState::boyfriend->angle, 45.9);
    EXPECT_DOUBLE_EQ(PlayState::gf->alpha, 0);
    // The hook receives the actor's id as text. If '4' came as a number, the sort itself would
    // fail, as Lua does not compare numbers with strings.
    EXPECT_EQ(lua("table.sort(done); assert(#done == 3 and done[1] == '4' and done[2] == 'camera' and done[3] == 'camera')"), "");
    EXPECT_FALSE(traces.contains("LUA ERROR"));
    EXPECT_NE(ModchartState::lua, nullptr);

    // The script's tweens end with it: nothing moves on and nothing is called.
    ASSERT_EQ(lua("tweenPos('dad', 1, 1, 0.1, 'finished')"), "");
    stepSeconds(0.05);
    // Half-way through a move from 100 to 1, so that both a tween running on and one jumping to
    // its end would show.
    const double stoppedAt = PlayState::dad->x;
    bridge.die();
    stepSeconds(0.3);
    EXPECT_DOUBLE_EQ(PlayState::dad->x, stoppedAt);
    EXPECT_GT(PlayState::dad->x, 1);
    EXPECT_EQ(ModchartState::lua, nullptr);
}

TEST_F(ModchartTest, ScriptSpritesFitTheScreenAndStayRegistered)
{
    struct Case
    {
        int w, h, expectW, expectH;
    };
    // An image is shrunk to fit 1280 x 720 with its proportions kept, and not enlarged. For 1000 x
    // 2000 the height decides: 720 / 2000 = 0.36, so the width becomes 360.
    const Case cases[] = {{2560, 1440, 1280, 720}, {640, 360, 640, 360}, {1000, 2000, 360, 720}};
    std::filesystem::create_directories(cwd.path() / "assets/data/play-fixture");
    for (const Case& c : cases)
        ASSERT_TRUE(BitmapData(c.w, c.h, true, 0xFF336699)
                        .savePNG((cwd.path() / "assets/data/play-fixture" /
                                  ("img" + std::to_string(c.w) + ".png")).string()));
    startWith("x = 1");
    for (const Case& c : cases) {
        const std::string id = "s" + std::to_string(c.w);
        // makeSprite returns the id it registered, which the script-side assert compares.
        ASSERT_EQ(lua("assert(makeSprite('img" + std::to_string(c.w) + "', '" + id + "', false) == '" + id + "')"), "");
        FlxBasic* actor = ModchartState::getActorByName(id);
        auto* sprite = dynamic_cast<FlxSprite*>(actor);
        ASSERT_NE(sprite, nullptr) << id;
        EXPECT_EQ(sprite->frameWidth, c.expectW) << id;
        EXPECT_EQ(sprite->frameHeight, c.expectH) << id;
        EXPECT_TRUE(play()->contains(sprite));
    }

    // Behind: above what was there, below the three characters.
    ASSERT_EQ(lua("makeSprite('img640', 'back', true)"), "");
    FlxBasic* back = ModchartState::getActorByName("back");
    const auto& m = play()->members;
    // The position in the list is the drawing order, so a smaller index lies further behind. A
    // sprite that is missing would give the length of the list.
    auto at = [&](FlxBasic* b) { return std::find(m.begin(), m.end(), b) - m.begin(); };
    EXPECT_LT(at(back), at(PlayState::gf));
    EXPECT_LT(at(PlayState::gf), at(PlayState::boyfriend));
    EXPECT_LT(at(PlayState::boyfriend), at(PlayState::dad));
    EXPECT_GT(at(back), at(ModchartState::getActorByName("s640")));

    // Off the stage but still named; unknown ids and unreadable images.
    EXPECT_EQ(lua("assert(destroySprite('back') == true and destroySprite('back') == true)"), "");
    EXPECT_FALSE(play()->contains(back));
    EXPECT_EQ(ModchartState::getActorByName("back"), back);
    EXPECT_EQ(lua("assert(destroySprite('never') == false)"), "");
    EXPECT_NE(lua("makeSprite('missing', 'm', false)").find("cannot read the image"), std::string::npos);
    EXPECT_EQ(ModchartState::getActorByName("m"), nullptr);
    // "dad" is always the opponent.
    ASSERT_EQ(lua("makeSprite('img640', 'dad', false)"), "");
    // The script's sprite of that name does not hide the character: built-in names are looked up
    // first.
    EXPECT_EQ(ModchartState::getActorByName("dad"), PlayState::dad);
}

TEST_F(ModchartTest, CharacterSwapsKeepThePlaceAndFollowTheNames)
{
    startWith("x = 1");
    // Set to values that a fresh character would hardly have by itself, so that finding them on
    // the new one shows they were carried over.
    PlayState::dad->setPosition(120, 80);
    Character* oldDad = PlayState::dad;
    ASSERT_EQ(lua("changeDadCharacter('bf'); changeBoyfriendCharacter('dad')"), "");
    EXPECT_NE(PlayState::dad, oldDad);
    EXPECT_DOUBLE_EQ(PlayState::dad->x, 120);
    EXPECT_DOUBLE_EQ(PlayState::dad->y, 80);
    // The old pointer serves as an address to search for and is not followed.
    EXPECT_FALSE(play()->contains(oldDad));
    EXPECT_EQ(ModchartState::getActorByName("dad"), PlayState::dad);
    // A replacement is added at the end of the list. The boyfriend was changed last, so he is in
    // front.
    EXPECT_EQ(play()->members.back(), static_cast<FlxBasic*>(PlayState::boyfriend));
    stepSeconds(0.5);
    EXPECT_NE(ModchartState::lua, nullptr);
}

// ---- What a script makes through the game: costs, caps and its files ----

// Scripts that use the game functions and conversions heavily: a fixture image folder, and a
// song played with one script until it stops or the song ends.
struct ScriptLimitsTest : ModchartTest
{
    // The base class sets up first. What is changed here lasts for one test, since its TearDown
    // puts the limits back.
    void SetUp() override
    {
        ModchartTest::SetUp();
#if defined(__SANITIZE_ADDRESS__)
        // Sanitized code runs several times slower than the wall-clock backstop assumes; the
        // budget's units are what these tests hold scripts to.
        ScriptSandbox::limits.frameSeconds *= 10;
#endif
    }

    std::filesystem::path songFolder() const { return cwd.path() / "assets/data/play-fixture"; }

    // Writing a name again replaces the file. The ASSERT returns from this helper only, so a test
    // goes on after a failed save, with the failure recorded.
    void image(const std::string& name, int w, int h)
    {
        std::filesystem::create_directories(songFolder());
        ASSERT_TRUE(BitmapData(w, h, true, 0xFF336699).savePNG((songFolder() / (name + ".png")).string()));
    }

    struct Outcome
    {
        std::string alert;  // empty when none was shown
        int songFrames = 0;
        bool songEnded = false;
        double seconds = 0;
    };

    // Plays the song with the script until the play state leaves (or `frames` frames of the song).
    Outcome playSong(const std::string& script, int frames = 120)
    {
        // Clears what an earlier play left, so the outcome and mainMenus describe this script
        // alone. The state is left running for the test to look at; reset() ends it.
        traces.lines.clear();
        mainMenus = 0;
        const auto began = std::chrono::steady_clock::now();
        startWith(script);
        Outcome o;
        // Two bounds: the asked number of song frames, and 4000 frames in all, about 33 seconds,
        // which also holds if the song never starts.
        for (int i = 0; i < 4000 && play() && o.songFrames <= frames; ++i) {
            driver->step(1);
            if (play() && play()->songStarted) ++o.songFrames;
        }
        // The play state also goes away when a script is stopped, but then by way of the main
        // menu. The count tells the two apart.
        o.songEnded = !play() && mainMenus == 0;
        o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        for (const std::string& line : traces.lines)
            if (line.starts_with("Velloc Engine Modcharts: ")) o.alert = line;
        return o;
    }

    // To be called after the last look at the script or its actors, since nothing of them is left
    // afterwards.
    void reset()
    {
        driver.reset();
        bridge.die();
        bindSave();
    }
};

// Each hostile script goes around the interpreter through the game's side; each must be stopped
// within a second of song time instead of hanging the frame or growing without bound.
TEST_F(ScriptLimitsTest, WorkDoneThroughTheGameIsPaidForByTheScript)
{
    struct Case
    {
        const char* what;
        const char* script;
    };
    // What is cheap in Lua is dear on the game's side here. In the first case the table holds one
    // 8 MB string 60 times, so Lua keeps 8 MB, but copying it out would take 480 MB a frame. In
    // the sparse case, 1000 tables with the one key 65536 would need 65 million slots if they
    // became full lists.
    const Case cases[] = {
        {"one 8 MB string held 60 times in a global read back each frame",
         "local big = string.rep('x', 8e6) local t = {} for i = 1, 60 do t[i] = big end\n"
         "function update() cameraAngle = t end"},
        {"the same string as five globals read back each frame",
         "local big = string.rep('x', 8e6)\n"
         "function update() cameraAngle = big camHudAngle = big showOnlyStrums = big strumLine1Visible = big end"},
        {"sparse lists read back", "local t = {} for i = 1, 1000 do t[i] = {[65536] = 1} end function update() cameraAngle = t end"},
        {"a big table given as an actor id",
         "local id = {} for i = 1, 1e5 do id[i] = i end function update() for i = 1, 100 do setActorX(1, id) end end"},
        {"sparse tables given as actor ids",
         "local id = {} for i = 1, 200 do id[i] = {[60000] = i} end function update() while true do getActorX(id) end end"},
        {"big tables as the names of tweens' functions",
         "local n = {} for i = 1, 1e4 do n[i] = 'name' .. i end\n"
         "function update() while true do tweenPos('dad', 1, 1, 100, n) end end"},
        {"a big string handed to a game function over and over",
         "local s = string.rep('y', 4e6) function update() while true do getActorX(s) end end"},
        {"tweens started without end", "function update() while true do tweenAngle('dad', 1, 1000) end end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = playSong(c.script);
        // The same alert is expected for all of them: conversion and bridge calls must draw on the
        // script's own budget.
        EXPECT_NE(o.alert.find("ran too long"), std::string::npos) << o.alert;
        EXPECT_EQ(mainMenus, 1);
        EXPECT_EQ(ModchartState::lua, nullptr);
        // A bound well above what any of them takes, so that a hang fails here.
        EXPECT_LT(o.seconds, 5.0);
        reset();
    }
    EXPECT_EQ(ScriptSandbox::openStates(), 0);
}

TEST_F(ScriptLimitsTest, TextsTheGameKeepsAreShort)
{
    image("img", 16, 16);
    // One name just over the cap of 256 bytes, and one table that would become a far longer text.
    startWith("long = string.rep('n', 300) big = {} for i = 1, 1e4 do big[i] = i end");
    // The manager is shared with the game, which may have tweens of its own, so the tests compare
    // with this count and not with 0.
    const size_t before = FlxTweenManager::globalManager().size();
    // Tweens that would keep long texts are not started; the script goes on.
    EXPECT_EQ(lua("tweenPos('dad', 1, 1, 10, long); tweenPos(long, 1, 1, 10); tweenPos('dad', 1, 1, 10, big)"), "");
    EXPECT_EQ(FlxTweenManager::globalManager().size(), before);
    EXPECT_TRUE(traces.contains("longer than 256 bytes; the tween is not started"));
    // A sprite with a long id is a Lua error, unlike the tweens above, which are traced and
    // skipped: makeSprite has a result to give back.
    EXPECT_NE(lua("makeSprite('img', long, false)").find("longer than 256 bytes"), std::string::npos);
    EXPECT_NE(lua("makeSprite('img', big, false)").find("longer than 256 bytes"), std::string::npos);
    // A missing actor is traced with its id cut short.
    EXPECT_EQ(lua("setActorX(1, big); setActorY(1, long)"), "");
    // The id alone has 300 characters, so a line that quoted it in full could not stay below this
    // bound.
    for (const std::string& line : traces.lines) EXPECT_LT(line.size(), 300u) << line.substr(0, 80);
    EXPECT_NE(ModchartState::lua, nullptr);
}

TEST_F(ScriptLimitsTest, LiveTweensAreCappedAndEndWithTheScript)
{
    startWith("done = 0 function finished() done = done + 1 end");
    FlxTweenManager& tweens = FlxTweenManager::globalManager();
    const size_t before = tweens.size();
    // 12000 are asked for and 10000 start. The other 2000 are skipped with a trace, and the loop
    // in the script runs on without an error.
    ASSERT_EQ(lua("for i = 1, 12000 do tweenAngle('dad', i, 0.5, 'finished') end"), "");
    EXPECT_EQ(tweens.size(), before + 10000);
    EXPECT_TRUE(traces.contains("The script has 10000 tweens running; no more start until some end"));
    stepSeconds(0.6);
    EXPECT_EQ(num("done"), 10000) << "every started tween ends and calls back";
    // Tween i turns the dad to angle i, and the last one started has the final word: 10000, not
    // 12000.
    EXPECT_DOUBLE_EQ(PlayState::dad->angle, 10000);
    // Room again once they have ended; the rest end with the script.
    ASSERT_EQ(lua("for i = 1, 50 do tweenPos('dad', i, i, 60) end"), "");
    // Exactly 50 more than before: the 10000 ended tweens have left the manager and the script's
    // count alike.
    EXPECT_EQ(tweens.size(), before + 50);
    bridge.die();
    EXPECT_EQ(tweens.size(), before);
}

// Started over 144 frames, all timed to end at the same song time: only the capped number runs,
// and their common end costs one frame, not a stall.
TEST_F(ScriptLimitsTest, TweensTimedToEndTogetherDoNotStallTheSong)
{
    // The length shrinks as the song goes on, so each tween ends at 1250 ms: one started at 200 ms
    // runs for 1.05 s, one at 1000 ms for 0.25 s. With 5000 asked for in a frame, the cap is
    // reached in the second one.
    const Outcome o = playSong("function update() if songPos < 1200 then for i = 1, 5000 do tweenPos('dad', i, 1, 1.25 - songPos / 1000) end end end\n"
                           "function beatHit() tweenAngle('boyfriend', 1, 0.1) end",
                           200);
    EXPECT_EQ(o.alert, "");
    // 200 frames are about 1.67 s, well past the common end, so the frame in which they all finish
    // is part of the timed run.
    EXPECT_GE(o.songFrames, 200);
    ASSERT_NE(ModchartState::lua, nullptr);
    // The 64 leave room for tweens that the game itself has running.
    EXPECT_LE(FlxTweenManager::globalManager().size(), 10000u + 64u);
    EXPECT_LT(o.seconds, 20.0);
}

TEST_F(ScriptLimitsTest, ScriptSpritesAreCappedAndShareTheirDecodedImage)
{
    image("small", 8, 8);
    startWith("x = 1");
    // One short of the cap of 1000, with every second sprite placed behind, so both ways of adding
    // count.
    ASSERT_EQ(lua("for i = 1, 999 do makeSprite('small', 's' .. i, i % 2 == 0) end"), "");
    auto* first = dynamic_cast<FlxSprite*>(ModchartState::getActorByName("s1"));
    auto* last = dynamic_cast<FlxSprite*>(ModchartState::getActorByName("s999"));
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->graphic(), last->graphic()) << "one file is decoded once";
    // A changed file is not read again while the script runs.
    image("small", 4, 4);
    ASSERT_EQ(lua("makeSprite('small', 's1000', false)"), "");
    // Still 8 wide although the file now holds a 4 x 4 image: the picture decoded first is used
    // again. This sprite also fills the last place.
    EXPECT_EQ(dynamic_cast<FlxSprite*>(ModchartState::getActorByName("s1000"))->frameWidth, 8);
    // Replacing an id or taking a sprite off the stage frees no room: the sprite still lives.
    EXPECT_EQ(lua("destroySprite('s5')"), "");
    // Reusing the id s1 would need a new sprite, and the one it replaces goes on counting.
    EXPECT_NE(lua("makeSprite('small', 's1', false)").find("no more can be made"), std::string::npos);
    EXPECT_NE(ModchartState::lua, nullptr);
}

// Image names that lead out of the song's folder, files that are not images or are too large:
// each is refused quickly with a message naming only the script's own name, and nothing is made.
TEST_F(ScriptLimitsTest, ScriptImagesAreRegularFilesInsideTheSongFolder)
{
    namespace fs = std::filesystem;
    image("img", 32, 32);
    // A proper image of a permitted size, so when a name or link leads to it, its place is the one
    // ground for refusing it.
    ASSERT_TRUE(BitmapData(32, 32, true, 0xFFFF0000).savePNG((cwd.path() / "assets/data/outside.png").string()));
    // One pixel more than the 4096 allowed in width.
    ASSERT_TRUE(BitmapData(4097, 1, true, 0xFFFF0000).savePNG((songFolder() / "wide.png").string()));
    // A header claiming 16384 x 16384: refused by its size alone, before anything is decoded.
    {
        std::ofstream png(songFolder() / "huge.png", std::ios::binary);
        const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                        0, 0, 0x40, 0, 0, 0, 0x40, 0, 8, 6, 0, 0, 0};
        png.write(reinterpret_cast<const char*>(header), sizeof header);
    }
    std::ofstream(songFolder() / "text.png") << "not an image";
    fs::create_symlink(cwd.path() / "assets/data/outside.png", songFolder() / "linkOut.png");
    fs::create_symlink("img.png", songFolder() / "linkIn.png");
    fs::create_symlink("/dev", songFolder() / "dev");
    fs::create_directories(songFolder() / "folder.png");
    // A pipe that nobody writes to would block whoever opens it for reading, so the kind of file
    // has to be checked before it is opened.
    ASSERT_EQ(mkfifo((songFolder() / "pipe.png").c_str(), 0600), 0);
    startWith("x = 1");

    struct Case
    {
        const char* what;
        std::string call;
        const char* error;
    };
    // Names the image that exists in the song's own folder, so the refusal must come from the path
    // being absolute and not from a missing file.
    const std::string absolute = (songFolder() / "img").string();
    const Case cases[] = {
        {"a name leading up", "makeSprite('../outside', 'a', false)", "leads out of its folder"},
        {"a name leading up from within", "makeSprite('sub/../../outside', 'a', false)", "leads out of its folder"},
        {"an absolute name", "makeSprite('" + absolute + "', 'a', false)", "absolute is refused"},
        {"a NUL cutting off the suffix", "makeSprite('img.png\\0', 'a', false)", "control character"},
        {"a new line", "makeSprite('img\\n', 'a', false)", "control character"},
        {"a link leading out", "makeSprite('linkOut', 'a', false)", "leads out of its folder"},
        {"a device through a folder link", "makeSprite('dev/zero', 'a', false)", "leads out of its folder"},
        {"a pipe", "makeSprite('pipe', 'a', false)", "not a regular file"},
        {"a folder", "makeSprite('folder', 'a', false)", "not a regular file"},
        {"a missing file", "makeSprite('missing', 'a', false)", "cannot read the image"},
        {"a file that is no PNG", "makeSprite('text', 'a', false)", "not a PNG file"},
        {"a huge PNG", "makeSprite('huge', 'a', false)", "16384 x 16384 is larger than images may be (4096 x 2304)"},
        {"a PNG wider than the cap", "makeSprite('wide', 'a', false)", "4097 x 1 is larger"},
        {"an empty name", "makeSprite('', 'a', false)", "empty or too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = lua(c.call);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // A script could read the message through pcall, so it must not tell where the game is
        // installed.
        EXPECT_EQ(error.find(cwd.path().string()), std::string::npos) << "no absolute path: " << error;
        // The id is the same in all cases, so one sprite made by mistake would also show in those
        // after it.
        EXPECT_EQ(ModchartState::getActorByName("a"), nullptr);
    }
    // A link that stays inside is followed.
    EXPECT_EQ(lua("makeSprite('linkIn', 'in', false)"), "");
    EXPECT_NE(ModchartState::getActorByName("in"), nullptr);
    EXPECT_NE(ModchartState::lua, nullptr);
}

TEST_F(ScriptLimitsTest, BackgroundVideoNamesStayInTheVideosFolder)
{
    startWith("x = 1");
    for (const char* name : {"../data/play-fixture/modchart", "/etc/passwd", "intro.webm\\0", "a/../../b", ""}) {
        SCOPED_TRACE(name);
        traces.lines.clear();
        // Unlike makeSprite, a refused video name is no Lua error: the call returns, a trace gives
        // the reason and the song goes on without a video.
        EXPECT_EQ(lua(std::string("initBackgroundVideo('") + name + "')"), "");
        EXPECT_TRUE(traces.contains("No background video: "));
        EXPECT_FALSE(traces.contains("playing "));
        EXPECT_EQ(play()->videoSprite, nullptr);
    }
    // Each set-up leaves a sprite behind: a script gets a few.
    traces.lines.clear();
    // The names differ, so the cap is on set-ups and not on distinct files. Calls 9 to 12 are
    // skipped without an error.
    EXPECT_EQ(lua("for i = 1, 12 do initBackgroundVideo('Intro ' .. i) end"), "");
    int setUps = 0;
    for (const std::string& line : traces.lines) setUps += line.starts_with("playing assets/videos/Intro ");
    EXPECT_EQ(setUps, 8);
    EXPECT_TRUE(traces.contains("The script has set up 8 background videos; no more are set up"));
    EXPECT_NE(ModchartState::lua, nullptr);
}

// Heavy but honest modcharts: each plays to the song's end without a stop.
TEST_F(ScriptLimitsTest, HeavyModchartsRunToTheSongsEnd)
{
    image("backdrop", 1024, 576);
    image("small", 64, 64);
    image("bar", 1280, 40);
    std::filesystem::create_directories(cwd.path() / "assets/videos/daWeirdVid");
    // The copies come from the generated content; copy_file throws if one is absent, and the test
    // then fails here and not later in a song.
    std::filesystem::copy_file(std::string(BW_CONTENT_DIR) + "/assets/videos/daWeirdVid/dontDelete.webm",
                               cwd.path() / "assets/videos/daWeirdVid/dontDelete.webm");
    std::filesystem::copy_file(std::string(BW_CONTENT_DIR) + "/assets/videos/sampleLoop.webm",
                               cwd.path() / "assets/videos/Sample Loop.webm");
    struct Case
    {
        const char* what;
        const char* script;
        const char* traced = "";  // a line the song must show
    };
    // Ordinary uses at a high rate. The first case starts 8 * 40 = 320 position tweens a beat, and
    // one in forty of them calls back. The second moves 40 sprites every frame and makes the
    // sprite 'pulse' again on every beat.
    const Case cases[] = {
        {"hundreds of tweens a beat with callbacks",
         "ends = 0 function landed(id) ends = ends + 1 end\n"
         "function beatHit(beat)\n"
         "  for i = 0, 7 do for k = 1, 40 do tweenPosOut(i, defaultStrum0X + k, defaultStrum0Y + (beat % 2) * 10, 0.4, k == 1 and 'landed' or nil) end end\n"
         "  tweenCameraZoomIn(1.05, 0.2, 'landed') tweenHudAngle(beat % 4, 0.3)\n"
         "end"},
        {"dozens of sprites moved every frame",
         "function start(song)\n"
         "  makeSprite('backdrop', 'bg', true)\n"
         "  for i = 1, 40 do makeSprite(i % 2 == 0 and 'small' or 'bar', 'spr' .. i, false) end\n"
         "end\n"
         "function update(elapsed)\n"
         "  for i = 1, 40 do setActorX(100 + math.sin(songPos / 300 + i) * 80, 'spr' .. i) setActorAlpha(0.5, 'spr' .. i) end\n"
         "end\n"
         "function beatHit(beat) makeSprite('small', 'pulse', false) tweenFadeOut('pulse', 0, 0.3) end"},
        {"a background video with sprites and reads of the notes",
         "function start(song) initBackgroundVideo('Sample Loop') makeSprite('bar', 'bar', false) end\n"
         "function update(elapsed)\n"
         "  for i = 0, getRenderedNotes() - 1 do local x = getRenderedNoteX(i) + getRenderedNoteStrumtime(i) * 0 end\n"
         "  setVideoSpritePos(-470, -30)\n"
         "end\n"
         "function beatHit(beat) if beat == 4 then pauseVideo() elseif beat == 5 then resumeVideo() end end",
         "playing assets/videos/Sample Loop.webm"},
        {"globals and texts the game reads and writes",
         "log = {} function update(elapsed) cameraAngle = math.sin(songPos / 500) camHudAngle = '0.5'\n"
         "  showOnlyStrums = false log[#log % 200 + 1] = string.rep('l', 500) end\n"
         "function stepHit(step) local c = getProperty('controls') followXOffset = step % 3 end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 100000 lies beyond the loop's own bound of 4000 frames, so the play runs until the song
        // ends.
        const Outcome o = playSong(c.script, 100000);
        EXPECT_EQ(o.alert, "");
        EXPECT_TRUE(o.songEnded) << "after " << o.songFrames << " frames";
        EXPECT_EQ(mainMenus, 0);
        // Allows half a second, 60 frames, less than the song's length.
        EXPECT_GT(o.songFrames, int(songSeconds * 120) - 60);
        // playSong() clears the traces at its start and not at its end, so the song's lines can
        // still be read here.
        EXPECT_TRUE(traces.contains(c.traced)) << c.traced;
        reset();
    }
}

}  // namespace
