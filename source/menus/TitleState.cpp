/*
 * Runs the title screen from its scripted intro to the switch to SetLanguage. create loads the
 * scores and builds the sprites through startIntro, which on the first visit also starts the
 * music. From then on update copies the music time to Conductor::songPosition, and beatHit plays
 * the text script by curBeat. The intro lines sit in credGroup above the title art, while
 * textGroup lists them and so sets their rows. skipIntro ends the intro, whether beat 32, a
 * confirm press or a later visit calls it; only after that does a confirm press leave the screen.
 */
#include "menus/TitleState.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "app/Alphabet.h"
#include "app/Conductor.h"
#include "app/Controls.h"
#include "app/Main.h"
#include "app/ManifestResources.h"
#include "app/NGio.h"
#include "app/Paths.h"
#include "charts/Highscore.h"
#include "menus/MainMenuState.h"
#include "menus/SetLanguage.h"
#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/FlxTimer.h"
#include "core/Log.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxSprite.h"
#include "graphics/GraphicTransTileDiamond.h"
#include "input/FlxKey.h"
#include "tween/FlxEase.h"
#include "tween/FlxTween.h"

namespace {

// Medal ids of the portal; only sent while a portal login exists.
constexpr int kTitleMedal = 1001;
constexpr int kFridayMedal = 1002;

bool antialiased()
{
    return FlxG::save.data.get("antialiasing").asBool();
}

// Cuts text at each sep and keeps empty pieces, so the result has at least one element even for an
// empty text. With sep "--", "a--b" is cut at 1, the search resumes at 3, and the pieces are "a"
// and "b".
std::vector<std::string> split(const std::string& text, const std::string& sep)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + sep.size())
        out.push_back(text.substr(start, at - start));
    out.push_back(text.substr(start));
    return out;
}

}  // namespace

TitleState::TitleState(std::shared_ptr<TransitionData> transIn, std::shared_ptr<TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut))
{
}

void TitleState::setDefaultTransitions()
{
    FlxGraphic* diamond = GraphicTransTileDiamond::graphic();
    // Both defaults keep this raw pointer for later screen changes, so the graphic must outlive
    // the screen that loads it and any moment when no sprite uses it.
    if (diamond) {
        diamond->persist = true;
        diamond->destroyOnNoUse = false;
    }
    FlxTransitionTileData tile{diamond, 32, 32};
    // The region starts 200 px outside the screen and runs past the far edges: at a width of 1280
    // it spans x from -200 to 1592.
    TransitionRegion region{-200, -200, FlxG::width * 1.4, FlxG::height * 1.4};
    FlxTransitionableState::defaultTransIn =
        std::make_shared<TransitionData>("fade", 0xFF000000, 1.0, FlxPoint(0, -1), tile, region);
    FlxTransitionableState::defaultTransOut =
        std::make_shared<TransitionData>("fade", 0xFF000000, 0.7, FlxPoint(0, 1), tile, region);
}

void TitleState::create()
{
    ManifestResources::initMods();

    // The error_code overloads report a failure in ec instead of throwing, so a folder that can't
    // be made doesn't stop the title.
    std::error_code ec;
    const std::filesystem::path replays = std::filesystem::current_path(ec) / "assets/replays";
    if (!std::filesystem::exists(replays, ec))
        std::filesystem::create_directories(replays, ec);

    trace("Loaded " + std::to_string(Assets::libraryAssetCount("default")) + " assets (DEFAULT)");
    Highscore::load();
    pickWacky();

    MusicBeatState::create();
    startIntro();
}

void TitleState::pickWacky()
{
    // Both bounds of the draw are inclusive, hence size() - 1. An empty list is caught first, as
    // it would give the range 0 to -1.
    auto lines = getIntroTextShit();
    curWacky = lines.empty() ? std::vector<std::string>{} : lines[static_cast<size_t>(FlxG::random.int_(0, static_cast<int>(lines.size()) - 1))];
}

std::vector<std::vector<std::string>> TitleState::getIntroTextShit() const
{
    std::string text;
    try {
        text = Assets::getText(Paths::txt("data/introText"));
    } catch (const std::exception& e) {
        trace(std::string("No intro text: ") + e.what());
        return {};
    }
    std::vector<std::vector<std::string>> lines;
    for (const std::string& line : split(text, "\n"))
        lines.push_back(split(line, "--"));
    return lines;
}

