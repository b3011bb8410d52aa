#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BitmapData;

// FreeType behind one small interface: faces opened from the files Fonts resolves, glyph
// metrics for measuring and coverage bitmaps for drawing text into a BitmapData. Measuring
// and drawing use the same cached glyphs, so a text is drawn exactly as wide as it measures.
// Works without a window. Main thread only.
namespace FontEngine
{
struct Glyph
{
    int advance = 0;       // pixels to the next pen position
    int left = 0, top = 0; // bitmap position from the pen point on the baseline (top: up)
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;  // width * height, 0..255
};

struct LineMetrics
{
    int ascent = 0;   // pixels above the baseline
    int descent = 0;  // pixels below it
    int height() const { return ascent + descent; }
};

// A handle for a font name: a family registered with Fonts (assets/Fonts.h), an asset id or a
// plain file path; a font Fonts holds in memory is opened from its bytes. An unknown name gives the default font (Fonts traces it once). -1 only when
// no font at all can be loaded.
int resolve(const std::string& font);
int defaultFont();

LineMetrics lineMetrics(int font, int pixelSize);
// The glyph of a code point at a pixel size; characters the font lacks come from the fallback
// fonts (sans and Japanese), else the font's missing-glyph box. Null only without any font.
const Glyph* glyph(int font, int pixelSize, char32_t codepoint);

// UTF-8 to code points; invalid bytes become U+FFFD.
std::u32string decodeUtf8(const std::string& text);
}  // namespace FontEngine
