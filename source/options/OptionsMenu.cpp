/*
 * Runs the options screen as a two-level list: first the categories, then the items of the chosen
 * one, both drawn as rows in grpControls. The isCat flag and currentSelectedCat tell which level
 * is shown, and curSelected indexes rows and entries alike, so rows must be added in list order.
 * Each update handles back, movement, left/right changes, reset and accept in that order, then
 * advances the help ticker and flushes the save. A help bar at the bottom shows the global offset,
 * or the selected item's value when it has one.
 */
#include "options/OptionsMenu.h"

#include "app/Alphabet.h"
#include "app/Controls.h"
#include "app/HelperFunctions.h"
#include "app/Paths.h"
#include "app/PlayerSettings.h"
#include "screens/SongScreenLinks.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "graphics/FlxText.h"
#include "input/FlxGamepad.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxKey.h"
#include "tween/FlxEase.h"
#include "tween/FlxTween.h"
#include "util/NumberText.h"

// Builds the whole option tree up front. Each item makes its label from the saved settings as it
// is constructed, so those must be loaded before this screen is created.
OptionsMenu::OptionsMenu(std::shared_ptr<TransitionData> transIn, std::shared_ptr<TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut))
{
    isCat = false;
    currentDescription.clear();
    acceptInput = true;
    // Null when there is no first player; the key-binding item just stores the pointer.
    Controls* p1 = PlayerSettings::player1 ? &PlayerSettings::player1->controls : nullptr;
    // Wraps each new item as a shared base pointer, so an initializer list can mix item classes.
    // The lists own the items from then on.
    auto make = [](auto* item) { return OptionPtr(item); };
    options.emplace_back(
        "Gameplay",
        std::vector<OptionPtr>{
            make(new DFJKOption(p1)),
            make(new DownscrollOption("Change the layout of the strumline.")),
            make(new GhostTapOption("Ghost Tapping is when you tap a direction and it doesn't give you a miss.")),
            make(new Judgement("Customize your Hit Timings (LEFT or RIGHT)")),
            make(new QuennaTrain("Toggle Quenna train sound.")),
            make(new FPSCapOption("Change your FPS Cap.")),
            make(new ScrollSpeedOption("Change your scroll speed. (1 = Chart dependent)")),
            make(new AccuracyDOption(
                "Change how accuracy is calculated. (Accurate = Simple, Complex = Milisecond Based)")),
            make(new ResetButtonOption("Toggle pressing R to gameover.")),
            make(new CustomizeGameplay("Drag and drop gameplay modules to your prefered positions!")),
        });
    options.emplace_back(
        "Appearance",
        std::vector<OptionPtr>{
            make(new Language("Change the language of the game")),
            make(new SanityNotes("Change the appearance of certain sanity notes")),
            make(new EditorRes("Not showing the editor grid will greatly increase editor performance")),
            make(new DistractionsAndEffectsOption("Toggle stage distractions that can hinder your gameplay.")),
            make(new CamZoomOption("Toggle the camera zoom in-game.")),
            make(new AccuracyOption("Display accuracy information on the info bar.")),
            make(new SongPositionOption("Show the song's current position as a scrolling bar.")),
            make(new NPSDisplayOption("Shows your current Notes Per Second on the info bar.")),
            make(new RainbowFPSOption("Make the FPS Counter flicker through rainbow colors.")),
            make(new CpuStrums("Toggle the CPU's strumline lighting up when it hits a note.")),
        });
    options.emplace_back(
        "Misc",
        std::vector<OptionPtr>{
            make(new FPSOption("Toggle the FPS Counter")),
            make(new DefaultVolumeOption("Set Default Volume on startup.")),
            make(new FlashingLightsOption("Toggle flashing lights that can cause epileptic seizures and strain.")),
            make(new WatermarkOption("Enable and disable all watermarks from the engine.")),
            make(new AntialiasingOption(
                "Toggle antialiasing, improving graphics quality at a slight performance penalty.")),
            make(new MissSoundsOption("Toggle miss sounds playing when you don't hit a note.")),
            make(new ScoreScreen("Show the score screen after the end of a song")),
            make(new ShowInput("Display every single input on the score screen.")),
            make(new Optimization("No characters or backgrounds. Just a usual rhythm game layout.")),
            make(new GraphicLoading(
                "On startup, cache every character. Significantly decrease load times. (HIGH MEMORY)")),
            make(new BotPlay("Showcase your charts and mods with autoplay.")),
        });
    options.emplace_back(
        "Saves and Data",
        std::vector<OptionPtr>{
            make(new ReplayOption("View saved song replays.")),
            make(new ResetScoreOption("Reset your score on all songs and weeks. This is irreversible!")),
            make(new LockWeeksOption("Reset your story mode progress. This is irreversible!")),
            make(new ResetSettings("Reset ALL your settings. This is irreversible!")),
        });
    curSelected = 0;
}

