// The four embedded fonts, copied from Debian's free font packages (fonts-dejavu-core,
// fonts-vlgothic); the game maps its family names onto these files.
//
// The screens place their texts for fonts that are smaller than ours at the same pixel size: a
// size-16 line at 18 pixels above the bottom edge, two lines of size 16 in 34 pixels. So the
// copies are scaled (a larger em: every glyph and advance shrinks alike) and given the line
// box that layout expects (ascent + descent of one em), with every glyph's ink inside it.

#include <cmath>
#include <stdexcept>

#include "Gen.h"

namespace gen {

namespace {

uint16_t get16(const std::string& f, size_t at)
{
    return uint16_t(uint8_t(f.at(at)) << 8 | uint8_t(f.at(at + 1)));
}

uint32_t get32(const std::string& f, size_t at)
{
    return uint32_t(get16(f, at)) << 16 | get16(f, at + 2);
}

void put16(std::string& f, size_t at, int v)
{
    f.at(at) = char((uint16_t(v) >> 8) & 0xFF);
    f.at(at + 1) = char(uint16_t(v) & 0xFF);
}

void put32(std::string& f, size_t at, uint32_t v)
{
    put16(f, at, int(v >> 16));
    put16(f, at + 2, int(v & 0xFFFF));
}

uint32_t tableSum(const std::string& f, size_t at, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < length ? uint8_t(f.at(at + i + k)) : 0);
        sum += word;
    }
    return sum;
}

struct Metrics
{
    double scale;    // glyph size relative to the source font at the same pixel size
    double ascent;   // of the line box, in ems of the result
    double descent;
};

// Rewrites the em size and the vertical metrics of a TrueType font (head, hhea, OS/2), then the
// checksums. Outlines, hinting and names stay as they are.
std::string adjustMetrics(std::string font, const Metrics& m)
{
    const uint16_t tables = get16(font, 4);
    size_t head = 0, hhea = 0, os2 = 0;
    for (uint16_t i = 0; i < tables; ++i) {
        const size_t rec = 12 + size_t(i) * 16;
        const uint32_t tag = get32(font, rec);
        const size_t at = get32(font, rec + 8);
        if (tag == 0x68656164) head = at;        // head
        else if (tag == 0x68686561) hhea = at;   // hhea
        else if (tag == 0x4F532F32) os2 = at;    // OS/2
    }
    if (!head || !hhea || !os2) throw std::runtime_error("font without head, hhea or OS/2 table");
    const int upm = int(std::lround(get16(font, head + 18) / m.scale));
    const int ascent = int(std::lround(m.ascent * upm)), descent = int(std::lround(m.descent * upm));
    put16(font, head + 18, upm);
    put16(font, hhea + 4, ascent);
    put16(font, hhea + 6, -descent);
    put16(font, hhea + 8, 0);
    put16(font, os2 + 68, ascent);
    put16(font, os2 + 70, -descent);
    put16(font, os2 + 72, 0);
    put16(font, os2 + 74, ascent);
    put16(font, os2 + 76, descent);
    // Table checksums, then the whole-file adjustment in head.
    put32(font, head + 8, 0);
    for (uint16_t i = 0; i < tables; ++i) {
        const size_t rec = 12 + size_t(i) * 16;
        put32(font, rec + 4, tableSum(font, get32(font, rec + 8), get32(font, rec + 12)));
    }
    put32(font, head + 8, 0xB1B0AFBAu - tableSum(font, 0, font.size()));
    return font;
}

void fonts(Output& out)
{
    const std::string base = "/usr/share/fonts/truetype/";
    struct File
    {
        const char* name;
        const char* source;
        Metrics metrics;
    };
    const File files[] = {
        // HUD and menus: ASCII and Latin-1. Caps 0.63 em, descenders 0.2 em, advance 0.52 em.
        {"vcr.ttf", "dejavu/DejaVuSansMono-Bold.ttf", {0.86, 0.74, 0.22}},
        // Japanese and Spanish texts.
        {"rhp.ttf", "vlgothic/VL-Gothic-Regular.ttf", {0.9, 0.75, 0.25}},
        // Language prompts, arrows and brackets.
        {"kgu-o.ttf", "vlgothic/VL-PGothic-Regular.ttf", {0.9, 0.75, 0.25}},
        // English dialogue.
        {"pixel.otf", "dejavu/DejaVuSans-Bold.ttf", {0.9, 0.75, 0.25}},
    };
    for (const File& f : files)
        out.write(std::string("assets/fonts/") + f.name, adjustMetrics(readFile(base + f.source), f.metrics));
    // Both licences ask for their notice to travel with the fonts.
    out.write("assets/fonts/LICENSE-DejaVu.txt", readFile("/usr/share/doc/fonts-dejavu-core/copyright"));
    out.write("assets/fonts/LICENSE-VLGothic.txt", readFile("/usr/share/doc/fonts-vlgothic/copyright"));
}

}  // namespace

void addFontJobs(std::vector<Job>& jobs, const std::string&) { jobs.push_back({"fonts", "fonts", fonts, 0.2}); }

}  // namespace gen
