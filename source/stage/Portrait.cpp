/*
 * Draws a dialogue character as a still picture standing on a fixed bottom line, and animates its
 * position and opacity. Construction loads the sheet, scales it, records the reference point and
 * leaves the portrait hidden; playFrame shows it at that point, and effects are then applied on
 * top. Movement and fading each have their own tween, so the two can run together, while a new
 * effect of the same kind replaces the running one. hide stops both and restores full opacity,
 * ready for the next showing.
 */
#include "stage/Portrait.h"

#include <algorithm>
#include <cmath>

#include "app/Paths.h"
#include "app/ReflectFields.h"
#include "core/FlxG.h"
#include "graphics/FlxFrames.h"
#include "tween/FlxEase.h"
#include "tween/FlxTween.h"

namespace {

using FrameTable = std::vector<std::pair<std::string, std::string>>;

// Each pair is a script's frame name and the prefix of the sheet's frame. Every table needs a
// "default" entry, since defineCharacter plays that name for all but "noChar".
const FrameTable bfFrames = {{"default", "bfConfident"}, {"fear", "bfAfraidIdle"}, {"scared", "bfScaredIdle"}};
const FrameTable gfFrames = {
    {"default", "GF Dancing Beat"}, {"happy", "GF Cheer"}, {"fear", "GF FEAR"}, {"sad", "gf sad"}};
const FrameTable vessaFrames = {{"default", "Vessa_Neutral.png"},
                                {"defeatedSad", "Vessa_Defeated_Sad.png"},
                                {"defeatedSerious", "Vessa_Defeated_Serious.png"},
                                {"defeatedSmile", "Vessa_Defeated_Smile.png"},
                                {"happy", "Vessa_Happy.png"},
                                {"insane", "Vessa_Insane.png"},
                                {"smile", "Vessa_Smile.png"},
                                {"winkFrown", "Vessa_Wink_Frown.png"},
                                {"winkSmile", "Vessa_Wink_Smile.png"}};
const FrameTable bgFadesFrames = {{"default", "darkness"},    {"cimage1", "cimage1.png"}, {"cimage2", "cimage2.png"},
                                  {"cimage3", "cimage3.png"}, {"cimage4", "cimage4.png"}, {"stage1", "stage1.png"},
                                  {"stage2", "stage2.png"},   {"stage3", "stage3.png"},   {"darkness", "darkness.png"},
                                  {"light", "light.png"}};
const FrameTable noCharFrames = {{"default", "noChar instance 1"}};

// An effect speed read from a script may be NaN; it then takes the default duration.
double speedOrDefault(double speed)
{
    return std::isnan(speed) ? 1.0 : speed;
}

}  // namespace

Portrait::Portrait(double x, double y, const std::string& character) : FlxSprite(x, y)
{
    // Must come first: it loads the frames that give width and sets resize for the next line. The
    // scaled width is cut to a whole number, so 401 pixels at 0.9 become 360.
    defineCharacter(character);
    setGraphicSize(int(width * resize));
    updateHitbox();
    scrollFactor = {0, 0};
    antialiasing = true;
    refx = x;
    // The bottom edge is taken after updateHitbox, so height is already the scaled one. playFrame
    // needs both reference values.
    refy = y + height;
    playFrame();
    // These tweens are cancelled at once; they exist so that posTween and alphaTween are never
    // null when hide or an effect cancels them.
    posTween = FlxTween::tween(this, {{"x", this->x}}, 0.1);
    posTween->cancel();
    alphaTween = FlxTween::tween(this, {{"alpha", alpha}}, 0.1);
    alphaTween->cancel();
    alpha = 1;
    // playFrame above made the portrait visible; it stays hidden until the next playFrame.
    visible = false;
}

// The pointer refers to a table that lives as long as the program, so callers must not free it.
const FrameTable* Portrait::frameTable(const std::string& character)
{
    if (character == "bf") return &bfFrames;
    if (character == "gf") return &gfFrames;
    if (character == "vessa") return &vessaFrames;
    if (character == "bgFades") return &bgFadesFrames;
    if (character == "noChar") return &noCharFrames;
    return nullptr;
}

