/*
 * Plots timing offsets against song time in two layers: the axes, drawn by the constructor into
 * their own child shape, and the bands and dots, redrawn into the graph's own graphics on each
 * update. The constructor fixes the value range from the safe zone, so a replay record counts only
 * if PlayState::rep is set before the graph is built. Callers then fill the history with
 * addToHistory and call update once the entries are in. valueY gives bands and dots their height,
 * and fitX places the dots along the song.
 */
#include "screens/HitGraph.h"

#include <cmath>

#include "app/Conductor.h"
#include "charts/Analysis.h"
#include "charts/Replay.h"
#include "play/PlayState.h"
#include "audio/FlxSound.h"
#include "core/FlxG.h"
#include "util/NumberText.h"

namespace {

// One coloured line; `ms` is its offset for a safe zone of 166 ms, before drawJudgementLine
// multiplies it by `ts`.
struct Band
{
    double ms;
    uint32_t color;
};
constexpr Band bands[] = {{45, 0x00FF00},  {90, 0xFF0000},  {135, 0x8B0000},  {166, 0x580000},
                          {-45, 0x00FF00}, {-90, 0xFF0000}, {-135, 0x8B0000}, {-166, 0x580000}};

}  // namespace

int HitGraph::safeZone()
{
    // With sf = 10, 10 / 60 * 1000 is 166.67, floored to 166. A record whose `sf` is not a number
    // leaves the Conductor's value in place.
    double sf = Conductor::safeFrames;
    if (PlayState::rep && PlayState::rep->replay.get("sf").isNumber()) sf = PlayState::rep->replay.get("sf").asFloat();
    return static_cast<int>(std::floor(sf / 60 * 1000));
}

uint32_t HitGraph::judgementColor(const std::string& judgement)
{
    // The match is exact and case-sensitive; any other text comes out white.
    if (judgement == "sick") return 0x00FFFF;
    if (judgement == "good") return 0x00FF00;
    if (judgement == "bad") return 0xFF0000;
    if (judgement == "shit") return 0x8B0000;
    if (judgement == "miss") return 0x580000;
    return 0xFFFFFF;
}

HitGraph::HitGraph(int X, int Y, int Width, int Height)
{
    showInput = FlxG::save.data.get("inputShow").asBool();
    const int zone = safeZone();
    // A zone of 166 ms gives ts = 1 and a range of -261 to 261. The extra 95 ms at each end keep
    // the outermost bands, which fall at the zone itself, inside the plot.
    ts = zone / 166.0;
    maxValue = zone + 95;
    minValue = -95 - zone;

    x = X;
    y = Y;
    _width = Width;
    _height = Height;

    _axis = std::make_shared<Shape>();
    _axis->x = 10;

    upperLabel = createTextField(10, 10, 0xFFFFFFFF, 12);
    lowerLabel = createTextField(10, _height - 20, 0xFFFFFFFF, 12);
    // With a zone of 0, -166 * ts is negative zero; adding 0.0 turns it into plain zero.
    upperLabel->text = "Early (" + NumberText::fromFloat(-166 * ts + 0.0) + "ms)";
    lowerLabel->text = "Late (" + NumberText::fromFloat(166 * ts) + "ms)";

    addChild(upperLabel);
    addChild(lowerLabel);
    addChild(_axis);
    // drawAxes reads _axis, _width and _height, so it has to come after all three are set.
    drawAxes();
}

void HitGraph::addToHistory(double offset, const std::string& judgement, double time)
{
    history.push_back({offset, judgement, time});
}

void HitGraph::update()
{
    drawGraph();
}

void HitGraph::drawAxes()
{
    Graphics& gfx = _axis->graphics;
    gfx.clear();
    gfx.lineStyle(1, 0xFFFFFF, 0.5);
    gfx.moveTo(0, 0);
    gfx.lineTo(0, _height);
    gfx.moveTo(0, _height);
    gfx.lineTo(_width, _height);
    gfx.moveTo(0, _height * 0.5);
    gfx.lineTo(_width, _height * 0.5);
}

double HitGraph::valueY(double value) const
{
    const double range = maxValue - minValue;
    // With height 240 and a range of -261 to 261, offset 0 gives 240 - 120 - 1 = 119 and offset 45
    // about 98: larger values sit higher. Nothing is clamped, so a value outside the range lands
    // outside the plot.
    return _height - ((value - minValue) / range) * _height - 1;
}

void HitGraph::drawJudgementLine(double ms)
{
    graphics.lineStyle(1, graphColor, 0.3);
    // The offset is scaled before valueY sees it: a safe zone of 83 ms gives ts = 0.5, so the 90
    // band is drawn at 45 ms.
    graphics.drawRect(_axis->x + 1, _axis->y + valueY(ms * ts), _width, 1);
    graphics.lineStyle(1, graphColor, 1);
}

double HitGraph::fitX(double time) const
{
    const double length = FlxG::sound.music ? FlxG::sound.music->length() : 0;
    if (length <= 0) return 0;
    return time / length * width();
}

