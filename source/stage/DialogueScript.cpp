/*
 * Turns one raw script line into speaker, animation and text, and answers questions about those
 * parts. Parsing finds the first three colons byte by byte but places the text by counting
 * characters, so the UTF-8 helpers must agree on what a character is. The parsed fields then
 * decide whether the line is a command, which narration voice it uses, and whether its effect,
 * speaker or asset name is accepted. Nothing is kept between calls, so the functions can be called
 * in any order.
 */
#include "stage/DialogueScript.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isBlank(unsigned char c)
{
    // Codes 9 to 13 run from tab to carriage return, so the "\r" of a Windows line ending is
    // trimmed too. Unlike std::isspace, the test does not depend on the locale.
    return c == ' ' || (c >= 9 && c <= 13);
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && isBlank(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

size_t codePoints(std::string_view s)
{
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the other bytes counts characters.
    // "é" is two bytes but adds 1.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Byte offset of code point `index` (the end when the text is shorter).
size_t byteOffset(std::string_view s, size_t index)
{
    size_t seen = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == index) return i;
            ++seen;
        }
    return s.size();
}

}  // namespace

// For ":bf:default:Hello" the colons sit at 0, 3 and 11, giving "bf" and "default"; the text
// starts at 2 + 7 + 3 = 12, the "H". A field with no closing colon takes the rest of the line,
// which leaves the text empty.
DialogueScript::Line DialogueScript::parseLine(std::string_view line)
{
    Line out;
    size_t first = line.find(':');
    if (first != std::string_view::npos) {
        size_t second = line.find(':', first + 1);
        out.speaker = std::string(line.substr(first + 1, second == std::string_view::npos ? std::string_view::npos
                                                                                        : second - first - 1));
        if (second != std::string_view::npos) {
            size_t third = line.find(':', second + 1);
            out.anim = std::string(line.substr(second + 1, third == std::string_view::npos
                                                               ? std::string_view::npos
                                                               : third - second - 1));
        }
    }
    const size_t start = (out.speaker ? codePoints(*out.speaker) : 0) + (out.anim ? codePoints(*out.anim) : 0) + 3;
    // byteOffset never exceeds the line's size, so substr cannot throw on a short or empty line.
    out.text = std::string(trim(line.substr(byteOffset(line, start))));
    return out;
}

bool DialogueScript::isCommand(const std::string& speaker, const std::string& anim)
{
    // An "effect" line whose animation is "hidden" is the exception: it counts as a shown line.
    return speaker == "bg" || speaker == "music" || speaker == "sound" || (speaker == "effect" && anim != "hidden");
}

bool DialogueScript::isCommand(const Line& line)
{
    // A missing animation is read as "", so a bare ":effect" is still a command.
    return line.speaker && isCommand(*line.speaker, line.anim.value_or(""));
}

double DialogueScript::parseNumber(std::string_view text)
{
    text = trim(text);
    // from_chars does not accept a leading plus sign, so it is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // Only decimal forms: from_chars would also read "inf" and "nan", which no script means.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.' ||
                          text.front() == '-'))
        return std::numeric_limits<double>::quiet_NaN();
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) return text.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    if (ec != std::errc() || end == text.data()) return std::numeric_limits<double>::quiet_NaN();
    // "-inf" and "-nan" get past the first check because of their sign, so the character after the
    // minus must be a digit or a point.
    if (text.front() == '-' && end - text.data() > 1 && !std::isdigit(static_cast<unsigned char>(text[1])) &&
        text[1] != '.')
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

DialogueScript::Voice DialogueScript::narrationVoice(const std::string& anim)
{
    // The narrator's "bf" voice is the girlfriend's blip, and its "vessa" is louder than the
    // speaker's.
    if (anim == "bf" || anim == "gf") return {"gfText", 0.6};
    if (anim == "vessa") return {"vessaText", 1.0};
    if (anim == "vessaKnight") return {"vessaKnightText", 0.9};
    // Any other name, the empty one included, gets volume 0: the narration is silent, but the
    // sound name is still a valid string.
    return {"gfText", 0};
}

bool DialogueScript::isKnownEffect(const std::string& name)
{
    static const std::array<const char*, 10> names = {"enterStageLeft", "enterStageRight", "exitStageLeft",
                                                      "exitStageRight", "fadeIn",          "fadeOut",
                                                      "flip",           "rightSide",       "toLeft",
                                                      "toRight"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// The command words share the speaker field, so they are listed here beside the characters.
bool DialogueScript::isKnownSpeaker(const std::string& speaker)
{
    static const std::array<const char*, 9> names = {"bf", "gf", "vessa", "noChar", "bgFades",
                                                     "effect", "bg", "music", "sound"};
    for (const char* n : names)
        if (speaker == n) return true;
    return false;
}

bool DialogueScript::safeAssetName(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    // Each part between slashes is compared whole: "a/../b" is refused, while "a..b" passes. The
    // last part, which has no slash after it, is checked before the loop ends.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        std::string_view part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}
