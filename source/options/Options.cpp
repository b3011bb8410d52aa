/*
 * Implements the rows of the options screen, which turn presses and left/right steps into changes
 * of the saved settings, resets or switches to another screen. An item's constructor takes the
 * Deferred base, fills its own fields and then stores its first label, usually through finish().
 * OptionsMenu::update later calls press(), and a true result makes it retype the row from display,
 * so an item whose label changed rebuilds display before returning. Some settings also live in
 * statics such as Main::watermarks or Conductor::safeFrames, and those are changed together with
 * the save.
 */
#include "options/Options.h"

#include <algorithm>

#include "app/Conductor.h"
#include "app/HelperFunctions.h"
#include "app/LoadingState.h"
#include "app/Main.h"
#include "app/VellocEngineData.h"
#include "charts/Highscore.h"
#include "charts/Song.h"
#include "options/GameplayCustomizeState.h"
#include "options/KeyBindMenu.h"
#include "options/OptionsMenu.h"
#include "play/PlayState.h"
#include "play/SongNames.h"
#include "screens/SongScreenLinks.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "util/NumberText.h"

namespace {

// Hands out the live settings by reference, so a set() here is seen at once by later reads.
// Nothing in these items flushes; OptionsMenu::update does that at the end of its run.
Dynamic& data()
{
    return FlxG::save.data;
}

bool savedFlag(const std::string& key)
{
    return data().get(key).asBool();
}

double savedNumber(const std::string& key)
{
    return data().get(key).asFloat();
}

std::string onOff(bool on)
{
    return on ? "on" : "off";
}

std::string whole(double v)
{
    return NumberText::fromFloat(HelperFunctions::truncateFloat(v, 0));
}

}  // namespace

// ---- Option, OptionCategory ----

Option::Option()
{
    // A virtual call made in a base constructor never reaches an override, so this could not build
    // an item's label even for a derived class. That is why items go through Deferred and
    // finish().
    display = Option::updateDisplay();
}

std::string Option::getValue()
{
    throw OptionStub();
}
bool Option::press()
{
    throw OptionStub();
}
std::string Option::updateDisplay()
{
    throw OptionStub();
}
// The screen calls left, right and getValue only on items whose getAccept() is true, so an item
// that leaves acceptValues false never reaches these throwing versions from there.
bool Option::left()
{
    throw OptionStub();
}
bool Option::right()
{
    throw OptionStub();
}

// Must run from the constructor body of the class that implements updateDisplay. During
// construction the call resolves to the class being built, so an override in a further subclass
// would not be used for the first label.
void Option::finish(std::string desc, bool values)
{
    display = updateDisplay();
    description = std::move(desc);
    acceptValues = values;
}

OptionCategory::OptionCategory(std::string name, std::vector<OptionPtr> options)
    : _name(std::move(name)), _options(std::move(options))
{
}

void OptionCategory::addOption(OptionPtr opt)
{
    _options.push_back(std::move(opt));
}

// Compares shared pointers, so it matches the same object and not an item with an equal label.
void OptionCategory::removeOption(const OptionPtr& opt)
{
    auto it = std::find(_options.begin(), _options.end(), opt);
    if (it != _options.end()) _options.erase(it);
}

// ---- Toggles ----

ToggleOption::ToggleOption(std::string key, std::string onLabel, std::string offLabel, std::string desc)
    : Option(Deferred{}), key(std::move(key)), onLabel(std::move(onLabel)), offLabel(std::move(offLabel))
{
    // The fields are already initialised here, which updateDisplay needs: it reads the key member
    // to pick one of the two labels. In this body the name key means the moved-from parameter, not
    // the member.
    finish(std::move(desc));
}

// The flag is written before the label is rebuilt, because updateDisplay reads it back from the
// save.
bool ToggleOption::press()
{
    data().set(key, !savedFlag(key));
    display = updateDisplay();
    return true;
}

std::string ToggleOption::updateDisplay()
{
    return savedFlag(key) ? onLabel : offLabel;
}

// Joins adjacent string literals, so label must be a literal and must end in a space: "Camera Zoom
// " gives "Camera Zoom on" and "Camera Zoom off".
#define BW_TOGGLE_ONOFF(Name, key, label) \
    Name::Name(std::string desc) : ToggleOption(key, label "on", label "off", std::move(desc)) {}
