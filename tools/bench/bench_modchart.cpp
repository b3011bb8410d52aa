// What a modchart's work through the game costs next to its own: the time of one budget unit of
// script work, of a tween update in which many tweens end together, of converting a long text
// read back from the script, and of decoding and shrinking a script image per pixel.
#include <luajit-2.1/lua.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "script/ModchartState.h"
#include "script/ScriptSandbox.h"
#include "graphics/BitmapData.h"
#include "tween/FlxTween.h"
#include "tween/FlxTweenManager.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs four independent measurements one after another and prints each as it finishes. The first
// two share one sandboxed Lua state, entered through ScriptSandbox::call with a C function and a
// pointer that arrives as its first argument. The tween and image parts need no Lua, so the state
// is closed before them. Set-up work such as building the long text, starting the tweens and
// encoding the PNG stays outside the timed spans.
double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Chunk
{
    const char* code;
};

// A failed load leaves its message on the stack, which lua_error then raises. The chunk runs
// unprotected here, so its own errors also travel up to whoever called this function.
int runChunk(lua_State* l)
{
    const auto* c = static_cast<const Chunk*>(lua_touserdata(l, 1));
    if (luaL_loadstring(l, c->code) != 0) return lua_error(l);
    lua_call(l, 0, 0);
    return 0;
}

// The result is Lua's count of returned values, not a status; testing the type merely puts the
// converted value to use.
int readBig(lua_State* l)
{
    lua_getfield(l, LUA_GLOBALSINDEX, "big");
    const Dynamic v = ModchartState::fromLua(l, -1);
    lua_pop(l, 1);
    return v.isString() ? 0 : 1;
}

}  // namespace

int main()
{
    // One unit is about one instruction: a counted loop, with budgets out of the way.
    ScriptSandbox::limits.callBudget = ScriptSandbox::limits.frameBudget = 1'000'000'000'000LL;
    ScriptSandbox::limits.frameSeconds = 1e9;
    lua_State* l = ScriptSandbox::open();
    {
        Chunk loop{"local n = 0 for i = 1, 2e7 do n = n + i end"};
        const auto t0 = Clock::now();
        ScriptSandbox::call(l, runChunk, &loop);
        // 2e7 iterations of 2 instructions make 4e7 units, so a loop of 0.04 s prints as 1 ns per
        // unit.
        std::printf("script work: %.2f ns per unit (2e7 loop iterations of 2 instructions)\n",
                    secondsSince(t0) * 1e9 / 4e7);
    }
    {
        // The text has to be a global: a local would be gone when this chunk returns, and readBig
        // looks it up by name in later calls.
        Chunk make{"big = string.rep('x', 8e6)"};
        ScriptSandbox::call(l, runChunk, &make);
        const int reads = 60;
        const auto t0 = Clock::now();
        for (int i = 0; i < reads; ++i) ScriptSandbox::call(l, readBig, nullptr);
        const double s = secondsSince(t0);
        std::printf("reading back an 8 MB text: %.2f ms each (%.3f ns per byte; paid 1 unit per 16 bytes)\n",
                    s * 1e3 / reads, s * 1e9 / (reads * 8e6));
    }
    ScriptSandbox::close(l);

    for (int count : {10000, 100000, 720000}) {
        FlxTweenManager m;
        int ended = 0;
        for (int i = 0; i < count; ++i) m.num(0, 1, 0.5, {.onComplete = [&ended](FlxTween&) { ++ended; }});
        // Brings every tween to its halfway point untimed. 0.25 and 0.5 are exact in binary, so
        // the second update lands on the full duration without rounding error.
        m.update(0.25);
        const auto t0 = Clock::now();
        m.update(0.25);
        const double s = secondsSince(t0);
        std::printf("%d tweens ending in one update: %.1f ms (%.1f ns per tween), %d called back\n", count, s * 1e3,
                    s * 1e9 / count, ended);
    }

    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2560, 1440}}) {
        BitmapData source(w, h, true, 0xFF336699);
        // Scattered pixels keep the PNG from being one flat colour. The sum stays far below 2^24,
        // so it never reaches the alpha byte.
        for (int y = 0; y < h; y += 7)
            for (int x = 0; x < w; x += 5) source.setPixel32(x, y, 0xFF000000u | unsigned(x * 31 + y * 17));
        const std::vector<uint8_t> png = source.encodePNG();
        const int runs = 5;
        auto t0 = Clock::now();
        std::shared_ptr<BitmapData> decoded;
        for (int i = 0; i < runs; ++i) decoded = BitmapData::fromBytes(png.data(), png.size(), "bench");
        const double decode = secondsSince(t0) / runs;
        // Fits the image into 1280x720 without ever enlarging it: 2560x1440 gets 0.5, while
        // 1280x720 stays at 1.
        const double scale = std::min(1.0, std::min(1280.0 / w, 720.0 / h));
        const int sw = int(w * scale), sh = int(h * scale);
        t0 = Clock::now();
        for (int i = 0; i < runs; ++i) {
            // A new target is made each run, so its allocation and clearing count towards the
            // drawing time.
            BitmapData shown(sw, sh, true, 0);
            FlxMatrix matrix;
            matrix.scale(scale, scale);
            shown.draw(*decoded, matrix, true);
        }
        const double draw = secondsSince(t0) / runs;
        std::printf("image %dx%d: decode %.1f ms (%.1f ns per pixel), shrink-and-draw to %dx%d %.1f ms (%.1f ns per "
                    "pixel drawn)\n",
                    w, h, decode * 1e3, decode * 1e9 / (double(w) * h), sw, sh, draw * 1e3,
                    draw * 1e9 / (double(sw) * sh));
    }
    return 0;
}
