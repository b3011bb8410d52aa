/*
 * Shows a preview of the play stage with a HUD camera over it and lets the player drag the sick
 * image to a new place. create builds the scene and reads the stored position. Each update then
 * moves the image, lines the arrows up with strumLine, stores a finished drag and handles reset
 * and exit, in that order. beatHit kicks both camera zooms up, and update lets them sink back to
 * 0.9 and 1. The position passes between visits through FlxG::save.data.
 */
#include "options/GameplayCustomizeState.h"

#include "app/Conductor.h"
#include "app/Controls.h"
#include "app/Discord.h"
#include "app/Paths.h"
#include "options/OptionsMenu.h"
#include "play/Note.h"
#include "stage/Boyfriend.h"
#include "stage/Character.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxSprite.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"
#include "tween/FlxEase.h"
#include "tween/FlxTween.h"

namespace {

// Edges count as over: a dragged image hangs from the pointer by its bottom edge, so a half-open
// test would lose it after every drag frame and never see the release over it.
bool pointerOver(const FlxSprite& sprite, const FlxCamera* camera)
{
    // The pointer is read in the camera's screen space, which matches sprite.x and sprite.y only
    // because sick has scroll factor 0 and is drawn by camHUD.
    const FlxPoint p = FlxG::mouse.getScreenPosition(camera);
    return p.x >= sprite.x && p.x <= sprite.x + sprite.width && p.y >= sprite.y && p.y <= sprite.y + sprite.height;
}

}  // namespace

GameplayCustomizeState::GameplayCustomizeState(std::shared_ptr<TransitionData> transIn,
                                               std::shared_ptr<TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut))
{
    // On a 1280 by 720 screen this gives 704 - 135 = 569 and 360 - 50 = 310.
    defaultX = FlxG::width * 0.55 - 135;
    defaultY = FlxG::height * 0.5 - 50;
}

GameplayCustomizeState::~GameplayCustomizeState()
{
    // Covers a screen deleted without a destroy call: the arrows belong to strumLineNotes, so this
    // group must let go of them before it is torn down.
    if (playerStrums) playerStrums->members.clear();
}

void GameplayCustomizeState::destroy()
{
    // Emptied before the base destroy, which releases the arrows through strumLineNotes; otherwise
    // this group would be left with dangling pointers.
    if (playerStrums) playerStrums->members.clear();
    MusicBeatState::destroy();
}

void GameplayCustomizeState::create()
{
    DiscordClient::changePresence("Customizing Gameplay Modules", std::nullopt);

    sick = new FlxSprite(0, 0);
    sick->loadGraphic(Paths::image("sick", "shared"));
    sick->scrollFactor.set(0, 0);

    background = new FlxSprite(-600, -200);
    background->loadGraphic(Paths::image("stageback", "shared"));
    curt = new FlxSprite(-500, -300);
    curt->loadGraphic(Paths::image("stagecurtains", "shared"));
    front = new FlxSprite(-650, 600);
    front->loadGraphic(Paths::image("stagefront", "shared"));

    MusicBeatState::create();

    camHUD = new FlxCamera();
    // Fully transparent, so the stage drawn by the main camera shows through.
    camHUD->bgColor = 0x00000000;
    FlxG::cameras.add(camHUD);

    background->scrollFactor.set(0.9, 0.9);
    curt->scrollFactor.set(0.9, 0.9);
    front->scrollFactor.set(0.9, 0.9);
    add(background);
    add(front);
    add(curt);

    camFollow = new FlxObject(0, 0, 1, 1);
    dad = new Character(100, 100, "dad");
    bf = new Boyfriend(770, 450, "bf");
    gf = new Character(400, 130, "gf");
    gf->scrollFactor.set(0.95, 0.95);
    const FlxPoint mid = dad->getMidpoint();
    camFollow->setPosition(mid.x + 400, mid.y);

    add(gf);
    add(bf);
    add(dad);
    add(sick);
    add(camFollow);

    if (FlxG::camera) {
        FlxG::camera->follow(camFollow, FlxCameraFollowStyle::LOCKON, 0.01);
        FlxG::camera->zoom = 0.9;
        // Puts the view on the target at once; following with a lerp of 0.01 alone would drift
        // there over many frames.
        FlxG::camera->focusOn(FlxPoint{camFollow->x, camFollow->y});
    }

    strumLine = new FlxSprite(0, FlxG::save.data.get("strumline").asFloat());
    strumLine->makeGraphic(FlxG::width, 14);
    strumLine->scrollFactor.set(0, 0);
    strumLine->alpha = 0.4;
    add(strumLine);
    // Downscroll replaces the saved height with a fixed one, 555 on a 720 px high screen. This
    // must be settled before generateStaticArrows reads strumLine->y.
    if (FlxG::save.data.get("downscroll").asBool()) strumLine->y = FlxG::height - 165;

    strumLineNotes = new FlxTypedGroup<FlxSprite>();
    add(strumLineNotes);
    playerStrums = std::make_unique<FlxTypedGroup<FlxSprite>>();

    sick->cameras = {camHUD};
    strumLine->cameras = {camHUD};

    generateStaticArrows(0);
    generateStaticArrows(1);

    text = new FlxText(5, FlxG::height + 40, 0,
                       "Click and drag around gameplay elements to customize their positions.\n"
                       "Press R to reset.\nPress Escape to go back.",
                       12);
    text->scrollFactor.set(0, 0);
    text->setFormat("VCR OSD Mono", 16, 0xFFFFFFFF, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE, 0xFF000000);

    blackBorder = new FlxSprite(-30, FlxG::height + 40);
    blackBorder->makeGraphic(int(text->width + 900), int(text->height + 600), 0xFF000000);
    blackBorder->alpha = 0.5;
    add(blackBorder);
    add(text);

    // Text and box start 40 px below the screen and share target, duration and easing, so they
    // rise as one.
    FlxTween::tween(text, {{"y", FlxG::height - 18.0}}, 2, {.ease = FlxEase::elasticInOut});
    FlxTween::tween(blackBorder, {{"y", FlxG::height - 18.0}}, 2, {.ease = FlxEase::elasticInOut});

    Dynamic& data = FlxG::save.data;
    // Without a stored choice the defaults are written first, so the read below finds numbers in
    // both cases.
    if (!data.get("changedHit").asBool()) {
        data.set("changedHitX", defaultX);
        data.set("changedHitY", defaultY);
    }
    sick->setPosition(data.get("changedHitX").asFloat(), data.get("changedHitY").asFloat());

    FlxG::mouse.visible = true;
}

