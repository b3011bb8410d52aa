/*
 * Checks that the disclaimer screen shows the text block of the saved language and leaves for the
 * main menu on ENTER, and that the three static texts carry their prompts.
 */
#include <gtest/gtest.h>

#include "menus/Disclaimer.h"
#include "game/menus/MenusTestEnv.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"

namespace {

using DisclaimerTest = MenusTest;

TEST_F(DisclaimerTest, ShowsOnlyTheSavedLanguagesBlock)
{
    struct Case { const char* language; int shown; };
    for (const Case& c : {Case{"ENGLISH", 0}, Case{"JAPANESE", 1}, Case{"SPANISH", 2}, Case{"KLINGON", -1}}) {
        SCOPED_TRACE(c.language);
        FlxG::save.data.set("vessaLanguage", c.language);
        // Capturing starts before the screen is built, so a trace from its constructor is caught
        // too.
        TraceCapture traces;
        auto* screen = new Disclaimer;
        HeadlessDriver driver(screen);
        driver.step();
        const FlxText* blocks[] = {screen->english, screen->japanese, screen->spanish};
        // The -1 of KLINGON matches no index, so all three blocks must stay at alpha 0.
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(blocks[i]->alpha, i == c.shown ? 1 : 0);
        EXPECT_EQ(traces.contains("im sorry what"), c.shown < 0);
        driver.pressKey(FlxKey::ENTER);
        EXPECT_NE(stateAs<MainMenuState>(driver), nullptr);
    }
}

TEST(DisclaimerText, BlocksEndWithTheirPrompt)
{
    const std::string jpEnd = "SPACE_ か ENTER↲を押して続ける...\n";
    // The text must be at least as long as the ending: with a shorter one the unsigned subtraction
    // wraps and substr throws.
    EXPECT_EQ(Disclaimer::japaneseText.substr(Disclaimer::japaneseText.size() - jpEnd.size()), jpEnd);
    EXPECT_NE(Disclaimer::englishText.find("Press SPACE or ENTER to continue.\n\n"), std::string::npos);
    const std::string esEnd = "Presiona ESPACIO o ENTER para continuar.\n";
    EXPECT_EQ(Disclaimer::spanishText.substr(Disclaimer::spanishText.size() - esEnd.size()), esEnd);
    for (const std::string* t : {&Disclaimer::englishText, &Disclaimer::japaneseText, &Disclaimer::spanishText})
        EXPECT_NE(t->front(), '\n');
}

}  // namespace