#define BW_TOGGLE_PAIR(Name, key, on, off) \
    Name::Name(std::string desc) : ToggleOption(key, on, off, std::move(desc)) {}

// The second argument is the name under which the flag is saved, and other code reads it by the
// same text, as OptionsMenu::create does with "antialiasing". Changing one here cuts the item off
// from its stored value and its readers.
BW_TOGGLE_PAIR(DownscrollOption, "downscroll", "Downscroll", "Upscroll")
BW_TOGGLE_PAIR(GhostTapOption, "ghost", "Ghost Tapping", "No Ghost Tapping")
BW_TOGGLE_ONOFF(QuennaTrain, "quenna", "Quenna train ")
BW_TOGGLE_ONOFF(ResetButtonOption, "resetButton", "Reset Button ")
BW_TOGGLE_PAIR(SanityNotes, "sanityNotes", "Sanity Notes Lighter", "Sanity Notes Darker")
BW_TOGGLE_PAIR(EditorRes, "editor", "Show Editor Grid", "Do not Show Editor Grid")
BW_TOGGLE_ONOFF(DistractionsAndEffectsOption, "distractions", "Distractions ")
BW_TOGGLE_ONOFF(CamZoomOption, "camzoom", "Camera Zoom ")
BW_TOGGLE_ONOFF(AccuracyOption, "accuracyDisplay", "Accuracy ")
BW_TOGGLE_ONOFF(SongPositionOption, "songPosition", "Song Position ")
BW_TOGGLE_ONOFF(NPSDisplayOption, "npsDisplay", "NPS Display ")
BW_TOGGLE_PAIR(CpuStrums, "cpuStrums", "Light CPU Strums", "CPU Strums stay static")
BW_TOGGLE_ONOFF(FlashingLightsOption, "flashing", "Flashing Lights ")
BW_TOGGLE_ONOFF(AntialiasingOption, "antialiasing", "Antialiasing ")
BW_TOGGLE_ONOFF(MissSoundsOption, "missSounds", "Miss Sounds ")
BW_TOGGLE_PAIR(ScoreScreen, "scoreScreen", "Show Score Screen", "No Score Screen")
BW_TOGGLE_PAIR(ShowInput, "inputShow", "Extended Score Info", "Minimalized Info")
BW_TOGGLE_PAIR(Optimization, "optimize", "Optimization ON", "Optimization OFF")
BW_TOGGLE_PAIR(GraphicLoading, "cacheImages", "Preload Characters", "Do not Preload Characters")
BW_TOGGLE_ONOFF(FPSOption, "fps", "FPS Counter ")
BW_TOGGLE_ONOFF(RainbowFPSOption, "fpsRain", "FPS Rainbow ")
BW_TOGGLE_ONOFF(BotPlay, "botplay", "BotPlay ")
#undef BW_TOGGLE_ONOFF
#undef BW_TOGGLE_PAIR

bool FPSOption::press()
{
    // The base flips the flag first, so savedFlag(key) below is already the new state and the
    // counter follows it immediately.
    ToggleOption::press();
    if (Main::current) Main::current->toggleFPS(savedFlag(key));
    return true;
}

bool RainbowFPSOption::press()
{
    ToggleOption::press();
    if (Main::current) Main::current->changeFPSColor(0xFFFFFFFF);
    return true;
}

bool BotPlay::press()
{
    ToggleOption::press();
    trace("BotPlay : " + NumberText::fromDynamic(data().get(key)));
    return true;
}

WatermarkOption::WatermarkOption(std::string desc) : Option(Deferred{})
{
    finish(std::move(desc));
}

bool WatermarkOption::press()
{
    // The static is flipped first and then copied to the save. The label reads the static, unlike
    // the toggles above, which read the save.
    Main::watermarks = !Main::watermarks;
    data().set("watermark", Main::watermarks);
    display = updateDisplay();
    return true;
}

std::string WatermarkOption::updateDisplay()
{
    return "Watermarks " + onOff(Main::watermarks);
}

AccuracyDOption::AccuracyDOption(std::string desc) : Option(Deferred{})
{
    finish(std::move(desc));
}

