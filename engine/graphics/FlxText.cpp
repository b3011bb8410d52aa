/*
 * Turns a string into measured lines and then into a premultiplied bitmap that the sprite shows.
 * Changes to content, font, size, field width or wrapping run relayout, which fills `lines` and
 * the sizes and sets pixelsDirty; regenerate, reached from draw, rasterises those lines and clears
 * the flag. Colour and border changes set no flag: regenerate finds them by comparing with the
 * values last drawn. layout does the line breaking for instances and also for the static measuring
 * and drawing functions, which never wrap.
 */
#include "graphics/FlxText.h"

#include <algorithm>
#include <cmath>

#include "core/FlxG.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxRenderer.h"
#include "graphics/FontEngine.h"

namespace
{
constexpr int kGutter = 2;

// Gives 0 for a character without a glyph, as the drawing loops skip it without moving the pen;
// measured and drawn widths agree.
int advanceOf(int fontId, int size, char32_t c)
{
    const FontEngine::Glyph* g = FontEngine::glyph(fontId, size, c);
    return g ? g->advance : 0;
}

// Japanese kana and kanji, CJK punctuation and full-width forms.
bool isCjk(char32_t c)
{
    return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// A line may break between two characters when either is CJK, except before closing
// punctuation, small kana and the long-vowel mark, which stay with what they follow.
bool breaksBefore(char32_t prev, char32_t c)
{
    static const std::u32string noBreakBefore = U"、。，．・：；？！ー）」』】〉》〕ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ…";
    if (!isCjk(prev) && !isCjk(c)) return false;
    if (c == U' ' || prev == U' ') return false;
    return noBreakBefore.find(c) == std::u32string::npos;
}

}  // namespace

FlxText::FlxText(double px, double py, double fieldWidth, const std::string& text, int size, bool)
    : FlxSprite(px, py), content(text), fontSize(size), field(fieldWidth > 0 ? fieldWidth : 0)
{
    fontId = FontEngine::defaultFont();
    relayout();
}

FlxText& FlxText::setText(const std::string& text)
{
    if (text != content) {
        content = text;
        relayout();
    }
    return *this;
}

void FlxText::setSize(int size)
{
    if (size == fontSize) return;
    fontSize = size;
    relayout();
}

// fontName keeps the name asked for even when resolve falls back to another face, so a repeated
// call with that name does nothing. An empty name returns to the default font.
void FlxText::setFont(const std::string& font)
{
    if (font == fontName) return;
    fontName = font;
    fontId = font.empty() ? FontEngine::defaultFont() : FontEngine::resolve(font);
    relayout();
}

// Line breaks and widths do not depend on alignment, so only the pixels are marked stale.
void FlxText::setAlignment(FlxTextAlign a)
{
    if (a == align) return;
    align = a;
    pixelsDirty = true;
}

void FlxText::setFieldWidth(double w)
{
    w = std::max(w, 0.0);
    if (w == field) return;
    field = w;
    relayout();
}

void FlxText::setWordWrap(bool on)
{
    if (on == wrap) return;
    wrap = on;
    relayout();
}

// Drops the top byte, so 0xFF112233 and 0x112233 are the same colour to the comparison in
// regenerate.
void FlxText::setColor(uint32_t rgb)
{
    color = rgb & 0xFFFFFF;
}

// Needs no relayout: the frame is not widened for a border, and copies reaching past the bitmap's
// edge are clipped in regenerate.
void FlxText::setBorderStyle(FlxTextBorderStyle style, uint32_t c, double sz, double quality)
{
    borderStyle = style;
    borderColor = c;
    borderSize = sz;
    borderQuality = quality;
}

FlxText& FlxText::setFormat(const std::string& font, int size, uint32_t c, FlxTextAlign alignment,
                            FlxTextBorderStyle style, uint32_t bc, bool)
{
    if (!font.empty()) setFont(font);
    setSize(size);
    setColor(c);
    setAlignment(alignment);
    setBorderStyle(style, bc);  // like setBorderStyle itself: size and quality back to 1
    return *this;
}

// Splits at newlines, then wraps each paragraph if wrapWidth is positive; 0 or less keeps
// paragraphs whole. Each paragraph gives at least one line, so empty text yields one empty line
// and a text ending in a newline yields a last empty one.
void FlxText::layout(const std::u32string& text, int fontId, int size, int wrapWidth, std::vector<Line>& out)
{
    out.clear();
    size_t start = 0;
    while (true) {
        size_t nl = text.find(U'\n', start);
        std::u32string para = text.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
        // With \r\n line ends the \r would otherwise stay in the line and be measured and drawn as
        // a character.
        if (!para.empty() && para.back() == U'\r') para.pop_back();
        if (wrapWidth <= 0) {
            Line l;
            l.chars = para;
            for (char32_t c : para) l.width += advanceOf(fontId, size, c);
            out.push_back(std::move(l));
        } else {
            // Greedy wrap: break at the last space that fits, or before the last Japanese or
            // Chinese character that fits (those lines have no spaces); a word wider than the
            // field breaks where it overflows. Spaces at a break are dropped from the width.
            size_t i = 0;
            // A do-while, so that an empty paragraph still adds its blank line. With every advance
            // 10 and wrapWidth 50, "ab cdef" records a break at the space (index 2, width 20); e
            // would reach 60, so this line is "ab", 20 wide, and the next starts at c.
            do {
                Line l;
                int w = 0;
                size_t breakAt = std::u32string::npos;
                bool breakIsSpace = false;
                int widthAtBreak = 0;
                // The j > i tests below let the first character in even when it is wider than the
                // field, so each pass moves forward and the loop ends.
                size_t j = i;
                for (; j < para.size(); ++j) {
                    int a = advanceOf(fontId, size, para[j]);
                    // A space never ends the line itself: it is noted as a break and its advance
                    // added, so w may pass wrapWidth until the next other character overflows.
                    if (para[j] == U' ') {
                        breakAt = j;
                        breakIsSpace = true;
                        widthAtBreak = w;
                    } else if (w + a > wrapWidth && j > i) {
                        // Everything before this character fits: break right here when allowed.
                        if (breaksBefore(para[j - 1], para[j])) {
                            breakAt = j;
                            breakIsSpace = false;
                            widthAtBreak = w;
                        }
                        break;
                    } else if (j > i && breaksBefore(para[j - 1], para[j])) {
                        breakAt = j;
                        breakIsSpace = false;
                        widthAtBreak = w;
                    }
                    w += a;
                }
                size_t next;
                if (j >= para.size()) {
                    l.chars = para.substr(i);
                    l.width = w;
                    next = para.size();
                } else if (breakAt != std::u32string::npos) {
                    l.chars = para.substr(i, breakAt - i);
                    l.width = widthAtBreak;
                    next = breakIsSpace ? breakAt + 1 : breakAt;
                } else {
                    l.chars = para.substr(i, j - i);
                    l.width = w;
                    next = j;
                }
                // Trailing spaces take no room at a break.
                while (!l.chars.empty() && l.chars.back() == U' ' && next < para.size()) {
                    // Of several spaces in a row only the last was the break; the earlier ones
                    // come off here with their advance. At a paragraph's end, trailing spaces keep
                    // their width.
                    l.width -= advanceOf(fontId, size, U' ');
                    l.chars.pop_back();
                }
                out.push_back(std::move(l));
                i = next;
            } while (i < para.size());
        }
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }
}

void FlxText::relayout()
{
    auto m = FontEngine::lineMetrics(fontId, fontSize);
    ascent = m.ascent;
    lineHeight = m.height();
    // Held at 1 or more because 0 would tell layout not to wrap: a field of 100 gives 96, a field
    // of 3 gives 1 instead of -1.
    int wrapWidth = (field > 0 && wrap) ? std::max(1, static_cast<int>(field) - 2 * kGutter) : 0;
    layout(FontEngine::decodeUtf8(content), fontId, fontSize, wrapWidth, lines);
    int widest = 0;
    for (auto& l : lines) widest = std::max(widest, l.width);
    measuredWidth = widest;
    // Empty content measures 0 high although `lines` holds one empty line; the frame below still
    // gets a full line height for it.
    measuredHeight = content.empty() ? 0 : static_cast<double>(lineHeight) * static_cast<double>(lines.size());
    int w = field > 0 ? static_cast<int>(std::ceil(field)) : widest + 2 * kGutter;
    int h = static_cast<int>(std::ceil(content.empty() ? lineHeight : measuredHeight)) + 2 * kGutter;
    frameWidth = w;
    frameHeight = h;
    width = w;
    height = h;
    centerOrigin();
    pixelsDirty = true;
}

// left and top place a glyph's bitmap relative to the pen and baseline, with top counting upwards.
// Coverage scales the blend, so 128 is about half strength.
void FlxText::drawLine(BitmapData& target, const Line& line, int fontId, int size, double penX, double baseline,
                       uint32_t argb)
{
    int pen = static_cast<int>(std::lround(penX));
    int base = static_cast<int>(std::lround(baseline));
    for (char32_t c : line.chars) {
        const FontEngine::Glyph* g = FontEngine::glyph(fontId, size, c);
        if (!g) continue;
        for (int gy = 0; gy < g->height; ++gy)
            for (int gx = 0; gx < g->width; ++gx) {
                uint8_t cov = g->coverage[size_t(gy) * g->width + gx];
                if (cov) target.blendPixel(pen + g->left + gx, base - g->top + gy, argb, cov / 255.0);
            }
        pen += g->advance;
    }
}

void FlxText::regenerate()
{
    bool borderChanged = borderStyle != drawnBorderStyle || borderColor != drawnBorderColor ||
                         borderSize != drawnBorderSize || borderQuality != drawnBorderQuality;
    if (!pixelsDirty && !borderChanged && color == renderedColor && current) return;
    int w = std::max(frameWidth, 1), h = std::max(frameHeight, 1);
    auto bmp = std::make_shared<BitmapData>(w, h, true, 0x00000000);

    // The text's coverage once; borders are shifted copies of it composed in one pass, which
    // keeps an outlined score line cheap to redraw.
    std::vector<float> mask(size_t(w) * h, 0.f);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        // LEFT and JUSTIFY both start at the gutter. In a frame 100 wide, a line of 40 starts at
        // 2, at 30 when centred and at 58 when right-aligned.
        double px = kGutter;
        if (align == FlxTextAlign::CENTER)
            px = (w - l.width) / 2.0;
        else if (align == FlxTextAlign::RIGHT)
            px = w - kGutter - l.width;
        int pen = static_cast<int>(std::lround(px));
        int base = kGutter + ascent + static_cast<int>(i) * lineHeight;
        for (char32_t c : l.chars) {
            const FontEngine::Glyph* g = FontEngine::glyph(fontId, fontSize, c);
            if (!g) continue;
            for (int gy = 0; gy < g->height; ++gy) {
                int ty = base - g->top + gy;
                if (ty < 0 || ty >= h) continue;
                for (int gx = 0; gx < g->width; ++gx) {
                    int tx = pen + g->left + gx;
                    uint8_t cov = g->coverage[size_t(gy) * g->width + gx];
                    if (!cov || tx < 0 || tx >= w) continue;
                    float& m = mask[size_t(ty) * w + tx];
                    // Overlapping glyphs add only to what is still uncovered, so the value stays
                    // within 0 to 1: half over half gives 0.75.
                    m += cov / 255.f * (1 - m);
                }
            }
            pen += g->advance;
        }
    }

