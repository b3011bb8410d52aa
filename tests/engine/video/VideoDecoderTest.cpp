/*
 * Drives the WebM decoder and the player. Decoder tests open a file, ask present for the picture
 * due at a time of their choosing and count progress through framesShown. Player tests with a
 * video let HeadlessDriver advance the game clock, which moves the video and fires its events.
 * Damaged inputs are derived from a sample video and written to a temporary working folder. The
 * last test follows a frame to the rendered screen and is skipped where there is no GL.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/FlxG.h"
#include "core/FlxState.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxRenderer.h"
#include "graphics/FlxSprite.h"
#include "video/VideoDecoder.h"
#include "video/WebmPlayer.h"

namespace {

// Both samples are 64 x 36 at 24 frames a second. This one has 24 frames (1 s) and kLoop has 48 (2
// s); the frame counts and times in the tests rest on that.
const std::string kBlack = std::string(BW_CONTENT_DIR) + "/assets/videos/daWeirdVid/dontDelete.webm";
const std::string kLoop = std::string(BW_CONTENT_DIR) + "/assets/videos/sampleLoop.webm";

int red(const BitmapData& b)
{
    // Pixels are 0xAARRGGBB, so shifting by 16 brings red to the low byte. The centre pixel is
    // enough to follow the brightness.
    return int((b.getPixel32(b.width() / 2, b.height() / 2) >> 16) & 0xFF);
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A damaged copy of a video: its first `keep` bytes, then `garbage` bytes of noise.
std::string damaged(const std::filesystem::path& dir, const std::string& from, size_t keep, size_t garbage)
{
    std::string bytes = readAll(from).substr(0, keep);
    // The noise is computed from the index, so each run damages the file in the same way.
    for (size_t i = 0; i < garbage; ++i) bytes.push_back(char((i * 2654435761u) >> 13));
    // Both sizes go into the name, so differently damaged copies can share a folder.
    std::filesystem::path p = dir / ("damaged-" + std::to_string(keep) + "-" + std::to_string(garbage) + ".webm");
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
}

// Steps a decoder through `seconds` at 120 Hz like the frame loop would.
int playThrough(VideoDecoder& d, BitmapData& target, double seconds)
{
    double t = 0;
    while (t < seconds && !d.finished(t)) {
        d.present(t, target);
        t += 1.0 / 120;
    }
    // One more call at the stopping time, so a frame that fell due in the last step is counted.
    // The result is the decoder's own total since open or restart, not just what this call showed.
    d.present(t, target);
    return d.framesShown();
}

// ---- Decoding the generated videos -------------------------------------------------------

TEST(VideoDecoder, ReadsSizeRateAndLengthOfTheSampleFiles)
{
    struct Case { std::string path; int frames; double length; };
    for (const Case& c : {Case{kBlack, 24, 1.0}, Case{kLoop, 48, 2.0}}) {
        SCOPED_TRACE(c.path);
        VideoDecoder d;
        std::string error;
        ASSERT_TRUE(d.open(c.path, error)) << error;
        EXPECT_EQ(d.width(), 64);
        EXPECT_EQ(d.height(), 36);
        EXPECT_DOUBLE_EQ(d.frameRate(), 24);
        // Before playing, the length may be off by a whole frame; after the last frame it must be
        // within 2 ms.
        EXPECT_NEAR(d.length(), c.length, 1.0 / 24 + 1e-3);
        BitmapData target(64, 36);
        // The 10 s are only an upper bound, since the loop stops once the decoder is finished.
        EXPECT_EQ(playThrough(d, target, 10), c.frames);
        EXPECT_NEAR(d.length(), c.length, 2e-3);  // WebM stamps are whole milliseconds
        EXPECT_TRUE(d.finished(c.length));
    }
}

TEST(VideoDecoder, ShowsTheFrameDueAtEachTimeAndEndsAfterTheLastFrame)
{
    VideoDecoder d;
    std::string error;
    ASSERT_TRUE(d.open(kBlack, error)) << error;
    // Starts as transparent white, so the opaque black checked below can only come from a decoded
    // frame.
    BitmapData target(64, 36, true, 0x00FFFFFF);
    EXPECT_TRUE(d.present(0, target));
    EXPECT_EQ(target.getPixel32(10, 10) >> 24, 0xFFu);  // opaque
    EXPECT_LT(red(target), 8);                            // black
    EXPECT_EQ(d.framesShown(), 1);
    EXPECT_FALSE(d.present(0.5 / 24, target));  // still frame 0
    // Frames passed over in a jump count as shown too.
    d.present(0.5, target);
    EXPECT_EQ(d.framesShown(), 13);  // frames 0..12 are due at 0.5 s
    // Halfway through the last frame, number 23, which makes 24 in all.
    d.present(23.5 / 24, target);
    EXPECT_EQ(d.framesShown(), 24);
    // The last frame stays up for its full duration, until 1.0 s.
    EXPECT_FALSE(d.finished(0.99));
    EXPECT_TRUE(d.finished(1.0));
}

TEST(VideoDecoder, TheLoopBrightensFrameByFrameAndRestartGoesBackToTheTop)
{
    VideoDecoder d;
    std::string error;
    ASSERT_TRUE(d.open(kLoop, error)) << error;
    BitmapData target(64, 36);
    d.present(0, target);
    int first = red(target);
    d.present(1.5, target);
    int later = red(target);
    EXPECT_GT(later, first + 40);
    d.restart();
    EXPECT_EQ(d.framesShown(), 0);
    d.present(0, target);
    // Decoding from the top again must give the same opening picture.
    EXPECT_NEAR(red(target), first, 2);
    EXPECT_EQ(playThrough(d, target, 10), 48);
}

TEST(VideoDecoder, ASkipLimitSpreadsALongJumpOverSeveralCalls)
{
    VideoDecoder d;
    std::string error;
    ASSERT_TRUE(d.open(kLoop, error)) << error;
    BitmapData target(64, 36);
    d.present(0, target);
    d.present(1.0, target, 5);
    EXPECT_EQ(d.framesShown(), 7);  // frame 0, then 5 dropped and one shown
    d.present(1.0, target, 5);
    EXPECT_EQ(d.framesShown(), 13);
    // Frame 24 is due at 1.0 s, the 25th in all. Each limited call moved on by six (1, 7, 13);
    // without a limit the remaining 12 are caught up at once.
    d.present(1.0, target);
    EXPECT_EQ(d.framesShown(), 25);
}

// ---- Bad files ---------------------------------------------------------------------------

TEST(VideoDecoder, MissingOrUnreadableFilesFailWithTheirPath)
{
    TempCwd cwd;
    std::ofstream("noise.webm", std::ios::binary) << std::string(4096, '\x5a');
    std::ofstream("empty.webm", std::ios::binary);
    std::ofstream("text.webm") << "not a video at all";
    // Begins like the real video but breaks off after 40 bytes.
    std::string header = damaged(cwd.path(), kLoop, 40, 0);
    for (std::string path : {std::string("missing.webm"), std::string("noise.webm"), std::string("empty.webm"),
                             std::string("text.webm"), header}) {
        SCOPED_TRACE(path);
        VideoDecoder d;
        std::string error;
        EXPECT_FALSE(d.open(path, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_FALSE(d.isOpen());
        // After a failed open the decoder must still answer: no picture, and finished from time 0,
        // so a playback loop ends at once.
        BitmapData target(8, 8);
        EXPECT_FALSE(d.present(1, target));
        EXPECT_TRUE(d.finished(0));
    }
}

TEST(VideoDecoder, AFileDamagedAfterItsHeaderEndsEarlyWithoutCrashing)
{
    TempCwd cwd;
    const size_t size = readAll(kLoop).size();
    // Three kinds of damage: cut off halfway, noise after the first third, and the last 10 bytes
    // replaced by 50 of noise.
    for (auto [keep, garbage] : {std::pair<size_t, size_t>{size / 2, 0}, {size / 3, 3000}, {size - 10, 50}}) {
        SCOPED_TRACE(keep);
        std::string path = damaged(cwd.path(), kLoop, keep, garbage);
        VideoDecoder d;
        std::string error;
        if (!d.open(path, error)) continue;  // refusing it is fine too
        BitmapData target(d.width(), d.height());
        // 30 s is far beyond the 2 s of the original, so the decoder must report its end by then,
        // with no more frames than the original had.
        int frames = playThrough(d, target, 30);
        EXPECT_LE(frames, 48);
        EXPECT_TRUE(d.finished(30));
    }
}

// A small file (found by fuzzing) whose container says 64 x 36 but whose stream asks for a far
// larger picture: the decoder would set aside close to 200 MB for it.
TEST(VideoDecoder, AFrameClaimingAPicturePastTheCapIsNotDecoded)
{
    const std::string path = std::string(BW_FIXTURES_DIR) + "/video/frame-past-the-size-cap.webm";
    VideoDecoder d;
    std::string error;
    // Opening succeeds, because the size given by the container is acceptable; the larger one only
    // turns up in the stream.
    ASSERT_TRUE(d.open(path, error)) << error;
    BitmapData target(d.width(), d.height());
    EXPECT_EQ(playThrough(d, target, 30), 1) << "the large frame is dropped, not decoded";
    EXPECT_TRUE(d.finished(30));
}

// ---- The player --------------------------------------------------------------------------

TEST(WebmPlayer, AReaderOfAMissingFileRaisesFileOpen)
{
    try {
        WebmIoFile io("no/such/video.webm");
        FAIL() << "opened";
    } catch (const WebmError& e) {
        EXPECT_EQ(e.code, "file_open");
        EXPECT_EQ(e.path, "no/such/video.webm");
    }
}

TEST(WebmPlayer, PlaysOnTheGameClockWithItsEventsInOrder)
{
    HeadlessDriver driver(new FlxState);
    driver.step();
    WebmPlayer player;
    std::vector<std::string> events;
    // Attached before loading, so an event fired by loading would show up in the list; the first
    // entries come from restart.
    for (const char* type : {"play", "complete", "stop", "restart"})
        player.addEventListener(type, [&events, type] { events.push_back(type); });
    player.fuck(std::make_shared<WebmIoFile>(kLoop), false);
    ASSERT_TRUE(player.hasVideo());
    EXPECT_EQ(player.bitmapData->width(), 64);
    EXPECT_EQ(player.width, 64);

    player.restart();
    EXPECT_EQ(events, (std::vector<std::string>{"restart", "play"}));
    // The first frame is there at once, before the driver has moved the clock.
    EXPECT_EQ(player.framesShown(), 1);
    // Pausing and resuming this way adds no event, as the full list at the end shows.
    player.changePlaying(false);
    driver.run(0.5);
    EXPECT_EQ(player.framesShown(), 1);  // paused: no time passes for the video
    player.changePlaying(true);
    driver.run(1.0);
    EXPECT_NEAR(player.time(), 1.0, 0.01);
    EXPECT_TRUE(player.isPlaying());
    // Together with the 1.0 s above this makes 2.05 s, just past the end of the video.
    driver.run(1.05);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.framesShown(), 48);
    EXPECT_EQ(events.back(), "complete");
    player.stop();  // after the end: nothing to stop
    EXPECT_EQ(events.back(), "complete");
    player.play();  // from the top again
    player.stop();
    EXPECT_EQ(events, (std::vector<std::string>{"restart", "play", "complete", "play", "stop"}));
}

TEST(WebmPlayer, WithoutAVideoItCompletesAsSoonAsItStarts)
{
    TempCwd cwd;
    std::ofstream("bad.webm") << "garbage";
    WebmPlayer player;
    int completes = 0;
    player.addEventListener("complete", [&] { ++completes; });
    TraceCapture traces;
    player.fuck(std::make_shared<WebmIoFile>("bad.webm"), false);
    EXPECT_FALSE(player.hasVideo());
    EXPECT_TRUE(traces.contains("bad.webm"));
    EXPECT_FALSE(player.loadError().empty());
    // With nothing to play, complete follows at once, so code waiting for the end of the video is
    // not left hanging.
    player.restart();
    EXPECT_EQ(completes, 1);
    // No restart follows here, yet a second complete arrives: with true as the second argument,
    // loading also starts playback.
    player.fuck(nullptr, true);
    EXPECT_EQ(completes, 2);
    // The bitmap exists even without a video, and this pixel is fully transparent.
    EXPECT_EQ(player.bitmapData->getPixel32(0, 0), 0u);
}

// The picture reaches the screen through a sprite on the player's bitmap, uploaded again as
// the frames change.
TEST(WebmPlayer, ASpriteOnItsBitmapShowsTheCurrentFrame)
{
    HeadlessDriver::Options options;
    options.offscreenGL = true;
    options.width = 320;
    options.height = 180;
    TraceCapture quiet;
    auto* state = new FlxState;
    HeadlessDriver driver(state, options);
    if (!driver.hasGL()) GTEST_SKIP() << "no offscreen GL here";
    driver.step();
    WebmPlayer player;
    player.fuck(std::make_shared<WebmIoFile>(kLoop), false);
    auto* sprite = new FlxSprite(0, 0);
    sprite->loadGraphic(player.bitmapData);
    // Five times 64 x 36 fills the 320 x 180 screen, so the centre of the screen shows the centre
    // of the video, the pixel that red() reads.
    sprite->setGraphicSize(320, 180);
    sprite->updateHitbox();
    state->add(sprite);
    player.restart();
    auto shownRed = [&] {
        BitmapData frame;
        EXPECT_TRUE(FlxRenderer::readFrame(frame));
        return int((frame.getPixel32(frame.width() / 2, frame.height() / 2) >> 16) & 0xFF);
    };
    driver.step();
    int early = shownRed();
    EXPECT_NEAR(early, red(*player.bitmapData), 2);
    driver.run(1.5);
    int late = shownRed();
    // A texture uploaded only once would still show the early frame here.
    EXPECT_GT(late, early + 40);
    EXPECT_NEAR(late, red(*player.bitmapData), 2);
}

}  // namespace
