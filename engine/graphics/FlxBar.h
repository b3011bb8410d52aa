#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/FlxBasic.h"
#include "graphics/FlxSprite.h"

class BitmapData;

enum class FlxBarFillDirection
{
    LEFT_TO_RIGHT,
    RIGHT_TO_LEFT,
    TOP_TO_BOTTOM,
    BOTTOM_TO_TOP,
    HORIZONTAL_INSIDE_OUT,
    HORIZONTAL_OUTSIDE_IN,
    VERTICAL_INSIDE_OUT,
    VERTICAL_OUTSIDE_IN,
};

// A progress bar: an empty and a filled image, the filled one shown over the part of the bar
// that `value` covers between `min` and `max`.
//
// Binding: with a parent and a field name the bar reads the field by name (reflection) at every
// update; an unbound bar shows whatever value it was given. A parent that is an FlxBasic is
// watched: once it is destroyed the bar stops reading it. The fill is cut in `numDivisions`
// steps; the pixels are composed on the CPU only when the filled length or the colours change.
class FlxBar : public FlxSprite
{
public:
    FlxBar(double x = 0, double y = 0, FlxBarFillDirection direction = FlxBarFillDirection::LEFT_TO_RIGHT,
           int width = 100, int height = 10, Reflectable* parentRef = nullptr, const std::string& variable = "",
           double min = 0, double max = 100, bool showBorder = false);

    FlxBarFillDirection fillDirection;
    int numDivisions = 100;

    double min() const { return minValue; }
    double max() const { return maxValue; }
    void setRange(double min, double max);

    double value() const { return currentValue; }
    // Clamped into [min, max].
    void setValue(double v);
    // 0..100: floor((value - min) / range * 100); 100 above max.
    double percent() const;
    void setPercent(double p);

    void setParent(Reflectable* parentRef, const std::string& variable);

    // Solid empty and filled images (with a 1 px border of `border` when showBorder).
    FlxBar& createFilledBar(uint32_t empty, uint32_t fill, bool showBorder = false, uint32_t border = 0xFFFFFFFF);
    FlxBar& createColoredEmptyBar(uint32_t empty, bool showBorder = false, uint32_t border = 0xFFFFFFFF);
    FlxBar& createColoredFilledBar(uint32_t fill, bool showBorder = false, uint32_t border = 0xFFFFFFFF);

    int barWidth() const { return barW; }
    int barHeight() const { return barH; }
    // Pixels of the bar's length (width or height) the fill covers now.
    int filledLength() const;

    void update(double elapsed) override;
    void draw() override;
    // Reads the bound field and recomposes the pixels if needed (update and draw do this).
    void updateBar();

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }

private:
    int barW, barH;
    double minValue = 0, maxValue = 100, currentValue = 0;
    Reflectable* parent = nullptr;
    std::weak_ptr<void> parentLife;
    bool parentWatched = false;
    std::string parentVariable;
    std::shared_ptr<BitmapData> emptyBitmap, fillBitmap;
    int composedLength = -1;
    bool imagesChanged = true;

    void updateValueFromParent();
    void compose();
    static std::shared_ptr<BitmapData> solid(int w, int h, uint32_t colour, bool border, uint32_t borderColour);
};
