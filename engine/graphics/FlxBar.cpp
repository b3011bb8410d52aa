/*
 * Keeps a number within a range and shows it as a bar, by copying part of a filled image over an
 * empty one. A value comes from a setter or from the bound parent field, is clamped by setValue,
 * turned into a pixel length by filledLength and drawn into the sprite's graphic by compose. The
 * setters for range and value touch no pixels; the next update or draw does. compose remembers the
 * last length drawn, so frames without a change cost no copying.
 */
#include "graphics/FlxBar.h"

#include <algorithm>
#include <cmath>

#include "core/FlxG.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxGraphic.h"

// The range comes before the parent, because binding reads the field at once and clamps it to that
// range.
FlxBar::FlxBar(double px, double py, FlxBarFillDirection direction, int w, int h, Reflectable* parentRef,
               const std::string& variable, double min, double max, bool showBorder)
    : FlxSprite(px, py), fillDirection(direction), barW(std::max(w, 1)), barH(std::max(h, 1))
{
    setRange(min, max);
    setParent(parentRef, variable);
    createFilledBar(0xFF005100, 0xFF00F400, showBorder);
}

void FlxBar::setRange(double mn, double mx)
{
    // std::clamp needs ordered bounds, so setRange(10, 0) becomes 0 to 10.
    if (mx < mn) std::swap(mn, mx);
    minValue = mn;
    maxValue = mx;
    setValue(currentValue);
}

void FlxBar::setValue(double v)
{
    // NaN would pass through std::clamp and reach the rounding in filledLength.
    if (std::isnan(v)) v = minValue;
    currentValue = std::clamp(v, minValue, maxValue);
}

double FlxBar::percent() const
{
    double range = maxValue - minValue;
    // With min equal to max the clamped value equals max too, which reads as 100.
    if (range <= 0) return currentValue >= maxValue ? 100 : 0;
    if (currentValue > maxValue) return 100;
    return std::floor((currentValue - minValue) / range * 100);
}

void FlxBar::setPercent(double p)
{
    // 25 percent of a range from 50 to 150 sets 75.
    setValue(minValue + std::clamp(p, 0.0, 100.0) / 100 * (maxValue - minValue));
}

void FlxBar::setParent(Reflectable* parentRef, const std::string& variable)
{
    parent = parentRef;
    parentVariable = variable;
    // An empty weak_ptr also counts as expired, so this flag tells a parent without a life token
    // from a destroyed one. A parent that is no FlxBasic must outlive the binding.
    parentWatched = false;
    parentLife.reset();
    if (auto* b = dynamic_cast<FlxBasic*>(parentRef)) {
        parentLife = b->lifeToken();
        parentWatched = true;
    }
    updateValueFromParent();
}

std::shared_ptr<BitmapData> FlxBar::solid(int w, int h, uint32_t colour, bool border, uint32_t borderColour)
{
    auto b = std::make_shared<BitmapData>(w, h, true, border ? borderColour : colour);
    if (border) b->fillRect(1, 1, w - 2, h - 2, colour);
    return b;
}

FlxBar& FlxBar::createFilledBar(uint32_t empty, uint32_t fill, bool showBorder, uint32_t border)
{
    createColoredEmptyBar(empty, showBorder, border);
    return createColoredFilledBar(fill, showBorder, border);
}

FlxBar& FlxBar::createColoredEmptyBar(uint32_t empty, bool showBorder, uint32_t border)
{
    emptyBitmap = solid(barW, barH, empty, showBorder, border);
    // Forces a recompose even when the filled length stays the same.
    imagesChanged = true;
    compose();
    return *this;
}

FlxBar& FlxBar::createColoredFilledBar(uint32_t fill, bool showBorder, uint32_t border)
{
    fillBitmap = solid(barW, barH, fill, showBorder, border);
    imagesChanged = true;
    compose();
    return *this;
}

int FlxBar::filledLength() const
{
    bool horizontal = fillDirection == FlxBarFillDirection::LEFT_TO_RIGHT ||
                      fillDirection == FlxBarFillDirection::RIGHT_TO_LEFT ||
                      fillDirection == FlxBarFillDirection::HORIZONTAL_INSIDE_OUT ||
                      fillDirection == FlxBarFillDirection::HORIZONTAL_OUTSIDE_IN;
    double length = horizontal ? barW : barH;
    double range = maxValue - minValue;
    double fraction = range > 0 ? (currentValue - minValue) / range : (currentValue >= maxValue ? 1 : 0);
    int divisions = std::max(numDivisions, 1);
    double step = length / divisions;
    // Only whole divisions count: 37 of 100 with 10 divisions on a 100 px bar gives 3 steps, 30
    // px. The small addition keeps 0.29 * 100, which comes out just under 29, from losing a step.
    return static_cast<int>(std::lround(std::floor(fraction * divisions + 1e-9) * step));
}