void TitleState::startIntro()
{
    auto* backdrop = new FlxSprite();
    backdrop->makeGraphic(FlxG::width, FlxG::height, 0xFF000000);
    add(backdrop);

    // Neither logo starts at its resting height; skipIntro moves whichever was chosen to y 50.
    if (Main::watermarks) {
        logoBl = new FlxSprite(0, 1000);
        logoBl->setFrames(Paths::getSparrowAtlas("VellocEngineLogoBumpin"));
    } else {
        logoBl = new FlxSprite(-150, -100);
        logoBl->setFrames(Paths::getSparrowAtlas("logoBumpin"));
    }
    logoBl->antialiasing = antialiased();
    logoBl->animation.addByPrefix("bump", "logo bumpin", 24, false);
    logoBl->updateHitbox();

    gfDance = new FlxSprite(FlxG::width * 0.4, FlxG::height * 0.07);
    gfDance->setFrames(Paths::getSparrowAtlas("gfDanceTitle"));
    // Frame 30 leads into 0 to 14, and the other half is 15 to 29, so the two halves together use
    // each of the 31 frames once.
    std::vector<int> left{30};
    for (int i = 0; i <= 14; ++i) left.push_back(i);
    std::vector<int> right;
    for (int i = 15; i <= 29; ++i) right.push_back(i);
    gfDance->animation.addByIndices("danceLeft", "gfDance", left, "", 24, false);
    gfDance->animation.addByIndices("danceRight", "gfDance", right, "", 24, false);
    gfDance->antialiasing = antialiased();
    add(gfDance);
    add(logoBl);

    titleText = new FlxSprite(100, FlxG::height * 0.8);
    titleText->setFrames(Paths::getSparrowAtlas("titleEnter"));
    titleText->animation.addByPrefix("idle", "Press Enter to Begin", 24);
    titleText->animation.addByPrefix("press", "ENTER PRESSED", 24);
    titleText->antialiasing = antialiased();
    titleText->animation.play("idle");
    titleText->updateHitbox();
    add(titleText);

    // Added last, so its black screen covers the logo, figure and banner until skipIntro takes the
    // group out.
    credGroup = add(new FlxGroup());
    textGroup.clear();
    blackScreen = new FlxSprite();
    blackScreen->makeGraphic(FlxG::width, FlxG::height, 0xFF000000);
    credGroup->add(blackScreen);

    FlxG::mouse.visible = false;

    // Later visits end here, with the logoBl and credGroup that skipIntro needs already built. The
    // music, tempo and default wipes below are set up once per run.
    if (initialized) {
        skipIntro();
        return;
    }

    setDefaultTransitions();
    // The constructor ran before these defaults were made, so this screen takes them over here.
    transIn = FlxTransitionableState::defaultTransIn;
    transOut = FlxTransitionableState::defaultTransOut;

    FlxG::sound.playMusic(Paths::music("freakyMenu"), 0);
    FlxG::sound.music->fadeIn(4, 0, 0.7);
    // A beat lasts 60 / 128, about 0.47 s, so beat 32, where beatHit ends the intro, falls 15 s
    // into the music.
    Conductor::changeBPM(128);
    initialized = true;
}

// Rows are counted from the start of textArray, not from the lines already up, so the script calls
// this only when the screen has been cleared.
void TitleState::createCoolText(const std::vector<std::string>& textArray)
{
    for (size_t i = 0; i < textArray.size(); ++i) {
        auto* line = new Alphabet(0, 0, textArray[i], true, false);
        line->screenCenter(FlxAxes::X);
        line->y += static_cast<double>(i) * 60 + 200;
        credGroup->add(line);
        textGroup.push_back(line);
    }
}

void TitleState::addMoreText(const std::string& text)
{
    // The row comes from the count before the push: with "courtesy of" at y 200, the five names of
    // beat 8 land at 260, 320, 380, 440 and 500.
    auto* line = new Alphabet(0, 0, text, true, false);
    line->screenCenter(FlxAxes::X);
    line->y += static_cast<double>(textGroup.size()) * 60 + 200;
    credGroup->add(line);
    textGroup.push_back(line);
}

void TitleState::deleteCoolText()
{
    // Each line leaves credGroup before it is deleted, so the group keeps no pointer to freed
    // memory. With no lines up, nothing happens.
    while (!textGroup.empty()) {
        Alphabet* line = textGroup.front();
        credGroup->remove(line, true);
        textGroup.erase(textGroup.begin());
        line->destroy();
        delete line;
    }
}

