/*
 * Parses sprite sheet descriptions into frame collections and plays animations over them, checking
 * the results without drawing. Most parser cases use text and a null graphic; the last case writes
 * a real sheet to disk to check when frames are shared. The animation cases follow one path:
 * setFrames gives the sprite a collection, an add call turns names or positions into a list of
 * frame indices, play picks a list, and update moves through it by elapsed seconds. TraceCapture
 * collects log lines, so skipped input can be checked by its message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "core/FlxG.h"
#include "core/Log.h"
#include "graphics/FlxFrames.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxSprite.h"

namespace
{
// A file that can't be opened yields an empty string instead of an exception, so a missing fixture
// shows up later as failed expectations on its frames.
std::string readFixture(const std::string& name)
{
    std::ifstream in(std::string(BW_FIXTURES_DIR) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The seven frames are three "GF Dancing Beat", one "GF Dancing Beat Hair blowing", arrow9,
// arrow10 and confirm0000. Changing the fixture shifts the counts and raw indices used below.
FlxFramesPtr atlas()
{
    return FlxAtlasFrames::fromSparrowText(nullptr, readFixture("atlas/trimmed.xml"));
}

// Translates stored indices back to names, so expectations don't depend on the order of frames in
// the sheet. The animation must already be registered, because the lookup result is dereferenced
// directly.
std::vector<std::string> frameNames(const FlxSprite& s, const std::string& anim)
{
    std::vector<std::string> out;
    for (int i : s.animation.getByName(anim)->frames) out.push_back(s.frames()->frames[static_cast<size_t>(i)].name);
    return out;
}
}  // namespace

TEST(SparrowAtlas, TrimmedFramesKeepSourceBoxAndRotatedAreSkipped)
{
    TraceCapture cap;
    auto f = atlas();
    ASSERT_EQ(f->numFrames(), 7u);
    EXPECT_TRUE(cap.contains("rotated"));
    const FlxFrame* b = f->getByName("GF Dancing Beat0000");
    ASSERT_NE(b, nullptr);
    // The packed rectangle is 10 wide while the untrimmed source is 14. The offset (2, 3) places
    // the packed pixels inside that source box.
    EXPECT_EQ(b->width, 10);
    EXPECT_EQ(b->sourceWidth, 14);
    EXPECT_EQ(b->sourceHeight, 16);
    EXPECT_EQ(b->offsetX, 2);
    EXPECT_EQ(b->offsetY, 3);
    const FlxFrame* plain = f->getByName("confirm0000");
    EXPECT_EQ(plain->sourceWidth, 20);
    EXPECT_EQ(plain->offsetX, 0);
}

TEST(SparrowAtlas, BadInputGivesTraceNotThrow)
{
    // One input is malformed XML, the other is well formed with the wrong root. Both return an
    // empty collection, not null, and each logs exactly one line.
    TraceCapture cap;
    EXPECT_EQ(FlxAtlasFrames::fromSparrowText(nullptr, "<TextureAtlas><SubTexture")->numFrames(), 0u);
    EXPECT_EQ(FlxAtlasFrames::fromSparrowText(nullptr, "<Other/>")->numFrames(), 0u);
    EXPECT_EQ(cap.lines.size(), 2u);
}

// Numbers no texture could have (pugixml clamps overlong ones to INT_MIN/INT_MAX) would overflow
// the offset and clamping arithmetic.
TEST(SparrowAtlas, FramesWithOutOfRangeNumbersAreSkipped)
{
    TraceCapture cap;
    auto f = FlxAtlasFrames::fromSparrowText(nullptr, readFixture("atlas/out-of-range.xml"));
    ASSERT_EQ(f->numFrames(), 1u);
    EXPECT_EQ(f->frames[0].name, "fine0000");
    EXPECT_EQ(f->frames[0].offsetY, 2);
    EXPECT_TRUE(cap.contains("\"huge frameY0000\" has a number out of range"));
    EXPECT_TRUE(cap.contains("\"huge x0000\" has a number out of range"));

    // 2147483600 + 100 passes the int maximum of 2147483647, so the right edge of "a" can't be
    // computed. Only that line is dropped; "b" is still read.
    auto p = FlxAtlasFrames::fromPackerText(nullptr, "a = 2147483600 0 100 4\nb = 0 0 4 4\n");
    ASSERT_EQ(p->numFrames(), 1u);
    EXPECT_EQ(p->frames[0].name, "b");
}

TEST(PackerAtlas, ReadsNameEqualsRectLines)
{
    TraceCapture cap;
    auto f = FlxAtlasFrames::fromPackerText(nullptr, "a = 0 0 4 5\r\n\n b c = 4 0 6 7\nbroken\n");
    ASSERT_EQ(f->numFrames(), 2u);
    EXPECT_EQ(f->frames[1].name, "b c");
    EXPECT_EQ(f->frames[1].x, 4);
    EXPECT_EQ(f->frames[1].sourceHeight, 7);
    EXPECT_TRUE(cap.contains("line 4"));
}

TEST(GridFrames, RowMajorAndDropsPartialCells)
{
    auto f = FlxAtlasFrames::fromGrid(nullptr, 52, 40, 17, 17);
    // 52 / 17 gives 3 columns with 1 pixel left over, and 40 / 17 gives 2 rows with 6 left over.
    // Index 4 is therefore row 1, column 1, at (17, 17).
    ASSERT_EQ(f->numFrames(), 6u);  // 3 x 2
    EXPECT_EQ(f->frames[4].x, 17);
    EXPECT_EQ(f->frames[4].y, 17);
}

TEST(AnimationController, PrefixOrdersByTrailingNumber)
{
    FlxSprite s;
    s.setFrames(atlas());
    s.animation.addByPrefix("arrow", "arrow");
    // Sorting the names as text would put arrow10 before arrow9.
    EXPECT_EQ(frameNames(s, "arrow"), (std::vector<std::string>{"arrow9", "arrow10"}));
    // A prefix takes the names that are the prefix followed by digits only, so a longer name that
    // starts with it ("... Hair blowing0000") belongs to another animation.
    s.animation.addByPrefix("dance", "GF Dancing Beat");
    EXPECT_EQ(frameNames(s, "dance"),
              (std::vector<std::string>{"GF Dancing Beat0000", "GF Dancing Beat0001", "GF Dancing Beat0002"}));
    // A prefix without matches registers nothing, so no empty animation is left behind to be
    // played.
    s.animation.addByPrefix("none", "nothing here");
    EXPECT_FALSE(s.animation.exists("none"));

    // The match is remembered per collection, and a frame added later is still found.
    s.frames()->addFrame(FlxFrame{"arrow0", 0, 0, 1, 1, 1, 1, 0, 0});
    s.animation.addByPrefix("arrow2", "arrow");
    EXPECT_EQ(frameNames(s, "arrow2"), (std::vector<std::string>{"arrow0", "arrow9", "arrow10"}));
}

TEST(AnimationController, IndicesMatchExactNamesOnly)
{
    FlxSprite s;
    s.setFrames(atlas());
    // The given order and the repeated 0 are kept, while 7 is left out because no frame has that
    // number.
    s.animation.addByIndices("left", "GF Dancing Beat", {2, 0, 0, 7, 1}, "", 24, false);
    EXPECT_EQ(frameNames(s, "left"), (std::vector<std::string>{"GF Dancing Beat0002", "GF Dancing Beat0000",
                                                               "GF Dancing Beat0000", "GF Dancing Beat0001"}));
    s.animation.addByIndices("hair", "GF Dancing Beat Hair blowing", {0});
    EXPECT_EQ(frameNames(s, "hair"), (std::vector<std::string>{"GF Dancing Beat Hair blowing0000"}));
    // These are positions in the collection rather than numbers in names. With seven frames the
    // valid range is 0 to 6, so 99 and -1 are dropped.
    s.animation.add("raw", {6, 99, -1, 0});
    EXPECT_EQ(s.animation.getByName("raw")->frames, (std::vector<int>{6, 0}));
    EXPECT_EQ(s.animation.getNameList(), (std::vector<std::string>{"left", "hair", "raw"}));
}

TEST(AnimationController, TimingLoopingAndFinish)
{
    FlxSprite s;
    s.setFrames(atlas());
    // The prefix takes the first zero of the number as well; the remaining "000", "001" and "002"
    // are still digits only, so all three frames match.
    s.animation.addByPrefix("once", "GF Dancing Beat0", 24, false);  // 3 frames
    s.animation.addByPrefix("loop", "GF Dancing Beat0", 24, true);
    std::vector<std::string> finished;
    s.animation.finishCallback = [&](const std::string& n) { finished.push_back(n); };

    s.animation.play("once");
    EXPECT_EQ(s.animation.curAnim->curFrame, 0);
    for (int i = 0; i < 5; ++i) s.update(1.0 / 120);  // exactly one frame delay
    EXPECT_EQ(s.animation.curAnim->curFrame, 1);
    s.update(1.0 / 24);
    EXPECT_EQ(s.animation.curAnim->curFrame, 2);
    EXPECT_FALSE(s.animation.curAnim->finished);
    s.update(1.0 / 24);  // the last frame is held one delay, then the animation ends
    EXPECT_TRUE(s.animation.curAnim->finished);
    EXPECT_EQ(s.animation.curAnim->curFrame, 2);
    EXPECT_EQ(finished, (std::vector<std::string>{"once"}));
    // Time passing after the end must not report the finish a second time.
    s.update(1.0);
    EXPECT_EQ(finished.size(), 1u);

    s.animation.play("loop");
    // Four delays over three frames go 0, 1, 2, 0, 1. Wrapping neither finishes the animation nor
    // calls the callback.
    s.update(4.0 / 24);  // several frames in one update, wrapping
    EXPECT_EQ(s.animation.curAnim->curFrame, 1);
    EXPECT_FALSE(s.animation.curAnim->finished);
    EXPECT_EQ(finished.size(), 1u);

    // Reversed runs last -> first; `frame` counts from the end.
    s.animation.play("once", true, true, 0);
    // With three frames, start 0 counted from the end is index 2.
    EXPECT_EQ(s.animation.curAnim->curFrame, 2);
    s.update(1.0 / 24);
    EXPECT_EQ(s.animation.curAnim->curFrame, 1);
    s.animation.play("once", true, false, 1);
    EXPECT_EQ(s.animation.curAnim->curFrame, 1);
}

TEST(AnimationController, PlayWithoutForceLeavesRunningAnimation)
{
    FlxSprite s;
    s.setFrames(atlas());
    s.animation.addByPrefix("idle", "GF Dancing Beat0", 24, false);
    s.animation.addByPrefix("arrow", "arrow", 24, true);
    s.animation.play("idle");
    s.update(1.0 / 24);
    s.animation.play("idle");  // unfinished: left alone
    EXPECT_EQ(s.animation.curAnim->curFrame, 1);
    s.animation.play("idle", true);
    EXPECT_EQ(s.animation.curAnim->curFrame, 0);
    s.update(10);
    ASSERT_TRUE(s.animation.finished());
    s.animation.play("idle");  // finished: restarts
    EXPECT_EQ(s.animation.curAnim->curFrame, 0);
    EXPECT_FALSE(s.animation.finished());

    // Switching away and back restarts even a looped animation.
    s.animation.play("arrow");
    // Moves to the second arrow frame, so that the return to frame 0 below proves a restart.
    s.update(1.0 / 24);
    s.animation.play("idle");
    s.animation.play("arrow");
    EXPECT_EQ(s.animation.curAnim->curFrame, 0);

    TraceCapture cap;
    // An unknown name is logged and the current animation stays in place.
    s.animation.play("missing");
    EXPECT_EQ(s.animation.name(), "arrow");
    EXPECT_TRUE(cap.contains("missing"));
}

TEST(AnimationController, ZeroRateAndSingleFramesFinishAtOnceAndHoldWrittenFrame)
{
    FlxSprite s;
    s.setFrames(FlxAtlasFrames::fromGrid(nullptr, 300, 150, 150, 150));
    // A rate of 0 gives no delay to wait for, so play itself finishes the animation and calls the
    // callback once, before any update. The last argument is the horizontal flip seen through
    // drawnFlipX.
    s.animation.add("icon", {0, 1}, 0, false, true);
    int finishedCount = 0;
    s.animation.finishCallback = [&](const std::string&) { ++finishedCount; };
    s.animation.play("icon");
    EXPECT_TRUE(s.animation.finished());
    EXPECT_EQ(finishedCount, 1);
    s.update(5);
    EXPECT_EQ(s.animation.frameIndex(), 0);
    s.animation.curAnim->curFrame = 1;  // icons pick their pose by hand
    // Even a finished animation passes curFrame on to the sprite during update, and with zero
    // elapsed time the written pose is kept.
    s.update(0);
    EXPECT_EQ(s.animation.frameIndex(), 1);
    EXPECT_TRUE(s.drawnFlipX());

    s.animation.add("one", {1}, 24, false);
    s.animation.play("one");
    EXPECT_TRUE(s.animation.finished());
}

TEST(AnimationController, SwappedFrameListsAndFrameSizeFollowsFrame)
{
    FlxSprite s;
    s.setFrames(atlas());
    s.animation.addByPrefix("singLEFT", "arrow", 24, false);
    s.animation.addByPrefix("singRIGHT", "confirm", 24, false);
    // Swapping after registration works because play uses the list the animation holds at that
    // moment, so "singLEFT" now shows the confirm frame.
    std::swap(s.animation.getByName("singLEFT")->frames, s.animation.getByName("singRIGHT")->frames);
    s.animation.play("singLEFT");
    EXPECT_EQ(s.animation.frameName(), "confirm0000");
    EXPECT_EQ(s.frameWidth, 20);  // the shown frame's source size
    EXPECT_EQ(s.width, 14);       // the hitbox stays with the first frame until updateHitbox
    s.animation.play("singRIGHT");
    EXPECT_EQ(s.frameWidth, 8);
}

TEST(SparrowAtlas, ASheetReadAgainSharesItsFramesUntilTheDescriptionChanges)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time from writing to the same
    // folder.
    const fs::path dir = fs::temp_directory_path() / ("bw_sparrow_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string xml = (dir / "sheet.xml").string();
    auto write = [&](int frames) {
        std::ofstream out(xml, std::ios::trunc);
        out << "<TextureAtlas>";
        for (int i = 0; i < frames; ++i)
            out << "<SubTexture name=\"f" << i << "\" x=\"" << i * 2 << "\" y=\"0\" width=\"2\" height=\"2\"/>";
        out << "</TextureAtlas>";
    };
    write(2);
    FlxGraphic* g = FlxG::bitmap.create(8, 2, 0xFFFFFFFF, true);
    FlxFramesPtr first = FlxAtlasFrames::fromSparrow(g, xml);
    FlxFramesPtr again = FlxAtlasFrames::fromSparrow(g, xml);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->numFrames(), 2u);
    // Another graphic, or the same one once nobody keeps the frames, reads them afresh.
    FlxGraphic* other = FlxG::bitmap.create(8, 2, 0xFFFFFFFF, true);
    EXPECT_NE(FlxAtlasFrames::fromSparrow(other, xml), first);
    write(3);
    FlxFramesPtr changed = FlxAtlasFrames::fromSparrow(g, xml);
    // The first collection is still held here, so its address can't be reused and different
    // pointers really mean a fresh read.
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed->numFrames(), 3u);
    // All handles are released before clearUnused, so it runs while this test holds no frames.
    first.reset();
    again.reset();
    changed.reset();
    FlxG::bitmap.clearUnused();
    fs::remove_all(dir);
}
