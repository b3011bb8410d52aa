#include <gtest/gtest.h>

#include "support/GeneratedContent.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/ManifestResources.h"
#include "charts/Song.h"
#include "editor/ChartingState.h"
#include "play/PlayState.h"
#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxRenderer.h"
#include "input/FlxKey.h"
#include "ui/FlxUI.h"
#include "ui/FlxUISaveDialog.h"

namespace {

// The darkest and the brightest channel value inside a rectangle of the frame.
std::pair<int, int> channelRange(const BitmapData& frame, int x0, int y0, int x1, int y1)
{
    int lo = 255, hi = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = frame.getPixel32(x, y);
            for (int shift : {0, 8, 16}) {
                const int c = int((p >> shift) & 0xFF);
                lo = std::min(lo, c);
                hi = std::max(hi, c);
            }
        }
    return {lo, hi};
}

// The editor drawn by the real renderer on the offscreen GL driver, with the long stage list
// open and scrolled, then with the save dialog open. The pictures are kept beside the build.
TEST(ChartingStateScreenshot, OpenListAndSaveDialogDrawAboveEverything)
{
    TempCwd cwd;
    if (!openGeneratedContent("assets/data/tutorial/tutorial.json", cwd.path() / "save"))
        GTEST_SKIP() << "no generated content";
    Assets::initMods((cwd.path() / "mods").string(), ManifestResources::modFolders);
    PlayState::SONG = Song::loadFromJson("tutorial", "tutorial");
    HeadlessDriver::Options o;
    o.offscreenGL = true;
    TraceCapture quiet;
    {
        HeadlessDriver driver(new ChartingState(), o);
        if (!driver.hasGL()) GTEST_SKIP() << "no offscreen GL here";
        driver.step();
        auto* e = dynamic_cast<ChartingState*>(driver.state());
        ASSERT_TRUE(e);
        auto click = [&](double x, double y) {
            driver.mouseMove(x, y);
            driver.mouseButton(0, true);
            driver.step();
            driver.mouseButton(0, false);
            driver.step();
        };
        const std::filesystem::path out = std::filesystem::path(BW_CONTENT_DIR).parent_path();
        BitmapData frame;

        // As it opens, on the Song tab. The help text's first lines show at full white (the
        // shade behind them greys nothing), and a panel label is dark on the panel's grey
        // 0x999999 (white there reads at under 3:1).
        ASSERT_TRUE(driver.saveScreenshot((out / "editor-song-tab.png").string()));
        ASSERT_TRUE(FlxRenderer::readFrame(frame));
        EXPECT_GE(channelRange(frame, 62, 30, 178, 46).second, 0xF0) << "the first help line where the shade lies";
        const auto [labelLo, labelHi] = channelRange(frame, 680 + 74, 40 + 65, 680 + 74 + 20, 40 + 65 + 12);
        EXPECT_LE(labelLo, 0x40) << "the \"BPM\" label";
        EXPECT_LE(labelHi, 0x99) << "the \"BPM\" label";

        // A failure says so over the editor, white on a black outline.
        e->loadJson("no-such-song");
        driver.step();
        ASSERT_TRUE(driver.saveScreenshot((out / "editor-message.png").string()));
        ASSERT_TRUE(FlxRenderer::readFrame(frame));
        EXPECT_GE(channelRange(frame, 10, 300, 350, 330).second, 0xF0) << "the message";

        click(680 + 225 + 10, 30);             // the Assets tab
        click(680 + 140 + 10, 40 + 200 + 10);  // the stage list
        driver.mouseWheel(-3);
        driver.step(2);
        ASSERT_TRUE(driver.saveScreenshot((out / "editor-stage-list.png").string()));
        ASSERT_TRUE(FlxRenderer::readFrame(frame));
        // The list's last rows lie over the options box (grey 0x999999) and show above it.
        EXPECT_EQ(frame.getPixel32(926, 450) & 0xFFFFFF, 0xDDDDDDu);

        click(5, 700);  // closes the list
        e->saveLevel();
        ASSERT_TRUE(e->_file);
        driver.step();
        click(e->_file->list()->screenX() + 10, e->_file->list()->entryY(0) + 5);  // "../"
        driver.pressKey(FlxKey::DOWN);
        ASSERT_TRUE(driver.saveScreenshot((out / "editor-save-dialog.png").string()));
        ASSERT_TRUE(FlxRenderer::readFrame(frame));
        // The dialog's panel over the note grid and the panels.
        const double px = (1280 - FlxUISaveDialog::WIDTH) / 2, py = (720 - FlxUISaveDialog::HEIGHT) / 2;
        EXPECT_EQ(frame.getPixel32(int(px) + 4, int(py + FlxUISaveDialog::HEIGHT) - 6) & 0xFFFFFF, 0x999999u);
        EXPECT_EQ(frame.getPixel32(int(px + FlxUISaveDialog::WIDTH) - 4, int(py) + 200) & 0xFFFFFF, 0x999999u);

        driver.pressKey(FlxKey::DOWN);   // "tutorial/"
        driver.pressKey(FlxKey::ENTER);  // into it
        driver.pressKey(FlxKey::ENTER);  // saved
        ASSERT_FALSE(e->_file);
        e->saveLevel();
        driver.step();
        driver.pressKey(FlxKey::ENTER);  // the same name again: asks first
        ASSERT_TRUE(e->_file && e->_file->asking());
        driver.step();
        ASSERT_TRUE(driver.saveScreenshot((out / "editor-replace-question.png").string()));
    }
    PlayState::SONG = Dynamic();
    ChartingState::_song = Dynamic();
    Assets::init();
}

}  // namespace
