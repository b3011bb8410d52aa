/*
 * Plays scripts through a real dialogue box and checks which line, portrait and bubble are up,
 * when key presses count, and how the box closes. The fixture opens the box and counts its finish
 * callbacks in finished, while its driver steps frames and presses keys. The front of dialogueList
 * is the line on show, already cut down to its text, so most checks read that. Times matter
 * throughout: presses are ignored for 0.5 s after construction and 0.15 s after an advance, so the
 * tests run the clock past those locks before they press.
 */
#include <cmath>
#include <deque>

#include "core/Log.h"
#include "game/stage/DialogueTestEnv.h"
#include "graphics/FlxText.h"
#include "graphics/FlxTypeText.h"
#include "input/FlxKey.h"

namespace {

using Lines = std::deque<std::string>;

struct DialogueBoxTest : DialogueFixture
{
    // Frames until the bubble has opened and the first line is up (well inside the 0.5 s lock).
    void waitForStart(DialogueBox* box)
    {
        // Stops on the very frame the first line appears, so the times a test runs afterwards are
        // counted from there.
        for (int i = 0; i < 120 && !box->dialogueStarted; ++i) driver->step();
        // A failed ASSERT in a helper leaves only the helper; the test that called it carries on.
        ASSERT_TRUE(box->dialogueStarted);
    }
    void accept() { driver->pressKey(FlxKey::ENTER); }
};

TEST_F(DialogueBoxTest, ARunOfCommandsIsConsumedAtOnceAndItsEffectsActOnTheNextLine)
{
    playSilentMusic(10000);
    DialogueBox* box = open({":bg:atelier", ":effect:fadeIn:0.5", ":music:fadeIn:0.8", "", ":effect:toRight",
                             ":bf:fear:Hello: there", ":gf:default:next"});
    waitForStart(box);
    // The commands are gone and the front line has lost its speaker and expression. Only those two
    // fields are cut, so the colon inside the text survives.
    EXPECT_EQ(box->dialogueList, (Lines{"Hello: there", ":gf:default:next"}));
    EXPECT_EQ(box->curCharacter, "bf");
    EXPECT_EQ(box->curAnim, "fear");
    EXPECT_EQ(box->prevChar, "bf");
    // With its effects applied, the queue is back to a single empty string and not to an empty
    // list.
    EXPECT_EQ(box->effectQue, std::vector<std::string>{""});
    EXPECT_TRUE(box->cutsceneImage->visible);
    EXPECT_TRUE(box->portraitBF->visible);
    EXPECT_FALSE(box->portraitGF->visible);
    EXPECT_EQ(box->portraitBF->animation.name(), "fear");
    EXPECT_LT(box->portraitBF->alpha, 0.1);
    EXPECT_FALSE(box->box->flipX);  // "toRight" draws the bubble unmirrored
    EXPECT_EQ(box->swagDialogue->finalText(), "Hello: there");

    // The length of the requested fade: the portrait goes from nearly clear to fully opaque in 0.5
    // s.
    driver->run(0.5);
    EXPECT_DOUBLE_EQ(box->portraitBF->alpha, 1);
    // By now 1.6 s have passed. That is enough for the slide and the 0.8 music fade, and for 12
    // characters at 0.04 s each, which take 0.48 s.
    driver->run(1.1);
    EXPECT_DOUBLE_EQ(box->portraitBF->x, box->portraitBF->mirroredX());
    EXPECT_NEAR(FlxG::sound.music->volume(), 0.8, 1e-9);
    // Typed at 0.04 s a character, with the shadow following the main text.
    EXPECT_EQ(box->swagDialogue->text(), "Hello: there");
    EXPECT_EQ(box->dropText->text(), "Hello: there");

    // The next line starts clean: the effects of the last one do not carry over.
    accept();
    EXPECT_EQ(box->curCharacter, "gf");
    EXPECT_FALSE(box->portraitBF->visible);
    EXPECT_DOUBLE_EQ(box->portraitBF->alpha, 1);
    EXPECT_TRUE(box->box->flipX);
}

TEST_F(DialogueBoxTest, AdvanceLocksAndTheClosingOfTheLastLine)
{
    playSilentMusic(10000);
    DialogueBox* box = open({":bf:default:one", ":bf:default:two"});
    waitForStart(box);
    accept();  // within 0.5 s of construction
    EXPECT_EQ(box->dialogueList.front(), "one");
    driver->run(0.5);
    accept();
    EXPECT_EQ(box->dialogueList.front(), "two");
    accept();  // within 0.15 s of the last advance
    // With the last line up, an accepted press would have started the closing, so false shows that
    // the press was ignored.
    EXPECT_FALSE(box->isEnding);
    driver->run(0.2);

    accept();  // no second line: closes instead of advancing
    EXPECT_TRUE(box->isEnding);
    // Closing leaves the last line in the list.
    EXPECT_EQ(box->dialogueList, Lines{"two"});
    EXPECT_FALSE(box->portraitBF->visible);
    // Brackets the length of the closing: not done after 1.1 s, done by 1.25 s.
    driver->run(1.1);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(box->exists);
    driver->run(0.15);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(box->exists);
    EXPECT_FALSE(FlxG::sound.music->playing());
    EXPECT_DOUBLE_EQ(box->box->alpha, 0);
    EXPECT_DOUBLE_EQ(box->skipText->alpha, 0);
    EXPECT_DOUBLE_EQ(box->brightLight->alpha, 0);

    // Keys pressed after the end must not run the finish callback a second time.
    accept();
    driver->pressKey(FlxKey::SPACE);
    driver->run(1.5);
    EXPECT_EQ(finished, 1);
}

TEST_F(DialogueBoxTest, SpaceClosesWhileOpeningAndTheFirstLineStillStarts)
{
    // With this flag set the box ends on full brightLight; in the test before, the light fades to
    // 0.
    PlayState::isRadience = true;
    DialogueBox* box = open({":vessa:happy:hi", ":vessa:default:bye"});
    // Pressed straight after opening, so SPACE is not held back by the 0.5 s lock that applies to
    // ENTER.
    driver->pressKey(FlxKey::SPACE);
    EXPECT_TRUE(box->isEnding);
    EXPECT_FALSE(box->dialogueStarted);
    accept();
    driver->run(0.3);
    EXPECT_TRUE(box->dialogueStarted);
    EXPECT_EQ(box->dialogueList.front(), "hi");  // ACCEPT did nothing while closing
    driver->run(1.0);
    EXPECT_EQ(finished, 1);
    EXPECT_DOUBLE_EQ(box->brightLight->alpha, 1);  // ends on a white screen
}

TEST_F(DialogueBoxTest, ShownLinesBySpeaker)
{
    struct Case
    {
        std::string line;
        std::string shownText;
        bool bubble, mainText, narration;
        // A pointer to the member that should be visible, which lets one loop check the portraits.
        // Null means that none is.
        Portrait* DialogueBox::*portrait;
        bool traced;
    };
    // The text begins after the lengths of speaker and expression plus 3 for the colons.
    // ":gf:sad:" is 2 + 3 + 3 = 8 characters. In "ab:gf:sad:Tears" the same 8 end inside "sad" and
    // leave "d:Tears", and without any colon just 3 are cut.
    const Case cases[] = {
        {":bf:default:Beep", "Beep", true, true, false, &DialogueBox::portraitBF, false},
        {":noChar:vessa:Long ago...", "Long ago...", false, false, true, &DialogueBox::portraitNOCHAR, false},
        {":effect:hidden:ignored", "", false, false, false, nullptr, false},
        {":stranger:x:Who?", "Who?", true, true, false, &DialogueBox::portraitBF, true},
        // No colon at all: an unknown speaker, shown without its first three characters.
        {"plain words", "in words", true, true, false, &DialogueBox::portraitBF, true},
        // Text ahead of the first colon still counts from the start of the line.
        {"ab:gf:sad:Tears", "d:Tears", true, true, false, &DialogueBox::portraitGF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TraceCapture cap;
        // The first line sets the "scared" pose, so that an unknown speaker can be seen to keep
        // it.
        DialogueBox* box = openStarted({":bf:scared:first", c.line, ":bf:default:last"});
        accept();
        EXPECT_EQ(box->swagDialogue->finalText(), c.shownText);
        EXPECT_EQ(box->box->visible, c.bubble);
        EXPECT_EQ(box->swagDialogue->visible, c.mainText);
        EXPECT_EQ(box->cutsceneDialogue->visible, c.narration);
        for (Portrait* DialogueBox::*p : {&DialogueBox::portraitBF, &DialogueBox::portraitGF,
                                          &DialogueBox::portraitVESSA, &DialogueBox::portraitNOCHAR,
                                          &DialogueBox::portraitBGFADES})
            EXPECT_EQ((box->*p)->visible, p == c.portrait);
        EXPECT_EQ(cap.contains("default dialogue event"), c.traced);
        if (c.portrait == &DialogueBox::portraitBF && c.traced) {
            EXPECT_EQ(box->portraitBF->animation.name(), "scared");  // the frame it last had
        }
        // Takes this box out of play before the next row opens its own, as the keys go to the same
        // driver.
        box->kill();
    }
}

TEST_F(DialogueBoxTest, TimedAdvancesRemoveALineEvenAfterThePlayerAdvanced)
{
    {
        DialogueBox* box = open({":bgFades:light:x", ":bf:default:a", ":bf:default:b", ":bf:default:c"});
        waitForStart(box);
        EXPECT_TRUE(box->portraitBGFADES->visible);
        EXPECT_FALSE(box->box->visible);
        // Gets past the opening lock but stays short of the timed advance, which is due within the
        // next 0.6 s. That timer does not notice that the player has moved on, so it takes away
        // "a" as well.
        driver->run(0.5);
        accept();
        EXPECT_EQ(box->dialogueList.front(), "a");
        TraceCapture cap;
        driver->run(0.6);
        EXPECT_TRUE(cap.contains("gtfo bg fade"));
        EXPECT_EQ(box->dialogueList.front(), "b");
        box->kill();
    }
    {
        // The song has to be set before the box opens. With "Cindervale" the darkness picture
        // advances by itself, between 2.9 and 3.1 s after the first line.
        PlayState::SONG = Dynamic::record();
        PlayState::SONG.set("song", "Cindervale");
        DialogueBox* box = open({":bg:darkness", ":vessa:default:a", ":vessa:default:b"});
        waitForStart(box);
        EXPECT_EQ(box->dialogueList.front(), "a");
        driver->run(2.9);
        EXPECT_EQ(box->dialogueList.front(), "a");
        driver->run(0.2);
        EXPECT_EQ(box->dialogueList.front(), "b");
    }
}

TEST_F(DialogueBoxTest, OtherLanguagesUseTheirOwnFontAndNoShadow)
{
    // Chosen before the box is opened, which then sets its own font and size and leaves the shadow
    // text empty.
    FlxG::save.data.set("vessaLanguage", "SPANISH");
    DialogueBox* box = openStarted({":noChar:bf:Hola", ":bf:default:fin"});
    EXPECT_TRUE(box->language);
    EXPECT_EQ(box->swagDialogue->size(), 40);
    EXPECT_EQ(box->swagDialogue->font(), "assets/fonts/rhp.ttf");
    driver->run(0.5);
    EXPECT_EQ(box->swagDialogue->text(), "Hola");
    EXPECT_EQ(box->cutsceneDialogue->text(), "Hola");  // typed by itself
    EXPECT_EQ(box->dropText->text(), "");
}

TEST_F(DialogueBoxTest, AScriptThatRunsOutOfShownLinesClosesOnce)
{
    // Scripts with nothing to show close at once. The third has one line, so it closes only when
    // the player's press uses up the commands behind it.
    const std::vector<std::vector<std::string>> scripts = {{""}, {":music:stop"}, {":bf:default:a", ":bg:hide", ""}};
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.front());
        // The counter belongs to the fixture and would otherwise carry over from the script
        // before.
        finished = 0;
        DialogueBox* box = openStarted(script);
        if (script.size() > 2) {
            EXPECT_FALSE(box->isEnding);
            accept();
        }
        EXPECT_TRUE(box->isEnding);
        driver->run(1.3);
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(box->exists);
    }
}