void TitleState::skipIntro()
{
    // After an early skip, beat 32 still calls this; a second run would remove the group and start
    // the rocking again.
    if (skippedIntro)
        return;
    FlxG::camera->flash(0xFFFFFFFF, 4);
    // The group leaves the screen but stays alive: after an early skip beatHit carries on with its
    // script and still adds and removes lines through credGroup.
    remove(credGroup, true);
    removedCredGroup.reset(credGroup);

    FlxTween::tween(logoBl, {{"y", 50}}, 1.4, {.ease = FlxEase::expoInOut});
    logoBl->angle = -4;
    rockTimer = FlxTimer::create();
    rockTimer->setOwner(this);
    // Zero loops means the timer repeats without end. The angle is exactly -4 or 4 only at the
    // ends of a swing, so arriving there starts the 4 s swing back.
    rockTimer->start(0.01, [this](FlxTimer&) {
        if (logoBl->angle == -4)
            FlxTween::angle(logoBl, logoBl->angle, 4, 4, {.ease = FlxEase::quartInOut});
        if (logoBl->angle == 4)
            FlxTween::angle(logoBl, logoBl->angle, -4, 4, {.ease = FlxEase::quartInOut});
    }, 0);
    skippedIntro = true;
}

void TitleState::beatHit()
{
    MusicBeatState::beatHit();
    logoBl->animation.play("bump", true);
    // Flipped before it is read and false at first, so the first beat plays "danceRight".
    danceLeft = !danceLeft;
    gfDance->animation.play(danceLeft ? "danceRight" : "danceLeft");

    switch (curBeat) {
    case 0:
    case 1:
    case 10:
    case 16:
    case 22:
    case 28: deleteCoolText(); break;
    case 6: createCoolText({"courtesy of"}); break;
    case 8:
        for (const char* maker : {"quillbyte", "ashmarrow", "tunewright", "pipsqueal", "vellocdev"})
            addMoreText(maker);
        break;
    case 12: createCoolText({"Fanmade Week", "for"}); break;
    case 14: addMoreText("Brindlewave"); break;
    case 18:
        // Drawn again here; beat 20 then takes the second text from this same draw.
        pickWacky();
        if (!curWacky.empty()) createCoolText({curWacky[0]});
        break;
    case 20:
        // A line without "--" has no second text: nothing is added.
        if (curWacky.size() > 1) addMoreText(curWacky[1]);
        break;
    case 24: createCoolText({"Brindlewave", "x"}); break;
    case 26: addMoreText("Vessa Week"); break;
    case 30:
        addMoreText("Songs of the Hollow");
        addMoreText("by HALVICK lol");
        break;
    case 32: skipIntro(); break;
    default: break;
    }
}

void TitleState::update(double elapsed)
{
    if (FlxG::sound.music)
        Conductor::songPosition = FlxG::sound.music->time();

    if (FlxG::keys.justPressed(FlxKey::F))
        FlxG::fullscreen = !FlxG::fullscreen;

    // A press during the intro only skips it, and the next one leaves. transitioning then blocks
    // further presses during the 2 s wait, so only one switch is started.
    if (controls().ACCEPT() && !transitioning) {
        if (!skippedIntro) {
            skipIntro();
        } else {
            if (NGio::isLoggedIn) {
                NGio::unlockMedal(kTitleMedal);
                std::time_t now = std::time(nullptr);
                std::tm local{};
                localtime_r(&now, &local);
                // tm_wday counts from Sunday as 0, so 5 is Friday by the local clock.
                if (local.tm_wday == 5) NGio::unlockMedal(kFridayMedal);
            }
            if (FlxG::save.data.get("flashing").asBool())
                titleText->animation.play("press");
            FlxG::camera->flash(0xFFFFFFFF, 1);
            FlxG::sound.play(Paths::sound("confirmMenu"), 0.7);
            transitioning = true;
            MainMenuState::firstStart = true;
            MainMenuState::finishedFunnyMove = false;
            leaveTimer = FlxTimer::create();
            leaveTimer->setOwner(this);
            leaveTimer->start(2, [](FlxTimer&) { FlxG::switchState(new SetLanguage()); });
        }
    }

    MusicBeatState::update(elapsed);
}

void TitleState::destroy()
{
    // Once skipIntro has taken the group out, the base destroy no longer reaches it, so it is
    // destroyed here.
    if (removedCredGroup) {
        removedCredGroup->destroy();
        removedCredGroup.reset();
    }
    textGroup.clear();
    MusicBeatState::destroy();
}