bool AccuracyDOption::press()
{
    // Only a stored 1 becomes 0; any other value becomes 1, so the result is one of the two known
    // modes.
    data().set("accuracyMod", data().get("accuracyMod").asInt() == 1 ? 0 : 1);
    display = updateDisplay();
    return true;
}

std::string AccuracyDOption::updateDisplay()
{
    // Null is tested apart from zero, so an unset mode reads "Complex" and only a stored 0 reads
    // "Accurate".
    const Dynamic& mode = data().get("accuracyMod");
    return std::string("Accuracy Mode: ") + (!mode.isNull() && mode.asInt() == 0 ? "Accurate" : "Complex");
}

// ---- Value items ----

Judgement::Judgement(std::string desc) : Option(Deferred{})
{
    finish(std::move(desc), true);
}

// There is nothing to flip: the value moves with left and right. Returning true merely makes the
// screen retype the same constant label.
bool Judgement::press()
{
    return true;
}

std::string Judgement::updateDisplay()
{
    return "Safe Frames";
}

// The limits here and in right() are tested by equality, so they hold only while safeFrames starts
// within 1 to 20. The timings are recalculated after the new count is in place. The screen ignores
// the returned flag and rebuilds its bar text anyway.
bool Judgement::left()
{
    if (Conductor::safeFrames == 1) return false;
    Conductor::safeFrames -= 1;
    data().set("frames", Conductor::safeFrames);
    Conductor::recalculateTimings();
    return true;
}

bool Judgement::right()
{
    if (Conductor::safeFrames == 20) return false;
    Conductor::safeFrames += 1;
    data().set("frames", Conductor::safeFrames);
    Conductor::recalculateTimings();
    return true;
}

// The four windows are fixed millisecond figures scaled by timeScale: at 1 they read 45, 90, 135
// and 166, at 2 they read 90, 180, 270 and 332. TOTAL is taken from safeZoneOffset and is not
// their sum.
std::string Judgement::getValue()
{
    const double ts = Conductor::timeScale;
    return "Safe Frames: " + NumberText::fromInt(Conductor::safeFrames) + " - SIK: " + whole(45 * ts) +
           "ms GD: " + whole(90 * ts) + "ms BD: " + whole(135 * ts) + "ms SHT: " + whole(166 * ts) +
           "ms TOTAL: " + whole(Conductor::safeZoneOffset) + "ms";
}

FPSCapOption::FPSCapOption(std::string desc) : Option(Deferred{})
{
    finish(std::move(desc), true);
}

bool FPSCapOption::press()
{
    return false;
}

std::string FPSCapOption::updateDisplay()
{
    return "FPS Cap";
}

namespace {

// Saves the cap and applies it to the running program in one step. Without a Main instance only
// the save changes.
void applyFpsCap(double cap)
{
    data().set("fpsCap", Dynamic::number(cap));
    if (Main::current) Main::current->setFPSCap(cap);
}

}  // namespace

// Steps by 10 and stops at 290: 280 becomes 290, and 290 stays there.
bool FPSCapOption::right()
{
    const double cap = savedNumber("fpsCap");
    applyFpsCap(cap >= 290 ? 290 : cap + 10);
    return true;
}

// Above 290 it returns to 290, and below 60 it jumps to the monitor's refresh rate instead of
// going lower. So 60 becomes 50, and the next step from 50 on a 144 Hz display gives 144.
bool FPSCapOption::left()
{
    const double cap = savedNumber("fpsCap");
    if (cap > 290)
        applyFpsCap(290);
    else if (cap < 60)
        applyFpsCap(FlxG::window.refreshRate());
    else
        applyFpsCap(cap - 10);
    return true;
}

std::string FPSCapOption::getValue()
{
    const double cap = savedNumber("fpsCap");
    // The suffix appears only when the cap equals the refresh rate exactly; other values are shown
    // as a bare number.
    return "Current FPS Cap: " + NumberText::fromFloat(cap) +
           (cap == FlxG::window.refreshRate() ? "Hz (Refresh Rate)" : "");
}

SteppedOption::SteppedOption(std::string key, int low, int high, std::string label, std::string valuePrefix,
                             std::string desc)
    : Option(Deferred{}), key(std::move(key)), label(std::move(label)), valuePrefix(std::move(valuePrefix)),
      low(low), high(high)
{
    // The label member has to be set before this call, since updateDisplay returns it. The true
    // flag routes left and right to this item and puts getValue() in the help bar.
    finish(std::move(desc), true);
}

