/*
 * Turns JSON text into Dynamic trees and back. Reading is a recursive descent over one cursor:
 * value() looks at the next character and hands over to the matching method, and arrays and
 * objects call value() again for what they hold. Errors leave by exception from wherever the
 * cursor stands, so no partial tree reaches the caller. Writing walks the tree recursively and
 * appends to one string, with the layout deciding line breaks and the float form deciding how
 * Floats look. Both directions keep Int and Float apart by how a number is spelled.
 */
#include "util/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "util/NumberText.h"

namespace {

// Deeper documents than this are refused rather than risking the stack on hostile input.
constexpr int kMaxDepth = 512;

// Borrows the text, which must outlive the parser. Methods expect the cursor on the first
// character of their construct and leave it just past the last one, so callers can go on without
// adjusting it.
class Parser
{
public:
    explicit Parser(std::string_view text) : p(text.data()), begin(text.data()), end(text.data() + text.size()) {}

    Dynamic document()
    {
        // A UTF-8 byte order mark, as some editors write one.
        if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
        skipSpace();
        if (p == end) fail("expected a value but the text is empty");
        Dynamic v = value(0);
        skipSpace();
        // value() stops as soon as its construct is complete, so leftovers such as the second 1 in
        // "1 1" are noticed only here.
        if (p != end) fail("unexpected " + describe(*p) + " after the end of the value");
        return v;
    }

private:
    // Stays within begin and end. The text need not end in a zero byte, so p is compared with end
    // before it is read.
    const char* p;
    const char* begin;
    const char* end;

    [[noreturn]] void fail(const std::string& what) const { failAt(p, what); }