void FlxBar::compose()
{
    // While the constructor makes the first image, the other is still null.
    if (!emptyBitmap || !fillBitmap) return;
    int len = filledLength();
    if (!imagesChanged && len == composedLength && graphic()) return;
    // Drawn on a copy, so the empty image stays whole for the next, perhaps shorter, fill.
    auto out = std::make_shared<BitmapData>(*emptyBitmap);
    int w = barW, h = barH;
    auto copy = [&](int x, int y, int cw, int ch) {
        // Source and target positions match, so the fill is uncovered in place and its border
        // stays at the bar's edges.
        if (cw > 0 && ch > 0) out->copyPixels(*fillBitmap, x, y, cw, ch, x, y);
    };
    switch (fillDirection) {
    case FlxBarFillDirection::LEFT_TO_RIGHT: copy(0, 0, len, h); break;
    case FlxBarFillDirection::RIGHT_TO_LEFT: copy(w - len, 0, len, h); break;
    case FlxBarFillDirection::TOP_TO_BOTTOM: copy(0, 0, w, len); break;
    case FlxBarFillDirection::BOTTOM_TO_TOP: copy(0, h - len, w, len); break;
    case FlxBarFillDirection::HORIZONTAL_INSIDE_OUT: copy((w - len) / 2, 0, len, h); break;
    case FlxBarFillDirection::VERTICAL_INSIDE_OUT: copy(0, (h - len) / 2, w, len); break;
    case FlxBarFillDirection::HORIZONTAL_OUTSIDE_IN:
        // An odd pixel goes to the far side: 31 px of 100 gives 15 at the left and 16 from x = 84.
        copy(0, 0, len / 2, h);
        copy(w - (len - len / 2), 0, len - len / 2, h);
        break;
    case FlxBarFillDirection::VERTICAL_OUTSIDE_IN:
        copy(0, 0, w, len / 2);
        copy(0, h - (len - len / 2), w, len - len / 2);
        break;
    }
    FlxGraphic* g = graphic();
    if (g && g->width() == w && g->height() == h) {
        g->setBitmap(std::move(out));
    } else {
        double keepX = x, keepY = y;
        // The key is unique because the cache returns the existing graphic for a known key, and
        // two bars would then share pixels.
        loadGraphic(std::move(out), false, 0, 0, FlxG::bitmap.getUniqueKey("bar"));
        x = keepX;
        y = keepY;
    }
    composedLength = len;
    imagesChanged = false;
}

void FlxBar::updateValueFromParent()
{
    if (!parent || parentVariable.empty()) return;
    if (parentWatched && parentLife.expired()) {
        // The bar keeps the last value it read.
        parent = nullptr;
        return;
    }
    Dynamic v;
    if (parent->getProperty(parentVariable, v) && v.isNumber()) setValue(v.asFloat());
}

void FlxBar::updateBar()
{
    updateValueFromParent();
    compose();
}

void FlxBar::update(double elapsed)
{
    updateBar();
    FlxSprite::update(elapsed);
}

void FlxBar::draw()
{
    // Picks up a value set since the last update; the bound field is not read here.
    compose();
    FlxSprite::draw();
}

const ReflectTable& FlxBar::classTable()
{
    static const ReflectTable table = [] {
        ReflectTable t("FlxBar", &FlxSprite::classTable());
        // Writes by name go through the setters, so they are clamped as well.
        t.property(
            "value", [](const Reflectable& o) { return Dynamic(static_cast<const FlxBar&>(o).value()); },
            [](Reflectable& o, const Dynamic& v) { static_cast<FlxBar&>(o).setValue(v.asFloat()); });
        t.property(
            "percent", [](const Reflectable& o) { return Dynamic(static_cast<const FlxBar&>(o).percent()); },
            [](Reflectable& o, const Dynamic& v) { static_cast<FlxBar&>(o).setPercent(v.asFloat()); });
        return t;
    }();
    return table;
}
