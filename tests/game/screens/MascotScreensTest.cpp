/*
 * Checks two small screens, the alternate pause and the mascot picture, by pressing keys in a
 * headless driver and reading the marker of the state that follows. The fixture generates grey
 * images and sprite atlases on disk and lists them in a manifest that grows with each addition.
 * Art has to be added before the screen that shows it is constructed.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "screens/GitarooPause.h"
#include "screens/Glorp.h"
#include "game/screens/ScreensTestEnv.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxSprite.h"
#include "input/FlxKey.h"

namespace {

struct MascotScreensTest : ::testing::Test
{
    ScreensTestEnv env;
    AssetManifest preload;

    void SetUp() override { preload.name = "default"; }
    // The drivers are locals of the test bodies, so their sprites are already gone when the cache
    // is emptied.
    void TearDown() override { FlxG::bitmap.clearCache(); }

    // The id doubles as the path relative to the working folder. The whole manifest is registered
    // again after each image, because it has grown since the last time.
    void addImage(const std::string& id, int w, int h)
    {
        std::filesystem::create_directories(std::filesystem::path(id).parent_path());
        ASSERT_TRUE(BitmapData(w, h, true, 0xFF808080).savePNG(id));
        preload.assets.push_back({id, id, AssetType::Image, -1});
        Assets::addLibrary(preload);
    }

    // Writes one 4 x 4 frame per prefix, side by side: the third prefix sits at x 8. The picture
    // is 32 wide, so at most eight prefixes fit.
    void addAtlas(const std::string& key, const std::vector<std::string>& prefixes)
    {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"x.png\">\n";
        int cell = 0;
        for (const std::string& prefix : prefixes) {
            char name[64];
            std::snprintf(name, sizeof name, "%s%04d", prefix.c_str(), 0);
            xml += std::string("  <SubTexture name=\"") + name + "\" x=\"" + std::to_string(4 * cell++) +
                   "\" y=\"0\" width=\"4\" height=\"4\"/>\n";
        }
        xml += "</TextureAtlas>\n";
        addImage("assets/images/" + key + ".png", 32, 4);
        ScreensTestEnv::writeFile("assets/images/" + key + ".xml", xml);
        preload.assets.push_back({"assets/images/" + key + ".xml", "assets/images/" + key + ".xml", AssetType::Text, -1});
        Assets::addLibrary(preload);
    }

    void addPauseArt()
    {
        addImage("assets/images/pauseAlt/pauseBG.png", 16, 16);
        addAtlas("pauseAlt/bfLol", {"funnyThing"});
        addAtlas("pauseAlt/pauseUI", {"bluereplay", "yellowreplay", "bluecancel", "cancelyellow"});
    }

    // Reads which button is lit and checks that the two never agree: frame 1 is the lit one, so
    // one button must show 1 while the other shows 0.
    static bool replayLit(GitarooPause* s)
    {
        const bool lit = s->replayButton->animation.curAnim->curFrame == 1;
        EXPECT_EQ(s->cancelButton->animation.curAnim->curFrame, lit ? 0 : 1);
        EXPECT_EQ(s->replayButton->animation.frameName(), lit ? "yellowreplay0000" : "bluereplay0000");
        return lit;
    }
};

TEST_F(MascotScreensTest, AlternatePauseHighlightAndConfirm)
{
    addPauseArt();
    // An inner list holds the keys pressed together in one frame; an empty outer list confirms the
    // initial highlight.
    struct Case { std::vector<std::vector<int>> frames; const char* target; };
    // Replay is lit at first and a move in either direction flips the highlight, so one move ends
    // at the main menu and two end back at play.
    const Case cases[] = {
        {{}, "play"},
        {{{FlxKey::LEFT}}, "mainmenu"},
        {{{FlxKey::RIGHT}, {FlxKey::LEFT}}, "play"},
        {{{FlxKey::LEFT, FlxKey::RIGHT}}, "mainmenu"},  // both in one frame flip once
    };
    for (const Case& c : cases) {
        auto* screen = new GitarooPause();
        HeadlessDriver driver(screen);
        driver.step();
        // 358.4 is 0.28 of the 1280 width and 504 is 0.7 of the 720 height.
        EXPECT_DOUBLE_EQ(screen->replayButton->x, 358.4);
        EXPECT_DOUBLE_EQ(screen->replayButton->y, 504);
        EXPECT_DOUBLE_EQ(screen->cancelButton->x, 0.58 * 1280);
        EXPECT_TRUE(replayLit(screen));
        for (const auto& keys : c.frames) {
            for (int k : keys) driver.keyDown(k);
            driver.step();
            // The release gets a frame of its own, so that the next entry counts as a new press.
            for (int k : keys) driver.keyUp(k);
            driver.step();
        }
        driver.pressKey(FlxKey::ENTER);
        EXPECT_EQ(markerName(driver.state()), c.target);
    }

    // A confirm in the same frame as a move acts on the new highlight.
    auto* screen = new GitarooPause();
    HeadlessDriver driver(screen);
    driver.step();
    driver.keyDown(FlxKey::RIGHT);
    driver.keyDown(FlxKey::ENTER);
    driver.step();
    driver.step();
    EXPECT_EQ(markerName(driver.state()), "mainmenu");
}

TEST_F(MascotScreensTest, MascotPictureIsCentredAndConfirmRestarts)
{
    struct Case { int w, h; double x, y; };
    // Centring on 1280 x 720 gives (1280 - 200) / 2 = 540 and (720 - 100) / 2 = 310. A picture
    // larger than the screen is not scaled down, so its corner turns negative: (1280 - 2000) / 2 =
    // -360.
    for (const Case& c : {Case{200, 100, 540, 310}, Case{2000, 1000, -360, -140}}) {
        // Both passes use the same path, so a cached first picture could otherwise stand in for
        // the second.
        FlxG::bitmap.clearCache();
        preload.assets.clear();
        addImage("assets/images/VessaBonk.png", c.w, c.h);
        auto* screen = new Glorp();
        HeadlessDriver driver(screen);
        // Started before the first step, so that the silence after it is the screen's doing.
        ScreensTestEnv::playSilentMusic(5000);
        ASSERT_TRUE(FlxG::sound.music->playing());
        driver.step();
        EXPECT_FALSE(FlxG::sound.music->playing());
        auto* bonk = dynamic_cast<FlxSprite*>(screen->members.back());
        ASSERT_TRUE(bonk);
        EXPECT_DOUBLE_EQ(bonk->x, c.x);
        EXPECT_DOUBLE_EQ(bonk->y, c.y);

        driver.pressKey(FlxKey::ESCAPE);
        EXPECT_EQ(driver.state(), screen);
        driver.pressKey(FlxKey::ENTER);
        EXPECT_EQ(markerName(driver.state()), "play");
    }
}

}  // namespace