    std::vector<std::pair<int, int>> shifts;
    if (borderStyle == FlxTextBorderStyle::SHADOW) {
        int d = static_cast<int>(std::lround(borderSize));
        shifts.push_back({d, d});
    } else if (borderStyle == FlxTextBorderStyle::OUTLINE || borderStyle == FlxTextBorderStyle::OUTLINE_FAST) {
        // Rings of copies in eight directions (four diagonals when fast), from the inside out.
        int rings = std::max(1, static_cast<int>(std::lround(borderSize * borderQuality)));
        for (int r = 1; r <= rings; ++r) {
            int d = static_cast<int>(std::lround(borderSize * r / rings));
            // Distances can round to 0 or repeat: size 1 with quality 3 gives 0, 1 and 1. The 0 is
            // skipped here and the repeat is dropped by the search below, as a second identical
            // copy would thicken soft edges.
            if (d == 0) continue;
            for (int oy = -1; oy <= 1; ++oy)
                for (int ox = -1; ox <= 1; ++ox) {
                    if (ox == 0 && oy == 0) continue;
                    if (borderStyle == FlxTextBorderStyle::OUTLINE_FAST && (ox == 0 || oy == 0)) continue;
                    std::pair<int, int> s{ox * d, oy * d};
                    if (std::find(shifts.begin(), shifts.end(), s) == shifts.end()) shifts.push_back(s);
                }
        }
    }
    std::vector<float> border;
    if (!shifts.empty()) {
        // 1 - product of (1 - copy): the same colour composed over itself once per copy.
        std::vector<float> clear(size_t(w) * h, 1.f);
        // The bounds keep target and source pixels inside the mask for shifts of either sign: with
        // dy -2 and h 20, y runs from 0 to 17 and reads rows 2 to 19. Two copies of 0.5 leave 0.25
        // clear, a border of 0.75.
        for (auto [dx, dy] : shifts)
            for (int y = std::max(0, dy); y < std::min(h, h + dy); ++y)
                for (int x = std::max(0, dx); x < std::min(w, w + dx); ++x)
                    clear[size_t(y) * w + x] *= 1 - mask[size_t(y - dy) * w + (x - dx)];
        border.resize(clear.size());
        for (size_t i = 0; i < clear.size(); ++i) border[i] = 1 - clear[i];
    }
    // Text over border over transparent, written straight as premultiplied RGBA.
    const float fr = ((color >> 16) & 0xFF) / 255.f, fg = ((color >> 8) & 0xFF) / 255.f, fb = (color & 0xFF) / 255.f;
    const float ba = (borderColor >> 24) / 255.f, br = ((borderColor >> 16) & 0xFF) / 255.f,
                bgc = ((borderColor >> 8) & 0xFF) / 255.f, bb = (borderColor & 0xFF) / 255.f;
    uint8_t* out = bmp->mutableData();
    for (size_t i = 0; i < mask.size(); ++i) {
        float m = mask[i];
        // The border colour's own alpha is applied here, so the default borderColor of 0 leaves a
        // border invisible whatever its style.
        float b = border.empty() ? 0.f : border[i] * ba;
        if (m <= 0 && b <= 0) continue;
        // The border counts only where text does not cover it: with m 0.5 over an opaque border,
        // under is 0.5 and alpha 1. The sums below are already weighted by coverage, so
        // multiplying by alpha again would darken the edges.
        float under = b * (1 - m);
        float a = m + under;
        uint8_t* p = out + i * 4;
        p[0] = static_cast<uint8_t>((fr * m + br * under) * 255 + 0.5f);
        p[1] = static_cast<uint8_t>((fg * m + bgc * under) * 255 + 0.5f);
        p[2] = static_cast<uint8_t>((fb * m + bb * under) * 255 + 0.5f);
        p[3] = static_cast<uint8_t>(a * 255 + 0.5f);
    }
    bmp->touch();

