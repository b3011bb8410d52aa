/*
 * Builds a crowd whose two sway poses are registered under fixed names, so dance() works the same
 * whichever mood is loaded. Switching to the scared mood registers those names again over other
 * frames of the same sheet, and nothing here restores the first set. The side flag carries over
 * the switch.
 */
#include "stage/BackgroundGirls.h"

#include "app/CoolUtil.h"
#include "app/Paths.h"

BackgroundGirls::BackgroundGirls(double x, double y) : FlxSprite(x, y)
{
    setFrames(Paths::getSparrowAtlas("weeb/bgFreaks", "week6"));
    addPoses("BG girls group");
    if (animation.exists("danceLeft"))
        animation.play("danceLeft");
}

void BackgroundGirls::addPoses(const std::string& prefix)
{
    // Frame 14 belongs to neither pose.
    animation.addByIndices("danceLeft", prefix, CoolUtil::numberArray(14), "", 24, false);
    // The upper bound is exclusive: these are the 15 frames 15 to 29, against 14 frames (0 to 13)
    // on the left.
    animation.addByIndices("danceRight", prefix, CoolUtil::numberArray(30, 15), "", 24, false);
}

void BackgroundGirls::getScared()
{
    addPoses("BG fangirls dissuaded");
    // Flips the side as on any beat: with danceDir false before the call, the scared crowd starts
    // on "danceRight".
    dance();
}

void BackgroundGirls::dance()
{
    danceDir = !danceDir;
    const char* pose = danceDir ? "danceRight" : "danceLeft";
    if (animation.exists(pose))
        animation.play(pose, true);
}

const ReflectTable& BackgroundGirls::classTable()
{
    static const ReflectTable table = [] {
        ReflectTable t("BackgroundGirls", &FlxSprite::classTable());
        t.property(
            "danceDir", [](const Reflectable& o) { return Dynamic(static_cast<const BackgroundGirls&>(o).danceDir); },
            [](Reflectable& o, const Dynamic& v) { static_cast<BackgroundGirls&>(o).danceDir = v.asBool(); });
        t.method("dance", [](Reflectable& o, const std::vector<Dynamic>&) {
            static_cast<BackgroundGirls&>(o).dance();
            return Dynamic();
        });
        t.method("getScared", [](Reflectable& o, const std::vector<Dynamic>&) {
            static_cast<BackgroundGirls&>(o).getScared();
            return Dynamic();
        });
        return t;
    }();
    return table;
}

BackgroundGirls* BackgroundGirls::createInstance(const std::vector<Dynamic>& args)
{
    return new BackgroundGirls(args.size() > 0 ? args[0].asFloat() : 0, args.size() > 1 ? args[1].asFloat() : 0);
}
