#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/KeyBinds.h"
#include "app/PlayerSettings.h"
#include "play/PlayState.h"
#include "stage/DialogueBox.h"
#include "stage/Portrait.h"
#include "audio/SoundData.h"
#include "core/FlxState.h"
#include "game/stage/CharacterFixtures.h"
#include "save/FlxSave.h"

// Tiny bubble and portrait sheets named as the content generator names their frames, a fresh
// save record, player one's controls, and a running headless state to add boxes to.
struct DialogueFixture : CharacterFixture
{
    std::unique_ptr<HeadlessDriver> driver;
    int finished = 0;

    void SetUp() override
    {
        CharacterFixture::SetUp();
        FlxSave::setDataDirectory((cwd.path() / "save").string());
        FlxG::save.data.clear();
        PlayState::SONG = Dynamic();
        PlayState::isRadience = false;
        addAtlas("shared", "images/", "speech_bubble_talking",
                 {{"Speech Bubble Normal Open", 3}, {"speech bubble normal", 2}});
        addAtlas("dialogue", "images/portrait/", "bf", {{"bfConfident", 1}, {"bfAfraidIdle", 1}, {"bfScaredIdle", 1}});
        addAtlas("dialogue", "images/portrait/", "gf", {{"GF Dancing Beat", 1}, {"GF Cheer", 1}});
        addAtlas("dialogue", "images/portrait/", "vessa", {{"Vessa_Neutral.png", 1}, {"Vessa_Happy.png", 1}});
        addAtlas("dialogue", "images/portrait/", "bgFades", {{"darkness", 1}, {"light.png", 1}});
        addAtlas("dialogue", "images/portrait/", "noChar", {{"noChar instance 1", 1}});
        driver = std::make_unique<HeadlessDriver>(new FlxState);
        KeyBinds::keyCheck();
        PlayerSettings::init();
        driver->step();
    }

    void TearDown() override
    {
        PlayerSettings::reset();
        driver.reset();
        PlayState::SONG = Dynamic();
        PlayState::isRadience = false;
        FlxG::save.data.clear();
        FlxSave::setDataDirectory("");
        CharacterFixture::TearDown();
    }

    // A box on the running state, counting its closings in `finished`.
    DialogueBox* open(std::vector<std::string> lines)
    {
        auto* box = new DialogueBox(false, std::move(lines));
        box->finishThing = [this] { ++finished; };
        driver->state()->add(box);
        return box;
    }

    // Past the 0.5 s advance lock and the bubble's opening, so the first line is up.
    DialogueBox* openStarted(std::vector<std::string> lines)
    {
        DialogueBox* box = open(std::move(lines));
        driver->run(0.6);
        EXPECT_TRUE(box->dialogueStarted);
        return box;
    }

    static void playSilentMusic(double ms)
    {
        std::vector<float> samples(static_cast<size_t>(ms), 0.0f);
        FlxG::sound.playMusic(SoundData::fromPcm(std::move(samples), 1, 1000), 1, true);
    }
};