void Portrait::defineCharacter(std::string character)
{
    // An id outside the list falls back to the "brisell" sheet, which has no table: the function
    // returns early and resize keeps its present value.
    if (std::find(characters.begin(), characters.end(), character) == characters.end()) character = "brisell";
    setFrames(Paths::getSparrowAtlas("portrait/" + character, "dialogue"));
    const FrameTable* table = frameTable(character);
    if (!table) return;
    for (const auto& [name, prefix] : *table) addAnim(name, prefix);
    if (character == "noChar") return;  // its one frame is never played and keeps the base scale
    animation.play("default");
    // Only stored here; the constructor does the scaling.
    resize = character == "bgFades" ? 1.0 : character == "vessa" ? 0.7 : 0.9;
}

void Portrait::addAnim(const std::string& name, const std::string& prefix)
{
    // Rate 0 without looping keeps the animation on a still frame.
    animation.addByPrefix(name, prefix, 0, false);
}

// Undoes what earlier effects did to mirroring and place. Tweens and alpha are left alone; hide is
// what resets those.
void Portrait::playFrame(const std::string& frame)
{
    visible = true;
    // The empty name matches no animation; skipping it only spares the trace.
    if (!frame.empty()) animation.play(frame);
    flipX = false;
    updateHitbox();
    x = refx;
    // Frames can differ in height, so y is worked out again after updateHitbox. With refy 400, a
    // 300-pixel frame sits at y 100 and a 350-pixel one at y 50, both ending at 400.
    y = refy - height;
}

void Portrait::hide()
{
    alphaTween->cancel();
    posTween->cancel();
    // Without this, a portrait hidden after a fade-out would stay transparent when shown again.
    alpha = 1;
    visible = false;
}

double Portrait::mirroredX() const
{
    // Leaves the same gap on the right as refx leaves on the left: on a 1280-pixel screen, refx
    // 100 and width 300 give 880.
    return FlxG::width - refx - width;
}

// Callers cancel the old posTween first, because its handle is overwritten here and the old
// movement would compete with the new one.
void Portrait::tweenX(double to, double speed, double (*ease)(double))
{
    posTween = FlxTween::tween(this, {{"x", to}}, speedOrDefault(speed), {.ease = ease});
}

void Portrait::effectEnterStageLeft(double speed)
{
    posTween->cancel();
    // The target is the present x, not refx, so a portrait moved by effectFlipRight beforehand
    // slides in to its mirrored place.
    const double target = x;
    x = -width;
    tweenX(target, speed, FlxEase::circOut);
}

void Portrait::effectEnterStageRight(double speed)
{
    posTween->cancel();
    const double target = x;
    // Starts just past the right edge; as with the left entry, it ends where the portrait stood at
    // the call.
    x = FlxG::width;
    tweenX(target, speed, FlxEase::circOut);
}

// Starts from the present place and ends just out of view. The portrait stays marked visible; only
// hide changes that.
void Portrait::effectExitStageLeft(double speed)
{
    posTween->cancel();
    tweenX(-width, speed, FlxEase::circIn);
}

void Portrait::effectExitStageRight(double speed)
{
    posTween->cancel();
    tweenX(FlxG::width, speed, FlxEase::circIn);
}

void Portrait::effectFadeIn(double speed)
{
    alphaTween->cancel();
    // The fade restarts from fully transparent, even if another fade was halfway.
    alpha = 0;
    alphaTween = FlxTween::tween(this, {{"alpha", 1}}, speedOrDefault(speed), {.ease = FlxEase::linear});
}

void Portrait::effectFadeOut(double speed)
{
    alphaTween->cancel();
    alpha = 1;
    alphaTween = FlxTween::tween(this, {{"alpha", 0}}, speedOrDefault(speed), {.ease = FlxEase::linear});
}

void Portrait::effectFlipDirection()
{
    // Sets the mirroring rather than toggling it, so a second call changes nothing; playFrame
    // clears it.
    flipX = true;
}

// Jumps to the mirrored place without a tween; the picture itself is not flipped.
void Portrait::effectFlipRight()
{
    x = mirroredX();
    y = refy - height;
}