TEST_F(DialogueBoxTest, AssetNamesThatLeaveTheirFolderAreSkipped)
{
    TraceCapture cap;
    playSilentMusic(10000);
    // Kept from before the box opens, to prove that this very track goes on playing and was not
    // replaced.
    FlxSound* music = FlxG::sound.music;
    // Three ways out of a folder: parent steps, an absolute path and a backslash. Each command is
    // dropped with a trace and the script moves on to its first line.
    DialogueBox* box = openStarted({":bg:../../../etc/shadow", ":music:/tmp/x:1", ":sound:..\\x", ":bf:default:ok"});
    EXPECT_EQ(box->dialogueList.front(), "ok");
    EXPECT_EQ(box->cutsceneImage->graphic(), nullptr);
    EXPECT_TRUE(music->playing());
    EXPECT_EQ(box->sound.get(), nullptr);
    EXPECT_TRUE(cap.contains("picture name \"../../../etc/shadow\" is not allowed"));
    EXPECT_TRUE(cap.contains("music name \"/tmp/x\" is not allowed"));
}

TEST_F(DialogueBoxTest, MusicCommands)
{
    playSilentMusic(10000);
    DialogueBox* box = openStarted({":music:fadeOut", ":bf:default:a", ":music:stop", ":bf:default:b", ":bf:default:c"});
    driver->run(1.5);
    EXPECT_NEAR(FlxG::sound.music->volume(), 0, 1e-9);
    // Fading out only lowers the volume; the track goes on playing until ":music:stop".
    EXPECT_TRUE(FlxG::sound.music->playing());
    driver->run(0.2);
    accept();
    EXPECT_EQ(box->dialogueList.front(), "b");
    EXPECT_FALSE(FlxG::sound.music->playing());
    // A track whose volume is not a number plays at full volume.
    box->dialogueList.insert(box->dialogueList.begin() + 1, ":music:lastLight:loud");
    // The command was put behind the front entry, which is the line on show, so the next advance
    // meets it before "c". The 0.2 s clears the lock left by the last press.
    driver->run(0.2);
    accept();
    EXPECT_DOUBLE_EQ(FlxG::sound.music->volume(), 1);
    EXPECT_TRUE(FlxG::sound.music->looped());
}

}  // namespace