void HitGraph::drawGraph()
{
    // Clearing first keeps repeated updates from piling up; the axes survive because they live in
    // the graphics of _axis.
    graphics.clear();
    graphics.lineStyle(1, graphColor, 1);

    for (const Band& band : bands) {
        graphics.beginFill(band.color, 1);
        drawJudgementLine(band.ms);
        graphics.endFill();
    }

    if (showInput && PlayState::rep) {
        const Analysis ana = Analysis::fromDynamic(PlayState::rep->replay.get("ana"));
        for (const Ana& press : ana.anaArray) {
            graphics.beginFill(press.hit ? 0xFFFF00 : 0xC2B280, 1);
            // The key number times 25 stands in for an offset, which gives each key its own row:
            // key 0 at the height of offset 0, key 3 at that of 75 ms. A press with a negative
            // hitTime draws nothing.
            if (press.hitTime >= 0)
                graphics.drawRect(_axis->x + 1 + fitX(press.hitTime), valueY(press.key * 25), 2, 2);
            graphics.endFill();
        }
    }

    for (const Entry& e : history) {
        graphics.beginFill(judgementColor(e.judgement), 1);
        graphics.drawRect(fitX(e.time), valueY(e.offset), 4, 4);
        graphics.endFill();
    }
}

std::shared_ptr<TextField> HitGraph::createTextField(double X, double Y, uint32_t Color, int Size)
{
    auto tf = std::make_shared<TextField>();
    initTextField(*tf, X, Y, Color, Size);
    return tf;
}

void HitGraph::initTextField(TextField& tf, double X, double Y, uint32_t Color, int Size)
{
    tf.x = X;
    tf.y = Y;
    tf.font = "assets/fonts/vcr.ttf";
    tf.size = Size;
    // Color is alpha first, then RGB: 0xFFFFFFFF splits into text colour 0xFFFFFF and alpha 255 /
    // 255.0 = 1.
    tf.textColor = Color & 0xFFFFFF;
    tf.alpha = ((Color >> 24) & 0xFF) / 255.0;
}

const ReflectTable& HitGraph::classTable()
{
    static const ReflectTable table = [] {
        ReflectTable t("HitGraph", &Reflectable::classTable());
        // `field` is captured by value because the accessors outlive this call; `t` is captured by
        // reference and used only while the table is built.
        auto number = [&t](const char* name, double HitGraph::*field) {
            t.property(
                name, [field](const Reflectable& o) { return Dynamic(static_cast<const HitGraph&>(o).*field); },
                [field](Reflectable& o, const Dynamic& v) { static_cast<HitGraph&>(o).*field = v.asFloat(); });
        };
        number("minValue", &HitGraph::minValue);
        number("maxValue", &HitGraph::maxValue);
        number("x", &HitGraph::x);
        number("y", &HitGraph::y);
        number("alpha", &HitGraph::alpha);
        t.property(
            "showInput", [](const Reflectable& o) { return Dynamic(static_cast<const HitGraph&>(o).showInput); },
            [](Reflectable& o, const Dynamic& v) { static_cast<HitGraph&>(o).showInput = v.asBool(); });
        t.property(
            "graphColor",
            [](const Reflectable& o) { return Dynamic(static_cast<int>(static_cast<const HitGraph&>(o).graphColor)); },
            [](Reflectable& o, const Dynamic& v) { static_cast<HitGraph&>(o).graphColor = static_cast<uint32_t>(v.asInt()); });
        t.property("_width", [](const Reflectable& o) { return Dynamic(static_cast<const HitGraph&>(o)._width); });
        t.property("_height", [](const Reflectable& o) { return Dynamic(static_cast<const HitGraph&>(o)._height); });
        t.method("addToHistory", [](Reflectable& o, const std::vector<Dynamic>& a) {
            // Missing trailing arguments become an empty Dynamic instead of a read past the end.
            auto at = [&](size_t i) { return i < a.size() ? a[i] : Dynamic(); };
            static_cast<HitGraph&>(o).addToHistory(at(0).asFloat(), at(1).asString(), at(2).asFloat());
            return Dynamic();
        });
        t.method("update", [](Reflectable& o, const std::vector<Dynamic>&) {
            static_cast<HitGraph&>(o).update();
            return Dynamic();
        });
        t.method("drawAxes", [](Reflectable& o, const std::vector<Dynamic>&) {
            static_cast<HitGraph&>(o).drawAxes();
            return Dynamic();
        });
        t.method("fitX", [](Reflectable& o, const std::vector<Dynamic>& a) {
            return Dynamic(static_cast<HitGraph&>(o).fitX(a.empty() ? 0 : a[0].asFloat()));
        });
        return t;
    }();
    return table;
}

HitGraph* HitGraph::createInstance(const std::vector<Dynamic>& args)
{
    // Missing arguments count as 0. The object comes from a plain new, so the caller takes it
    // over.
    auto at = [&](size_t i) { return i < args.size() ? args[i].asInt() : 0; };
    return new HitGraph(at(0), at(1), at(2), at(3));
}
