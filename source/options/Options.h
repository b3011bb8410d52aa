#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class Controls;

// One entry of the options screen. An item keeps no copy of its value: every label is built
// from the saved settings (or the static it is bound to) when asked.
//
// The five virtual operations of the base throw OptionStub ("stub!"); every item overrides
// press and updateDisplay, the value items (getAccept true) also getValue, left and right.
// A bare Option built with the public constructor throws at once, as its label cannot be built.
class OptionStub : public std::runtime_error
{
public:
    OptionStub() : std::runtime_error("stub!") {}
};

class Option
{
public:
    // Builds the label with the base's updateDisplay, so it always throws OptionStub.
    Option();
    virtual ~Option() = default;

    std::string description;
    std::string display;
    bool acceptValues = false;

    virtual std::string getValue();
    // True when `display` changed and the row must be redrawn.
    virtual bool press();
    virtual std::string updateDisplay();
    virtual bool left();
    virtual bool right();

    const std::string& getDisplay() const { return display; }
    bool getAccept() const { return acceptValues; }
    const std::string& getDescription() const { return description; }

protected:
    struct Deferred {};
    // For items: the label is built by finish(), once the item's own fields are set.
    explicit Option(Deferred) {}
    // Label first (while the help text is still empty), then the help text and the value flag.
    void finish(std::string desc, bool values = false);
};

using OptionPtr = std::shared_ptr<Option>;

class OptionCategory
{
public:
    OptionCategory(std::string name, std::vector<OptionPtr> options);

    const std::string& getName() const { return _name; }
    // The category's own list.
    std::vector<OptionPtr>& getOptions() { return _options; }
    void addOption(OptionPtr opt);
    // Removes the first occurrence; nothing when absent.
    void removeOption(const OptionPtr& opt);

private:
    std::string _name = "New Category";
    std::vector<OptionPtr> _options;
};

// A flag of the saved settings flipped by ACCEPT; an absent key reads as false.
class ToggleOption : public Option
{
public:
    bool press() override;
    std::string updateDisplay() override;

protected:
    ToggleOption(std::string key, std::string onLabel, std::string offLabel, std::string desc);
    std::string key, onLabel, offLabel;
};

#define BW_TOGGLE(Name)                   \
    class Name : public ToggleOption      \
    {                                     \
    public:                               \
        explicit Name(std::string desc);  \
    };

BW_TOGGLE(DownscrollOption)
BW_TOGGLE(GhostTapOption)
BW_TOGGLE(QuennaTrain)
BW_TOGGLE(ResetButtonOption)
BW_TOGGLE(SanityNotes)
BW_TOGGLE(EditorRes)
BW_TOGGLE(DistractionsAndEffectsOption)
BW_TOGGLE(CamZoomOption)
BW_TOGGLE(AccuracyOption)
BW_TOGGLE(SongPositionOption)
BW_TOGGLE(NPSDisplayOption)
BW_TOGGLE(CpuStrums)
BW_TOGGLE(FlashingLightsOption)
BW_TOGGLE(AntialiasingOption)
BW_TOGGLE(MissSoundsOption)
BW_TOGGLE(ScoreScreen)
BW_TOGGLE(ShowInput)
BW_TOGGLE(Optimization)
BW_TOGGLE(GraphicLoading)
#undef BW_TOGGLE

// Shows or hides the frame-rate counter at once.
class FPSOption : public ToggleOption
{
public:
    explicit FPSOption(std::string desc);
    bool press() override;
};

// Sets the counter's colour back to white; the rainbow itself runs elsewhere.
class RainbowFPSOption : public ToggleOption
{
public:
    explicit RainbowFPSOption(std::string desc);
    bool press() override;
};

class BotPlay : public ToggleOption
{
public:
    explicit BotPlay(std::string desc);
    bool press() override;
};

// Flips Main::watermarks and saves it as "watermark"; the label reads the flag.
class WatermarkOption : public Option
{
public:
    explicit WatermarkOption(std::string desc);
    bool press() override;
    std::string updateDisplay() override;
};

class AccuracyDOption : public Option
{
public:
    explicit AccuracyDOption(std::string desc);
    bool press() override;
    std::string updateDisplay() override;
};

// Safe frames of the hit window, 1..20.
class Judgement : public Option
{
public:
    explicit Judgement(std::string desc);
    std::string getValue() override;
    bool press() override;
    std::string updateDisplay() override;
    bool left() override;
    bool right() override;
};

class FPSCapOption : public Option
{
public:
    explicit FPSCapOption(std::string desc);
    std::string getValue() override;
    bool press() override;
    std::string updateDisplay() override;
    bool left() override;
    bool right() override;
};

// A saved number stepped by 0.1 within [low, high]; a bound is written as a whole number.
class SteppedOption : public Option
{
public:
    std::string getValue() override;
    bool press() override;
    std::string updateDisplay() override;
    bool left() override;
    bool right() override;

protected:
    SteppedOption(std::string key, int low, int high, std::string label, std::string valuePrefix, std::string desc);
    std::string key, label, valuePrefix;
    int low, high;

private:
    void step(double by);
};

class ScrollSpeedOption : public SteppedOption
{
public:
    explicit ScrollSpeedOption(std::string desc);
};

class DefaultVolumeOption : public SteppedOption
{
public:
    explicit DefaultVolumeOption(std::string desc);
};

class Language : public Option
{
public:
    explicit Language(std::string desc);
    bool press() override;
    std::string updateDisplay() override;
    std::vector<std::string> languageArray = {"ENGLISH", "JAPANESE", "SPANISH"};
};

// Opens the key-binding menu over the options screen.
class DFJKOption : public Option
{
public:
    explicit DFJKOption(Controls* controls);
    bool press() override;
    std::string updateDisplay() override;
    Controls* controls;  // kept, not used
};

class CustomizeGameplay : public Option
{
public:
    explicit CustomizeGameplay(std::string desc);
    bool press() override;
    std::string updateDisplay() override;
};

class ReplayOption : public Option
{
public:
    explicit ReplayOption(std::string desc);
    bool press() override;
    std::string updateDisplay() override;
};

// The three destructive items: the first press arms (confirm label), the second acts.
class ResetScoreOption : public Option
{
public:
    explicit ResetScoreOption(std::string desc);
    bool press() override;
    std::string updateDisplay() override;
    bool confirm = false;
};

// Stays armed after acting: further presses repeat the (idempotent) lock at once.
class LockWeeksOption : public Option
{
public:
    explicit LockWeeksOption(std::string desc);
    bool press() override;
    std::string updateDisplay() override;
    bool confirm = false;
};

class ResetSettings : public Option
{
public:
    explicit ResetSettings(std::string desc);
    bool press() override;
    std::string updateDisplay() override;
    bool confirm = false;

    // The keys the reset clears, in order; initSave then writes their defaults.
    static const std::vector<std::string>& clearedKeys();
};

// Starts the offset-test run of the tutorial song; in no category.
class OffsetMenu : public Option
{
public:
    explicit OffsetMenu(std::string desc);
    bool press() override;
    std::string updateDisplay() override;
};