// Builds one strum of four arrows, lane 0 to 3 from left to right, with player 0 on the left half
// and player 1 on the right. strumLine, strumLineNotes, playerStrums and camHUD must exist before
// the call.
void GameplayCustomizeState::generateStaticArrows(int player)
{
    static const char* const prefixes[4] = {"arrowLEFT", "arrowDOWN", "arrowUP", "arrowRIGHT"};
    static const char* const dirs[4] = {"left", "down", "up", "right"};
    for (int i = 0; i < 4; ++i) {
        auto* babyArrow = new FlxSprite(0, strumLine->y);
        babyArrow->setFrames(Paths::getSparrowAtlas("NOTE_assets", "shared"));
        babyArrow->animation.addByPrefix("green", "arrowUP");
        babyArrow->animation.addByPrefix("blue", "arrowDOWN");
        babyArrow->animation.addByPrefix("purple", "arrowLEFT");
        babyArrow->animation.addByPrefix("red", "arrowRIGHT");
        babyArrow->antialiasing = true;
        babyArrow->setGraphicSize(int(babyArrow->width * 0.7));

        babyArrow->x += Note::swagWidth * i;
        babyArrow->animation.addByPrefix("static", prefixes[i]);
        babyArrow->animation.addByPrefix("pressed", std::string(dirs[i]) + " press", 24, false);
        babyArrow->animation.addByPrefix("confirm", std::string(dirs[i]) + " confirm", 24, false);

        // Has to follow setGraphicSize, as it fits the hitbox to the scaled size.
        babyArrow->updateHitbox();
        babyArrow->scrollFactor.set(0, 0);
        babyArrow->ID = i;
        // Drawn over the stage like the play state's receptors.
        babyArrow->cameras = {camHUD};
        if (player == 1) playerStrums->add(babyArrow);

        babyArrow->animation.play("static");
        babyArrow->x += 50;
        // On a 1280 px wide screen, lane 2 of player 1 ends at 2 * swagWidth + 50 + 640.
        babyArrow->x += (FlxG::width / 2.0) * player;
        strumLineNotes->add(babyArrow);
    }
}

void GameplayCustomizeState::update(double elapsed)
{
    if (FlxG::sound.music && FlxG::sound.music->playing()) Conductor::songPosition = FlxG::sound.music->time();

    MusicBeatState::update(elapsed);

    // Each update keeps 95 % of the distance to the resting zoom: after a beat, 0.915 becomes
    // 0.91425, then about 0.91354.
    if (FlxG::camera) FlxG::camera->zoom = (FlxG::camera->zoom - 0.9) * 0.95 + 0.9;
    camHUD->zoom = (camHUD->zoom - 1) * 0.95 + 1;

    // The image is hung by the middle of its bottom edge: with the pointer at (600, 400), a 200 by
    // 100 image moves to (500, 300).
    if (pointerOver(*sick, camHUD) && FlxG::mouse.pressed()) {
        const FlxPoint p = FlxG::mouse.getScreenPosition(camHUD);
        sick->x = p.x - sick->width / 2;
        sick->y = p.y - sick->height;
    }

    for (FlxSprite* arrow : strumLineNotes->members)
        if (arrow) arrow->y = strumLine->y;

    Dynamic& data = FlxG::save.data;
    // The button is already up in this update, so the drag step above was passed over and the
    // stored place is that of the last dragged frame.
    if (pointerOver(*sick, camHUD) && FlxG::mouse.justReleased()) {
        data.set("changedHitX", sick->x);
        data.set("changedHitY", sick->y);
        data.set("changedHit", true);
    }

    // Comes after the release step, so R wins if both fall in one update. Clearing changedHit
    // makes the next create write the defaults again.
    if (FlxG::keys.justPressed(FlxKey::R)) {
        sick->setPosition(defaultX, defaultY);
        data.set("changedHitX", defaultX);
        data.set("changedHitY", defaultY);
        data.set("changedHit", false);
    }

    if (controls().BACK()) {
        FlxG::mouse.visible = false;
        FlxG::sound.play(Paths::sound("cancelMenu"));
        FlxG::switchState(new OptionsMenu());
    }
}

void GameplayCustomizeState::beatHit()
{
    MusicBeatState::beatHit();
    // Forced, so the idle restarts on the beat even if the last one is still playing.
    bf->playAnim("idle", true);
    dad->dance();
    gf->dance();
    if (FlxG::camera) FlxG::camera->zoom += 0.015;
    camHUD->zoom += 0.01;
    trace("beat");
}
