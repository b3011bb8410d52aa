// The play state's HUD: health bar, icons, score and watermark texts, overlays and the
// song-position bar.

#include "play/PlayState.h"

#include "app/Main.h"
#include "app/Paths.h"
#include "charts/PlayStateChangeables.h"
#include "charts/Ratings.h"
#include "menus/MainMenuState.h"
#include "play/PlayStateHelpers.h"
#include "stage/Boyfriend.h"
#include "stage/HealthIcon.h"
#include "graphics/FlxBar.h"
#include "graphics/FlxSpriteGroup.h"
#include "graphics/FlxText.h"

using namespace playstate;

namespace {

// The index is the character's line in data/characterList.txt, so the two must keep the same
// order.
const uint32_t healthColours[10] = {0xFF800080, 0xFF800080, 0xFFE5ACB6, 0xFFFFF29E, 0xFF57B692,
                                    0xFFC0CAE5, 0xFF33254C, 0xFF33254C, 0xFF33254C, 0xFF33254C};

// An id that is not in the list, or stands after the tenth line, gets 0, a colour whose alpha byte
// is zero too.
uint32_t barColour(const std::vector<std::string>& characterList, const std::string& id)
{
    auto it = std::find(characterList.begin(), characterList.end(), id);
    if (it == characterList.end()) return 0;
    const size_t index = size_t(it - characterList.begin());
    return index < 10 ? healthColours[index] : 0;
}

// The size given here replaces the one from the text's constructor: the "REPLAY" and "BOTPLAY"
// marks are made with 20 and end up at 42. A special border has to be set after this call.
void barTextFormat(FlxText* t, int size, FlxTextAlign align)
{
    t->setFont(Paths::font("vcr.ttf"));
    t->setSize(size);
    t->setColor(0xFFFFFF);
    t->setAlignment(align);
    t->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000);
}

void unlockTextFormat(FlxText* t)
{
    t->setFont("VCR OSD Mono");
    t->setSize(24);
    t->setColor(0xC8C8C8);
    t->setAlignment(FlxTextAlign::CENTER);
    t->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, 2);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

std::string PlayState::opponentIcon(const std::string& song, const std::string& player2)
{
    // The song decides before the character does, so on these songs the icon can differ from the
    // opponent named in the chart. Names are compared with their exact case.
    if (song == songs::cindervale) return "vessaKnightP2Ow";
    if (song == songs::murkhollow || song == songs::thornveil) return "thornveil";
    return player2;
}