bool SteppedOption::press()
{
    return false;
}

std::string SteppedOption::updateDisplay()
{
    return label;
}

// The sum is clamped before it is stored. With the range 1 to 4, a step down from 1 gives 0.9 and
// stores 1, and a step up from 4 gives 4.1 and stores 4.
void SteppedOption::step(double by)
{
    // The step keeps the binary error of repeated tenths; only the text is rounded.
    const double v = savedNumber(key) + by;
    if (v < low)
        data().set(key, low);
    else if (v > high)
        data().set(key, high);
    else
        data().set(key, v);
}

bool SteppedOption::left()
{
    step(-0.1);
    return true;
}

bool SteppedOption::right()
{
    step(0.1);
    return true;
}

// Shows one decimal, which hides the drift of repeated steps: 1 raised twice is stored as
// 1.2000000000000002 but reads 1.2.
std::string SteppedOption::getValue()
{
    return valuePrefix + NumberText::fromFloat(HelperFunctions::truncateFloat(savedNumber(key), 1));
}

ScrollSpeedOption::ScrollSpeedOption(std::string desc)
    : SteppedOption("scrollSpeed", 1, 4, "Scroll Speed", "Current Scroll Speed: ", std::move(desc))
{
}

// Changes only the saved number; the volume being played is not touched here.
DefaultVolumeOption::DefaultVolumeOption(std::string desc)
    : SteppedOption("volume", 0, 1, "Default Volume", "Current Default Volume: ", std::move(desc))
{
}

// ---- Language ----

Language::Language(std::string desc) : Option(Deferred{})
{
    finish(std::move(desc));
}

bool Language::press()
{
    // Moves to the next language and wraps: 2 becomes 3, which resets to 0, "ENGLISH". The upper
    // limit of 2 is the last index of languageArray, so a longer list needs a higher limit.
    int index = data().get("languageINT").asInt() + 1;
    if (index < 0 || index > 2) index = 0;
    data().set("languageINT", index);
    // The index and the name are saved as a pair and must stay in step, because the label is built
    // from the name while the next press counts from the index.
    data().set("vessaLanguage", languageArray[size_t(index)]);
    display = updateDisplay();
    return true;
}

std::string Language::updateDisplay()
{
    return "Language: " + NumberText::fromDynamic(data().get("vessaLanguage"));
}

// ---- Items that open a screen ----

DFJKOption::DFJKOption(Controls* controls) : Option(Deferred{}), controls(controls)
{
    // Sets the label directly instead of calling finish(), as this item has no help text; its
    // description stays empty.
    display = updateDisplay();
}

bool DFJKOption::press()
{
    if (OptionsMenu::instance)
        OptionsMenu::instance->openSubState(new KeyBindMenu());
    else
        trace("No options screen to open the key bindings over");
    // False, because the label is constant and the row needs no retyping. The other items that
    // open a screen do the same.
    return false;
}

std::string DFJKOption::updateDisplay()
{
    return "Key Bindings";
}

CustomizeGameplay::CustomizeGameplay(std::string desc) : Option(Deferred{})
{
    finish(std::move(desc));
}

bool CustomizeGameplay::press()
{
    trace("switch");
    FlxG::switchState(new GameplayCustomizeState());
    return false;
}

std::string CustomizeGameplay::updateDisplay()
{
    return "Customize Gameplay";
}

ReplayOption::ReplayOption(std::string desc) : Option(Deferred{})
{
    finish(std::move(desc));
}

bool ReplayOption::press()
{
    trace("switch");
    SongScreenLinks::switchTo(SongScreenLinks::make(OptionsMenu::newLoadReplayState, "replay list"));
    return false;
}

std::string ReplayOption::updateDisplay()
{
    return "Load replays";
}

// ---- Two-press resets ----

ResetScoreOption::ResetScoreOption(std::string desc) : Option(Deferred{})
{
    finish(std::move(desc));
}

