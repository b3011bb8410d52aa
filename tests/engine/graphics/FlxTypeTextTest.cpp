#include <gtest/gtest.h>

#include "audio/FlxSound.h"
#include "graphics/FlxTypeText.h"

TEST(FlxTypeText, TypesByCodePointAtDelayAndCompletesOnce)
{
    FlxTypeText t(0, 0, 300, "", 16);
    t.resetText("\xE3\x81\x82" "bc");  // a kana then two letters
    EXPECT_EQ(t.text(), "");
    int done = 0;
    t.start(0.04, true, false, [&] { ++done; });
    t.update(0.039);
    EXPECT_EQ(t.shownLength(), 0);
    t.update(0.002);
    EXPECT_EQ(t.text(), "\xE3\x81\x82");
    double partial = t.width;
    t.visible = false;  // typing goes on while hidden
    t.update(0.5);
    EXPECT_EQ(t.text(), "\xE3\x81\x82" "bc");
    EXPECT_EQ(done, 1);
    t.update(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t.width, partial);  // a field width keeps the size

    // Restarting empties the text; a destroyed typing sound is skipped safely.
    auto* blip = new FlxSound();
    t.sounds = {blip};
    blip->destroy();
    delete blip;
    t.resetText("xy");
    t.start(0.04, true);
    t.update(0.05);
    EXPECT_EQ(t.text(), "x");
    t.skip();
    EXPECT_EQ(t.text(), "xy");
}
