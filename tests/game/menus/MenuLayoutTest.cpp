#include "game/menus/MenusTestEnv.h"

#include <string>

#include "support/DrawnInk.h"

#include "menus/Disclaimer.h"
#include "menus/StoryMenuState.h"
#include "menus/TitleState.h"
#include "graphics/FPS.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"

// What the menus show stays readable, as drawn over the generated content: the title's dancer
// keeps her face clear of the bumping, rocking logo; the frame-rate counter's corner stays clear
// of the story menu's texts; the disclaimer keeps margins at both sides in every language.
namespace {

enum class Screen { Title, StoryMenu, Disclaimer };

struct MenuCase
{
    const char* name;
    Screen screen;
    const char* language;
};

std::ostream& operator<<(std::ostream& os, const MenuCase& c) { return os << c.name; }

struct MenuLayoutTest : MenusTest, ::testing::WithParamInterface<MenuCase>
{
};

TEST_P(MenuLayoutTest, TextsAndFiguresStayClear)
{
    const MenuCase& c = GetParam();
    FlxG::save.data.set("vessaLanguage", c.language);
    TraceCapture quiet;
    switch (c.screen) {
    case Screen::Title: {
        auto* title = new TitleState;
        HeadlessDriver driver(title);
        driver.step();
        driver.pressKey(FlxKey::ENTER);
        // Through a whole rock of the logo (4 s each way) and many dance moves.
        for (int i = 0; i < 60; ++i) {
            driver.run(0.15);
            // The head: the top 150 rows of her frame's ink (hair to chin).
            const InkBox face = drawnTopInk(*title->gfDance, 150);
            const InkBox logo = drawnInk(*title->logoBl);
            ASSERT_FALSE(face.empty());
            EXPECT_FALSE(face.overlaps(logo)) << "at " << driver.time() << " s the logo at " << describe(logo)
                                              << " covers the face at " << describe(face);
        }
        break;
    }
    case Screen::StoryMenu: {
        FPS counter(10, 3, 0xFFFFFF);
        HeadlessDriver driver(new StoryMenuState);
        driver.run(1.0);
        const FlxPoint size = FlxText::measureString("FPS: 120", "", counter.fontSize);
        InkBox corner;
        corner.add(counter.x, counter.y);
        corner.add(counter.x + size.x, counter.y + size.y);
        for (const ShownText& t : shownTexts(*driver.state()))
            EXPECT_FALSE(t.box.overlaps(corner)) << "\"" << t.what << "\" at " << describe(t.box)
                                                 << " under the frame-rate counter at " << describe(corner);
        break;
    }
    case Screen::Disclaimer: {
        HeadlessDriver driver(new Disclaimer);
        driver.run(0.5);
        const auto texts = shownTexts(*driver.state());
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_GE(texts[0].box.left, 30) << describe(texts[0].box);
        EXPECT_LE(texts[0].box.right, FlxG::width - 30) << describe(texts[0].box);
        EXPECT_TRUE(texts[0].box.inside(FlxG::width, FlxG::height)) << describe(texts[0].box);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuLayoutTest,
                         ::testing::Values(MenuCase{"title", Screen::Title, "ENGLISH"},
                                           MenuCase{"story_menu", Screen::StoryMenu, "ENGLISH"},
                                           MenuCase{"disclaimer_english", Screen::Disclaimer, "ENGLISH"},
                                           MenuCase{"disclaimer_japanese", Screen::Disclaimer, "JAPANESE"},
                                           MenuCase{"disclaimer_spanish", Screen::Disclaimer, "SPANISH"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
