/*
 * Tests bitmaps and the cache that shares them as graphics. The bitmap tests write through one
 * call and read back through another, which pins down clipping, premultiplied storage, composing
 * and the PNG path. The cache tests write small PNG files, load them by path, and then change use
 * counts, holds or the files themselves before clearUnused() shows what survives. A graphic's
 * serial tells one load from a later one under the same key, and file stamps tell whether the
 * picture on disk is still the one that was loaded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/FlxG.h"
#include "core/FlxState.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxBitmapFrontEnd.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxSprite.h"

namespace fs = std::filesystem;

namespace {
// The process id keeps test programs running side by side apart. Within one process each call
// gives the same directory, so a test that needs its own files takes a subdirectory and removes it
// at the end.
fs::path tempDir()
{
    fs::path d = fs::temp_directory_path() / ("bw_bitmap_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}
}  // namespace

TEST(BitmapData, PixelsKeepStraightColourThroughPremultipliedStorage)
{
    BitmapData b(4, 3, true, 0x00000000);
    b.setPixel32(1, 1, 0xFF336699);
    b.setPixel32(2, 1, 0x80FF0000);
    EXPECT_EQ(b.getPixel32(1, 1), 0xFF336699u);
    EXPECT_EQ(b.getPixel32(2, 1), 0x80FF0000u);
    EXPECT_EQ(b.getPixel(1, 1), 0x336699u);
    // Stored premultiplied: half-alpha red is about 128 in the red byte.
    const uint8_t* p = b.data() + (1 * 4 + 2) * 4;
    // Row 1, column 2 of a bitmap 4 wide is pixel 6, so byte 24. Red comes first and alpha last,
    // and red is stored as 255 * 128 / 255 = 128.
    EXPECT_NEAR(p[0], 128, 1);
    EXPECT_EQ(p[3], 0x80);
    // Out of range is harmless.
    b.setPixel32(-1, 0, 0xFFFFFFFF);
    b.setPixel32(4, 0, 0xFFFFFFFF);
    EXPECT_EQ(b.getPixel32(99, 99), 0u);

    BitmapData opaque(2, 2, false, 0x00112233);
    // Without transparency the alpha passed in is replaced by 0xFF, both here and in setPixel32,
    // and the colour is not scaled by it.
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF112233u);
    opaque.setPixel32(1, 1, 0x10FFFFFF);
    EXPECT_EQ(opaque.getPixel32(1, 1), 0xFFFFFFFFu);
}

TEST(BitmapData, FillAndCopyClipToBothBitmaps)
{
    BitmapData dst(8, 8, true, 0x00000000);
    uint64_t v = dst.version();
    // The rectangle spans -2 to 1 on both axes, so after clipping just the 2x2 corner at the
    // origin is filled.
    dst.fillRect(-2, -2, 4, 4, 0xFF00FF00);
    EXPECT_GT(dst.version(), v);
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(dst.getPixel32(1, 1), 0xFF00FF00u);
    EXPECT_EQ(dst.getPixel32(2, 2), 0u);

    BitmapData src(3, 3, true, 0xFFFF0000);
    src.setPixel32(0, 0, 0x00000000);
    // Partly off the right and bottom edge.
    dst.copyPixels(src, 0, 0, 3, 3, 6, 6);
    // Two of the three columns and rows fit: source (0, 0) lands on (6, 6) and source (1, 1) on
    // (7, 7).
    EXPECT_EQ(dst.getPixel32(6, 6), 0u);  // replaced by the transparent source pixel
    EXPECT_EQ(dst.getPixel32(7, 7), 0xFFFF0000u);
    // Source rectangle starting before the source: the destination shifts with it.
    BitmapData dst2(4, 4, true, 0xFF0000FF);
    // The last argument merges by alpha instead of replacing. With the start at -1, source (0, 0)
    // belongs at (1, 1) and source (1, 1) at (2, 2).
    dst2.copyPixels(src, -1, -1, 3, 3, 0, 0, true);
    EXPECT_EQ(dst2.getPixel32(0, 0), 0xFF0000FFu);  // outside the source: untouched
    EXPECT_EQ(dst2.getPixel32(1, 1), 0xFF0000FFu);  // transparent source pixel merged: untouched
    EXPECT_EQ(dst2.getPixel32(2, 2), 0xFFFF0000u);
    // Overlapping self-copy reads the pixels from before the copy.
    BitmapData strip(4, 1, true, 0);
    for (int i = 0; i < 4; ++i) strip.setPixel32(i, 0, 0xFF000000u | uint32_t(i));
    // The strip 0 1 2 3 must become 0 0 1 2; copying left to right in place would spread the first
    // pixel over the whole strip.
    strip.copyPixels(strip, 0, 0, 3, 1, 1, 0);
    EXPECT_EQ(strip.getPixel32(1, 0), 0xFF000000u);
    EXPECT_EQ(strip.getPixel32(3, 0), 0xFF000002u);
}

// A one-colour bitmap keeps only its colour until its pixels are wanted; every way of reading
// or changing it sees the filled bitmap.
TEST(BitmapData, AOneColourBitmapActsFilledWhateverTouchesItFirst)
{
    const uint32_t colour = 0x80FF0000;
    // Reads the raw bytes, so the check also forces the pixels into being. The ASSERT macros need
    // a function returning void, and a failure leaves just this lambda, not the test.
    auto expectFilled = [&](const BitmapData& b, int w, int h) {
        ASSERT_EQ(b.width(), w);
        for (int i = 0; i < w * h; ++i)
            ASSERT_EQ(BitmapData::unpremultiply(b.data() + i * 4), colour) << "pixel " << i;
    };
    {
        BitmapData b(5, 3, true, colour);
        // Asks for one pixel before the raw bytes, so both ways of reading start from a bitmap
        // that has not been touched.
        EXPECT_EQ(b.getPixel32(4, 2), colour);
        expectFilled(b, 5, 3);
    }
    {
        BitmapData b(5, 3, true, 0);
        const uint64_t v = b.version();
        b.fillRect(0, 0, 5, 3, colour);  // the whole bitmap: still one colour
        EXPECT_GT(b.version(), v);
        expectFilled(b, 5, 3);
    }
    {
        BitmapData b(5, 3, true, colour);
        // A partial change has to lay down the old colour everywhere else first, or the untouched
        // pixels would lose it.
        b.fillRect(1, 1, 2, 1, 0xFF00FF00);
        b.setPixel32(4, 0, 0xFF0000FF);
        EXPECT_EQ(b.getPixel32(0, 0), colour);
        EXPECT_EQ(b.getPixel32(2, 1), 0xFF00FF00u);
        EXPECT_EQ(b.getPixel32(4, 0), 0xFF0000FFu);
    }
    {
        // A copy is a bitmap of its own; a one-colour source copies and draws as filled.
        BitmapData a(4, 4, true, colour);
        BitmapData b(a);
        // Changing the copy must not reach the source, even though neither has been read before
        // this point.
        b.setPixel32(0, 0, 0xFF00FF00);
        expectFilled(a, 4, 4);
        BitmapData dst(4, 4, true, 0);
        dst.copyPixels(a, 0, 0, 4, 4, 0, 0);
        expectFilled(dst, 4, 4);
        BitmapData drawn(4, 4, true, 0);
        drawn.draw(a);
        expectFilled(drawn, 4, 4);
        // Both temporary vectors last until the end of the statement, so the pointer stays valid
        // during the call.
        auto back = BitmapData::fromBytes(a.encodePNG().data(), a.encodePNG().size());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->getPixel32(3, 3), a.getPixel32(3, 3));
    }
    // An opaque bitmap forces its colour opaque.
    EXPECT_EQ(BitmapData(2, 2, false, 0x00123456).getPixel32(1, 1), 0xFF123456u);
}

TEST(BitmapData, DrawComposesThroughTheMatrixWithoutClearing)
{
    BitmapData dst(10, 10, true, 0xFF000000);
    BitmapData src(2, 1, true, 0xFFFFFFFF);
    src.setPixel32(1, 0, 0x00000000);
    FlxMatrix m;
    m.scale(3, 3).translate(2, 4);  // 6x3 at (2, 4)
    // The last four arguments multiply red, green, blue and alpha, so 1, 0, 0, 1 turns white into
    // red.
    dst.draw(src, m, false, 1, 0, 0, 1);
    EXPECT_EQ(dst.getPixel32(2, 4), 0xFFFF0000u);  // red tint of white
    EXPECT_EQ(dst.getPixel32(4, 6), 0xFFFF0000u);
    // At three times the size, source column 0 covers x 2 to 4 and the transparent column 1 covers
    // x 5 to 7, both on rows 4 to 6.
    EXPECT_EQ(dst.getPixel32(5, 5), 0xFF000000u);  // transparent half leaves what was there
    EXPECT_EQ(dst.getPixel32(1, 4), 0xFF000000u);
    EXPECT_EQ(dst.getPixel32(2, 7), 0xFF000000u);
    // Half alpha over black.
    BitmapData dst2(1, 1, true, 0xFF000000);
    BitmapData white(1, 1, true, 0xFFFFFFFF);
    // Half of white over black gives about 128 a channel, while the opaque background keeps the
    // result's alpha at 0xFF.
    dst2.draw(white, {}, false, 1, 1, 1, 0.5);
    uint32_t c = dst2.getPixel32(0, 0);
    EXPECT_NEAR(double((c >> 16) & 0xFF), 128, 1);
    EXPECT_EQ(c >> 24, 0xFFu);
    // blendPixel with partial coverage.
    BitmapData dst3(1, 1, true, 0x00000000);
    // Coverage scales the alpha, 255 * 0.5 being about 128. The colour read back is still pure
    // green, because it is unpremultiplied again.
    dst3.blendPixel(0, 0, 0xFF00FF00, 0.5);
    EXPECT_NEAR(double(dst3.getPixel32(0, 0) >> 24), 128, 1);
    EXPECT_EQ(dst3.getPixel32(0, 0) & 0xFFFFFF, 0x00FF00u);
}

TEST(BitmapData, PngRoundTripAndBadInput)
{
    BitmapData b(3, 2, true, 0x00000000);
    b.setPixel32(0, 0, 0xFF102030);
    b.setPixel32(2, 1, 0x80FFFFFF);
    std::vector<uint8_t> png = b.encodePNG();
    ASSERT_FALSE(png.empty());
    auto back = BitmapData::fromBytes(png.data(), png.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    EXPECT_EQ(back->getPixel32(0, 0), 0xFF102030u);
    EXPECT_EQ(back->getPixel32(1, 0), 0u);
    EXPECT_EQ(back->getPixel32(2, 1), 0x80FFFFFFu);

    fs::path dir = tempDir();
    fs::path file = dir / "shot.png";
    ASSERT_TRUE(b.savePNG(file.string()));
    // Once the save has succeeded, no file with the extra .tmp ending may be left next to the
    // picture.
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    auto loaded = BitmapData::fromFile(file.string());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getPixel32(0, 0), 0xFF102030u);

    // Catches the messages of the failures below, which have to name the image so that a bad asset
    // can be found.
    TraceCapture cap;
    // Truncated PNG, garbage, a missing file, an unwritable path.
    EXPECT_FALSE(BitmapData::fromBytes(png.data(), png.size() / 2, "cut.png"));
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(BitmapData::fromBytes(junk, sizeof junk, "junk.png"));
    EXPECT_FALSE(BitmapData::fromFile((dir / "missing.png").string()));
    EXPECT_FALSE(b.savePNG((dir / "no" / "such" / "dir.png").string()));
    EXPECT_TRUE(cap.contains("junk.png"));
    EXPECT_TRUE(cap.contains("missing.png"));
    fs::remove_all(dir);
}

TEST(FlxBitmapFrontEnd, ClearUnusedKeepsPersistentAndUsedGraphics)
{
    FlxBitmapFrontEnd cache;
    FlxGraphic* unused = cache.create(4, 4, 0xFFFFFFFF, false, "unused");
    FlxGraphic* used = cache.create(4, 4, 0xFF000000, false, "used");
    FlxGraphic* kept = cache.create(4, 4, 0xFF00FF00, false, "kept");
    FlxGraphic* noDestroy = cache.create(2, 2, 0xFF00FF00, false, "noDestroy");
    used->incrementUseCount();
    kept->persist = true;
    noDestroy->destroyOnNoUse = false;
    (void)unused;
    // The four graphics differ in one thing each: no use, a use count of one, persist, and
    // destroyOnNoUse switched off. One of the last three is enough to stay.
    cache.clearUnused();
    EXPECT_FALSE(cache.checkCache("unused"));
    EXPECT_TRUE(cache.checkCache("used"));
    EXPECT_TRUE(cache.checkCache("kept"));
    EXPECT_TRUE(cache.checkCache("noDestroy"));
    used->decrementUseCount();
    // If the count fell to -1, the next increment would bring it to just 0, and clearUnused()
    // would free a graphic in use.
    used->decrementUseCount();  // never below zero
    EXPECT_EQ(used->useCount(), 0);
    cache.clearUnused();
    EXPECT_FALSE(cache.checkCache("used"));

    // Same size and colour share a graphic unless unique.
    FlxGraphic* a = cache.create(3, 3, 0xFF123456);
    EXPECT_EQ(cache.create(3, 3, 0xFF123456), a);
    EXPECT_NE(cache.create(3, 3, 0xFF123456, true), a);
    EXPECT_EQ(a->bitmap->getPixel32(2, 2), 0xFF123456u);
}

TEST(FlxBitmapFrontEnd, LoadsByPathAndReportsMissingImages)
{
    fs::path dir = tempDir();
    BitmapData b(2, 2, true, 0xFF00FFFF);
    ASSERT_TRUE(b.savePNG((dir / "pic.png").string()));
    FlxBitmapFrontEnd cache;
    FlxGraphic* g = cache.add((dir / "pic.png").string());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width(), 2);
    EXPECT_EQ(g->bitmap->getPixel32(1, 1), 0xFF00FFFFu);
    EXPECT_EQ(cache.add((dir / "pic.png").string()), g);
    TraceCapture cap;
    EXPECT_EQ(cache.add((dir / "nothing.png").string()), nullptr);
    EXPECT_TRUE(cap.contains("nothing.png"));
    // A failed load leaves no entry behind, and adding the same path twice made just one.
    EXPECT_EQ(cache.count(), 1u);
    fs::remove_all(dir);
}

namespace {
// Returns the path because the cache uses it as the key. It reports with EXPECT, since ASSERT
// cannot be used in a function that returns a value. An existing file of that name is overwritten,
// which the tests of changed files rely on.
std::string savedPng(const fs::path& dir, const std::string& name, int w, int h, uint32_t colour)
{
    const std::string path = (dir / name).string();
    EXPECT_TRUE(BitmapData(w, h, true, colour).savePNG(path));
    return path;
}
}  // namespace

TEST(FlxBitmapFrontEnd, DecodesAheadOnWorkersAndAddTakesTheResult)
{
    fs::path dir = tempDir() / "ahead";
    fs::create_directories(dir);
    const std::string big = savedPng(dir, "big.png", 640, 480, 0xFF102030);
    const std::string small = savedPng(dir, "small.png", 3, 2, 0xFFABCDEF);
    const std::string missing = (dir / "missing.png").string();
    // The unnamed stream is closed at the end of the statement, so the file is complete before a
    // worker opens it.
    std::ofstream((dir / "junk.png").string()) << "not a png";
    const std::string junk = (dir / "junk.png").string();

    TraceCapture cap;
    FlxBitmapFrontEnd cache;
    // Lists the big image twice to show that a duplicate does not cause a second decode: the count
    // below stays at two, one for each readable file.
    cache.preload({small, big, missing, junk, big});
    FlxGraphic* g = cache.add(big);  // waits for its decode
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width(), 640);
    EXPECT_EQ(g->bitmap->getPixel32(639, 479), 0xFF102030u);
    ASSERT_TRUE(cache.get(small));
    EXPECT_EQ(cache.get(small)->bitmap->getPixel32(2, 1), 0xFFABCDEFu);
    // What cannot be read is said once, when its decode ends, and then gives null as add would.
    EXPECT_FALSE(cache.add(missing));
    EXPECT_FALSE(cache.add(junk));
    cache.waitForPreloads();
    // Both the preload and add() run into the missing file, yet just one line may name it.
    EXPECT_EQ(std::count_if(cap.lines.begin(), cap.lines.end(),
                            [](const std::string& l) { return l.find("missing.png") != std::string::npos; }),
              1);
    EXPECT_TRUE(cap.contains("junk.png"));
    EXPECT_EQ(cache.stats().decodedAhead, 2u);
    // Zero here means that add() took the workers' results and decoded nothing itself.
    EXPECT_EQ(cache.stats().decodedHere, 0u);
    // Already cached: nothing is decoded again.
    cache.preload({big, small});
    cache.waitForPreloads();
    EXPECT_EQ(cache.add(big), g);
    EXPECT_EQ(cache.stats().decodedAhead, 2u);
    fs::remove_all(dir);
}

TEST(FlxBitmapFrontEnd, HeldGraphicsOutliveClearingAndAReleaseTouchesOnlyItsOwn)
{
    fs::path dir = tempDir() / "holds";
    fs::create_directories(dir);
    const std::string path = savedPng(dir, "held.png", 4, 4, 0xFF00FF00);
    FlxBitmapFrontEnd cache;
    cache.preload({path});
    // The decode may still be running when the hold is taken. The serial returned is needed for
    // the release, and 0 means that nothing was held, as for a path that was never loaded.
    const uint64_t serial = cache.hold(path);
    ASSERT_NE(serial, 0u);
    EXPECT_EQ(cache.hold((dir / "never-loaded.png").string()), 0u);
    cache.waitForPreloads();
    cache.clearUnused();
    ASSERT_TRUE(cache.checkCache(path));
    cache.release(path, serial);
    cache.clearUnused();
    EXPECT_FALSE(cache.checkCache(path));

    // A later graphic under the same key is not the one the old hold counted.
    FlxGraphic* again = cache.add(path);
    ASSERT_TRUE(again);
    again->incrementUseCount();
    // The old serial does not match the new graphic, so nothing is counted down. Going by the key
    // alone would bring the count to 0, and the next clearing would free a graphic still in use.
    cache.release(path, serial);
    EXPECT_EQ(again->useCount(), 1);
    fs::remove_all(dir);
}

TEST(FlxBitmapFrontEnd, AHoldLetsGoOfAGraphicWhoseFileChanged)
{
    fs::path dir = tempDir() / "changed";
    fs::create_directories(dir);
    const std::string same = savedPng(dir, "same.png", 4, 4, 0xFF0000FF);
    const std::string edited = savedPng(dir, "edited.png", 4, 4, 0xFF0000FF);
    const std::string removed = savedPng(dir, "removed.png", 4, 4, 0xFF0000FF);
    FlxBitmapFrontEnd cache;
    for (const std::string& p : {same, edited, removed}) ASSERT_TRUE(cache.add(p));
    savedPng(dir, "edited.png", 4, 4, 0xFFFF0000);  // same size, a new file in its place
    fs::remove(removed);
    EXPECT_NE(cache.hold(same), 0u);
    // hold() compares the file on disk with the one that was loaded, and refuses when it was
    // replaced or is gone.
    EXPECT_EQ(cache.hold(edited), 0u);
    EXPECT_EQ(cache.hold(removed), 0u);
    // Just the unchanged graphic got a hold, so the edited one is dropped here and the add() below
    // reads the new red picture.
    cache.clearUnused();
    EXPECT_TRUE(cache.checkCache(same));
    EXPECT_FALSE(cache.checkCache(edited));
    EXPECT_EQ(cache.add(edited)->bitmap->getPixel32(0, 0), 0xFFFF0000u);
    fs::remove_all(dir);
}

// At a state switch the unused graphics go only once the next state is built: what it asks for
// again is the very graphic the last state had (no decode, no upload); a graphic whose file was
// rewritten meanwhile is read afresh; the rest is freed after.
TEST(FlxBitmapFrontEnd, ASwitchHandsTheNextStateWhatItAsksForAgain)
{
    fs::path dir = tempDir() / "switch";
    fs::create_directories(dir);
    const std::string kept = savedPng(dir, "kept.png", 4, 4, 0xFF00FF00);
    const std::string edited = savedPng(dir, "edited.png", 4, 4, 0xFF0000FF);
    const std::string dropped = savedPng(dir, "dropped.png", 4, 4, 0xFF0000FF);
    // Records its graphics in the order they were asked for, images first and the plain colour
    // last. The plain one is therefore got[3] with three images and got[2] with two.
    struct Shown : FlxState
    {
        std::vector<std::string> images;
        std::vector<FlxGraphic*> got;
        void create() override
        {
            for (const std::string& image : images) got.push_back(add(new FlxSprite(0, 0, image))->graphic());
            got.push_back(add(new FlxSprite())->makeGraphic(8, 8, 0xFF123456).graphic());
        }
    };
    auto* first = new Shown();
    first->images = {kept, edited, dropped};
    HeadlessDriver driver(first);
    driver.step(1);
    // Copied now because the first state is gone after the switch. Serials also tell a graphic
    // that was kept from a new one that happens to get the same address.
    const uint64_t keptSerial = first->got[0]->serial, solidSerial = first->got[3]->serial;

    savedPng(dir, "edited.png", 4, 4, 0xFFFF0000);
    auto* second = new Shown();
    second->images = {kept, edited};
    FlxG::switchState(second);
    // Forgets the first state's loads. The switch itself happens in the step below, so the counts
    // cover just what the second state needed.
    FlxG::bitmap.resetStats();
    driver.step(1);
    ASSERT_EQ(driver.state(), second);
    EXPECT_EQ(second->got[0]->serial, keptSerial);
    EXPECT_EQ(second->got[2]->serial, solidSerial);
    EXPECT_EQ(second->got[1]->bitmap->getPixel32(0, 0), 0xFFFF0000u);
    // The one decode is the rewritten file; the kept image and the plain colour came from the
    // cache.
    EXPECT_EQ(FlxG::bitmap.stats().decodedHere, 1u);
    EXPECT_FALSE(FlxG::bitmap.checkCache(dropped));
    fs::remove_all(dir);
}

TEST(FlxGraphic, AStampMemoReadsEachFileOnceWhileItLives)
{
    fs::path dir = tempDir() / "memo";
    fs::create_directories(dir);
    const std::string path = savedPng(dir, "a.png", 4, 4, 0xFF00FF00);
    const FlxGraphic::SourceFile before = FlxGraphic::stamp(path);
    {
        FlxGraphic::StampMemo memo;
        // The first stamp taken under the memo is the one it remembers, so this call has to come
        // before the file is rewritten.
        EXPECT_EQ(FlxGraphic::stamp(path), before);
        savedPng(dir, "a.png", 40, 40, 0xFF00FF00);
        EXPECT_EQ(FlxGraphic::stamp(path), before);
    }
    // The memo is gone, so the file is looked at again and the change shows.
    EXPECT_NE(FlxGraphic::stamp(path), before);
    fs::remove_all(dir);
}