bool ResetScoreOption::press()
{
    if (!confirm) {
        confirm = true;
        display = updateDisplay();
        return true;
    }
    // Clears both the saved tables and the ones in memory, as otherwise the old scores would still
    // be read until the next start. The in-memory entries keep their song names and get 0 or an
    // empty combo.
    data().set("songScores", nullptr);
    data().set("songCombos", nullptr);
    for (const std::string& k : Highscore::songScores.keys()) Highscore::songScores.set(k, 0);
    for (const std::string& k : Highscore::songCombos.keys()) Highscore::songCombos.set(k, "");
    // Disarmed before the label is rebuilt, so the row returns to "Reset Score" and another wipe
    // again takes two presses.
    confirm = false;
    trace("Highscores Wiped");
    display = updateDisplay();
    return true;
}

std::string ResetScoreOption::updateDisplay()
{
    return confirm ? "Confirm Score Reset" : "Reset Score";
}

LockWeeksOption::LockWeeksOption(std::string desc) : Option(Deferred{})
{
    finish(std::move(desc));
}

bool LockWeeksOption::press()
{
    if (!confirm) {
        confirm = true;
        display = updateDisplay();
        return true;
    }
    data().set("weekUnlocked", 1);
    // The hook may be unset; then only the saved week count is changed and a line is logged.
    if (OptionsMenu::setStoryWeekUnlocked)
        OptionsMenu::setStoryWeekUnlocked({true, true});
    else
        trace("No story menu to lock the weeks of");
    trace("Weeks Locked");
    display = updateDisplay();
    return true;
}

std::string LockWeeksOption::updateDisplay()
{
    return confirm ? "Confirm Story Reset" : "Reset Story Progress";
}

ResetSettings::ResetSettings(std::string desc) : Option(Deferred{})
{
    finish(std::move(desc));
}

const std::vector<std::string>& ResetSettings::clearedKeys()
{
    // The names must match the ones the items save under. A key not listed here is not cleared by
    // the loop in press(). "weekUnlocked" is listed, so resetting the settings drops story
    // progress as well.
    static const std::vector<std::string> keys = {
        "weekUnlocked", "newInput",     "downscroll",  "middlescroll", "dfjk",         "accuracyDisplay",
        "offset",       "songPosition", "fps",         "changedHit",   "fpsRain",      "fpsCap",
        "scrollSpeed",  "volume",       "npsDisplay",  "frames",       "accuracyMod",  "watermark",
        "ghost",        "distractions", "flashing",    "resetButton",  "botplay",      "cpuStrums",
        "strumline",    "customStrumLine", "camzoom",  "stepMania",    "vessaHard",    "beatThornveil",
        "beatMurkhollow"};
    return keys;
}

bool ResetSettings::press()
{
    if (!confirm) {
        confirm = true;
        display = updateDisplay();
        return true;
    }
    // The clearing has to come before initSave(); in the opposite order the freshly written
    // defaults would be wiped.
    for (const std::string& k : clearedKeys()) data().set(k, nullptr);
    VellocEngineData::initSave();
    confirm = false;
    trace("All settings have been reset");
    display = updateDisplay();
    return true;
}

std::string ResetSettings::updateDisplay()
{
    return confirm ? "Confirm Settings Reset" : "Reset Settings";
}

// ---- Offset test ----

OffsetMenu::OffsetMenu(std::string desc) : Option(Deferred{})
{
    finish(std::move(desc));
}

bool OffsetMenu::press()
{
    trace("switch");
    const std::string chart = Highscore::formatSong(SongNames::tutorial, 1);
    // The chart is loaded before the other PlayState fields are touched, so a failure leaves them
    // as they were.
    try {
        PlayState::SONG = Song::loadFromJson(chart, SongNames::tutorial);
    } catch (const std::exception& e) {
        // A missing chart leaves the player on the options screen.
        trace(std::string("Could not load the offset-test chart: ") + e.what());
        return false;
    }
    // These statics are how the run is described to the play state, so they are set before the
    // switch. offsetTesting marks it as an offset test, outside story mode.
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = 0;
    PlayState::storyWeek = 0;
    PlayState::offsetTesting = true;
    trace("CUR WEEK" + NumberText::fromInt(PlayState::storyWeek));
    FlxG::switchState(LoadingState::getNextState(SongScreenLinks::newPlayState()));
    return false;
}

std::string OffsetMenu::updateDisplay()
{
    return "Time your offset";
}
