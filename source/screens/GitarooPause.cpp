/*
 * Shows a pause picture with two buttons, one restarting the song and the other leaving for the
 * main menu. replaySelect holds the choice; changeThing flips it and repaints both buttons, and
 * update acts on it at accept. The buttons must exist before changeThing runs, so create builds
 * them first.
 */
#include "screens/GitarooPause.h"

#include <vector>

#include "app/Controls.h"
#include "app/Paths.h"
#include "screens/SongScreenLinks.h"
#include "core/FlxG.h"
#include "graphics/FlxSprite.h"

namespace {

FlxSprite* picture(double x, double y)
{
    auto* s = new FlxSprite(x, y);
    if (FlxG::save.data.get("antialiasing").asBool()) s->antialiasing = true;
    return s;
}

// "selected": the frames of the first prefix, then those of the second; it never advances by
// itself (rate 0), the highlight sets its frame.
void addSelected(FlxSprite* button, const std::string& first, const std::string& second)
{
    // Frames are joined in prefix order: with one frame per prefix, index 0 is the blue picture
    // and index 1 the yellow one.
    std::vector<int> frames;
    for (const std::string& prefix : {first, second}) {
        button->animation.addByPrefix("part", prefix, 0, false);
        if (FlxAnimation* part = button->animation.getByName("part"))
            frames.insert(frames.end(), part->frames.begin(), part->frames.end());
        // The temporary name is freed before the next prefix, so a prefix that matches nothing
        // cannot pick up the previous one's frames.
        button->animation.remove("part");
    }
    // Without frames no "selected" animation is made; showFrame copes with a button that has no
    // current animation.
    if (frames.empty()) return;
    button->animation.add("selected", frames, 0, false);
    button->animation.play("selected");
}

void showFrame(FlxSprite* button, int frame)
{
    FlxAnimation* anim = button->animation.curAnim;
    // A frame past the end leaves the picture as it was. Callers pass only 0 or 1.
    if (!anim || frame >= anim->numFrames()) return;
    anim->curFrame = frame;
    button->animation.sync();
}

}  // namespace

void GitarooPause::create()
{
    if (FlxG::sound.music) FlxG::sound.music->stop();

    auto* bg = picture(0, 0);
    bg->loadGraphic(Paths::image("pauseAlt/pauseBG"));
    add(bg);

    auto* bf = picture(0, 30);
    bf->setFrames(Paths::getSparrowAtlas("pauseAlt/bfLol"));
    bf->animation.addByPrefix("lol", "funnyThing", 13);
    bf->animation.play("lol");
    add(bf);
    // Centring needs the sprite's width, so it follows the loading of the frames; y stays 30.
    bf->screenCenter(FlxAxes::X);

    // Positions are fractions of the screen: at 1280 by 720 this is (358.4, 504), and the cancel
    // button starts at x 742.4.
    replayButton = picture(FlxG::width * 0.28, FlxG::height * 0.7);
    replayButton->setFrames(Paths::getSparrowAtlas("pauseAlt/pauseUI"));
    addSelected(replayButton, "bluereplay", "yellowreplay");
    add(replayButton);

    cancelButton = picture(FlxG::width * 0.58, replayButton->y);
    cancelButton->setFrames(Paths::getSparrowAtlas("pauseAlt/pauseUI"));
    addSelected(cancelButton, "bluecancel", "cancelyellow");
    add(cancelButton);

    changeThing();
    MusicBeatState::create();
}

void GitarooPause::update(double elapsed)
{
    // With two choices, left and right both flip. The else makes both keys in one update count as
    // one flip rather than cancel out.
    if (controls().LEFT_P()) changeThing();
    else if (controls().RIGHT_P()) changeThing();

    // Read after the flip, so a direction and accept in the same update act on the new choice.
    if (controls().ACCEPT()) {
        SongScreenLinks::switchTo(replaySelect ? SongScreenLinks::newPlayState()
                                               : SongScreenLinks::make(SongScreenLinks::newMainMenu, "main menu"));
    }
    MusicBeatState::update(elapsed);
}

void GitarooPause::changeThing()
{
    replaySelect = !replaySelect;
    showFrame(cancelButton, replaySelect ? 0 : 1);
    showFrame(replayButton, replaySelect ? 1 : 0);
}

const ReflectTable& GitarooPause::classTable()
{
    static const ReflectTable table = [] {
        ReflectTable t("GitarooPause", &MusicBeatState::classTable());
        // Writing this property changes the choice alone; calling changeThing also moves the
        // highlight.
        t.property(
            "replaySelect", [](const Reflectable& o) { return Dynamic(static_cast<const GitarooPause&>(o).replaySelect); },
            [](Reflectable& o, const Dynamic& v) { static_cast<GitarooPause&>(o).replaySelect = v.asBool(); });
        t.method("changeThing", [](Reflectable& o, const std::vector<Dynamic>&) {
            static_cast<GitarooPause&>(o).changeThing();
            return Dynamic();
        });
        return t;
    }();
    return table;
}
