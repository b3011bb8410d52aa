/*
 * Runs the death sequence as stages that pass control through flags and animation names. The
 * constructor places the body and starts "firstDeath"; update watches that animation, starts the
 * music when it ends and sets startVibin, which lets beatHit loop the body. While music plays, its
 * time is copied to Conductor::songPosition. endBullshit sets isEnding, which holds off the loop,
 * then reaches the restart through a timer and a fade.
 */
#include "screens/GameOverSubstate.h"

#include "app/Conductor.h"
#include "app/Controls.h"
#include "app/LoadingState.h"
#include "app/Paths.h"
#include "charts/Song.h"
#include "play/PlayState.h"
#include "screens/SongScreenLinks.h"
#include "stage/Boyfriend.h"
#include "core/FlxG.h"
#include "core/FlxTimer.h"
#include "graphics/FlxCamera.h"

GameOverSubstate::GameOverSubstate(double x, double y)
{
    // With player1 equal to "bf-pixel" the loss sound key becomes "grv_loss_sfx-pixel"; any other
    // or missing value keeps the "bf" body.
    std::string daBf = "bf";
    if (Song::getString(PlayState::SONG, "player1").value_or("") == "bf-pixel") {
        stageSuffix = "-pixel";
        daBf = "bf-pixel-dead";
    }

    // The lost song's position must not linger: update writes this only while music is playing.
    Conductor::songPosition = 0;

    bf = new Boyfriend(x, y, daBf);
    add(bf);

    const FlxPoint mid = bf->getGraphicMidpoint();
    camFollow = new FlxObject(mid.x, mid.y, 1, 1);
    add(camFollow);

    FlxG::sound.play(Paths::sound("grv_loss_sfx" + stageSuffix));
    // 100 beats a minute puts beats 0.6 seconds apart.
    Conductor::changeBPM(100);

    // The old scroll and target are dropped so the body first appears at its screen position;
    // update attaches camFollow later.
    if (FlxG::camera) {
        FlxG::camera->scroll.set(0, 0);
        FlxG::camera->follow(nullptr);
    }

    bf->playAnim("firstDeath");
}

void GameOverSubstate::update(double elapsed)
{
    MusicBeatSubstate::update(elapsed);

    if (controls().ACCEPT()) endBullshit();

    if (controls().BACK()) {
        if (FlxG::sound.music) FlxG::sound.music->stop();
        SongScreenLinks::switchTo(PlayState::isStoryMode ? SongScreenLinks::make(SongScreenLinks::newStoryMenu, "story menu")
                                                         : SongScreenLinks::make(SongScreenLinks::newFreeplay, "free-play menu"));
        PlayState::loadRep = false;
    }

    FlxAnimation* anim = bf->animation.curAnim;
    if (anim && anim->name == "firstDeath") {
        // A slow glide onto the body once the fall is under way.
        if (anim->curFrame == 12 && FlxG::camera) FlxG::camera->follow(camFollow, FlxCameraFollowStyle::LOCKON, 0.01);
        if (anim->finished) {
            FlxG::sound.playMusic(Paths::music("gameOver" + stageSuffix));
            startVibin = true;
        }
    }

    // Once the music is stopped the position keeps its last value.
    if (FlxG::sound.music && FlxG::sound.music->playing()) Conductor::songPosition = FlxG::sound.music->time();
}

void GameOverSubstate::beatHit()
{
    MusicBeatSubstate::beatHit();
    // Before startVibin the fall would be cut short by a beat; after isEnding the confirm
    // animation would be.
    if (startVibin && !isEnding) bf->playAnim("deathLoop", true);
}

void GameOverSubstate::endBullshit()
{
    // Accept can be pressed again during the wait and fade; without this a second jingle and timer
    // would start.
    if (isEnding) return;
    isEnding = true;
    bf->playAnim("deathConfirm", true);
    if (FlxG::sound.music) FlxG::sound.music->stop();
    FlxG::sound.play(Paths::music("gameOverEnd" + stageSuffix));

    // Both callbacks run later, when this screen may be gone, so each tests the weak reference
    // first. The switch comes about 0.7 + 2 = 2.7 seconds after the accept.
    FlxWeak<GameOverSubstate> self(this);
    FlxTimer::wait(0.7, [self](FlxTimer&) {
        if (!self || !FlxG::camera) return;
        FlxG::camera->fade(0xFF000000, 2, false, [self] {
            if (self) SongScreenLinks::switchTo(LoadingState::getNextState(SongScreenLinks::newPlayState()));
        });
    })->setOwner(this);
}

const ReflectTable& GameOverSubstate::classTable()
{
    static const ReflectTable table = [] {
        ReflectTable t("GameOverSubstate", &MusicBeatSubstate::classTable());
        t.property(
            "stageSuffix",
            [](const Reflectable& o) { return Dynamic(static_cast<const GameOverSubstate&>(o).stageSuffix); },
            [](Reflectable& o, const Dynamic& v) { static_cast<GameOverSubstate&>(o).stageSuffix = v.asString(); });
        t.property(
            "startVibin", [](const Reflectable& o) { return Dynamic(static_cast<const GameOverSubstate&>(o).startVibin); },
            [](Reflectable& o, const Dynamic& v) { static_cast<GameOverSubstate&>(o).startVibin = v.asBool(); });
        t.property(
            "isEnding", [](const Reflectable& o) { return Dynamic(static_cast<const GameOverSubstate&>(o).isEnding); },
            [](Reflectable& o, const Dynamic& v) { static_cast<GameOverSubstate&>(o).isEnding = v.asBool(); });
        t.method("endBullshit", [](Reflectable& o, const std::vector<Dynamic>&) {
            static_cast<GameOverSubstate&>(o).endBullshit();
            return Dynamic();
        });
        return t;
    }();
    return table;
}

GameOverSubstate* GameOverSubstate::createInstance(const std::vector<Dynamic>& args)
{
    // Missing arguments read as 0, so a single argument 120 gives the position (120, 0).
    auto at = [&](size_t i) { return i < args.size() ? args[i].asFloat() : 0.0; };
    return new GameOverSubstate(at(0), at(1));
}