    FlxGraphic* g = graphic();
    // At an unchanged size the graphic and its cache key stay and only the bitmap is swapped, so
    // the hitbox needs no restoring.
    if (g && g->width() == w && g->height() == h && current) {
        g->setBitmap(bmp);
    } else {
        // Keep the measured hitbox: showing the new pixels must not move the text.
        double keepW = width, keepH = height;
        FlxPoint keepOrigin = origin;
        std::string oldKey = g ? g->key : std::string();
        loadGraphic(std::move(bmp), false, 0, 0, FlxG::bitmap.getUniqueKey("text"));
        width = keepW;
        height = keepH;
        origin = keepOrigin;
        // A text that changes size often (a score) would otherwise leave a graphic per size in
        // the cache until the next state switch.
        if (g && g != graphic() && g->canBeFreed()) FlxG::bitmap.remove(oldKey);
    }
    renderedColor = color;
    drawnBorderStyle = borderStyle;
    drawnBorderColor = borderColor;
    drawnBorderSize = borderSize;
    drawnBorderQuality = borderQuality;
    pixelsDirty = false;
}

void FlxText::update(double elapsed)
{
    FlxSprite::update(elapsed);
}

void FlxText::draw()
{
    if (content.empty() && borderStyle == FlxTextBorderStyle::NONE) return;
    regenerate();
    FlxSprite::draw();
}

