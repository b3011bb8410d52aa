/*
 * Loads the dancer's sheet, cuts one run of frames into a left and a right pose, and swaps between
 * them each time dance() is called; the class table exposes that step and its side flag by name.
 */
#include "stage/BackgroundDancer.h"

#include "app/CoolUtil.h"
#include "app/Paths.h"
#include "core/FlxG.h"

BackgroundDancer::BackgroundDancer(double x, double y) : FlxSprite(x, y)
{
    setFrames(Paths::getSparrowAtlas("limo/limoDancer", "week4"));
    // The upper bound is exclusive: numberArray(15) gives 0 to 14 and numberArray(30, 15) gives 15
    // to 29, so the two poses split thirty frames without overlap.
    animation.addByIndices("danceLeft", "bg dancer sketch PINK", CoolUtil::numberArray(15), "", 24, false);
    animation.addByIndices("danceRight", "bg dancer sketch PINK", CoolUtil::numberArray(30, 15), "", 24, false);
    if (animation.exists("danceLeft"))
        animation.play("danceLeft");
    if (FlxG::save.data.get("antialiasing").asBool())
        antialiasing = true;
}

void BackgroundDancer::dance()
{
    danceDir = !danceDir;
    const char* pose = danceDir ? "danceRight" : "danceLeft";
    // The poses do not loop, so each sway needs a new dance() call.
    if (animation.exists(pose))
        animation.play(pose, true);
}

const ReflectTable& BackgroundDancer::classTable()
{
    static const ReflectTable table = [] {
        ReflectTable t("BackgroundDancer", &FlxSprite::classTable());
        t.property(
            "danceDir", [](const Reflectable& o) { return Dynamic(static_cast<const BackgroundDancer&>(o).danceDir); },
            [](Reflectable& o, const Dynamic& v) { static_cast<BackgroundDancer&>(o).danceDir = v.asBool(); });
        t.method("dance", [](Reflectable& o, const std::vector<Dynamic>&) {
            static_cast<BackgroundDancer&>(o).dance();
            return Dynamic();
        });
        return t;
    }();
    return table;
}

BackgroundDancer* BackgroundDancer::createInstance(const std::vector<Dynamic>& args)
{
    return new BackgroundDancer(args.size() > 0 ? args[0].asFloat() : 0, args.size() > 1 ? args[1].asFloat() : 0);
}
