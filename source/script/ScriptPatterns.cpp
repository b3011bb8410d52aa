/*
 * Runs Lua patterns over a subject string by backtracking. The library functions build a
 * MatchState for the call and hand start positions to match(), which returns the end of the match
 * or null; captures are left in the state and pushed as results afterwards. match() and its
 * helpers for repetition and captures call each other, each helper trying the rest of the pattern
 * and undoing its change when that fails. Steps gather in the state and go to
 * ScriptSandbox::charge in batches, which can raise a Lua error from deep inside a match.
 */
#include "script/ScriptPatterns.h"

#include <luajit-2.1/lua.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "script/ScriptSandbox.h"

// The matcher follows the pattern rules of the Lua 5.1 string library, including its quirks
// (a pattern ends at its first zero byte, '^' is literal in gmatch, a '%' before a non-digit
// in a replacement stands for that character), so that scripts behave as with the built-in
// functions. What it adds: steps are counted and paid for, and recursion is bounded.
namespace {

constexpr int maxCaptures = 32;
// Both markers are stored in a capture's len. They are negative, so they cannot be mistaken for a
// real length.
constexpr int capUnfinished = -1;
constexpr int capPosition = -2;
// As deep as the built-in matcher goes.
constexpr int maxMatchDepth = 200;
constexpr long long stepsPerCharge = 1024;
// Pattern characters a class test, or a scan of the pattern's text, goes through per step.
constexpr long long classCharsPerStep = 4;
constexpr long long scannedCharsPerStep = 16;
// find treats a pattern with none of these as plain text. A lone ']' is not among them because
// outside a class it matches itself.
constexpr const char* specials = "^$*+?.([%-";

// Belongs to a single library call. Its pointers go into Lua strings, so those strings must stay
// on the stack or in upvalues for as long as it is used: a charge may run a full collection.
struct MatchState
{
    lua_State* l;
    const char* srcInit;
    const char* srcEnd;
    const char* patEnd;
    // Captures opened so far on the current path; slots from here up hold leftovers. Reset to 0
    // before each start position.
    int level = 0;
    int depth = 0;
    long long steps = 0;
    struct
    {
        const char* init;
        ptrdiff_t len;
    } capture[maxCaptures];

    void step(long long n = 1)
    {
        steps += n;
        if (steps >= stepsPerCharge) flush();
    }
    // The count is cleared first because charge may raise an error and not return. Callers flush
    // once more when matching ends, or a remainder below stepsPerCharge would go unpaid.
    void flush()
    {
        const long long n = steps;
        steps = 0;
        if (n > 0) ScriptSandbox::charge(l, n);
    }
};

// Library integer arguments are 32-bit; what does not fit reads as the smallest one, as with
// the built-in functions.
int intArg(lua_State* l, int index, int fallback)
{
    if (lua_isnoneornil(l, index)) return fallback;
    const double v = luaL_checknumber(l, index);
    // Written as a negated range test so that NaN fails it too, since converting such a value to
    // int is undefined. 3e9 gives INT_MIN, which makes gsub replace nothing and find start at the
    // beginning.
    if (!(v >= double(INT_MIN) && v < 2147483648.0)) return INT_MIN;
    return int(v);
}

[[noreturn]] void fail(lua_State* l, const char* message)
{
    luaL_error(l, "%s", message);
    std::abort();
}

// Returns the position just past the single-character item at p, where a repetition sign may
// stand: for "%a+" and "[a-z]+" that is the '+'. The caller must make sure that p is before
// patEnd.
const char* classEnd(MatchState& ms, const char* p)
{
    switch (*p++) {
    case '%':
        if (p >= ms.patEnd) fail(ms.l, "malformed pattern (ends with '%')");
        return p + 1;
    case '[': {
        const char* const start = p;
        if (p < ms.patEnd && *p == '^') ++p;
        // The first character is taken before looking for ']', so "[]]" is a class holding ']'. A
        // '%' takes the next character along, so "[%]]" ends at its second ']'.
        do {
            if (p >= ms.patEnd) fail(ms.l, "malformed pattern (missing ']')");
            if (*(p++) == '%' && p < ms.patEnd) ++p;
        } while (p >= ms.patEnd || *p != ']');
        // Found again at every position the class is tried at: a long class pays each time.
        ms.step((p - start) / classCharsPerStep);
        return p + 1;
    }
    default: return p;
    }
}

// c must be an unsigned character value, as the ctype functions require. An upper-case class
// letter inverts the result; a character that names no class stands for itself, so "%." matches a
// dot only.
bool matchClass(int c, int cl)
{
    bool res;
    switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c); break;
    case 'c': res = std::iscntrl(c); break;
    case 'd': res = std::isdigit(c); break;
    case 'l': res = std::islower(c); break;
    case 'p': res = std::ispunct(c); break;
    case 's': res = std::isspace(c); break;
    case 'u': res = std::isupper(c); break;
    case 'w': res = std::isalnum(c); break;
    case 'x': res = std::isxdigit(c); break;
    case 'z': res = c == 0; break;
    default: return cl == c;
    }
    return std::isupper(cl) ? !res : res;
}