void PlayState::buildHud()
{
    const bool down = PlayStateChangeables::useDownscroll;
    const std::string title = SONG.get("song").asString();

    // The song's length isn't used yet, so 90000 is a provisional maximum; rebuildSongPositionBar
    // later puts in a bar with the real one.
    if (saved("songPosition").asBool()) buildSongPositionBar(90000, std::nullopt);

    const std::vector<std::string> characterList =
        textLines(Paths::getPath("data/characterList.txt", AssetType::Text));

    // On a screen 720 high the bar's frame stands at 648, or at 50 in downscroll, where the strums
    // take the lower end. Most HUD parts below are placed relative to it.
    healthBarBG = new FlxSprite(0, FlxG::height * 0.9);
    healthBarBG->loadGraphic(Paths::image("healthBar"));
    if (down) healthBarBG->y = 50;
    healthBarBG->screenCenter(FlxAxes::X);
    healthBarBG->scrollFactor = {0, 0};
    add(healthBarBG);

    // The bar lies 4 px inside its frame on each side, hence the 8 px less in width and height. It
    // follows this state's "health" field and fills from the right, so the first colour, the
    // opponent's, shows on the left where the bar is empty.
    healthBar = new FlxBar(healthBarBG->x + 4, healthBarBG->y + 4, FlxBarFillDirection::RIGHT_TO_LEFT,
                           int(healthBarBG->width - 8), int(healthBarBG->height - 8), this, "health", 0, maxhealth);
    healthBar->scrollFactor = {0, 0};
    healthBar->createFilledBar(barColour(characterList, dad->curCharacter),
                               barColour(characterList, boyfriend->curCharacter));
    add(healthBar);

    std::string mark = title + " - " + CoolUtil::difficultyFromInt(storyDifficulty).value_or("");
    if (Main::watermarks) mark += " | " + MainMenuState::engineShortName + " " + MainMenuState::vellocEngineVer;
    vellocEngineWatermark = new FlxText(4, healthBarBG->y + 50, 0, mark, 16);
    barTextFormat(vellocEngineWatermark, 16, FlxTextAlign::RIGHT);
    vellocEngineWatermark->scrollFactor = {0, 0};
    // The watermark is still added, but at alpha 0 updateScoreTxt no longer makes room for it.
    if (curStage == "ES2") vellocEngineWatermark->alpha = 0;
    add(vellocEngineWatermark);
    if (down) vellocEngineWatermark->y = FlxG::height * 0.9 + 45;

    scoreTxt = new FlxText(FlxG::width / 2.0 - 235, healthBarBG->y + 50, 0, "", 20);
    scoreTxt->screenCenter(FlxAxes::X);
    // The centred x of the still empty text is kept as the anchor from which updateScoreTxt works
    // out each new position.
    originalX = scoreTxt->x;
    scoreTxt->scrollFactor = {0, 0};
    barTextFormat(scoreTxt, 16, FlxTextAlign::CENTER);
    add(scoreTxt);

    // The marks stand above the bar, the icons hanging from it below them: 10 px higher than
    // the bar's 100 would put them, so the letters end clear of the icons' tops.
    const double markY = healthBarBG->y + (down ? 100 : -110);
    replayTxt = new FlxText(healthBarBG->x + healthBarBG->width / 2 - 75, markY, 0, "REPLAY", 20);
    barTextFormat(replayTxt, 42, FlxTextAlign::RIGHT);
    replayTxt->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, 4, 2);
    replayTxt->scrollFactor = {0, 0};
    // The field is set in both cases. A mark that isn't shown goes to looseObjects, since no
    // display list takes it.
    if (loadRep) {
        add(replayTxt);
        replayTxt->cameras = {camHUD};
    } else {
        looseObjects.emplace_back(replayTxt);
    }
    botPlayState = new FlxText(healthBarBG->x + healthBarBG->width / 2 - 75, markY, 0, "BOTPLAY", 20);
    barTextFormat(botPlayState, 42, FlxTextAlign::RIGHT);
    botPlayState->scrollFactor = {0, 0};
    botPlayState->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, 4, 2);
    // Both marks share one place, so a replay shows only its own.
    if (PlayStateChangeables::botPlay && !loadRep) {
        add(botPlayState);
        // On the display camera, as "REPLAY" at the same place: the game camera's zoom would
        // carry it down onto the icons and the bar.
        botPlayState->cameras = {camHUD};
    } else {
        looseObjects.emplace_back(botPlayState);
    }

    iconP1 = new HealthIcon(SONG.get("player1").asString(), true);
    // The icon's middle lies on the bar's top edge. Its x is left to update, which sets it on each
    // frame from the health.
    iconP1->y = healthBar->y - iconP1->height / 2;
    add(iconP1);
    iconP2 = new HealthIcon(opponentIcon(curSong, SONG.get("player2").asString()), false);
    iconP2->y = healthBar->y - iconP2->height / 2;
    add(iconP2);

    // The cameras are assigned once all these objects exist. Without this they would be drawn by
    // the game camera and move with its zoom.
    for (FlxBasic* b : std::initializer_list<FlxBasic*>{strumLineNotes, notes, healthBar, healthBarBG, iconP1, iconP2,
                                                       scoreTxt, vellocEngineWatermark})
        if (b) b->cameras = {camHUD};

    const std::string lowerSong = lower(curSong);
    // On these three songs the HUD starts hidden. A running modchart writes the same flags on each
    // frame in update, so its showOnlyStrums then decides.
    if (lowerSong == lower(songs::personaSolo) || lowerSong == lower(songs::personaThird) ||
        lowerSong == songs::glassmereLower) {
        trace("hiding shit");
        for (FlxBasic* b : std::initializer_list<FlxBasic*>{healthBarBG, vellocEngineWatermark, healthBar, iconP1,
                                                           iconP2, scoreTxt})
            b->visible = false;
    }
}

