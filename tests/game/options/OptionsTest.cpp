/*
 * Tests the option items without the options screen, calling press, left, right and the label
 * getters directly. An item builds its label from the save when it is constructed and again when
 * it is pressed, and press returns whether the row has to be typed anew. Some items also act on
 * running parts such as Main, Conductor, Highscore or PlayState, so those are checked next to the
 * saved key. The resets take two presses, the first of which only arms them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/VellocEngineData.h"
#include "options/Options.h"
#include "assets/AssetManifest.h"
#include "core/Log.h"
#include "game/options/OptionsTestEnv.h"
#include "graphics/FPS.h"

namespace {

// Members are built in order, so env has prepared the shared save before data refers to it.
struct OptionsTest : ::testing::Test
{
    OptionsTestEnv env;
    Dynamic& data = OptionsTestEnv::data();
};

// An item that records what its help text was while its label was built.
class ProbeOption : public Option
{
public:
    // A virtual call made from the base constructor would not reach this class. The Deferred
    // constructor therefore leaves the label to finish, which runs here, where updateDisplay
    // already resolves to the override below.
    explicit ProbeOption(std::string desc) : Option(Deferred{}) { finish(std::move(desc)); }
    // Initialised before the constructor body, so what finish records there is not overwritten
    // afterwards.
    std::string seen = "unset";
    bool press() override { return false; }
    std::string updateDisplay() override
    {
        // Captures the help text at the moment the label is built, which shows the order in which
        // finish sets the two.
        seen = description;
        return "Probe";
    }
};

TEST_F(OptionsTest, ModelStubsAndCategoryLists)
{
    try {
        Option bare;
        FAIL() << "a bare option was built";
    } catch (const OptionStub& e) {
        EXPECT_STREQ(e.what(), "stub!");
    }

    auto probe = std::make_shared<ProbeOption>("help");
    // Empty, not "help": the label is built before the description is stored.
    EXPECT_EQ(probe->seen, "");
    EXPECT_EQ(probe->getDescription(), "help");
    EXPECT_EQ(probe->getDisplay(), "Probe");
    EXPECT_FALSE(probe->getAccept());
    // Operations an item leaves to the base still fail.
    EXPECT_THROW(probe->getValue(), OptionStub);
    EXPECT_THROW(probe->left(), OptionStub);

    auto other = std::make_shared<ProbeOption>("other");
    // The same item is listed twice on purpose, to show which of the two a removal takes.
    OptionCategory cat("Gameplay", {probe, other, probe});
    EXPECT_EQ(cat.getName(), "Gameplay");
    // Held by reference, so the later additions and removals show up in it without asking again.
    std::vector<OptionPtr>& list = cat.getOptions();
    cat.addOption(other);
    EXPECT_EQ(list.size(), 4u);
    cat.removeOption(probe);
    // Only the first match goes: probe, other, probe, other becomes other, probe, other.
    EXPECT_EQ(list, (std::vector<OptionPtr>{other, probe, other}));
    // Items are matched by identity, so a new object that is not in the list removes nothing.
    cat.removeOption(std::make_shared<ProbeOption>("absent"));
    EXPECT_EQ(list.size(), 3u);
}

struct ToggleCase
{
    // Builds the item on demand and hands ownership to the caller, because the label must be made
    // after the save has been cleared for that case.
    std::function<Option*()> make;
    std::string key, offLabel, onLabel;
};

TEST_F(OptionsTest, EveryToggleFlipsItsKeyAndLabel)
{
    const std::vector<ToggleCase> cases = {
        {[] { return new DownscrollOption("d"); }, "downscroll", "Upscroll", "Downscroll"},
        {[] { return new GhostTapOption("d"); }, "ghost", "No Ghost Tapping", "Ghost Tapping"},
        {[] { return new QuennaTrain("d"); }, "quenna", "Quenna train off", "Quenna train on"},
        {[] { return new ResetButtonOption("d"); }, "resetButton", "Reset Button off", "Reset Button on"},
        {[] { return new SanityNotes("d"); }, "sanityNotes", "Sanity Notes Darker", "Sanity Notes Lighter"},
        {[] { return new EditorRes("d"); }, "editor", "Do not Show Editor Grid", "Show Editor Grid"},
        {[] { return new DistractionsAndEffectsOption("d"); }, "distractions", "Distractions off", "Distractions on"},
        {[] { return new CamZoomOption("d"); }, "camzoom", "Camera Zoom off", "Camera Zoom on"},
        {[] { return new AccuracyOption("d"); }, "accuracyDisplay", "Accuracy off", "Accuracy on"},
        {[] { return new SongPositionOption("d"); }, "songPosition", "Song Position off", "Song Position on"},
        {[] { return new NPSDisplayOption("d"); }, "npsDisplay", "NPS Display off", "NPS Display on"},
        {[] { return new RainbowFPSOption("d"); }, "fpsRain", "FPS Rainbow off", "FPS Rainbow on"},
        {[] { return new CpuStrums("d"); }, "cpuStrums", "CPU Strums stay static", "Light CPU Strums"},
        {[] { return new FPSOption("d"); }, "fps", "FPS Counter off", "FPS Counter on"},
        {[] { return new FlashingLightsOption("d"); }, "flashing", "Flashing Lights off", "Flashing Lights on"},
        {[] { return new AntialiasingOption("d"); }, "antialiasing", "Antialiasing off", "Antialiasing on"},
        {[] { return new MissSoundsOption("d"); }, "missSounds", "Miss Sounds off", "Miss Sounds on"},
        {[] { return new ScoreScreen("d"); }, "scoreScreen", "No Score Screen", "Show Score Screen"},
        {[] { return new ShowInput("d"); }, "inputShow", "Minimalized Info", "Extended Score Info"},
        {[] { return new Optimization("d"); }, "optimize", "Optimization OFF", "Optimization ON"},
        {[] { return new GraphicLoading("d"); }, "cacheImages", "Do not Preload Characters", "Preload Characters"},
        {[] { return new BotPlay("d"); }, "botplay", "BotPlay off", "BotPlay on"},
    };
    for (const ToggleCase& c : cases) {
        SCOPED_TRACE(c.key);
        // The label is built in the constructor, so the save has to be emptied before make runs.
        // An absent key then gives the off label.
        data.clear();
        std::unique_ptr<Option> item(c.make());
        EXPECT_EQ(item->getDisplay(), c.offLabel);
        EXPECT_EQ(item->getDescription(), "d");
        EXPECT_FALSE(item->getAccept());
        // True asks the screen to type the row again, as the label has changed.
        EXPECT_TRUE(item->press());
        EXPECT_EQ(data.get(c.key), Dynamic(true));
        EXPECT_EQ(item->getDisplay(), c.onLabel);
        EXPECT_TRUE(item->press());
        // Switching off stores false; the key is not removed.
        EXPECT_EQ(data.get(c.key), Dynamic(false));
        EXPECT_EQ(item->getDisplay(), c.offLabel);
    }
}

TEST_F(OptionsTest, TogglesThatActOnTheRunningGame)
{
    // The items find the running game without being given it, so a Main must exist for as long as
    // they are pressed.
    Main app;
    app.fpsCounter = std::make_unique<FPS>();
    app.fpsCounter->visible = false;
    // A colour other than white, so that the reset to 0xFFFFFFFF by the rainbow toggle can be
    // seen.
    app.fpsCounter->textColor = 0xFF00FF00;

    FPSOption fps("d");
    fps.press();
    EXPECT_TRUE(app.fpsCounter->visible);
    RainbowFPSOption rain("d");
    rain.press();
    EXPECT_EQ(app.fpsCounter->textColor, 0xFFFFFFFFu);
    {
        TraceCapture traces;
        BotPlay bot("d");
        bot.press();
        EXPECT_TRUE(traces.contains("BotPlay : true"));
    }

    // The watermark label follows the process flag, not the saved key.
    data.set("watermark", false);
    WatermarkOption mark("d");
    EXPECT_EQ(mark.getDisplay(), "Watermarks on");
    EXPECT_TRUE(mark.press());
    EXPECT_FALSE(Main::watermarks);
    // The press flipped the flag from true to false and copied that into the save, where false had
    // stood already. The next press shows the copy for true.
    EXPECT_EQ(data.get("watermark"), Dynamic(false));
    EXPECT_EQ(mark.getDisplay(), "Watermarks off");
    mark.press();
    EXPECT_EQ(data.get("watermark"), Dynamic(true));
}

TEST_F(OptionsTest, AccuracyModeAndLanguageCycle)
{
    AccuracyDOption acc("d");
    // An absent mode is shown as Complex, and the press that follows stores 1.
    EXPECT_EQ(acc.getDisplay(), "Accuracy Mode: Complex");  // absent
    acc.press();
    EXPECT_EQ(data.get("accuracyMod"), Dynamic(1));
    data.set("accuracyMod", 1);
    acc.press();
    EXPECT_EQ(data.get("accuracyMod"), Dynamic(0));
    EXPECT_EQ(acc.getDisplay(), "Accuracy Mode: Accurate");

    data.set("vessaLanguage", "ENGLISH");
    Language lang("d");
    EXPECT_EQ(lang.getDisplay(), "Language: ENGLISH");
    // The index starts absent and counts as 0, so the first press gives 1; after 2 it wraps to 0.
    // Index and name are saved together and must stay in step.
    const std::vector<std::pair<int, std::string>> cycle = {{1, "JAPANESE"}, {2, "SPANISH"}, {0, "ENGLISH"}};
    for (const auto& [index, name] : cycle) {
        EXPECT_TRUE(lang.press());
        EXPECT_EQ(data.get("languageINT"), Dynamic(index));
        EXPECT_EQ(data.get("vessaLanguage"), Dynamic(name));
        EXPECT_EQ(lang.getDisplay(), "Language: " + name);
    }
    // An index beyond the three languages falls back to the first one.
    data.set("languageINT", 7);
    lang.press();
    EXPECT_EQ(data.get("vessaLanguage"), Dynamic("ENGLISH"));
}

TEST_F(OptionsTest, SafeFramesStayWithinOneToTwenty)
{
    Judgement j("d");
    EXPECT_TRUE(j.getAccept());
    // Ten frames at 60 per second last 166.67 ms, and the total is cut to 166. The smaller windows
    // scale with that total.
    EXPECT_EQ(j.getValue(), "Safe Frames: 10 - SIK: 45ms GD: 90ms BD: 135ms SHT: 166ms TOTAL: 166ms");

    data.set("frames", 1);
    // Setting the key alone does not reach Conductor; this call makes it read the new frame count.
    Conductor::recalculateTimings();
    // One is the lower bound, so this press changes nothing.
    j.left();
    EXPECT_EQ(Conductor::safeFrames, 1);
    EXPECT_EQ(j.getValue(), "Safe Frames: 1 - SIK: 4ms GD: 9ms BD: 13ms SHT: 16ms TOTAL: 16ms");
    j.right();
    EXPECT_EQ(data.get("frames"), Dynamic(2));
    // Two frames last 33.3 ms, cut down to whole milliseconds.
    EXPECT_EQ(Conductor::safeZoneOffset, 33);

    data.set("frames", 20);
    Conductor::recalculateTimings();
    // Twenty is the upper bound. The windows are rounded while the total is cut: 90 * 333 / 166 =
    // 180.5 shows as 181, but 333.3 shows as 333.
    j.right();
    EXPECT_EQ(j.getValue(), "Safe Frames: 20 - SIK: 90ms GD: 181ms BD: 271ms SHT: 333ms TOTAL: 333ms");
    // Pressing re-types the row with the same label.
    EXPECT_TRUE(j.press());
    EXPECT_EQ(j.getDisplay(), "Safe Frames");
}

TEST_F(OptionsTest, FrameRateCapStepsAndFallsBackToTheRefreshRate)
{
    Main app;
    FPSCapOption cap("d");
    EXPECT_FALSE(cap.press());

    data.set("fpsCap", 290);
    // 290 is the highest cap, so the step up is refused. A saved 300 still steps down by ten, to
    // 290.
    cap.right();
    EXPECT_EQ(data.get("fpsCap"), Dynamic(290));
    data.set("fpsCap", 300);
    cap.left();
    EXPECT_EQ(data.get("fpsCap"), Dynamic(290));

    data.set("fpsCap", 60);
    cap.left();
    EXPECT_EQ(data.get("fpsCap"), Dynamic(50));
    // The cap is applied to the running game as well as saved.
    EXPECT_EQ(app.getFPSCap(), 50);
    EXPECT_EQ(cap.getValue(), "Current FPS Cap: 50");
    // There is no step below 50: the cap falls back to the refresh rate of the display instead.
    cap.left();
    // Asked from the window, so the expected value follows the machine the test runs on.
    const int refresh = FlxG::window.refreshRate();
    EXPECT_EQ(data.get("fpsCap").asInt(), refresh);
    EXPECT_EQ(app.getFPSCap(), refresh);
    EXPECT_EQ(cap.getValue(), "Current FPS Cap: " + std::to_string(refresh) + "Hz (Refresh Rate)");
}

TEST_F(OptionsTest, SteppedNumbersClampToWholeBounds)
{
    ScrollSpeedOption speed("d");
    EXPECT_EQ(speed.getDisplay(), "Scroll Speed");
    EXPECT_FALSE(speed.press());
    data.set("scrollSpeed", 1);
    speed.left();
    // At the bound the whole number 1 is kept, so a press to the left does not go below it.
    EXPECT_EQ(data.get("scrollSpeed"), Dynamic(1));
    for (int i = 0; i < 10; ++i) speed.right();
    EXPECT_EQ(speed.getValue(), "Current Scroll Speed: 2");
    speed.right();
    EXPECT_TRUE(data.get("scrollSpeed").isFloat());  // the binary error is kept, only the text is cut
    // Four is the upper bound of the scroll speed.
    data.set("scrollSpeed", 4);
    speed.right();
    EXPECT_EQ(data.get("scrollSpeed"), Dynamic(4));

    DefaultVolumeOption volume("d");
    // The volume runs from 0 to 1 in steps of 0.1; both ends are tried before the step down to
    // 0.9.
    data.set("volume", 0);
    volume.left();
    EXPECT_EQ(data.get("volume"), Dynamic(0));
    data.set("volume", 1);
    volume.right();
    EXPECT_EQ(data.get("volume"), Dynamic(1));
    volume.left();
    EXPECT_EQ(volume.getValue(), "Current Default Volume: 0.9");
}

TEST_F(OptionsTest, ScoreResetArmsThenWipesBothTables)
{
    Highscore::songScores.set("Solvenne-hard", 900);
    Highscore::songCombos.set("Solvenne-hard", "FC");
    // The tables exist both in memory and in the save, and the wipe has to reach both copies.
    data.set("songScores", Highscore::songScores);
    data.set("songCombos", Highscore::songCombos);

    ResetScoreOption reset("d");
    EXPECT_EQ(reset.getDisplay(), "Reset Score");
    EXPECT_TRUE(reset.press());
    EXPECT_EQ(reset.getDisplay(), "Confirm Score Reset");
    // The first press only arms the reset, so the score must still be there.
    EXPECT_EQ(Highscore::songScores.get("Solvenne-hard"), Dynamic(900));

    TraceCapture traces;
    EXPECT_TRUE(reset.press());
    EXPECT_TRUE(traces.contains("Highscores Wiped"));
    // In the save the tables become null, while in memory the song reads as score 0 and an empty
    // combo.
    EXPECT_TRUE(data.get("songScores").isNull());
    EXPECT_TRUE(data.get("songCombos").isNull());
    EXPECT_EQ(Highscore::songScores.get("Solvenne-hard"), Dynamic(0));
    EXPECT_EQ(Highscore::songCombos.get("Solvenne-hard"), Dynamic(""));
    EXPECT_EQ(reset.getDisplay(), "Reset Score");
    // Disarmed again, so another wipe would take two presses.
    EXPECT_FALSE(reset.confirm);
}

TEST_F(OptionsTest, StoryResetLocksWeeksAndStaysArmed)
{
    data.set("weekUnlocked", 5);
    LockWeeksOption lock("d");
    lock.press();
    EXPECT_EQ(data.get("weekUnlocked"), Dynamic(5));
    // Nothing has been locked after the first press; it only armed the item.
    EXPECT_TRUE(env.storyWeeks.empty());
    lock.press();
    EXPECT_EQ(data.get("weekUnlocked"), Dynamic(1));
    EXPECT_EQ(env.storyWeeks, (std::vector<bool>{true, true}));
    // Unlike the score reset, this one keeps its armed state and label after it has run.
    EXPECT_EQ(lock.getDisplay(), "Confirm Story Reset");
    data.set("weekUnlocked", 3);
    // Still armed, so a single press is enough to bring 3 back to 1.
    lock.press();
    EXPECT_EQ(data.get("weekUnlocked"), Dynamic(1));
}

TEST_F(OptionsTest, SettingsResetRestoresDefaultsAndKeepsTheRest)
{
    Main app;
    // Fills in the defaults first; the values set below then differ from them, so that a reset can
    // be told from a key that was left alone.
    VellocEngineData::initSave();
    data.set("fpsCap", 200);
    data.set("ghost", false);
    data.set("frames", 3);
    data.set("vessaHard", true);
    data.set("weekUnlocked", 2);
    data.set("vessaLanguage", "SPANISH");
    data.set("antialiasing", false);
    data.set("leftBind", "J");
    Highscore::songScores.set("Solvenne", 5);
    app.setFPSCap(200);

    ResetSettings reset("d");
    reset.press();
    EXPECT_EQ(reset.getDisplay(), "Confirm Settings Reset");
    // Still 200 after the arming press.
    EXPECT_EQ(data.get("fpsCap"), Dynamic(200));
    TraceCapture traces;
    reset.press();
    EXPECT_TRUE(traces.contains("All settings have been reset"));
    EXPECT_EQ(reset.getDisplay(), "Reset Settings");
    EXPECT_EQ(data.get("fpsCap"), Dynamic(120));
    EXPECT_EQ(app.getFPSCap(), 120);
    EXPECT_EQ(data.get("ghost"), Dynamic(true));
    EXPECT_EQ(data.get("frames"), Dynamic(10));
    // The timing was recalculated too, so the running game no longer uses the 3 frames from the
    // save.
    EXPECT_EQ(Conductor::safeFrames, 10);
    EXPECT_EQ(data.get("vessaHard"), Dynamic(false));
    EXPECT_EQ(data.get("weekUnlocked"), Dynamic(7));
    // From here on the values are ones the reset leaves alone: language, antialiasing, key binds
    // and scores.
    EXPECT_EQ(data.get("vessaLanguage"), Dynamic("SPANISH"));
    EXPECT_EQ(data.get("antialiasing"), Dynamic(false));
    EXPECT_EQ(data.get("leftBind"), Dynamic("J"));
    EXPECT_EQ(Highscore::songScores.get("Solvenne"), Dynamic(5));
    // Adding or removing a key in the cleared list changes this count, so it has to be updated
    // along with the list.
    EXPECT_EQ(ResetSettings::clearedKeys().size(), 31u);
}

TEST_F(OptionsTest, OffsetTestStartsTheTutorialOrStaysWhenItsChartIsMissing)
{
    // A marker state shows whether a press switched away: its name is read back after one more
    // frame.
    HeadlessDriver driver(new OptionsMarker("options"));
    driver.step();
    OffsetMenu offset("d");
    EXPECT_EQ(offset.getDisplay(), "Time your offset");

    // Without a chart the press changes neither the state nor the testing flag.
    EXPECT_FALSE(offset.press());
    driver.step();
    EXPECT_EQ(markerOf(driver.state()), "options");
    EXPECT_FALSE(PlayState::offsetTesting);

    const std::string id = "assets/data/tutorial/tutorial.json";
    std::filesystem::create_directories("assets/data/tutorial");
    std::ofstream(id) << R"({"song":{"song":"Tutorial","notes":[],"bpm":100}})";
    // The chart is written to disk first and then registered under the same path as its id, so
    // that the asset lookup can find it.
    Assets::init("./");
    AssetManifest preload;
    preload.name = "default";
    preload.assets.push_back({id, id, AssetType::Text, -1});
    Assets::addLibrary(preload);
    // These three start away from what the offset test needs, so the checks below prove that the
    // press sets them.
    PlayState::storyDifficulty = 2;
    PlayState::storyWeek = 3;
    PlayState::isStoryMode = true;

    // False here does not mean failure: the row keeps its label, so there is nothing to type
    // again, though the state does switch.
    EXPECT_FALSE(offset.press());
    driver.step();
    EXPECT_EQ(markerOf(driver.state()), "play");
    EXPECT_TRUE(PlayState::offsetTesting);
    EXPECT_EQ(PlayState::SONG.get("song"), Dynamic("Tutorial"));
    EXPECT_FALSE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::storyDifficulty, 0);
    EXPECT_EQ(PlayState::storyWeek, 0);
}

}  // namespace
