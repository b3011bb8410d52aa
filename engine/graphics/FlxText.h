#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/FlxSprite.h"

class BitmapData;

enum class FlxTextAlign { LEFT, CENTER, RIGHT, JUSTIFY };
enum class FlxTextBorderStyle { NONE, SHADOW, OUTLINE, OUTLINE_FAST };

// Text laid out with FreeType. Every setter measures again at once, so `width`, `height`,
// `frameWidth` and `frameHeight` are right straight after it, with or without a window; the
// pixels are drawn only when the sprite is next drawn and something changed, so setting the same
// text every frame costs a string compare.
//
// Size rules: a field width of 0 sizes the field to its longest line; text sits 2 px inside the
// field on each side and 2 px from the top and bottom. With a field width, lines wrap at spaces
// (or inside a word longer than the field) when `wordWrap` is on; "\n" always breaks.
// The inherited `color` is the text colour (it does not tint the border); `alpha` fades all.
class FlxText : public FlxSprite
{
public:
    FlxText(double x = 0, double y = 0, double fieldWidth = 0, const std::string& text = "", int size = 8,
            bool embeddedFont = true);

    const std::string& text() const { return content; }
    FlxText& setText(const std::string& text);
    int size() const { return fontSize; }
    void setSize(int size);
    const std::string& font() const { return fontName; }
    // A registered family name, an asset id or a file path; unknown names trace and use the
    // default font.
    void setFont(const std::string& font);
    FlxTextAlign alignment() const { return align; }
    void setAlignment(FlxTextAlign a);
    double fieldWidth() const { return field; }
    void setFieldWidth(double w);
    bool wordWrap() const { return wrap; }
    void setWordWrap(bool on);
    void setColor(uint32_t rgb);

    FlxTextBorderStyle borderStyle = FlxTextBorderStyle::NONE;
    uint32_t borderColor = 0x00000000;  // ARGB
    double borderSize = 1;
    double borderQuality = 1;
    void setBorderStyle(FlxTextBorderStyle style, uint32_t color = 0, double size = 1, double quality = 1);

    // Sets several attributes at once (font "" keeps the current one); the border size and
    // quality go back to 1, so set them after this.
    FlxText& setFormat(const std::string& font = "", int size = 8, uint32_t color = 0xFFFFFFFF,
                       FlxTextAlign alignment = FlxTextAlign::LEFT,
                       FlxTextBorderStyle borderStyle = FlxTextBorderStyle::NONE, uint32_t borderColor = 0x00000000,
                       bool embeddedFont = true);

    // The laid-out text's own extent, without the gutters.
    double textWidth() const { return measuredWidth; }
    double textHeight() const { return measuredHeight; }
    int numLines() const { return static_cast<int>(lines.size()); }

    // Draws the pixels now if anything changed (draw() does this by itself).
    void regenerate();

    void update(double elapsed) override;
    void draw() override;
    bool buildDrawQuad(FlxCamera* camera, DrawQuad& out) const override;

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }

    // Draws UTF-8 text into a bitmap with its top-left at (x, y) (no gutter), one line per "\n",
    // in an ARGB colour; returns the extent drawn (width, height). The same layout and glyphs
    // as FlxText.
    static FlxPoint drawString(BitmapData& target, double x, double y, const std::string& text,
                               const std::string& font, int size, uint32_t argb);
    static FlxPoint measureString(const std::string& text, const std::string& font, int size);

private:
    struct Line
    {
        std::u32string chars;
        int width = 0;
    };
    std::string content;
    int fontSize = 8;
    std::string fontName;
    int fontId = -1;
    FlxTextAlign align = FlxTextAlign::LEFT;
    double field = 0;
    bool wrap = true;
    uint32_t renderedColor = 0;

    std::vector<Line> lines;
    int lineHeight = 0, ascent = 0;
    double measuredWidth = 0, measuredHeight = 0;
    bool pixelsDirty = true;

    // Border settings the pixels were drawn with.
    FlxTextBorderStyle drawnBorderStyle = FlxTextBorderStyle::NONE;
    uint32_t drawnBorderColor = 0;
    double drawnBorderSize = 1, drawnBorderQuality = 1;

    void relayout();
    static void layout(const std::u32string& text, int fontId, int size, int wrapWidth, std::vector<Line>& out);
    static void drawLine(BitmapData& target, const Line& line, int fontId, int size, double penX, double baseline,
                         uint32_t argb);
};