// Starts at the mirrored place whatever the present x, then slides to refx; effectToRight runs the
// same path the other way.
void Portrait::effectToLeft(double speed)
{
    posTween->cancel();
    x = mirroredX();
    y = refy - height;
    tweenX(refx, speed, FlxEase::quintOut);
}

void Portrait::effectToRight(double speed)
{
    posTween->cancel();
    x = refx;
    y = refy - height;
    tweenX(mirroredX(), speed, FlxEase::quintOut);
}

void Portrait::destroy()
{
    // The tweens write to this sprite, so they are stopped before the base class tears it down.
    if (posTween) posTween->cancel();
    if (alphaTween) alphaTween->cancel();
    FlxSprite::destroy();
}

const ReflectTable& Portrait::classTable()
{
    static const ReflectTable table = [] {
        using namespace reflect_fields;
        ReflectTable t("Portrait", &FlxSprite::classTable());
        field(t, "refx", &Portrait::refx);
        field(t, "refy", &Portrait::refy);
        field(t, "resize", &Portrait::resize);
        field(t, "characters", &Portrait::characters);
        auto mut = [](Reflectable& o) -> Portrait& { return static_cast<Portrait&>(o); };
        // A missing or null argument becomes "", which playFrame takes as keeping the shown frame.
        auto text = [](const std::vector<Dynamic>& a, size_t i) {
            return a.size() > i && !a[i].isNull() ? a[i].asString() : std::string();
        };
        // Missing or null gives 1 second, matching the C++ default arguments.
        auto speed = [](const std::vector<Dynamic>& a) { return a.empty() || a[0].isNull() ? 1.0 : a[0].asFloat(); };
        t.method("defineCharacter", [=](Reflectable& o, const std::vector<Dynamic>& a) {
            mut(o).defineCharacter(text(a, 0));
            return Dynamic();
        });
        t.method("addAnim", [=](Reflectable& o, const std::vector<Dynamic>& a) {
            mut(o).addAnim(text(a, 0), text(a, 1));
            return Dynamic();
        });
        t.method("playFrame", [=](Reflectable& o, const std::vector<Dynamic>& a) {
            mut(o).playFrame(text(a, 0));
            return Dynamic();
        });
        t.method("hide", [=](Reflectable& o, const std::vector<Dynamic>&) {
            mut(o).hide();
            return Dynamic();
        });
        using Timed = void (Portrait::*)(double);
        const std::pair<const char*, Timed> timed[] = {
            {"effectEnterStageLeft", &Portrait::effectEnterStageLeft},
            {"effectEnterStageRight", &Portrait::effectEnterStageRight},
            {"effectExitStageLeft", &Portrait::effectExitStageLeft},
            {"effectExitStageRight", &Portrait::effectExitStageRight},
            {"effectFadeIn", &Portrait::effectFadeIn},
            {"effectFadeOut", &Portrait::effectFadeOut},
            {"effectToLeft", &Portrait::effectToLeft},
            {"effectToRight", &Portrait::effectToRight}};
        // The lambda copies the member pointer and the helpers, since the local array is gone once
        // the table is built.
        for (const auto& [name, fn] : timed)
            t.method(name, [=](Reflectable& o, const std::vector<Dynamic>& a) {
                (mut(o).*fn)(speed(a));
                return Dynamic();
            });
        t.method("effectFlipDirection", [=](Reflectable& o, const std::vector<Dynamic>&) {
            mut(o).effectFlipDirection();
            return Dynamic();
        });
        t.method("effectFlipRight", [=](Reflectable& o, const std::vector<Dynamic>&) {
            mut(o).effectFlipRight();
            return Dynamic();
        });
        return t;
    }();
    return table;
}

// Arguments are x, y and id; missing ones become 0, 0 and "bf". The caller receives the new object
// as a raw pointer.
Portrait* Portrait::createInstance(const std::vector<Dynamic>& args)
{
    auto num = [&](size_t i) { return args.size() > i ? args[i].asFloat() : 0.0; };
    return new Portrait(num(0), num(1), args.size() > 2 && !args[2].isNull() ? args[2].asString() : "bf");
}
