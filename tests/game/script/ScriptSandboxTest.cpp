/*
 * Runs small Lua snippets through the sandbox and checks what comes back: result text, error text,
 * stop reason or bytes held. Tests of limits send code through run(), which enters by
 * ScriptSandbox::call; the pattern test uses outcome(), which works on a plain Lua state as well.
 * Limits are static and shared by the states a test opens, so a test changes them before the calls
 * they should govern. A HeadlessDriver supplies update steps, and driver.step(1) is what gives an
 * open state a new step's budget. A stopped state stays stopped, so most scenarios open one of
 * their own.
 */
#include <gtest/gtest.h>

#include <luajit-2.1/lua.hpp>

#include <chrono>
#include <regex>
#include <string>

#include "script/ScriptSandbox.h"
#include "core/FlxState.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"

// The sandbox on its own: its pattern functions against the built-in ones, and its limits.
namespace {

// Runs `code` as a call from the game; the error text, or empty on success.
std::string run(lua_State* l, const std::string& code)
{
    // Loading happens inside the protected call too, so a syntax error and a runtime error reach
    // run() the same way. The leading '=' in the chunk name makes Lua print "test" as it stands in
    // messages.
    auto body = [](lua_State* s) {
        const auto* text = static_cast<const std::string*>(lua_touserdata(s, 1));
        if (luaL_loadbuffer(s, text->data(), text->size(), "=test") != 0) return lua_error(s);
        lua_call(s, 0, 0);
        return 0;
    };
    // The const_cast only gets the pointer through the call; body reads the string as const. The
    // string is the caller's and must live until call() returns.
    if (ScriptSandbox::call(l, body, const_cast<std::string*>(&code)) == 0) return "";
    // A failed call leaves its error value on the stack. The text is copied before the pop, since
    // Lua keeps the pointer valid only while the value is there. A value that is no string or
    // number, such as a table, becomes "error".
    std::string error = lua_isstring(l, -1) ? lua_tostring(l, -1) : "error";
    lua_pop(l, 1);
    return error;
}

// What an expression gives, as text: "ok" or "error", then every value.
std::string outcome(lua_State* l, const std::string& expression)
{
    // The first field is pcall's own flag as text. For string.find('hello world', 'o w') the
    // result is "true|5|7"; a raised error gives "false|" and its message, so messages are
    // compared as well.
    const std::string code = "local r = {pcall(function() return " + expression + " end)}\n"
                             "for i = 1, #r do r[i] = tostring(r[i]) end\n"
                             "result = table.concat(r, '|')";
    // Goes to Lua directly and not through ScriptSandbox::call, so the same code can drive the
    // reference state, which has no sandbox around it.
    if (luaL_dostring(l, code.c_str()) != 0) return std::string("chunk failed: ") + lua_tostring(l, -1);
    lua_getglobal(l, "result");
    std::string text = lua_tostring(l, -1);
    lua_pop(l, 1);
    // The built-in functions are named '?' in argument errors; the difference does not matter.
    return std::regex_replace(text, std::regex("to '[^']*'"), "to <f>");
}

struct ScriptSandboxTest : ::testing::Test
{
    TraceCapture traces;
    // The limits outlive a test. Restoring the defaults here also covers a test that an ASSERT
    // ended early, so a tiny clock or cap can't leak into the next one.
    void TearDown() override { ScriptSandbox::limits = {}; }
};

TEST_F(ScriptSandboxTest, PatternFunctionsBehaveAsTheBuiltInOnes)
{
    // Each entry must be a single Lua expression, because outcome() puts it after "return". Extra
    // return values count: gsub's replacement total is compared along with its string. Backslashes
    // are doubled so that Lua, not C++, reads the escape.
    const char* expressions[] = {
        "string.find('hello world', 'o w')", "string.find('hello world', 'o', 6)", "string.find('hello', 'l+')",
        "string.find('hello', '^h(.)')", "string.find('hello', '^e')", "string.find('a+b', '+', 1, true)",
        "string.find('a.b', '.', 2, true)", "string.find('abc', '', 10)", "string.find('abc', 'b', -1)",
        "string.find('abc', 'b', -10)", "string.find('abc', 'b', 1e10)", "string.find('abc', 'c', 2.9)",
        "string.find('aa', 'a)')", "string.find('a\\0b', '%z')", "string.find('xab\\0c', 'a.\\0')",
        "string.find('ab\\0c', 'b\\0', 1, true)", "string.find('THE (quick) fox', '%((%a+)%)')",
        "string.find('THE (quick) fox', '%f[%a]%a+', 5)", "string.find('', '')", "string.find('abc', '', -1)",
        "string.find(123, 2)", "('x'):find('x')",
        "string.match('key = value', '(%w+)%s*=%s*(%w+)')", "string.match('[[x]]', '%b[]')",
        "string.match('  x', '()x()')", "string.match('aaab', 'a-b')", "string.match('aaa', 'a-b')",
        "string.match('aaa', '^a*$')", "string.match('-', '[a-]')", "string.match(']', '[]]')",
        "string.match('^', '[^^]')", "string.match('b', '[^a]')", "string.match('x', '[%a-z]')",
        "string.match('2024-01-05', '(%d+)-(%d+)-(%d+)')", "string.match('hello', '(h)(e)(l)(l)(o)')",
        "string.match('abcabc', '(a(b)c)%1')", "string.match('x y  z', '%s+(%S+)$')",
        "string.match('A1_b', '[%u%d_]+')", "#string.match(('a'):rep(199), ('a?'):rep(199))",
        "string.match(('a'):rep(200), ('a?'):rep(200))", "#string.match('a', '%')",
        "string.match('a\\nb\\tc', '%c(%a)%c')", "string.match('f(a(b)c)d', '%b()')", "string.match('abc', '', 10)",
        "string.gsub('hello world', 'o', '0', 1)", "string.gsub('abc', '', '-')", "string.gsub('abc', 'b*', '-')",
        "string.gsub('abc', '^', '-')", "string.gsub('abc', '$', '-')", "string.gsub('abc', '%w', {a = 1, b = false})",
        "string.gsub('abc', '(%w)', function(c) if c == 'b' then return nil end return c:upper() end)",
        "string.gsub('hello', 'l+', function(s) return #s end)", "string.gsub('abc', '%w', '%%')",
        "string.gsub('abc', '(a)(b)(c)', '%3%2%1%0')", "string.gsub('abc', 'b', '%x')", "string.gsub('abc', '%w', '%')",
        "string.gsub('abc', '()', '%1')", "string.gsub('abc', '.', 'x', -3)", "string.gsub('abc', '.', 'x', 1.9)",
        "string.gsub('abc', '.', 'x', 2^40)", "string.gsub('abc', '.', {a = 1.5})", "string.gsub(123, 2, 4)",
        "string.gsub('abc', '%f[%w]', '|')", "string.gsub('one two', '(%w+)', '<%1>')",
        "(function() local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do t[#t + 1] = k .. v end return table.concat(t, ',') end)()",
        "(function() local t = {} for k in string.gmatch('^a^a', '^a') do t[#t + 1] = k end return #t end)()",
        "(function() local t = {} for k in string.gmatch('abc', 'x*') do t[#t + 1] = '[' .. k .. ']' end return table.concat(t) end)()",
        "(function() local it = string.gmatch('a1b2', '%a(%d)') return it(), it(), it() end)()",
        // Errors.
        "string.find('a', '%')", "string.find('a', '[a')", "string.find('a', '(a')", "string.find('aa', '%b')",
        "string.find('aa', '%ba')", "string.find('a', '%f')", "string.find('a', '%fa')", "string.find('a', '%1')",
        "string.find('a', '(a)%2')", "string.match('aa', 'a)')", "string.gsub('abc', 'b', {b = {}})",
        "string.gsub('abc', 'b', true)", "string.gsub('abc', '(b)', '%2')", "string.find(('a'):rep(40), ('(a)'):rep(33))",
        "string.find()", "string.find({}, 'a')", "string.find('a', 'a', 'x')", "string.gmatch('a')",
    };
    // The reference: an ordinary state with the standard libraries. Expected values are never
    // written down, so the test follows whatever the linked Lua does.
    lua_State* builtIn = luaL_newstate();
    luaL_openlibs(builtIn);
    lua_State* sandboxed = ScriptSandbox::open();
    ASSERT_NE(sandboxed, nullptr);
    // EXPECT and not ASSERT, so one run reports every expression that differs, each labelled with
    // its text.
    for (const char* e : expressions) EXPECT_EQ(outcome(sandboxed, e), outcome(builtIn, e)) << e;
    lua_close(builtIn);
    ScriptSandbox::close(sandboxed);
}

TEST_F(ScriptSandboxTest, BudgetsHoldPerCallAndPerUpdateStep)
{
    HeadlessDriver driver(new FlxState());
    driver.step(1);
    // Sized to fit a step once but not twice: 8e5 passes are allowed, 1.6e6 in the same step are
    // not.
    const std::string loop = "for i = 1, 8e5 do end";  // about 800,000 units

    lua_State* l = ScriptSandbox::open();
    EXPECT_EQ(run(l, loop), "");
    EXPECT_NE(run(l, loop), "") << "two in one step pass the step's budget";
    EXPECT_EQ(ScriptSandbox::stopped(l), ScriptSandbox::Stop::Time);
    // Stopped for good: even a trivial call fails now.
    EXPECT_EQ(run(l, "x = 1"), "the script ran too long and was stopped");
    ScriptSandbox::close(l);

    // No step() comes before this. The first state had used up the current step, yet the new one
    // can run the whole loop, so a newly opened state starts with its budget unspent.
    l = ScriptSandbox::open();
    EXPECT_EQ(run(l, loop), "");
    driver.step(1);
    EXPECT_EQ(run(l, loop), "") << "a new step, a new budget";
    EXPECT_NE(run(l, "for i = 1, 1.2e6 do end"), "") << "over one call's budget";
    ScriptSandbox::close(l);

    // The wall clock backs the units up.
    ScriptSandbox::limits.frameSeconds = 1e-9;
    l = ScriptSandbox::open();
    driver.step(1);
    // 1e4 passes are a small part of the 8e5 that fit above, so only the clock, set to a
    // nanosecond, can be what stops this.
    EXPECT_EQ(run(l, "for i = 1, 1e4 do end"), "the script ran too long and was stopped");
    ScriptSandbox::close(l);
    ScriptSandbox::limits = {};

    // Bulk work inside library functions counts too.
    l = ScriptSandbox::open();
    driver.step(1);
    // Only 100 passes, but each copies the 1 MiB string, about 100 MiB in all. The copies are
    // garbage as well, so the check for Stop::Time below tells this from a stop for memory.
    EXPECT_NE(run(l, "local s = string.rep('x', 2^20) for i = 1, 100 do local t = s .. i end"), "");
    EXPECT_EQ(ScriptSandbox::stopped(l), ScriptSandbox::Stop::Time);
    ScriptSandbox::close(l);

    // Building a list by appending is ordinary work, not a list's length each time; inserting at
    // the front is.
    l = ScriptSandbox::open();
    driver.step(1);
    EXPECT_EQ(run(l, "local t = {} for i = 1, 2e4 do table.insert(t, i) end while #t > 0 do table.remove(t) end"), "");
    driver.step(1);
    // Each insert at the front shifts what is already there: about 2e4 * 2e4 / 2 = 2e8 moves,
    // against 2e4 cheap appends in the call above.
    EXPECT_NE(run(l, "local t = {} for i = 1, 2e4 do table.insert(t, 1, i) end"), "");
    ScriptSandbox::close(l);
    // Every open() above has its close(). A count other than zero means a state was left behind,
    // here or by an earlier test.
    EXPECT_EQ(ScriptSandbox::openStates(), 0);
}

TEST_F(ScriptSandboxTest, MemoryIsCappedAndAccounted)
{
    ScriptSandbox::limits.memoryLimit = size_t(8) << 20;
    // Time budgets are raised out of reach, so that the allocations and the forced collections
    // can't end the script before the memory cap does.
    ScriptSandbox::limits.callBudget = ScriptSandbox::limits.frameBudget = 1LL << 40;
    lua_State* l = ScriptSandbox::open();
    // What an empty state holds. Later checks are relative to it, so they don't depend on the size
    // of the libraries.
    const size_t base = ScriptSandbox::memoryUsed(l);
    EXPECT_GT(base, 0u);
    EXPECT_LT(base, size_t(1) << 20);
    // The appended number makes the strings differ. Lua keeps equal strings once, so without it
    // three entries would hold 1 MiB and not 3.
    ASSERT_EQ(run(l, "t = {} for i = 1, 3 do t[i] = string.rep('x', 2^20) .. i end"), "");
    EXPECT_GT(ScriptSandbox::memoryUsed(l), base + (size_t(3) << 20));
    ASSERT_EQ(run(l, "t = nil collectgarbage()"), "");
    EXPECT_LT(ScriptSandbox::memoryUsed(l), base + (size_t(1) << 20));

    // The script catches the failed allocation, and fails again at its next instruction.
    EXPECT_EQ(run(l, "local t = {} while true do pcall(function() t[#t + 1] = string.rep('y', 2^20) .. #t end) end"),
              "the script used more than 8 MB of memory and was stopped");
    EXPECT_EQ(ScriptSandbox::stopped(l), ScriptSandbox::Stop::Memory);
    // An allocation may pass the cap by half of it until the next collection decides.
    EXPECT_LE(ScriptSandbox::memoryUsed(l), (size_t(12) << 20) + (size_t(1) << 20));
    ScriptSandbox::close(l);
    EXPECT_EQ(ScriptSandbox::openStates(), 0);
}

TEST_F(ScriptSandboxTest, LiveDataMayFillTheWholeCap)
{
    HeadlessDriver driver(new FlxState());
    lua_State* l = ScriptSandbox::open();
    // Built over many update steps, with twice as much garbage as live data on the way, some of it
    // made inside a library call (the collection runs in the middle of the gsub).
    ASSERT_EQ(run(l, "keep = {}"), "");
    ASSERT_EQ(run(l, "collectgarbage('stop')"), "") << "with the collector stopped by the script, the forced ones still make room";
    // Four characters repeated 2^18 times make 1 MiB, and #keep in the text makes each string a
    // new one. Thus every run adds 1 MiB to keep and drops the junk string and the gsub's pieces.
    const std::string add = "keep[#keep + 1] = string.rep(string.format('k%03d', #keep), 2^18)\n"
                            "local junk = string.rep(string.format('j%03d', #keep), 2^18)\n"
                            "junk = string.gsub(string.rep('ab', 256), 'a', function() return string.rep('g', 1024) end)";
    // 58 MiB stays below the default cap of 64 MB only if the garbage made on the way is really
    // freed. A step before each addition keeps the time budget out of the picture.
    for (int i = 0; i < 58; ++i) {
        driver.step(1);
        ASSERT_EQ(run(l, add), "") << i << " MB kept, " << ScriptSandbox::memoryUsed(l) << " bytes held";
    }
    EXPECT_GT(ScriptSandbox::memoryUsed(l), size_t(58) << 20);
    EXPECT_LE(ScriptSandbox::memoryUsed(l), ScriptSandbox::limits.memoryLimit);

    // A collection while a library call is under way: near the cap, the gsub's replacements
    // leave more garbage beside its growing result than the room left before the next one.
    driver.step(1);
    // Ten entries go first, leaving 48 MiB live. The gsub then replaces 2^11 characters by 512
    // each, which is 2^20; the length and the tail show that the result survived a collection in
    // mid-call.
    ASSERT_EQ(run(l, "for i = 1, 10 do keep[#keep] = nil end\n"
                     "local r = string.gsub(string.rep('a', 2^11), 'a', function(c) return string.rep(c, 1024):sub(1, 512) end)\n"
                     "assert(#r == 2^20 and r:sub(-3) == 'aaa')"),
              "");

    // Live data past the cap still stops the script, however it catches the failures.
    std::string error;
    // From 48 MiB, at 1 MiB a step, the cap is reached after about 16 rounds, so 30 leave room to
    // spare. The loop ends at the first error, which pcall inside the script could not hold back.
    for (int i = 0; i < 30 && error.empty(); ++i) {
        driver.step(1);
        error = run(l, "pcall(function() " + add + " end)");
    }
    EXPECT_EQ(error, "the script used more than 64 MB of memory and was stopped");
    // The cap, half of it again for an allocation awaiting the next collection, and 1 MiB of
    // slack: 64 + 32 + 1 = 97.
    EXPECT_LE(ScriptSandbox::memoryUsed(l), (size_t(97) << 20));
    ScriptSandbox::close(l);
}

TEST_F(ScriptSandboxTest, CollectingGarbageIsPaidForButFitsTheBudget)
{
    HeadlessDriver driver(new FlxState());
    lua_State* l = ScriptSandbox::open();
    {
        // Building this heap is too much for an ordinary call, so it is done under the set-up
        // allowance, which ends with the block.
        ScriptSandbox::SetUp setUp;
        ASSERT_EQ(run(l, "t = {} for i = 1, 2e5 do t[i] = {x = i, name = 'n' .. i} end junk = {} for i = 1, 1e5 do junk[i] = {i} end"), "");
    }
    const size_t held = ScriptSandbox::memoryUsed(l);
    ASSERT_GT(held, size_t(36) << 20);
    // One call per step, on the same state and in this order: the first drops junk, the rest have
    // to walk what t still holds. 'count' is in KiB, so the last one proves that t was not
    // collected.
    for (const char* code : {"junk = nil collectgarbage('collect')", "collectgarbage()", "collectgarbage('step')",
                             "collectgarbage('step', 1e6)", "for i = 1, 100 do collectgarbage('step') end",
                             "assert(collectgarbage('count') > 30000)"}) {
        driver.step(1);
        EXPECT_EQ(run(l, code), "") << code;
    }
    EXPECT_LT(ScriptSandbox::memoryUsed(l), held);
    // Paid for all the same: collecting over and over runs out of budget.
    driver.step(1);
    EXPECT_EQ(run(l, "while true do collectgarbage() end"), "the script ran too long and was stopped");
    ScriptSandbox::close(l);

    l = ScriptSandbox::open();
    // Here the heap is nearly empty and a step has little to do, yet the endless loop must still
    // run out of budget.
    driver.step(1);
    EXPECT_EQ(run(l, "while true do collectgarbage('step') end"), "the script ran too long and was stopped");
    ScriptSandbox::close(l);
}

TEST_F(ScriptSandboxTest, SetUpCallsGetALargerAllowanceOnce)
{
    HeadlessDriver driver(new FlxState());
    driver.step(1);
    const std::string setup = "notes = {} for i = 1, 120000 do notes[i] = {time = i * 12.5, lane = i % 4, hit = false} end";
    lua_State* l = ScriptSandbox::open();
    EXPECT_EQ(run(l, setup), "the script ran too long and was stopped") << "too much for an ordinary call";
    ScriptSandbox::close(l);

    l = ScriptSandbox::open();
    {
        // The allowance lasts as long as this object. Both calls below run under it, and the
        // closing brace puts the state back on ordinary budgets.
        ScriptSandbox::SetUp setUp;
        EXPECT_EQ(run(l, setup), "");
        // 2e7 passes are 25 times the loop of 8e5 that an ordinary step is known to allow.
        EXPECT_EQ(run(l, "local n = 0 for i = 1, 2e7 do n = n + i end"), "") << "far more passes too";
    }
    // Set-up counted toward no update step: the rest of this one has its whole budget.
    EXPECT_EQ(run(l, "for i = 1, 8e5 do end"), "");
    driver.step(1);
    // The same code on the same state passed under SetUp, and the step is new, so only the smaller
    // budget can make it fail.
    EXPECT_EQ(run(l, setup), "the script ran too long and was stopped") << "ordinary calls are back to the budget";
    ScriptSandbox::close(l);

    l = ScriptSandbox::open();
    {
        ScriptSandbox::SetUp setUp;
        // Larger, not endless: a loop that never finishes is stopped during set-up as well.
        EXPECT_EQ(run(l, "while true do end"), "the script ran too long and was stopped");
    }
    ScriptSandbox::close(l);

    // The set-up wall clock backs its units up.
    ScriptSandbox::limits.setupSeconds = 1e-9;
    l = ScriptSandbox::open();
    {
        ScriptSandbox::SetUp setUp;
        EXPECT_EQ(run(l, "for i = 1, 1e4 do end"), "the script ran too long and was stopped");
    }
    ScriptSandbox::close(l);
}

TEST_F(ScriptSandboxTest, LongLibraryCallsAreStoppedWithinTheStep)
{
    HeadlessDriver driver(new FlxState());
    // The closing bracket comes after 3e6 letters, and 'x' is not among them, so testing one
    // character walks the whole class. Over 100 characters that is 3e8 comparisons inside a single
    // library call.
    const std::string hugeClass = "local class = '[' .. string.rep('a', 3e6) .. 'b]'\n";
    struct Case
    {
        const char* what;
        std::string code;
    };
    const Case cases[] = {
        {"a huge class in find", hugeClass + "return string.find(string.rep('x', 100), class)"},
        {"a huge class in match", hugeClass + "return string.match(string.rep('x', 100), class .. '+')"},
        {"a huge class in gmatch", hugeClass + "for w in string.gmatch(string.rep('x', 100), class) do end"},
        {"a huge class in gsub behind %f", hugeClass + "return string.gsub(string.rep('x ', 100), '%f' .. class, '')"},
        {"a long pattern in gmatch", "local p = string.rep('y', 3e6) local it = string.gmatch('', p) while true do it() end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver.step(1);
        // A new state for each case, as the one before was stopped for good.
        lua_State* l = ScriptSandbox::open();
        const auto began = std::chrono::steady_clock::now();
        EXPECT_EQ(run(l, c.code), "the script ran too long and was stopped");
        // Not a speed goal: a bound far above what it takes, so that a walk left unpaid fails here.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(), 2.0);
        ScriptSandbox::close(l);
    }

    // With units to spare, the wall clock stops a call that never leaves a library function.
    ScriptSandbox::limits.callBudget = ScriptSandbox::limits.frameBudget = 1LL << 50;
    // The clock has to be what ends the next call, since the unit budgets are now 2^50. The step
    // that follows starts with the new limits in place.
    ScriptSandbox::limits.frameSeconds = 0.01;
    driver.step(1);
    lua_State* l = ScriptSandbox::open();
    const auto began = std::chrono::steady_clock::now();
    // The subject holds no 'b', so every way of sharing out the 5000 letters among six lazy items
    // is tried before the match fails. That number grows with the sixth power of the length, far
    // too many to finish.
    EXPECT_EQ(run(l, "return string.find(string.rep('a', 5000), string.rep('a-', 6) .. 'b')"),
              "the script ran too long and was stopped");
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(), 2.0);
    ScriptSandbox::close(l);
}

}  // namespace