void PlayState::buildOverlays()
{
    // Makes an invisible sprite on the vignette camera, to be faded in later. Since each is added
    // at once, the order of the calls is the drawing order: the vignette lies lowest and
    // lastRemote, made at the end, on top.
    auto overlay = [&](const char* image, double px, double py, bool fullScreen) {
        auto* s = new FlxSprite(px, py);
        s->loadGraphic(Paths::image(image));
        if (fullScreen) {
            s->setGraphicSize(1280, 720);
            s->setPosition(0, 0);
        }
        add(s);
        s->cameras = {vignetteCamera};
        s->alpha = 0;
        return s;
    };
    vignette = overlay("vignette", 0, 0, true);
    olVoid = overlay("Overlay_Void", 0, 0, true);
    olVoidTentacles = overlay("Overlay_Void_Tentacles", 0, 0, true);
    lumoSign = overlay("LumoSign_Activation", 400, 200, false);

    heartGroup = new FlxSpriteGroup();
    // Three half-size hearts stand 150 px apart. extraLife ends up pointing at the last one;
    // update finds the hearts through the group.
    for (double hy : {-50.0, 100.0, 250.0}) {
        extraLife = new FlxSprite(1050, hy);
        extraLife->loadGraphic(Paths::image("Lives"));
        extraLife->setGraphicSize(int(extraLife->width / 2));
        heartGroup->add(extraLife);
    }
    add(heartGroup);
    heartGroup->cameras = {camHUD};
    heartGroup->visible = curSong == songs::murkhollow;

    textUnlock = new FlxText(0, FlxG::height * 0.5, FlxG::width * 0.5,
                             "Vessa Week unlocked in Freeplay \n+ an extra song!", 32);
    unlockTextFormat(textUnlock);
    add(textUnlock);
    textUnlock->cameras = {camHUD};
    textUnlock->alpha = 0;

    auto roll = [&](const std::vector<std::string>& lines) {
        auto* group = new FlxSpriteGroup();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i == 0) {
                auto* t = new FlxText(0, 200, FlxG::width * 0.5, lines[i], 32);
                unlockTextFormat(t);
                group->add(t);
            } else if (i <= 6) {
                // Line i takes icon i - 1, so iconArray needs an entry for each of these lines.
                // They stand 300 px apart, from 400 to 1900.
                const std::string& iconId = iconArray[i - 1];
                auto* icon = new HealthIcon(iconId, false);
                auto* t = new FlxText(0, double(i) * 300 + 100, FlxG::width * 0.5, lines[i], 32);
                unlockTextFormat(t);
                // The icon sits below its text line, and a few ids get their own height, 10 px
                // lower or higher.
                icon->setPosition(t->x + 240, t->y + 155);
                if (iconId == "dad") icon->y = t->y + 165;
                if (iconId == "monster" || iconId == "vessa") icon->y = t->y + 145;
                if (iconId == "gf" && icon->animation.curAnim) icon->animation.curAnim->curFrame = 1;
                group->add(icon);
                group->add(t);
            } else {
                auto* t = new FlxText(0, double(i) * 100 + 1600, FlxG::width * 0.5, lines[i], 32);
                unlockTextFormat(t);
                group->add(t);
            }
        }
        add(group);
        // The group is moved after it is filled, and its members move along: the heading goes from
        // 200 to 800, below the edge of a screen 720 high.
        group->setPosition(group->x, 600);
        group->cameras = {camHUD};
        group->visible = false;
        return group;
    };
    credGroup = roll(creditText);
    credGroupES = roll(creditTextES);

    lastRemote = overlay("LastRemote_Activation", 400, 200, false);
}

