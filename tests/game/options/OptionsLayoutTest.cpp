#include <gtest/gtest.h>

#include "game/options/OptionsTestEnv.h"
#include "support/DrawnInk.h"
#include "support/GeneratedContent.h"

#include "app/Alphabet.h"
#include "app/VellocEngineData.h"
#include "graphics/FPS.h"
#include "input/FlxKey.h"

// Every page's rows, over the generated bitmap font: the lowest one shown ends above the help
// bar, and the highest stays below the frame-rate counter's corner.
TEST(OptionsLayoutTest, RowsStayAboveTheHelpBarOnEveryPage)
{
    OptionsTestEnv env;
    if (!openGeneratedContent("assets/images/alphabet.png", env.cwd.path() / "save"))
        GTEST_SKIP() << "no generated content at " << BW_CONTENT_DIR;
    FlxG::save.bind("tunewick", "quillfern");
    VellocEngineData::initSave();
    FPS counter(10, 3, 0xFFFFFF);
    const FlxPoint fps = FlxText::measureString("FPS: 120", "", counter.fontSize);

    auto* menu = new OptionsMenu();
    HeadlessDriver driver(menu);
    driver.run(2.5);
    const InkBox bar = drawnInk(*menu->blackBorder);
    ASSERT_FALSE(bar.empty());
    for (int page = 0; page < 4; ++page) {
        driver.pressKey(FlxKey::ENTER);
        driver.run(0.6);
        const int rows = menu->grpControls->length();
        // The selection on the first row and then on the last: each row shown, above and below.
        for (int selected : {0, rows - 1}) {
            for (int k = 0; k < (selected ? rows - 1 : 0); ++k) driver.pressKey(FlxKey::DOWN);
            driver.run(0.8);
            for (const Alphabet* row : menu->grpControls->members) {
                const InkBox ink = drawnInk(*row);
                if (ink.empty() || ink.bottom <= 0 || ink.top >= FlxG::height) continue;
                EXPECT_LE(ink.bottom, bar.top) << "page " << page << ": \"" << row->text << "\" at " << describe(ink);
                EXPECT_GE(ink.top, counter.y + fps.y) << "page " << page << ": \"" << row->text << "\" at "
                                                      << describe(ink);
            }
        }
        driver.pressKey(FlxKey::ESCAPE);
        driver.run(0.3);
        for (int k = 0; k <= page; ++k) driver.pressKey(FlxKey::DOWN);
    }
}