OptionsMenu::~OptionsMenu()
{
    // The key-binding menu reaches this screen through `instance`: never leave it dangling.
    if (instance == this) {
        instance = nullptr;
        versionShit = nullptr;
    }
}

// Rows start 70 px apart, with targetY holding the distance from the selection. It is set to i
// because the lists are shown with the first row selected; changeSelection() recomputes it later.
void OptionsMenu::addRow(int i, const std::string& text)
{
    auto* row = new Alphabet(0, 30 + 70.0 * i, text, true, false);
    row->isMenuItem = true;
    row->targetY = i;
    // The help bar covers the screen's lowest 18 px: the rows stand 17 px higher, so the one
    // two below the selection ends above it (and the one two above stays below the corner
    // of the frame-rate counter).
    row->slotLift = 17;
    grpControls->add(row);
}

// Only appends rows, so a caller returning from a category must clear grpControls first.
void OptionsMenu::showCategories()
{
    for (size_t i = 0; i < options.size(); ++i) addRow(int(i), options[i].getName());
}

// Gives a value item's own text when one is selected, and the offset line in every other case: in
// the category list, on plain items, or when the index is outside the list.
std::string OptionsMenu::barText()
{
    if (isCat && currentSelectedCat) {
        auto& items = currentSelectedCat->getOptions();
        if (curSelected >= 0 && size_t(curSelected) < items.size() && items[size_t(curSelected)]->getAccept())
            return items[size_t(curSelected)]->getValue() + " - Description - " + currentDescription;
    }
    const double offset = FlxG::save.data.get("offset").asFloat();
    return "Offset (Left, Right, Shift for slow): " +
           NumberText::fromFloat(HelperFunctions::truncateFloat(offset, 2)) + " - Description - " +
           currentDescription;
}

void OptionsMenu::create()
{
    // Claimed here and not in the constructor, so a screen that was built but never shown does not
    // take over. The key-binding item opens its menu through this pointer.
    instance = this;

    auto* menuBG = new FlxSprite();
    menuBG->loadGraphic(Paths::image("menuDesat"));
    menuBG->color = 0xFFEA71FD;
    menuBG->setGraphicSize(int(menuBG->width * 1.1));
    menuBG->updateHitbox();
    menuBG->screenCenter();
    menuBG->antialiasing = FlxG::save.data.get("antialiasing").asBool();
    add(menuBG);

    grpControls = new FlxTypedGroup<Alphabet>();
    add(grpControls);
    showCategories();

    currentDescription = "none";

    // Placed 40 px below the visible area, to slide in with the tweens further down. It comes
    // before the border because the border is sized from this text.
    versionShit = new FlxText(5, FlxG::height + 40, 0, barText(), 12);
    versionShit->scrollFactor.set(0, 0);
    versionShit->setFormat("VCR OSD Mono", 16, 0xFFFFFFFF, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE,
                           0xFF000000);

    blackBorder = new FlxSprite(-30, FlxG::height + 40);
    // Made much larger than the text: it starts left of the screen and reaches far below the
    // bottom edge, so no gap opens when the elastic tween overshoots upward.
    blackBorder->makeGraphic(int(versionShit->width + 900), int(versionShit->height + 600), 0xFF000000);
    blackBorder->alpha = 0.5;

    // Members are drawn in the order they are added, so the border goes first and the text stays
    // readable on top of it.
    add(blackBorder);
    add(versionShit);

    FlxTween::tween(versionShit, {{"y", FlxG::height - 18.0}}, 2, {.ease = FlxEase::elasticInOut});
    FlxTween::tween(blackBorder, {{"y", FlxG::height - 18.0}}, 2, {.ease = FlxEase::elasticInOut});

    MusicBeatState::create();
}