// p points at '[', ec at the closing ']'. Tested at every position: pays for its length.
bool matchBracketClass(MatchState& ms, int c, const char* p, const char* ec)
{
    ms.step((ec - p) / classCharsPerStep);
    // The answer to give on a hit; a leading '^' turns it round, so for "[^%d]" the character '5'
    // hits %d and yields false.
    bool sig = true;
    if (*(p + 1) == '^') {
        sig = false;
        ++p;
    }
    // A '-' makes a range only with a character on both sides before the closing bracket: "[a-z]"
    // is a range, while "[a-]" holds 'a' and '-'.
    while (++p < ec) {
        if (*p == '%') {
            ++p;
            if (matchClass(c, static_cast<unsigned char>(*p))) return sig;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            p += 2;
            if (static_cast<unsigned char>(*(p - 2)) <= c && c <= static_cast<unsigned char>(*p)) return sig;
        } else if (static_cast<unsigned char>(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

// ep must be what classEnd returned for p, so that ep - 1 is the closing ']' of a class.
bool singleMatch(MatchState& ms, int c, const char* p, const char* ep)
{
    switch (*p) {
    case '.': return true;
    case '%': return matchClass(c, static_cast<unsigned char>(*(p + 1)));
    case '[': return matchBracketClass(ms, c, p, ep - 1);
    default: return static_cast<unsigned char>(*p) == c;
    }
}

const char* match(MatchState& ms, const char* s, const char* p);

// p points at the two delimiters after "%b". With "()" on "(a(b)c)d" the count runs 1, 2, 1, 0 and
// the result points at 'd'. The closing one is tested first, so with two equal delimiters the next
// occurrence ends the match.
const char* matchBalance(MatchState& ms, const char* s, const char* p)
{
    if (p + 1 >= ms.patEnd) fail(ms.l, "unbalanced pattern");
    if (s >= ms.srcEnd || *s != *p) return nullptr;
    const char b = *p, e = *(p + 1);
    int cont = 1;
    while (++s < ms.srcEnd) {
        ms.step();
        if (*s == e) {
            if (--cont == 0) return s + 1;
        } else if (*s == b) {
            ++cont;
        }
    }
    return nullptr;
}

// Takes as many characters as it can, then gives them back one at a time until the rest of the
// pattern fits. For "a*ab" on "aaab" it takes three, fails on the rest, and succeeds with two.
const char* maxExpand(MatchState& ms, const char* s, const char* p, const char* ep)
{
    ptrdiff_t i = 0;
    while (s + i < ms.srcEnd && singleMatch(ms, static_cast<unsigned char>(s[i]), p, ep)) {
        ms.step();
        ++i;
    }
    while (i >= 0) {
        if (const char* res = match(ms, s + i, ep + 1)) return res;
        --i;
    }
    return nullptr;
}

// The shortest run first: one more character is taken only after the rest of the pattern has
// failed. Each round is paid for by the step that match() counts on entry.
const char* minExpand(MatchState& ms, const char* s, const char* p, const char* ep)
{
    for (;;) {
        if (const char* res = match(ms, s, ep + 1)) return res;
        if (s < ms.srcEnd && singleMatch(ms, static_cast<unsigned char>(*s), p, ep)) ++s;
        else return nullptr;
    }
}

// The slot must be filled before the rest is matched, since that part may close it or refer back
// to it. On failure the level drops again, so another path reuses the slot.
const char* startCapture(MatchState& ms, const char* s, const char* p, int what)
{
    if (ms.level >= maxCaptures) fail(ms.l, "too many captures");
    ms.capture[ms.level].init = s;
    ms.capture[ms.level].len = what;
    ms.level++;
    const char* res = match(ms, s, p);
    if (!res) ms.level--;
    return res;
}

// Closes the innermost open capture and reopens it if the rest fails, so that a later try can
// close it elsewhere. For "(a*)ab" on "aab" the length is first 2, then unfinished again, then 1.
const char* endCapture(MatchState& ms, const char* s, const char* p)
{
    int open = -1;
    for (int level = ms.level - 1; level >= 0; --level)
        if (ms.capture[level].len == capUnfinished) {
            open = level;
            break;
        }
    if (open < 0) fail(ms.l, "invalid pattern capture");
    ms.capture[open].len = s - ms.capture[open].init;
    const char* res = match(ms, s, p);
    if (!res) ms.capture[open].len = capUnfinished;
    return res;
}

const char* matchCapture(MatchState& ms, const char* s, int c)
{
    // "%1" is slot 0. "%0" gives -1 and is refused, as is a capture that is still open.
    const int index = c - '1';
    if (index < 0 || index >= ms.level || ms.capture[index].len == capUnfinished) fail(ms.l, "invalid capture index");
    const size_t len = size_t(ms.capture[index].len);
    ms.step(static_cast<long long>(len));
    // The remaining length is compared first, so memcmp cannot read past the subject's end. A
    // position capture's marker, cast to size_t, exceeds any remaining length and so does not
    // match.
    if (size_t(ms.srcEnd - s) >= len && std::memcmp(ms.capture[index].init, s, len) == 0) return s + len;
    return nullptr;
}

// Keeps the nesting count right on each way out of match(). When the limit is hit the count is not
// put back, but the error ends the library call and the state with it.
struct DepthGuard
{
    MatchState& ms;
    explicit DepthGuard(MatchState& m) : ms(m)
    {
        if (++ms.depth > maxMatchDepth) fail(ms.l, "pattern too complex");
    }
    ~DepthGuard() { --ms.depth; }
};

// Returns the end of the match, or null. Plain characters, "%b", "%f" and back references go round
// the loop without using depth; captures and repetitions recurse, so only they count toward
// maxMatchDepth.
const char* match(MatchState& ms, const char* s, const char* p)
{
    DepthGuard guard(ms);
    for (;;) {
        ms.step();
        if (p >= ms.patEnd) return s;
        switch (*p) {
        case '(':
            if (p + 1 < ms.patEnd && *(p + 1) == ')') return startCapture(ms, s, p + 2, capPosition);
            return startCapture(ms, s, p + 1, capUnfinished);
        case ')': return endCapture(ms, s, p + 1);
        case '$':
            // '$' is an anchor only as the pattern's last character; elsewhere it falls through
            // and matches itself.
            if (p + 1 == ms.patEnd) return s == ms.srcEnd ? s : nullptr;
            break;
        case '%':
            if (p + 1 < ms.patEnd && *(p + 1) == 'b') {
                s = matchBalance(ms, s, p + 2);
                if (!s) return nullptr;
                p += 4;
                continue;
            }
            if (p + 1 < ms.patEnd && *(p + 1) == 'f') {
                p += 2;
                if (p >= ms.patEnd || *p != '[') fail(ms.l, "missing '[' after '%f' in pattern");
                const char* ep = classEnd(ms, p);
                // Both ends of the subject count as a zero byte. The look back goes by srcInit,
                // not by where the search began, so the character before a later start is still
                // seen. "%f[%w]" fits in " cat" between the space and the 'c', and consumes
                // nothing.
                const int prev = s == ms.srcInit ? 0 : static_cast<unsigned char>(*(s - 1));
                const int cur = s < ms.srcEnd ? static_cast<unsigned char>(*s) : 0;
                if (matchBracketClass(ms, prev, p, ep - 1) || !matchBracketClass(ms, cur, p, ep - 1)) return nullptr;
                p = ep;
                continue;
            }
            if (p + 1 < ms.patEnd && std::isdigit(static_cast<unsigned char>(*(p + 1)))) {
                s = matchCapture(ms, s, static_cast<unsigned char>(*(p + 1)));
                if (!s) return nullptr;
                p += 2;
                continue;
            }
            break;
        default: break;
        }
        const char* ep = classEnd(ms, p);
        const bool m = s < ms.srcEnd && singleMatch(ms, static_cast<unsigned char>(*s), p, ep);
        // A zero stands for "no suffix" when the item ends the pattern, which leads to the default
        // case.
        const char next = ep < ms.patEnd ? *ep : '\0';
        switch (next) {
        case '?':
            // Tried with the character first; if the rest then fails, the loop goes on as though
            // the optional item were absent.
            if (m)
                if (const char* res = match(ms, s + 1, ep + 1)) return res;
            p = ep + 1;
            continue;
        case '*': return maxExpand(ms, s, p, ep);
        // The required first character has already been tested here, so maxExpand may go down to
        // zero further ones.
        case '+': return m ? maxExpand(ms, s + 1, p, ep) : nullptr;
        case '-': return minExpand(ms, s, p, ep);
        default:
            if (!m) return nullptr;
            ++s;
            p = ep;
            continue;
        }
    }
}

void pushOneCapture(MatchState& ms, int i, const char* s, const char* e)
{
    // Without captures, index 0 stands for the whole match, so "%1" in a replacement works for a
    // pattern that has none; a higher index is an error.
    if (i >= ms.level) {
        if (i != 0) fail(ms.l, "invalid capture index");
        lua_pushlstring(ms.l, s, size_t(e - s));
        return;
    }
    const ptrdiff_t len = ms.capture[i].len;
    if (len == capUnfinished) fail(ms.l, "unfinished capture");
    if (len == capPosition) lua_pushinteger(ms.l, ms.capture[i].init - ms.srcInit + 1);
    else lua_pushlstring(ms.l, ms.capture[i].init, size_t(len));
}

int pushCaptures(MatchState& ms, const char* s, const char* e)
{
    // A null s means that the whole match is not wanted as a substitute: find passes it, having
    // already pushed the positions.
    const int n = ms.level == 0 && s ? 1 : ms.level;
    luaL_checkstack(ms.l, n, "too many captures");
    for (int i = 0; i < n; ++i) pushOneCapture(ms, i, s, e);
    return n;
}

MatchState startState(lua_State* l, const char* s, size_t ls, const char* p)
{
    MatchState ms{};
    ms.l = l;
    ms.srcInit = s;
    ms.srcEnd = s + ls;
    ms.patEnd = p + std::strlen(p);
    // Each call (each gmatch step too) goes through the pattern's text to find its end.
    ms.step((ms.patEnd - p) / scannedCharsPerStep);
    return ms;
}

// memchr finds candidates; each one compared costs the pattern's length.
const char* plainFind(MatchState& ms, const char* s, size_t ls, const char* p, size_t lp)
{
    if (lp == 0) return s;
    if (lp > ls) return nullptr;
    // One past the last start where the text still fits: with 10 bytes and a text of 3, starts 0
    // to 7 are possible and end is s + 8.
    const char* end = s + (ls - lp) + 1;
    const char* at = s;
    while (at < end) {
        const char* hit = static_cast<const char*>(std::memchr(at, *p, size_t(end - at)));
        ms.step(static_cast<long long>((hit ? hit : end) - at) / 16 + 1);
        if (!hit) return nullptr;
        ms.step(static_cast<long long>(lp));
        if (std::memcmp(hit + 1, p + 1, lp - 1) == 0) return hit;
        at = hit + 1;
    }
    return nullptr;
}

int findAux(lua_State* l, bool find)
{
    size_t ls = 0, lp = 0;
    const char* s = luaL_checklstring(l, 1, &ls);
    const char* p = luaL_checklstring(l, 2, &lp);
    long long init = intArg(l, 3, 1);
    // Turns the 1-based start into an offset and clamps it to the subject. For "hello", -1 becomes
    // 4 and 0 becomes 0; a start past the end becomes the length, where an empty match is still
    // possible.
    if (init < 0) init += (long long)ls;
    else --init;
    if (init < 0) init = 0;
    else if (size_t(init) > ls) init = (long long)ls;
    MatchState ms = startState(l, s, ls, p);
    // The plain search compares the whole of lp, so zero bytes in the text count, unlike in the
    // matcher.
    if (find && (lua_toboolean(l, 4) || !std::strpbrk(p, specials))) {
        const char* hit = plainFind(ms, s + init, ls - size_t(init), p, lp);
        ms.flush();
        if (hit) {
            lua_pushinteger(l, hit - s + 1);
            lua_pushinteger(l, hit - s + (long long)lp);
            return 2;
        }
    } else {
        const bool anchor = *p == '^';
        if (anchor) ++p;
        const char* s1 = s + init;
        // The position at srcEnd is tried as well, which lets an empty match at the end be found.
        // An anchored pattern gets one try, at init rather than at the subject's start.
        do {
            ms.level = 0;
            if (const char* e = match(ms, s1, p)) {
                ms.flush();
                if (find) {
                    lua_pushinteger(l, s1 - s + 1);
                    // The offset past the match equals the 1-based position of its last character;
                    // an empty match therefore reports an end one below its start.
                    lua_pushinteger(l, e - s);
                    return pushCaptures(ms, nullptr, nullptr) + 2;
                }
                return pushCaptures(ms, s1, e);
            }
        } while (s1++ < ms.srcEnd && !anchor);
        ms.flush();
    }
    lua_pushnil(l);
    return 1;
}

int find(lua_State* l)
{
    return findAux(l, true);
}

int matchFn(lua_State* l)
{
    return findAux(l, false);
}

// The upvalues are the subject, the pattern and the offset to go on from. After an empty match at
// the very end the offset is one past the length, so the next call skips the loop and returns
// nothing, which ends the iteration.
int gmatchStep(lua_State* l)
{
    size_t ls = 0;
    const char* s = lua_tolstring(l, lua_upvalueindex(1), &ls);
    const char* p = lua_tostring(l, lua_upvalueindex(2));
    MatchState ms = startState(l, s, ls, p);
    for (const char* src = s + size_t(lua_tointeger(l, lua_upvalueindex(3))); src <= ms.srcEnd; ++src) {
        ms.level = 0;
        if (const char* e = match(ms, src, p)) {
            ms.flush();
            long long next = e - s;
            if (e == src) ++next;  // an empty match moves on by one
            lua_pushinteger(l, next);
            lua_replace(l, lua_upvalueindex(3));
            return pushCaptures(ms, src, e);
        }
    }
    ms.flush();
    return 0;
}

int gmatch(lua_State* l)
{
    luaL_checkstring(l, 1);
    luaL_checkstring(l, 2);
    // Drops extra arguments, so that exactly subject, pattern and offset become the three
    // upvalues.
    lua_settop(l, 2);
    lua_pushinteger(l, 0);
    lua_pushcclosure(l, gmatchStep, 3);
    return 1;
}

void addReplacementText(MatchState& ms, luaL_Buffer& b, const char* s, const char* e)
{
    size_t lr = 0;
    const char* news = lua_tolstring(ms.l, 3, &lr);
    ms.step(static_cast<long long>(lr));
    for (size_t i = 0; i < lr; ++i) {
        if (news[i] != '%') {
            luaL_addchar(&b, news[i]);
            continue;
        }
        ++i;  // at the end this reads the string's terminating zero, as the built-in does
        const char c = news[i];
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            luaL_addchar(&b, c);
        } else if (c == '0') {
            luaL_addlstring(&b, s, size_t(e - s));
        } else {
            // The capture must be on top of the stack for luaL_addvalue, which pops it; nothing
            // else may be left above the buffer's own entries.
            pushOneCapture(ms, c - '1', s, e);
            luaL_addvalue(&b);
        }
    }
}

// Appends the replacement for one match. A function gets the captures and a table is indexed with
// the first one; either leaves one value on top, where nil or false means that the match stays as
// it was.
void addValue(MatchState& ms, luaL_Buffer& b, const char* s, const char* e)
{
    lua_State* l = ms.l;
    switch (lua_type(l, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING: addReplacementText(ms, b, s, e); return;
    case LUA_TFUNCTION: {
        lua_pushvalue(l, 3);
        const int n = pushCaptures(ms, s, e);
        ScriptSandbox::Reentry reentry(l);
        lua_call(l, n, 1);
        break;
    }
    case LUA_TTABLE: {
        pushOneCapture(ms, 0, s, e);
        // Indexing can run script code through an __index metamethod, so it is held to the same
        // nesting limit as a direct call.
        ScriptSandbox::Reentry reentry(l);
        lua_gettable(l, 3);
        break;
    }
    default: break;
    }
    if (!lua_toboolean(l, -1)) {
        lua_pop(l, 1);
        lua_pushlstring(l, s, size_t(e - s));  // keep the original text
    } else if (!lua_isstring(l, -1)) {
        luaL_error(l, "invalid replacement value (a %s)", luaL_typename(l, -1));
    }
    luaL_addvalue(&b);
}

int gsub(lua_State* l)
{
    size_t srcl = 0;
    const char* src = luaL_checklstring(l, 1, &srcl);
    const char* p = luaL_checkstring(l, 2);
    const int tr = lua_type(l, 3);
    // The default is the most matches there can be: one before each character and one at the end.
    const int maxN = intArg(l, 4, int(std::min<size_t>(srcl + 1, INT_MAX)));
    luaL_argcheck(l, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    const bool anchor = *p == '^';
    if (anchor) ++p;
    MatchState ms = startState(l, src, srcl, p);
    luaL_Buffer b;
    luaL_buffinit(l, &b);
    int n = 0;
    while (n < maxN) {
        ms.level = 0;
        const char* e = match(ms, src, p);
        if (e) {
            ++n;
            addValue(ms, b, src, e);
        }
        // An empty match, or none, copies one character so that the loop moves on. Replacing "" by
        // "-" in "abc" gives "-a-b-c-" with a count of 4.
        if (e && e > src) src = e;
        else if (src < ms.srcEnd) luaL_addchar(&b, *src++);
        else break;
        if (anchor) break;
    }
    ms.step(static_cast<long long>(ms.srcEnd - src) / 16);
    ms.flush();
    // Copies what the loop did not reach, after an anchored try or once maxN replacements are
    // made.
    luaL_addlstring(&b, src, size_t(ms.srcEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(l, n);
    return 2;
}

}  // namespace

// stringTable must be an absolute index: each function is pushed before the field is set, which
// would shift a relative one.
void ScriptPatterns::install(lua_State* l, int stringTable)
{
    const struct
    {
        const char* name;
        lua_CFunction fn;
    } functions[] = {{"find", find}, {"match", matchFn}, {"gmatch", gmatch}, {"gsub", gsub}};
    for (const auto& f : functions) {
        lua_pushcfunction(l, f.fn);
        lua_setfield(l, stringTable, f.name);
    }
}
