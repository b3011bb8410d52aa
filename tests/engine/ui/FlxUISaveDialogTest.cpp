#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/FlxG.h"
#include "core/FlxState.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "input/FlxKey.h"
#include "ui/FlxUI.h"
#include "ui/FlxUISaveDialog.h"
#include "util/FileSystem.h"

namespace fs = std::filesystem;

namespace {

// A folder holding a sub-folder, a chart, a file of another kind and a hidden chart, with a
// dialog open on it over a button that lies under the dialog's middle.
struct SaveDialogTest : testing::Test
{
    TempCwd cwd;
    HeadlessDriver driver{new FlxState()};
    FlxUISaveDialog* dialog = nullptr;
    FlxButton* under = nullptr;
    int underClicks = 0;
    std::vector<std::string> completed;
    int cancels = 0;
    std::vector<std::string> errors;
    fs::path folder;

    void SetUp() override
    {
        folder = cwd.path() / "charts";
        fs::create_directories(folder / "sub");
        FileSystem::writeText((folder / "a.json").string(), "old a");
        FileSystem::writeText((folder / "b.txt").string(), "b");
        FileSystem::writeText((folder / ".hidden.json").string(), "h");
        driver.step();
        under = new FlxButton(600, 350, "Under", [this] { ++underClicks; });
        driver.state()->add(under);
        open("new.json");
    }
    void open(const std::string& proposed)
    {
        dialog = driver.state()->add(new FlxUISaveDialog(folder.string(), proposed, "the chart"));
        dialog->onComplete = [this](const std::string& p) { completed.push_back(p); };
        dialog->onCancel = [this] { ++cancels; };
        dialog->onError = [this](const std::string& m) { errors.push_back(m); };
        driver.step();
    }
    void click(double x, double y)
    {
        driver.mouseMove(x, y);
        driver.mouseButton(0, true);
        driver.step();
        driver.mouseButton(0, false);
        driver.step();
    }
    void clickEntry(const std::string& label)
    {
        const auto& e = dialog->entries();
        const int i = int(std::find(e.begin(), e.end(), label) - e.begin());
        ASSERT_LT(i, int(e.size())) << label;
        click(dialog->list()->screenX() + 20, dialog->list()->entryY(i) + 5);
    }
    // The dialog's buttons sit at the bottom right: Save, then Cancel.
    void clickSave() { click(dialog->screenX() + FlxUISaveDialog::WIDTH - 140, dialog->screenY() + FlxUISaveDialog::HEIGHT - 20); }
    void clickCancel() { click(dialog->screenX() + FlxUISaveDialog::WIDTH - 50, dialog->screenY() + FlxUISaveDialog::HEIGHT - 20); }
    void type(const std::string& name)
    {
        for (size_t i = dialog->nameField()->text.size(); i > 0; --i) driver.pressKey(FlxKey::BACKSPACE);
        driver.textInput(name);
        driver.step();
    }
};

TEST_F(SaveDialogTest, ListsFoldersAndChartsAndWalksTheTree)
{
    EXPECT_EQ(dialog->folder(), folder.string());
    EXPECT_EQ(dialog->entries(), (std::vector<std::string>{"../", "sub/", "a.json"}));
    EXPECT_EQ(dialog->nameField()->text, "new.json");
    EXPECT_TRUE(dialog->nameField()->hasFocus());
    EXPECT_TRUE(FlxUIWidget::capturesInput());

    clickEntry("sub/");
    EXPECT_EQ(dialog->folder(), (folder / "sub").string());
    EXPECT_EQ(dialog->entries(), (std::vector<std::string>{"../"}));
    clickEntry("../");
    EXPECT_EQ(dialog->folder(), folder.string());
    clickEntry("a.json");
    EXPECT_EQ(dialog->nameField()->text, "a.json");
    EXPECT_TRUE(dialog->nameField()->hasFocus());  // a press inside the dialog keeps the field's focus

    // Keys: UP and DOWN walk the rows, ENTER opens the folder highlighted.
    driver.pressKey(FlxKey::UP);
    EXPECT_EQ(dialog->list()->highlighted(), 1);
    driver.pressKey(FlxKey::ENTER);
    EXPECT_EQ(dialog->folder(), (folder / "sub").string());
    EXPECT_TRUE(completed.empty());
    // Typing a folder's name and saving opens it as well.
    driver.pressKey(FlxKey::DOWN);
    driver.pressKey(FlxKey::ENTER);
    EXPECT_EQ(dialog->folder(), folder.string());
    type("sub");
    driver.pressKey(FlxKey::ENTER);
    EXPECT_EQ(dialog->folder(), (folder / "sub").string());
    EXPECT_EQ(dialog->nameField()->text, "new.json");
    EXPECT_TRUE(completed.empty());
}

TEST_F(SaveDialogTest, SavesWithTheExtensionAndAsksBeforeReplacing)
{
    type("fresh");
    driver.pressKey(FlxKey::ENTER);
    ASSERT_EQ(completed, (std::vector<std::string>{(folder / "fresh.json").string()}));
    EXPECT_EQ(FileSystem::readText((folder / "fresh.json").string()), "the chart");
    EXPECT_TRUE(dialog->ended());
    EXPECT_FALSE(dialog->exists);
    EXPECT_FALSE(FlxUIWidget::capturesInput());

    completed.clear();
    open("a.json");
    clickSave();
    ASSERT_TRUE(dialog->asking());
    // No: back to the dialog, the file untouched. A window sends the letter as text too; it
    // answers the question and is not typed into the name.
    driver.textInput("n");
    driver.pressKey(FlxKey::N);
    EXPECT_FALSE(dialog->asking());
    EXPECT_EQ(dialog->nameField()->text, "a.json");
    EXPECT_TRUE(dialog->nameField()->hasFocus());
    EXPECT_FALSE(dialog->ended());
    EXPECT_EQ(FileSystem::readText((folder / "a.json").string()), "old a");
    driver.pressKey(FlxKey::ENTER);
    ASSERT_TRUE(dialog->asking());
    // While it asks, a press on the dialog's own Cancel does nothing; the question's does.
    clickCancel();
    EXPECT_TRUE(dialog->asking());
    EXPECT_EQ(cancels, 0);
    driver.pressKey(FlxKey::ESCAPE);
    EXPECT_FALSE(dialog->asking());
    clickSave();
    driver.pressKey(FlxKey::Y);
    EXPECT_EQ(completed, (std::vector<std::string>{(folder / "a.json").string()}));
    EXPECT_EQ(FileSystem::readText((folder / "a.json").string()), "the chart");
    EXPECT_EQ(underClicks, 0);
}

TEST_F(SaveDialogTest, CancelWritesNothingAndSaysNothing)
{
    TraceCapture log;
    click(5, 5);  // outside the panel: taken by it, nothing happens
    click(610, 355);  // on the button under the panel
    EXPECT_EQ(underClicks, 0);
    clickCancel();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(completed.empty());
    EXPECT_FALSE(fs::exists(folder / "new.json"));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(dialog->message(), "");
    click(610, 355);  // the dialog gone, the button takes presses again
    EXPECT_EQ(underClicks, 1);

    open("new.json");
    driver.pressKey(FlxKey::ESCAPE);
    EXPECT_EQ(cancels, 2);
    EXPECT_FALSE(fs::exists(folder / "new.json"));
}

TEST_F(SaveDialogTest, BadNamesAndFailedWritesAreShownAndTheDialogStays)
{
    struct Case
    {
        std::string name;
        std::string says;
    };
    for (const Case& c : {Case{"", "Type a file name."}, Case{"x/y.json", "\"x/y.json\" is not a file name."},
                          Case{"..", "\"..\" is not a file name."}}) {
        type(c.name);
        driver.pressKey(FlxKey::ENTER);
        EXPECT_EQ(dialog->message(), c.says) << c.name;
        EXPECT_FALSE(dialog->ended());
    }
    EXPECT_TRUE(errors.empty());
    // A name longer than the file system allows: the write fails, as any write may.
    type(std::string(300, 'n'));
    TraceCapture log;
    driver.pressKey(FlxKey::ENTER);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(dialog->message(), errors[0]);
    EXPECT_EQ(errors[0].rfind("Could not save \"" + std::string(300, 'n') + ".json\": ", 0), 0u) << errors[0];
    EXPECT_TRUE(log.contains(errors[0]));
    EXPECT_FALSE(dialog->ended());
    EXPECT_TRUE(completed.empty());
    type("after");
    driver.pressKey(FlxKey::ENTER);
    EXPECT_EQ(completed.size(), 1u);
}

}  // namespace