void OptionsMenu::update(double elapsed)
{
    MusicBeatState::update(elapsed);

    // While this is false the screen ignores all input, but the ticker and the flush below keep
    // running.
    if (acceptInput) {
        Controls& c = controls();
        if (c.BACK()) {
            if (!isCat) {
                SongScreenLinks::switchTo(SongScreenLinks::make(newMainMenu, "main menu"));
            } else {
                // Going back clears the flag before changeSelection(), which would otherwise take
                // the description from the category just left.
                isCat = false;
                grpControls->clear();
                showCategories();
                curSelected = 0;
                changeSelection(0);
            }
        }

        if (FlxGamepad* pad = FlxG::gamepads.lastActive()) {
            if (pad->justPressed(FlxGamepadInputID::DPAD_UP)) {
                FlxG::sound.play(Paths::sound("scrollMenu"));
                changeSelection(-1);
            }
            if (pad->justPressed(FlxGamepadInputID::DPAD_DOWN)) {
                FlxG::sound.play(Paths::sound("scrollMenu"));
                changeSelection(1);
            }
        }

        if (FlxG::keys.justPressed(FlxKey::UP)) changeSelection(-1);
        if (FlxG::keys.justPressed(FlxKey::DOWN)) changeSelection(1);

        const bool shift = FlxG::keys.pressed(FlxKey::SHIFT);
        // Looked up after back and movement were handled, so it is the row highlighted now. It
        // stays null in the category list, which sends left and right to the offset.
        Option* selected = nullptr;
        if (isCat && currentSelectedCat) {
            auto& items = currentSelectedCat->getOptions();
            if (curSelected >= 0 && size_t(curSelected) < items.size()) selected = items[size_t(curSelected)].get();
        }
        Dynamic& data = FlxG::save.data;
        if (selected && selected->getAccept()) {
            // For value items, Shift repeats the step on every frame while the key is held;
            // without it each key press gives one step.
            if (shift) {
                if (FlxG::keys.pressed(FlxKey::RIGHT)) selected->right();
                if (FlxG::keys.pressed(FlxKey::LEFT)) selected->left();
            } else {
                if (FlxG::keys.justPressed(FlxKey::RIGHT)) selected->right();
                if (FlxG::keys.justPressed(FlxKey::LEFT)) selected->left();
            }
        } else {
            const double offset = data.get("offset").asFloat();
            // Shift works the other way round for the offset: a held key moves it 0.1 per frame,
            // and with Shift each press moves it 0.1 once. Right wins when both keys are down.
            const bool right = shift ? FlxG::keys.justPressed(FlxKey::RIGHT) : FlxG::keys.pressed(FlxKey::RIGHT);
            const bool left = shift ? FlxG::keys.justPressed(FlxKey::LEFT) : FlxG::keys.pressed(FlxKey::LEFT);
            if (right)
                data.set("offset", offset + 0.1);
            else if (left)
                data.set("offset", offset - 0.1);
        }
        // Refreshed every frame, since the steps above may have changed the value without moving
        // the selection.
        if (versionShit) versionShit->setText(barText());

        if (c.RESET()) data.set("offset", 0);

        if (c.ACCEPT()) {
            if (isCat) {
                // True means the label changed. The row is found by the same index as the item,
                // which works because rows were added in item order.
                if (selected && selected->press()) {
                    grpControls->members[size_t(curSelected)]->reType(selected->getDisplay());
                    trace(selected->getDisplay());
                }
            } else {
                // Points into the options vector, so that vector must not grow or shrink while a
                // category is open; the constructor fills it once.
                currentSelectedCat = &options[size_t(curSelected)];
                isCat = true;
                grpControls->clear();
                auto& items = currentSelectedCat->getOptions();
                for (size_t i = 0; i < items.size(); ++i) addRow(int(i), items[i]->getDisplay());
                curSelected = 0;
            }
            // Runs after both branches: it recomputes the row positions for a newly opened
            // category and picks up the description for the bar.
            changeSelection();
        }
    }

    // The help line of a long description runs as a ticker.
    if (versionShit) ticker.update(*versionShit, elapsed);
    // Writes out what the items changed, which is why they need no flush of their own.
    FlxG::save.flush();
}

// Fades to the same brightness changeSelection() uses: full for the selected row, whose targetY is
// 0, and 0.6 for the others. Hiding takes them all to 0.
void OptionsMenu::fadeRows(bool shown, double seconds)
{
    for (Alphabet* row : grpControls->members)
        if (row) FlxTween::tween(row, {{"alpha", shown ? (row->targetY == 0 ? 1 : 0.6) : 0}}, seconds);
}

void OptionsMenu::changeSelection(int change)
{
    FlxG::sound.play(Paths::sound("scrollMenu"), 0.4);

    const int count = grpControls->length();
    // Wraps at both ends. With four rows, moving up from 0 gives -1 and lands on 3, and moving
    // down from 3 gives 4 and lands on 0. A change of 0 only refreshes the texts and positions.
    curSelected += change;
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    // The row count was used for wrapping but the item list is indexed here, so the two must have
    // the same length.
    if (isCat && currentSelectedCat)
        currentDescription = currentSelectedCat->getOptions()[size_t(curSelected)]->getDescription();
    else
        currentDescription = "Please select a category";
    if (versionShit) versionShit->setText(barText());

    int i = 0;
    for (Alphabet* row : grpControls->members) {
        if (!row) continue;
        // Negative above the selection and positive below: with row 2 selected, rows 0 to 3 get
        // -2, -1, 0 and 1. Empty slots are skipped and not counted.
        row->targetY = i - curSelected;
        row->alpha = row->targetY == 0 ? 1 : 0.6;
        ++i;
    }
}