    [[noreturn]] void failAt(const char* at, const std::string& what) const
    {
        int line = 1, column = 1;
        for (const char* c = begin; c < at && c < end; ++c) {
            if (*c == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw JsonError("JSON error at line " + std::to_string(line) + ", column " + std::to_string(column) +
                        ": " + what);
    }

    static std::string describe(char c)
    {
        unsigned char u = static_cast<unsigned char>(c);
        // Other bytes are shown in hex, since a control byte or a piece of a UTF-8 sequence would
        // garble the message.
        if (u >= 0x20 && u < 0x7F) return std::string("character '") + c + "'";
        char buf[16];
        std::snprintf(buf, sizeof buf, "byte 0x%02X", u);
        return buf;
    }

    void skipSpace()
    {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
    }

    // `depth` is the number of containers already open around this value. Scalars ignore it; a
    // container gets one more and checks it against the limit, so 512 nested levels pass and the
    // 513th is refused.
    Dynamic value(int depth)
    {
        if (p == end) fail("unexpected end of text, expected a value");
        switch (*p) {
        case '{': return object(depth + 1);
        case '[': return array(depth + 1);
        case '"': {
            std::string s;
            string(s);
            return Dynamic(std::move(s));
        }
        case 't': literal("true"); return Dynamic(true);
        case 'f': literal("false"); return Dynamic(false);
        case 'n': literal("null"); return Dynamic();
        default:
            if (*p == '-' || (*p >= '0' && *p <= '9')) return number();
            fail("unexpected " + describe(*p) + ", expected a value");
        }
    }

    void literal(const char* word)
    {
        size_t n = std::strlen(word);
        // The length is compared first so that memcmp cannot run past the end on text like "tru".
        if (static_cast<size_t>(end - p) < n || std::memcmp(p, word, n) != 0)
            fail(std::string("unexpected ") + describe(*p) + ", expected a value");
        p += n;
    }

    // Walks over the number by the JSON grammar first and converts afterwards, because from_chars
    // alone is laxer about form. The caller has made sure that the first character is '-' or a
    // digit.
    Dynamic number()
    {
        const char* start = p;
        bool integral = true;
        if (*p == '-') ++p;
        if (p == end || !(*p >= '0' && *p <= '9')) fail("expected a digit");
        // A leading zero stands alone: for "012" the cursor stops at the 1, and the caller then
        // rejects it as an unexpected character.
        if (*p == '0') {
            ++p;
        } else {
            while (p < end && *p >= '0' && *p <= '9') ++p;
        }
        if (p < end && *p == '.') {
            integral = false;
            ++p;
            if (p == end || !(*p >= '0' && *p <= '9')) fail("expected a digit after the decimal point");
            while (p < end && *p >= '0' && *p <= '9') ++p;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            integral = false;
            ++p;
            if (p < end && (*p == '+' || *p == '-')) ++p;
            if (p == end || !(*p >= '0' && *p <= '9')) fail("expected a digit in the exponent");
            while (p < end && *p >= '0' && *p <= '9') ++p;
        }
        // Whole numbers outside int32 fall through to the double path: 2147483647 becomes an Int,
        // 2147483648 a Float. One too long even for long long fails this conversion and takes the
        // same way.
        if (integral) {
            long long v = 0;
            auto r = std::from_chars(start, p, v);
            if (r.ec == std::errc() && r.ptr == p && v >= std::numeric_limits<int32_t>::min() &&
                v <= std::numeric_limits<int32_t>::max())
                return Dynamic(static_cast<int>(v));
        }
        double d = 0;
        auto r = std::from_chars(start, p, d);
        if (r.ec == std::errc::result_out_of_range) {
            // Overflow gives an infinity, underflow zero, as other readers do.
            bool negative = *start == '-';
            const char* e = start;
            while (e < p && *e != 'e' && *e != 'E') ++e;
            bool tiny = e < p && e + 1 < p && e[1] == '-';
            d = tiny ? (negative ? -0.0 : 0.0)
                     : (negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
        } else if (r.ec != std::errc()) {
            failAt(start, "malformed number");
        }
        return Dynamic(d);
    }

    // Packs the code point into one to four bytes, six bits per trailing byte. U+00E9 takes the
    // second branch: 0xC0 | 3 is 0xC3 and 0x80 | 0x29 is 0xA9.
    static void appendUtf8(std::string& out, uint32_t cp)
    {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    uint32_t hex4()
    {
        if (end - p < 4) fail("expected four hex digits after \\u");
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = *p;
            v <<= 4;
            if (c >= '0' && c <= '9') v |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') v |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= static_cast<uint32_t>(c - 'A' + 10);
            else fail("expected a hex digit in \\u escape");
            ++p;
        }
        return v;
    }

    // p at the opening quote; leaves p after the closing one.
    void string(std::string& out)
    {
        const char* open = p;
        ++p;
        for (;;) {
            // Copy the plain run in one go: most strings hold no escapes.
            const char* run = p;
            while (p < end && *p != '"' && *p != '\\') ++p;
            out.append(run, static_cast<size_t>(p - run));
            // Reported at the opening quote, because the end of the text says little about which
            // string was left open.
            if (p == end) failAt(open, "unterminated string");
            if (*p == '"') {
                ++p;
                return;
            }
            ++p;  // backslash
            if (p == end) failAt(open, "unterminated string");
            char c = *p++;
            switch (c) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '/': out.push_back('/'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'u': {
                uint32_t cp = hex4();
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (end - p >= 6 && p[0] == '\\' && p[1] == 'u') {
                        const char* save = p;
                        p += 2;
                        uint32_t lo = hex4();
                        if (lo >= 0xDC00 && lo <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                        } else {
                            p = save;
                            cp = 0xFFFD;
                        }
                    } else {
                        cp = 0xFFFD;
                    }
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    cp = 0xFFFD;
                }
                appendUtf8(out, cp);
                break;
            }
            // The cursor is already past the escape letter, so p - 2 is the backslash.
            default: failAt(p - 2, "unknown escape \\" + std::string(1, c));
            }
        }
    }

    Dynamic array(int depth)
    {
        if (depth > kMaxDepth) fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
        ++p;  // [
        std::vector<Dynamic> items;
        skipSpace();
        // The empty array needs its own exit because the loop below demands a value on each round.
        // For the same reason "[1,]" fails: after the comma, value() meets the ']'.
        if (p < end && *p == ']') {
            ++p;
            return Dynamic::array();
        }
        items.reserve(4);
        for (;;) {
            skipSpace();
            items.push_back(value(depth));
            skipSpace();
            if (p == end) fail("unexpected end of text, expected ',' or ']'");
            if (*p == ',') {
                ++p;
                continue;
            }
            if (*p == ']') {
                ++p;
                break;
            }
            fail("unexpected " + describe(*p) + ", expected ',' or ']'");
        }
        Dynamic a = Dynamic::array();
        // Moves the finished list in with one step, so the new node's version is bumped once and
        // not per element.
        a.mutableElements() = std::move(items);
        return a;
    }

    Dynamic object(int depth)
    {
        if (depth > kMaxDepth) fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
        ++p;  // {
        Dynamic r = Dynamic::record();
        skipSpace();
        if (p < end && *p == '}') {
            ++p;
            return r;
        }
        std::string key;
        for (;;) {
            skipSpace();
            if (p == end) fail("unexpected end of text, expected a member name");
            if (*p != '"') fail("unexpected " + describe(*p) + ", expected a member name in quotes");
            // string() appends to what it is given, so the previous name has to be emptied first.
            key.clear();
            string(key);
            skipSpace();
            if (p == end || *p != ':') fail(p == end ? "unexpected end of text, expected ':'"
                                                     : "unexpected " + describe(*p) + ", expected ':'");
            ++p;
            skipSpace();
            // A repeated name keeps its first place and takes the later value.
            r.set(key, value(depth));
            skipSpace();
            if (p == end) fail("unexpected end of text, expected ',' or '}'");
            if (*p == ',') {
                ++p;
                continue;
            }
            if (*p == '}') {
                ++p;
                break;
            }
            fail("unexpected " + describe(*p) + ", expected ',' or '}'");
        }
        return r;
    }
};

// Made for a single document: write() appends to `out`, and the caller takes the string when the
// outermost call returns.
class Writer
{
public:
    Writer(Json::Layout layout, Json::FloatForm floats) : layout(layout), floats(floats) {}

    std::string out;

    // `depth` is the level of the value's own closing bracket, and its contents go one deeper.
    // Indented, a record with "a" holding [1] comes out as "{", ` "a": [`, "  1", " ]", "}" on
    // five lines. The value itself starts wherever the output stands, so it can follow its name on
    // the same line.
    void write(const Dynamic& v, int depth)
    {
        switch (v.type()) {
        case Dynamic::Type::Null: out += "null"; break;
        case Dynamic::Type::Bool: out += v.asBool() ? "true" : "false"; break;
        case Dynamic::Type::Int: {
            // Room enough: the longest int32, -2147483648, takes 11 characters.
            char buf[16];
            auto r = std::to_chars(buf, buf + sizeof buf, v.asInt());
            out.append(buf, r.ptr);
            break;
        }
        case Dynamic::Type::Float: writeFloat(v.asFloat()); break;
        case Dynamic::Type::String: Json::appendQuoted(out, v.stringView()); break;
        case Dynamic::Type::Array: {
            auto& items = v.elements();
            if (items.empty()) {
                out += "[]";
                break;
            }
            out.push_back('[');
            for (size_t i = 0; i < items.size(); ++i) {
                // Commas go before each item but the first, so none trails before the closer.
                if (i) out.push_back(',');
                newline(depth + 1);
                write(items[i], depth + 1);
            }
            newline(depth);
            out.push_back(']');
            break;
        }
        case Dynamic::Type::Record: {
            auto& members = v.members();
            if (members.empty()) {
                out += "{}";
                break;
            }
            out.push_back('{');
            for (size_t i = 0; i < members.size(); ++i) {
                if (i) out.push_back(',');
                newline(depth + 1);
                Json::appendQuoted(out, members[i].first);
                out.push_back(':');
                if (layout != Json::Layout::Compact) out.push_back(' ');
                write(members[i].second, depth + 1);
            }
            newline(depth);
            out.push_back('}');
            break;
        }
        }
    }

private:
    Json::Layout layout;
    Json::FloatForm floats;

    void newline(int depth)
    {
        if (layout == Json::Layout::Compact) return;
        out.push_back('\n');
        if (layout == Json::Layout::Indented) out.append(static_cast<size_t>(depth), ' ');
    }

    void writeFloat(double d)
    {
        // JSON has no spelling for NaN or infinity. Such a value therefore reads back as Null, not
        // as a Float.
        if (!std::isfinite(d)) {
            out += "null";
            return;
        }
        if (floats == Json::FloatForm::Text) {
            out += NumberText::fromFloat(d);
            return;
        }
        // Shortest text that reads back to the same double, always marked as a Float.
        char buf[40];
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
        out += s;
        // to_chars writes 2.0 as "2", which parse() would read as an Int, so it becomes "2.0".
        // Texts such as "0.5" or "1e+300" already carry a mark that parse() takes for a Float.
        if (s.find_first_of(".eE") == std::string_view::npos) out += ".0";
    }
};

}  // namespace

namespace Json {

Dynamic parse(std::string_view text)
{
    return Parser(text).document();
}

std::string stringify(const Dynamic& value, Layout layout)
{
    return stringify(value, layout, FloatForm::Text);
}

std::string stringify(const Dynamic& value, Layout layout, FloatForm floats)
{
    Writer w(layout, floats);
    w.write(value, 0);
    // The move is needed because a member, unlike a local variable, would be copied on return.
    return std::move(w.out);
}

// Copies stretches that need no escape in one go; `run` is the start of the part not yet copied.
// For a, newline, b the newline at index 1 flushes "a", sets run to 2 and adds its escape, and the
// append after the loop brings the "b".
void appendQuoted(std::string& out, std::string_view s)
{
    static const char hex[] = "0123456789ABCDEF";
    out.reserve(out.size() + s.size() + 2);
    out.push_back('"');
    size_t run = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // As a plain char, bytes from 0x80 up could be negative and pass for control characters.
        // Unsigned, they are left alone and UTF-8 text goes through unchanged.
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    out.append(s.data() + run, s.size() - run);
    out.push_back('"');
}

}  // namespace Json
