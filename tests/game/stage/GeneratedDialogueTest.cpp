/*
 * Loads the generated dialogue sheets and checks that each name in the frame tables became an
 * animation with frames. It then opens a box on a shipped script and presses Enter until the box
 * is ending, while a trace capture watches for complaints about unknown events or missing assets.
 * A second box checks that sound lines replace one another. Save folder, working folder, player
 * settings and assets are process-wide, so they are set up first and put back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/CoolUtil.h"
#include "app/KeyBinds.h"
#include "app/Paths.h"
#include "app/PlayerSettings.h"
#include "stage/DialogueBox.h"
#include "stage/Portrait.h"
#include "assets/Assets.h"
#include "audio/FlxSound.h"
#include "core/FlxG.h"
#include "core/FlxState.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "graphics/FlxTypeText.h"
#include "input/FlxKey.h"
#include "save/FlxSave.h"

namespace {

// The portrait and bubble sheets the content generator wrote, against the frame tables, and one
// shipped script played through a box to its end.
TEST(GeneratedDialogueTest, SheetsDefineEveryFrameAndAScriptPlaysThrough)
{
    const std::filesystem::path root = BW_CONTENT_DIR;
    if (!std::filesystem::exists(root / "manifest" / "dialogue.json"))
        GTEST_SKIP() << "no generated content in " << root;
    TempCwd cwd;
    // Saves go to the temporary folder, so the run neither reads nor changes a real save record.
    FlxSave::setDataDirectory((cwd.path() / "save").string());
    HeadlessDriver driver(new FlxState);
    Assets::init(root.string() + "/");
    ASSERT_EQ(Assets::preloadLibraries({"shared", "dialogue", "default"}), 3);
    Paths::currentLevel.reset();
    KeyBinds::keyCheck();
    PlayerSettings::init();
    driver.step();

    for (const char* id : {"bf", "gf", "vessa", "bgFades", "noChar"}) {
        SCOPED_TRACE(id);
        Portrait p(0, 0, id);
        ASSERT_GT(p.numFrames(), 0);
        for (const auto& [name, prefix] : *Portrait::frameTable(id)) {
            const FlxAnimation* anim = p.animation.getByName(name);
            ASSERT_NE(anim, nullptr) << name;
            EXPECT_EQ(anim->numFrames() > 0, true) << name;
        }
    }

    // Played from the current folder, as the game runs from its root.
    std::filesystem::current_path(root);
    // Starts before the box is built, so that messages from its constructor are caught too.
    TraceCapture cap;
    int finished = 0;
    auto* box = new DialogueBox(false, CoolUtil::coolTextFile("assets/data/tutorial/dialogue.txt"));
    box->finishThing = [&] { ++finished; };
    EXPECT_TRUE(box->box->animation.exists("normalOpen"));
    EXPECT_TRUE(box->box->animation.exists("normal"));
    driver.state()->add(box);
    driver.run(0.6);
    EXPECT_EQ(box->box->animation.name(), "normal");
    // The limit of 100 presses turns a script that never ends into a failed check instead of a
    // hang. Each press is followed by 0.2 s, so the box can react before the next one.
    for (int i = 0; i < 100 && !box->isEnding; ++i) {
        EXPECT_NE(box->swagDialogue->finalText(), "");
        driver.pressKey(FlxKey::ENTER);
        driver.run(0.2);
    }
    // The box reports its end only after closing, so time has to pass before the count is read.
    // Exactly 1 also rules out a callback that fires twice.
    driver.run(1.3);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(cap.contains("default dialogue event"));
    EXPECT_FALSE(cap.contains("Could not find"));
    EXPECT_FALSE(cap.contains("Cannot load"));

    // A second "sound" line stops the first one's sound.
    auto* sounds = new DialogueBox(false, {":sound:doorShut", ":sound:glassCrack", ":bf:default:x"});
    driver.state()->add(sounds);
    driver.run(0.3);
    ASSERT_NE(sounds->sound.get(), nullptr);
    EXPECT_TRUE(sounds->sound->playing());
    // Counts over the global sound list, not just the box's own pointer: if "doorShut" were still
    // playing at full volume beside "glassCrack", the result would be 2.
    int fullVolume = 0;
    for (FlxSound* s : FlxG::sound.list.snapshot()) fullVolume += s->playing() && s->volume() == 1;
    EXPECT_EQ(fullVolume, 1);
    // Leaves the content folder again while the temporary folder still exists.
    std::filesystem::current_path(cwd.path());
    PlayerSettings::reset();
    FlxSave::setDataDirectory("");
    Assets::init();
}

}  // namespace