void PlayState::updateScoreTxt()
{
    if (!scoreTxt) return;
    // The text must be set first, as its length, frame height and width are all read below.
    scoreTxt->setText(Ratings::CalculateRanking(songScore, songScoreDef, nps, maxNPS, accuracy));
    // The line keeps its end where the anchor puts it and grows to the left...
    scoreTxt->x = originalX - (double(scoreTxt->text().size()) * scoreTxt->frameHeight) / 2 + 335;
    // ...but never into the watermark on its row: a long line (the notes per second shown)
    // starts a little after the watermark's end instead, as far right as the screen allows.
    const FlxText* mark = vellocEngineWatermark;
    if (!mark || !mark->visible || mark->alpha <= 0) return;
    // Two vertical spans overlap when each starts before the other ends. In downscroll the
    // watermark is at the bottom and the score near the top, so nothing needs to move.
    const bool sameRow = scoreTxt->y < mark->y + mark->height && mark->y < scoreTxt->y + scoreTxt->height;
    if (!sameRow) return;
    const double gap = 16;
    const double after = mark->x + mark->width + gap;
    // A watermark from 4 to 304 asks for a start at 320. If the score is 1000 px wide on a screen
    // of 1280, it starts at 280 instead, so that its end stays visible.
    if (scoreTxt->x < after) scoreTxt->x = std::min(after, FlxG::width - scoreTxt->width);
}

// ---------------------------------------------------------------------------------------------
// Song start, clock and sub-states

void PlayState::rebuildSongPositionBar()
{
    // The old parts go to looseObjects before buildSongPositionBar overwrites the three pointers.
    // Parts that were never added are skipped.
    for (FlxBasic* old : std::initializer_list<FlxBasic*>{songPosBG, songPosBar, songName})
        if (old && contains(old)) {
            remove(old, true);
            looseObjects.emplace_back(old);
        }
    // The maximum is one second short of the song: a length of 120000 gives 119000, so the bar is
    // full just before the end.
    buildSongPositionBar(songLength - 1000, 1000);
}

void PlayState::buildSongPositionBar(double max, std::optional<int> divisions)
{
    const bool down = PlayStateChangeables::useDownscroll;
    const std::string title = SONG.get("song").asString();
    songPosBG = new FlxSprite(0, 10);
    songPosBG->loadGraphic(Paths::image("healthBar"));
    if (down) songPosBG->y = FlxG::height * 0.9 + 45;
    songPosBG->screenCenter(FlxAxes::X);
    songPosBG->scrollFactor = {0, 0};
    add(songPosBG);
    // The bar follows the "songPositionBar" field, which update refreshes from the song clock
    // while the song runs.
    songPosBar = new FlxBar(songPosBG->x + 4, songPosBG->y + 4, FlxBarFillDirection::LEFT_TO_RIGHT,
                            int(songPosBG->width - 8), int(songPosBG->height - 8), this, "songPositionBar", 0, max);
    if (divisions) songPosBar->numDivisions = *divisions;
    songPosBar->scrollFactor = {0, 0};
    songPosBar->createFilledBar(0xFF808080, 0xFF00FF00);
    add(songPosBar);
    // The title is centred by estimate, at 10 px per letter: ten letters start 50 px left of the
    // middle.
    songName = new FlxText(songPosBG->x + songPosBG->width / 2 - 5.0 * double(title.size()), songPosBG->y, 0, title,
                           16);
    if (down) songName->y -= 3;
    barTextFormat(songName, 16, FlxTextAlign::RIGHT);
    songName->scrollFactor = {0, 0};
    add(songName);
    for (FlxBasic* b : std::initializer_list<FlxBasic*>{songPosBG, songPosBar, songName}) b->cameras = {camHUD};
}