bool FlxText::buildDrawQuad(FlxCamera* camera, DrawQuad& out) const
{
    if (!FlxSprite::buildDrawQuad(camera, out)) return false;
    out.setTint(0xFFFFFF);  // the colour is in the pixels
    return true;
}

// Wrap width 0 means only newlines split the text. An empty string still counts as one line high
// here, whereas textHeight() is 0 for empty content.
FlxPoint FlxText::measureString(const std::string& text, const std::string& font, int size)
{
    int id = font.empty() ? FontEngine::defaultFont() : FontEngine::resolve(font);
    std::vector<Line> ls;
    layout(FontEngine::decodeUtf8(text), id, size, 0, ls);
    int widest = 0;
    for (auto& l : ls) widest = std::max(widest, l.width);
    return {static_cast<double>(widest),
            static_cast<double>(FontEngine::lineMetrics(id, size).height()) * static_cast<double>(ls.size())};
}

// y is the top of the text, so the ascent is added to reach the first baseline: y 10 with ascent
// 15 puts it at 25.
FlxPoint FlxText::drawString(BitmapData& target, double x, double y, const std::string& text, const std::string& font,
                             int size, uint32_t argb)
{
    int id = font.empty() ? FontEngine::defaultFont() : FontEngine::resolve(font);
    auto m = FontEngine::lineMetrics(id, size);
    std::vector<Line> ls;
    layout(FontEngine::decodeUtf8(text), id, size, 0, ls);
    int widest = 0;
    for (size_t i = 0; i < ls.size(); ++i) {
        drawLine(target, ls[i], id, size, x, y + m.ascent + static_cast<double>(i) * m.height(), argb);
        widest = std::max(widest, ls[i].width);
    }
    return {static_cast<double>(widest), static_cast<double>(m.height()) * static_cast<double>(ls.size())};
}

const ReflectTable& FlxText::classTable()
{
    // Built once, on the first call. The setters go through setText and setSize, so a value set by
    // name is laid out at once too.
    static const ReflectTable table = [] {
        ReflectTable t("FlxText", &FlxSprite::classTable());
        t.property(
            "text", [](const Reflectable& o) { return Dynamic(static_cast<const FlxText&>(o).text()); },
            [](Reflectable& o, const Dynamic& v) { static_cast<FlxText&>(o).setText(v.asString()); });
        t.property(
            "size", [](const Reflectable& o) { return Dynamic(static_cast<const FlxText&>(o).size()); },
            [](Reflectable& o, const Dynamic& v) { static_cast<FlxText&>(o).setSize(v.asInt()); });
        return t;
    }();
    return table;
}
