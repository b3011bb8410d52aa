/*
 * Tests the two kinds of video handler and the static holder that hands one of them out. The tests
 * talk to real handlers, some through the holder's base pointer, while a headless driver moves
 * time on, then read the handlers' truth values, the player's frame count and the captured traces.
 * Because the holder's statics outlast a test, the fixture clears them around each one. Most WebM
 * tests share one set-up that loads a placeholder, registers the handler and then swaps in the
 * real path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <string>

#include "videos/GlobalVideo.h"
#include "videos/VideoHandler.h"
#include "videos/WebmHandler.h"
#include "core/FlxState.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "graphics/BitmapData.h"
#include "video/WebmPlayer.h"

namespace {

const std::string kVideos = std::string(BW_CONTENT_DIR) + "/assets/videos/";
const std::string kPlaceholder = kVideos + "daWeirdVid/dontDelete.webm";

// The holder's statics as a fresh process has them, before and after each test.
class VideoHandlerTest : public ::testing::Test
{
protected:
    // The tests hand the holder raw pointers to handlers that live in their own bodies. Clearing
    // on both sides keeps a pointer to a dead local from reaching the next test.
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        GlobalVideo::webm = nullptr;
        GlobalVideo::video = nullptr;
        GlobalVideo::isWebm = false;
    }

    // The play state's background-video set-up, on one new handler.
    void setUp(WebmHandler& h, const std::string& path, bool songStarted)
    {
        // The player is made on the placeholder first; the real path comes in later and takes
        // effect through updatePlayer, so the order source, makePlayer, source, updatePlayer
        // matters.
        h.source(kPlaceholder);
        h.makePlayer();
        GlobalVideo::setWebm(&h);
        VideoHandlerBase* v = GlobalVideo::get();
        v->source(path);
        v->clearPause();
        h.updatePlayer();
        v->show();
        v->restart();
        // restart comes before this choice, so with songStarted false the video has already been
        // started and is then held.
        if (songStarted) v->resume();
        else v->pause();
    }

    // As a fixture member the driver is built anew for each test and outlives the handlers, which
    // are locals of the test bodies.
    HeadlessDriver driver{new FlxState};
};

// ---- Letterbox -----------------------------------------------------------------------------

TEST_F(VideoHandlerTest, LetterboxOfTheGameInTheStage)
{
    // Stage size, then the expected x, y, width and height. Sizes are whole numbers while offsets
    // keep their fraction: a 1000 wide stage gives 1000 * 9 / 16 = 562.5, so the height is 562 but
    // y is (700 - 562.5) / 2 = 68.75. At 1366x768 the same sum gives 768.375, hence the slightly
    // negative y of -0.1875.
    struct Case { double sw, sh, x, y, w, h; };
    const Case cases[] = {
        {1280, 720, 0, 0, 1280, 720},    {1920, 1080, 0, 0, 1920, 1080},   {1280, 1024, 0, 152, 1280, 720},
        {2560, 1080, 320, 0, 1920, 1080}, {1000, 700, 0, 68.75, 1000, 562}, {1366, 768, 1.0 / 3, -0.1875, 1365, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.sw)) + "x" + std::to_string(int(c.sh)));
        // Offsets may be thirds, so they are compared with a tolerance; the sizes below must match
        // exactly.
        EXPECT_NEAR(*GlobalVideo::calc(0, c.sw, c.sh), c.x, 1e-9);
        EXPECT_NEAR(*GlobalVideo::calc(1, c.sw, c.sh), c.y, 1e-9);
        EXPECT_EQ(*GlobalVideo::calc(2, c.sw, c.sh), c.w);
        EXPECT_EQ(*GlobalVideo::calc(3, c.sw, c.sh), c.h);
    }
    // Indexes outside 0 to 3 answer with an empty optional, not with a number.
    EXPECT_FALSE(GlobalVideo::calc(4, 1280, 720).has_value());
    EXPECT_FALSE(GlobalVideo::calc(-1).has_value());
}

// ---- The holder ----------------------------------------------------------------------------

TEST_F(VideoHandlerTest, GetAnswersTheWebmHandlerOnceOneWasSetAndKeepsIt)
{
    EXPECT_EQ(GlobalVideo::get(), nullptr);
    VideoHandler stream;
    GlobalVideo::setVid(&stream);
    EXPECT_EQ(GlobalVideo::get(), &stream);  // only while no WebM handler was ever set
    WebmHandler first, second;
    GlobalVideo::setWebm(&first);
    EXPECT_EQ(GlobalVideo::get(), &first);
    GlobalVideo::setVid(&stream);
    EXPECT_EQ(GlobalVideo::get(), &first);
    GlobalVideo::setWebm(&second);
    EXPECT_EQ(GlobalVideo::get(), &second);
    EXPECT_EQ(GlobalVideo::getVid(), &stream);
    // Emptying the WebM slot does not undo the choice of kind, so callers of get must be ready for
    // null here even though a stream handler is still held.
    GlobalVideo::setWebm(nullptr);
    EXPECT_EQ(GlobalVideo::get(), nullptr);  // the stream handler does not come back
}

// ---- The WebM handler ----------------------------------------------------------------------

TEST_F(VideoHandlerTest, BackgroundVideoSetUpWaitsForTheSongThenPlaysToItsEnd)
{
    driver.step();
    WebmHandler h;
    TraceCapture traces;
    setUp(h, kVideos + "sampleLoop.webm", false);
    EXPECT_TRUE(h.initialized);
    // These values are not exclusive: a held video counts as restarted, played and paused at once.
    EXPECT_TRUE(h.restarted);
    EXPECT_TRUE(h.played);
    EXPECT_TRUE(h.paused);
    EXPECT_TRUE(h.webm->visible);
    EXPECT_EQ(h.vidPath, kVideos + "sampleLoop.webm");
    EXPECT_EQ(h.webm->bitmapData->width(), 64);

    driver.run(3);  // the countdown: the video waits on its first frame
    EXPECT_EQ(h.webm->framesShown(), 1);
    EXPECT_FALSE(h.ended);

    h.resume();  // the song starts
    EXPECT_FALSE(h.paused);
    // The two runs add up to 2.05 s of playing, with the end expected after 1.9 s. Had the 3 s of
    // countdown counted, the video would be over before this run finished.
    driver.run(1.9);
    EXPECT_FALSE(h.ended);
    driver.run(0.15);
    EXPECT_TRUE(h.ended);
    EXPECT_TRUE(traces.contains("IT ENDED!"));
    // A stop after the end changes nothing, so ended and stopped tell the two ways of finishing
    // apart.
    h.stop();  // the song's end: the video is over already
    EXPECT_FALSE(h.stopped);
}

TEST_F(VideoHandlerTest, StopWhilePlayingAndPauseToggles)
{
    driver.step();
    WebmHandler h;
    setUp(h, kVideos + "sampleLoop.webm", true);
    driver.run(0.5);
    // The count is kept so that the paused half second can be held to exactly no new frame, while
    // the playing spans need just a lower bound.
    const int shown = h.webm->framesShown();
    EXPECT_GT(shown, 10);
    h.togglePause();
    EXPECT_TRUE(h.paused);
    driver.run(0.5);
    EXPECT_EQ(h.webm->framesShown(), shown);
    h.togglePause();
    EXPECT_FALSE(h.paused);
    driver.run(0.5);
    EXPECT_GT(h.webm->framesShown(), shown);
    h.stop();
    EXPECT_TRUE(h.stopped);
    EXPECT_FALSE(h.ended);
    // Longer than what is left of the clip, so a player still running after stop would reach its
    // end and set ended.
    driver.run(2);
    EXPECT_FALSE(h.ended);
}

TEST_F(VideoHandlerTest, AMissingOrBrokenVideoEndsAtOnceAndTheSongGoesOn)
{
    TempCwd cwd;
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before a handler opens the file.
    std::ofstream("broken.webm") << "definitely not a video";
    for (std::string path : {std::string("no-such-video.webm"), std::string("broken.webm")}) {
        SCOPED_TRACE(path);
        driver.step();
        WebmHandler h;
        TraceCapture traces;
        setUp(h, path, false);
        // The end is reported during set-up, before any frame runs and although the set-up
        // finished with pause.
        EXPECT_TRUE(h.ended);
        EXPECT_TRUE(traces.contains(path));
        EXPECT_EQ(h.webm->bitmapData->getPixel32(0, 0), 0u);  // nothing shows
        // The calls a song still makes on a video that failed; the test asks no more than that
        // they return normally.
        h.resume();
        driver.run(0.1);
        h.stop();
    }
}

TEST_F(VideoHandlerTest, AMissingPlaceholderStillLetsTheRealVideoPlay)
{
    driver.step();
    WebmHandler h;
    h.source("nowhere/dontDelete.webm");
    h.makePlayer();
    EXPECT_TRUE(h.initialized);
    // With no readable file there is no io, yet the handler counts as initialized, which lets
    // updatePlayer load the real video afterwards.
    EXPECT_EQ(h.io, nullptr);
    h.source(kVideos + "sampleLoop.webm");
    h.updatePlayer();
    h.restart();
    EXPECT_FALSE(h.ended);
    driver.run(2.1);
    EXPECT_TRUE(h.ended);
}

TEST_F(VideoHandlerTest, OperationsBeforeMakePlayerTouchNoPlayer)
{
    WebmHandler h;
    h.source("a.webm");
    // An empty path is ignored and the earlier one stays.
    h.source("");
    EXPECT_EQ(h.vidPath, "a.webm");
    h.play();
    h.restart();
    h.stop();
    h.updatePlayer();
    h.show();
    h.update(0);
    // Without a player these calls leave their truth values alone. Pausing differs: paused is set
    // and cleared even with no player.
    EXPECT_FALSE(h.played || h.restarted || h.stopped || h.ended);
    h.pause();
    EXPECT_TRUE(h.paused);
    h.clearPause();
    EXPECT_FALSE(h.paused);
}

TEST_F(VideoHandlerTest, MembersAndOperationsByName)
{
    driver.step();
    WebmHandler h;
    setUp(h, kVideos + "sampleLoop.webm", false);
    VideoHandlerBase* v = GlobalVideo::get();
    Dynamic out;
    // An assertion that stops the test, because the next line reads what this call wrote to out.
    ASSERT_TRUE(v->getProperty("paused", out));
    EXPECT_TRUE(out.asBool());
    ASSERT_TRUE(v->callMethod("resume", {}, out));
    EXPECT_FALSE(h.paused);
    ASSERT_TRUE(v->getProperty("ended", out));
    EXPECT_FALSE(out.asBool());
    EXPECT_TRUE(v->callMethod("restart", {}, out));
    EXPECT_TRUE(v->hasProperty("initialized"));
}

// ---- The stream handler --------------------------------------------------------------------

TEST_F(VideoHandlerTest, TheStreamHandlerOnlyKeepsItsTruthValues)
{
    VideoHandler s;
    s.source("clip.mp4");
    TraceCapture traces;
    s.restart();
    EXPECT_TRUE(traces.contains("clip.mp4"));
    EXPECT_TRUE(s.restarted);
    // Two toggles from the initial false lead back to false.
    s.togglePause();
    s.togglePause();
    EXPECT_FALSE(s.paused);
    // The status code decides: another code leaves played false, while the Complete code sets
    // ended.
    s.onPlay({"NetStream.Play.Other"});
    s.onEnd({"NetStream.Play.Complete"});
    EXPECT_FALSE(s.played);
    EXPECT_TRUE(s.ended);
    // While this is set, stop leaves stopped false; the same call counts again once it is cleared.
    s.ignoreShit = true;
    s.stop();
    EXPECT_FALSE(s.stopped);
    s.ignoreShit = false;
    s.stop();
    EXPECT_TRUE(s.stopped);
    s.show();  // before init1: no picture to change
    s.init1();
    EXPECT_FALSE(s.video->visible);
    s.show();
    s.alpha();
    EXPECT_TRUE(s.video->visible);
    EXPECT_DOUBLE_EQ(s.video->alpha, GlobalVideo::daAlpha1);
    s.client_onMetaData();
    EXPECT_EQ(s.video->width, 1280);
}

}  // namespace
