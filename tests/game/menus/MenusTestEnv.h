/*
 * Gives menu tests a common starting point and small helpers for checking where a menu went and
 * what colour it shows. SetUp skips the test when the content is absent, then loads the asset
 * libraries, sends saves to a temporary directory and puts the shared statics at first-launch
 * values. TearDown clears the hooks, transitions and asset setup that would otherwise carry over
 * into the next test.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Conductor.h"
#include "app/KeyBinds.h"
#include "app/Main.h"
#include "app/Paths.h"
#include "app/PlayerSettings.h"
#include "menus/MainMenuState.h"
#include "menus/TitleState.h"
#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/FlxTransitionableState.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "save/FlxSave.h"

// The menus over the generated content, in a temporary working directory (the title creates its
// replay folder there) with a fresh save record.
struct MenusTest : ::testing::Test
{
    TempCwd cwd;
    std::filesystem::path content = BW_CONTENT_DIR;

    void SetUp() override
    {
        if (!std::filesystem::exists(content / "manifest" / "shared.json"))
            GTEST_SKIP() << "no generated content in " << content;
        Assets::init(content.string() + "/");
        // A failed ASSERT here or the skip above keeps the test body from running, but TearDown
        // still runs, so it has to cope with a setup that stopped half way.
        ASSERT_EQ(Assets::preloadLibraries({"shared", "default"}), 2);
        Paths::currentLevel.reset();
        FlxSave::setDataDirectory((cwd.path() / "save").string());
        FlxG::save.data = Dynamic::record();
        FlxG::save.data.set("antialiasing", true);
        FlxG::save.data.set("flashing", true);
        FlxG::save.data.set("fpsCap", 120);
        FlxG::save.data.set("vessaLanguage", "ENGLISH");
        TitleState::initialized = false;
        MainMenuState::firstStart = true;
        MainMenuState::finishedFunnyMove = false;
        Main::watermarks = true;
        KeyBinds::gamepad = false;
        Conductor::songPosition = 0;
    }
    void TearDown() override
    {
        FlxTransitionableState::defaultTransIn.reset();
        FlxTransitionableState::defaultTransOut.reset();
        MainMenuState::newStoryMenu = nullptr;
        MainMenuState::newFreeplay = nullptr;
        MainMenuState::newOptionsMenu = nullptr;
        PlayerSettings::reset();
        Assets::clearMods();
        Assets::init();
    }
};

template <class T>
T* stateAs(HeadlessDriver& driver)
{
    // Gives null when the current state is not a T, so tests can check for a screen and fetch it
    // in one call.
    return dynamic_cast<T*>(driver.state());
}

// Within a few steps per channel: a colour tween's last step lands on a frame boundary.
inline bool nearColor(uint32_t rgb, uint32_t expected, int tolerance = 4)
{
    // Compares red, green and blue one by one and ignores the top byte. For 0x4E7093 against
    // 0x70526E red already differs by 112 - 78 = 34, which is over 4, so the result is false.
    for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>((rgb >> shift) & 0xFF), b = static_cast<int>((expected >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance) return false;
    }
    return true;
}
