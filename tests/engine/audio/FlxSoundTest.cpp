/*
 * Runs sounds, music, fades, volume keys and the volume tray against a mixer whose clock moves
 * only when a test advances it, so times and end counts can be checked exactly. A frame goes in a
 * fixed order: the mixer advances, the sound front end updates and delivers what ended, then the
 * tweens move the fades. Nearly all of this state is global (FlxG::sound, the tween manager,
 * Assets, FlxG::save), so the fixture resets most of it around each test, and tests that change
 * the rest put it back themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "assets/AssetManifest.h"
#include "assets/Assets.h"
#include "audio/FlxSound.h"
#include "audio/FlxSoundFrontEnd.h"
#include "audio/SoundData.h"
#include "core/FlxG.h"
#include "core/FlxState.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "engine/audio/TestAudio.h"
#include "graphics/FlxRenderer.h"
#include "input/FlxKey.h"
#include "save/FlxSave.h"
#include "tween/FlxTweenManager.h"

namespace fs = std::filesystem;

namespace {

// A mono ramp at 44100 frames a second, so 2.0 seconds gives 88200 frames and a length of exactly
// 2000 ms.
std::shared_ptr<SoundData> pcmSound(double seconds)
{
    return SoundData::fromPcm(testaudio::ramp(int(seconds * 44100)), 1, 44100);
}

// Audio, sounds and tweens advanced together, as the frame loop does.
void step(double seconds, double dt = 1.0 / 120)
{
    // Rounded, not truncated: a quotient that falls just under 60 would otherwise lose a whole
    // frame.
    int n = int(std::lround(seconds / dt));
    for (int i = 0; i < n; ++i) {
        // The mixer goes first so that an end reached in this frame is already there for the
        // update that follows.
        FlxG::sound.mixer().advanceVirtual(dt);
        FlxG::sound.update(dt);
        FlxTweenManager::globalManager().update(dt);
    }
}

// Gives each test an empty sound list, full volume and a small asset tree of its own: two music
// files of 1 and 2 seconds, a click of 0.25 seconds and one text file.
class FlxSoundTest : public ::testing::Test
{
protected:
    fs::path root;

    void SetUp() override
    {
        // The true also removes the music and persistent sounds, which a plain destroySounds()
        // keeps.
        FlxG::sound.destroySounds(true);
        FlxG::sound.volume = 1;
        FlxG::sound.muted = false;
        FlxG::sound.update(0);
        FlxTweenManager::globalManager().clear();
        // The process id keeps test programs running side by side out of each other's files.
        root = fs::temp_directory_path() / ("bw-sound-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "assets/music");
        fs::create_directories(root / "assets/sounds");
        fs::create_directories(root / "assets/data");
        writeOgg("assets/music/menu.ogg", 1.0);
        writeOgg("assets/music/song.ogg", 2.0);
        writeOgg("assets/sounds/click.ogg", 0.25);
        std::ofstream(root / "assets/data/notes.txt") << "text";
        Assets::init(root.string());
        // The declared types matter: the cache test relies on notes.txt being listed as TEXT, not
        // as a sound.
        AssetManifest m = AssetManifest::parse(
            R"({"version":1,"name":"default","assets":[
                {"id":"assets/music/menu.ogg","path":"assets/music/menu.ogg","type":"MUSIC"},
                {"id":"assets/music/song.ogg","path":"assets/music/song.ogg","type":"MUSIC"},
                {"id":"assets/sounds/click.ogg","path":"assets/sounds/click.ogg","type":"SOUND"},
                {"id":"assets/data/notes.txt","path":"assets/data/notes.txt","type":"TEXT"}]})",
            "default.json");
        Assets::addLibrary(m);
    }

    void TearDown() override
    {
        FlxG::sound.destroySounds(true);
        FlxTweenManager::globalManager().clear();
        // Assets goes back to its default root before the temporary one is deleted.
        Assets::init();
        fs::remove_all(root);
    }

    // Writes a stereo tone under the root. The directory must exist already, because opening the
    // stream does not create it.
    void writeOgg(const std::string& rel, double seconds)
    {
        auto bytes = testaudio::encodeOgg(testaudio::sine(int(seconds * 44100), 2, 44100), 2, 44100);
        std::ofstream(root / rel, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
};

}  // namespace

TEST_F(FlxSoundTest, EmptySoundIsSafeForEveryCall)
{
    TraceCapture capture;
    FlxSound s;
    s.play();
    s.pause();
    s.resume();
    s.setTime(300);
    s.fadeIn(1);
    s.update(0.1);
    s.stop();
    EXPECT_FALSE(s.playing());
    EXPECT_EQ(s.time(), 0);
    EXPECT_EQ(s.length(), 0);

    // A missing asset leaves the sound empty, and the trace names the id that was not found.
    s.loadEmbedded("assets/sounds/missing.ogg");
    s.play();
    EXPECT_TRUE(s.isEmpty());
    EXPECT_FALSE(s.playing());
    EXPECT_TRUE(capture.contains("missing.ogg"));
}

TEST_F(FlxSoundTest, PlayPauseResumeStopAndTime)
{
    FlxSound s;
    s.loadData(pcmSound(2.0));
    EXPECT_DOUBLE_EQ(s.length(), 2000);
    s.play();
    step(0.5);
    EXPECT_DOUBLE_EQ(s.time(), 500);

    s.play(false, 1500);  // already playing: ignored
    step(0.25);
    // 500 + 250: had the second play() been obeyed, this would read 1750.
    EXPECT_DOUBLE_EQ(s.time(), 750);

    s.pause();
    // The mixer runs on for a second, yet the paused sound's time must not move.
    step(1.0);
    EXPECT_FALSE(s.playing());
    EXPECT_DOUBLE_EQ(s.time(), 750);
    s.setTime(100);  // while paused: where the resume starts
    EXPECT_DOUBLE_EQ(s.time(), 100);
    s.play();  // a paused sound resumes
    step(0.1);
    EXPECT_TRUE(s.playing());
    EXPECT_NEAR(s.time(), 200, 1e-9);

    s.setTime(300);  // while playing: seeks, and reads back at once
    EXPECT_DOUBLE_EQ(s.time(), 300);
    step(0.25);
    EXPECT_NEAR(s.time(), 550, 1e-9);

    // The first argument forces a restart even while playing, so the start time counts now: 1500 +
    // 250 = 1750, still inside the 2000 ms sound.
    s.play(true, 1500);
    step(0.25);
    EXPECT_NEAR(s.time(), 1750, 1e-9);

    // Unlike pause(), stop() goes back to 0 and later frames leave it there.
    s.stop();
    EXPECT_FALSE(s.playing());
    EXPECT_EQ(s.time(), 0);
    step(0.1);
    EXPECT_EQ(s.time(), 0);
}

TEST_F(FlxSoundTest, OnCompleteFiresAtEveryEnd)
{
    FlxSound once;
    int onceEnds = 0;
    once.loadData(pcmSound(0.5), false, false, [&] { ++onceEnds; });
    FlxSound loop;
    int loopEnds = 0;
    loop.loadData(pcmSound(0.5), true, false, [&] { ++loopEnds; });
    FlxG::sound.list.add(new FlxSound());  // a bystander in the list must not matter
    once.play();
    loop.play();

    // Updates just these two sounds, after the mixer, so an end reached in a frame is reported in
    // that same frame.
    auto frame = [&] {
        FlxG::sound.mixer().advanceVirtual(1.0 / 120);
        once.update(1.0 / 120);
        loop.update(1.0 / 120);
    };
    // 59 frames of 1/120 s make about 0.492 s, just short of the 0.5 s end.
    for (int i = 0; i < 59; ++i) frame();
    EXPECT_EQ(onceEnds, 0);
    frame();  // exactly 0.5 s
    EXPECT_EQ(onceEnds, 1);
    EXPECT_EQ(loopEnds, 1);
    EXPECT_FALSE(once.playing());
    EXPECT_EQ(once.time(), 0);

    // One more second holds two more passes of the loop, so its count goes from 1 to 3 while the
    // finished sound stays at 1.
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(onceEnds, 1);
    EXPECT_EQ(loopEnds, 3);
    EXPECT_TRUE(loop.playing());
    EXPECT_NEAR(loop.time(), 0, 1e-9);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_NEAR(loop.time(), 250, 1e-9);
}

TEST_F(FlxSoundTest, OneShotsDestroyThemselvesAndRestartFromOnCompleteSurvives)
{
    FlxSound* shot = FlxG::sound.play("assets/sounds/click.ogg", 0.4);
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(FlxG::sound.list.contains(shot));
    EXPECT_DOUBLE_EQ(shot->volume(), 0.4);
    // The click lasts 0.25 s, so it is over by now. From here on the list is checked and shot is
    // left alone, since the list has dropped it.
    step(0.3);
    EXPECT_EQ(FlxG::sound.list.size(), 0u);

    FlxSound* again = FlxG::sound.load("assets/sounds/click.ogg");
    int plays = 0;
    again->onComplete = [&] {
        // Restarts only on the first end. The click ends at frame 30 of the 36 stepped, so the
        // second pass is about 0.05 s in when checked, and the handling of the first end must not
        // have stopped it.
        if (++plays == 1) again->play();
    };
    again->play();
    step(0.3);
    EXPECT_EQ(plays, 1);
    EXPECT_TRUE(again->playing());
}

TEST_F(FlxSoundTest, VolumeClampsAndFadesEndAtTheirTarget)
{
    FlxSound s;
    // Looped and 10 s long, so the sound does not end while the fades below run.
    s.loadData(pcmSound(10), true);
    s.setVolume(1.5);
    EXPECT_EQ(s.volume(), 1);
    s.setVolume(-0.2);
    EXPECT_EQ(s.volume(), 0);

    bool done = false;
    // Starts the sound as well as the fade. Half of the one second takes the volume halfway from 0
    // to 0.7, which is 0.35.
    s.fadeIn(1, 0, 0.7, [&] { done = true; });
    EXPECT_TRUE(s.playing());
    step(0.5);
    EXPECT_NEAR(s.volume(), 0.35, 1e-9);
    EXPECT_FALSE(done);
    // Runs 0.05 s past the end of the fade: the volume must stop on the target, not overshoot.
    step(0.55);
    EXPECT_DOUBLE_EQ(s.volume(), 0.7);
    EXPECT_TRUE(done);

    // A new fade cancels the running one.
    s.fadeOut(1, 0);
    step(0.25);
    s.fadeIn(1, 0.2, 1);
    step(2);
    EXPECT_DOUBLE_EQ(s.volume(), 1);

    // A state switch clears the global tweens: the fade stops where it was.
    s.fadeOut(1, 0);
    step(0.5);
    // Halfway from 1 to 0 the volume is 0.5. With its tween gone nothing moves it on, so it still
    // reads 0.5 a second later.
    FlxTweenManager::globalManager().clear();
    step(1);
    EXPECT_NEAR(s.volume(), 0.5, 1e-9);
}

TEST_F(FlxSoundTest, DecodesOggFromBytesWithExactLengthAndSeek)
{
    const int frames = 44100;
    auto bytes = testaudio::encodeOgg(testaudio::sine(frames, 2, 44100, 330), 2, 44100);
    std::string error;
    auto data = SoundData::fromBytes(bytes, &error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->frames(), frames);
    EXPECT_EQ(data->channels(), 2);
    EXPECT_DOUBLE_EQ(data->lengthMs(), 1000);
    // The memory held is the size of the Ogg bytes, not of the decoded samples: decoding happens
    // while reading.
    EXPECT_EQ(data->memoryBytes(), bytes.size());

    std::vector<float> all(size_t(frames) * 2);
    SoundDecoder full(data);
    // Counts frames, not floats. A read may return fewer than asked and gives 0 at the end, so the
    // loop goes on from got * 2, with two floats to a stereo frame.
    int got = 0;
    while (int n = full.read(all.data() + got * 2, frames - got)) got += n;
    ASSERT_EQ(got, frames);

    // A seek lands on the exact frame, both in the decoder and through the mixer.
    SoundDecoder seeker(data);
    ASSERT_TRUE(seeker.seek(30000));
    std::vector<float> part(200);
    ASSERT_EQ(seeker.read(part.data(), 100), 100);
    // Frame 30000 begins at float 60000, and 100 stereo frames fill 200 floats.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(part[i], all[60000 + i]);

    FlxSound s;
    s.loadData(data);
    // The start is given in milliseconds, about 680.27 here, and the mixer has to turn it back
    // into frame 30000 and not a neighbour.
    s.play(false, 30000 / 44.1);
    std::vector<float> buf(2 * 64);
    FlxG::sound.mixer().render(buf.data(), 64);
    for (int i = 0; i < 128; ++i) ASSERT_FLOAT_EQ(buf[i], all[60000 + i]);

    // The first 30 bytes of a good file are too few to open: the result is null and the error text
    // is filled in.
    std::vector<uint8_t> junk(bytes.begin(), bytes.begin() + 30);
    EXPECT_FALSE(SoundData::fromBytes(junk, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(FlxSoundTest, PlayMusicReusesOnePersistentObject)
{
    FlxG::sound.destroySounds(true);
    // Forced destruction also clears the music pointer, so playMusic() has to create a new object
    // below.
    EXPECT_EQ(FlxG::sound.music, nullptr);
    FlxSound* first = FlxG::sound.playMusic("assets/music/menu.ogg", 0.7);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->playing());
    EXPECT_DOUBLE_EQ(first->volume(), 0.7);
    EXPECT_TRUE(first->looped());
    step(0.1);

    FlxSound* second = FlxG::sound.playMusic("assets/music/song.ogg", 1, false);
    // The object is reused, but its sound, loop flag and time are all replaced.
    EXPECT_EQ(second, first);
    EXPECT_DOUBLE_EQ(second->length(), 2000);
    EXPECT_FALSE(second->looped());
    EXPECT_EQ(second->time(), 0);

    FlxG::sound.load("assets/sounds/click.ogg");
    FlxSound* kept = FlxG::sound.load("assets/sounds/click.ogg");
    kept->persist = true;
    // Without the force flag only the unmarked click goes: the music plays on and the persistent
    // sound stays in the list.
    FlxG::sound.destroySounds();
    EXPECT_EQ(FlxG::sound.music, first);
    EXPECT_TRUE(FlxG::sound.music->playing());
    ASSERT_EQ(FlxG::sound.list.size(), 1u);
    EXPECT_EQ(FlxG::sound.list.at(0), kept);

    FlxG::sound.music->pause();
    EXPECT_FALSE(FlxG::sound.music->playing());

    // Music decoded from a file's bytes; bytes that are no Ogg Vorbis give silent music.
    std::ifstream in(root / "assets/music/menu.ogg", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(FlxG::sound.playMusic(SoundData::fromBytes(bytes), 1, true), first);
    EXPECT_TRUE(first->playing());
    EXPECT_DOUBLE_EQ(first->length(), 1000);
    // Three bytes can't be decoded, so playMusic() gets a null sound and must drop the previous
    // one instead of playing it on.
    FlxG::sound.playMusic(SoundData::fromBytes({1, 2, 3}));
    EXPECT_FALSE(first->playing());
    EXPECT_EQ(first->length(), 0);
}

TEST_F(FlxSoundTest, CacheOnlyTakesSoundsAndMusic)
{
    // Empties the cache first, so that a sound left by an earlier test can't make the checks below
    // pass.
    Assets::uncacheSounds();
    FlxG::sound.cache("assets/data/notes.txt");
    // This id is not in the manifest at all, while the one before is listed with the wrong type.
    FlxG::sound.cache("assets/music/nothing.ogg");
    EXPECT_FALSE(Assets::isSoundCached("assets/data/notes.txt"));
    EXPECT_FALSE(Assets::isSoundCached("assets/music/nothing.ogg"));
    FlxG::sound.cache("assets/music/song.ogg");
    EXPECT_TRUE(Assets::isSoundCached("assets/music/song.ogg"));
    // Loading the cached id shares the bytes.
    FlxSound s;
    s.loadEmbedded("assets/music/song.ogg");
    EXPECT_EQ(s.soundData(), Assets::getSound("assets/music/song.ogg"));
}

TEST_F(FlxSoundTest, VolumeKeysStepMuteAndStoreTheSetting)
{
    // One full key stroke. The sound front end updates after the keys so that it sees the press,
    // and the release is processed too, so the same key counts as a new press next time.
    auto press = [](int key) {
        FlxG::keys.handleKeyDown(key, 0, false);
        FlxG::keys.update();
        FlxG::sound.update(1.0 / 120);
        FlxG::keys.handleKeyUp(key);
        FlxG::keys.update();
        FlxG::sound.update(1.0 / 120);
    };
    struct Case
    {
        int key;
        double volume;
        bool muted;
    };
    // The state expected after each key, and each row starts from the one before. A zero key
    // toggles mute and leaves the volume alone, a plus key also unmutes (0.8 muted becomes 0.9
    // heard), and a further plus at 1.0 stays there.
    const Case cases[] = {
        {FlxKey::MINUS, 0.9, false},      {FlxKey::NUMPADMINUS, 0.8, false}, {FlxKey::ZERO, 0.8, true},
        {FlxKey::PLUS, 0.9, false},       {FlxKey::NUMPADPLUS, 1.0, false},  {FlxKey::NUMPADPLUS, 1.0, false},
        {FlxKey::NUMPADZERO, 1.0, true},  {FlxKey::NUMPADZERO, 1.0, false},
    };
    for (const auto& c : cases) {
        press(c.key);
        EXPECT_DOUBLE_EQ(FlxG::sound.volume, c.volume) << FlxKey::toString(c.key).value_or("?");
        EXPECT_EQ(FlxG::sound.muted, c.muted);
        // The setting reaches the save data on each stroke, although the slot is not bound yet.
        EXPECT_DOUBLE_EQ(FlxG::save.data["volume"].asFloat(), c.volume);
        EXPECT_EQ(FlxG::save.data["mute"].asBool(), c.muted);
    }
    EXPECT_TRUE(FlxG::sound.soundTray.visible);
    for (int i = 0; i < 10; ++i) press(FlxKey::MINUS);
    // Compared exactly: ten steps of 0.1 down from 1.0 must not leave a rounding remainder.
    EXPECT_EQ(FlxG::sound.volume, 0);
    // The tray holds until 1 s after the last change and then takes 0.25 s to leave: at 1.1 s it
    // is on its way out, at 1.4 s it is gone.
    step(1.1);
    EXPECT_TRUE(FlxG::sound.soundTray.visible);  // sliding out
    step(0.3);
    EXPECT_FALSE(FlxG::sound.soundTray.visible);

    // Binding the slot brings in its saved volume and mute at the next update; the changes
    // above were flushed into it only once it was bound.
    {
        // A separate object writes the file and goes out of scope before FlxG::save binds the same
        // slot.
        FlxSave slot;
        // Saves go under the temporary root, so TearDown deletes them with it.
        FlxSave::setDataDirectory((root / "save").string());
        ASSERT_TRUE(slot.bind("sound", "test"));
        slot.data.set("volume", Dynamic(0.3));
        slot.data.set("mute", Dynamic(true));
        ASSERT_TRUE(slot.flush());
    }
    ASSERT_TRUE(FlxG::save.bind("sound", "test"));
    FlxG::sound.update(0);
    EXPECT_DOUBLE_EQ(FlxG::sound.volume, 0.3);
    EXPECT_TRUE(FlxG::sound.muted);
    press(FlxKey::PLUS);
    // Read through another object, which shows that the key stroke reached the file and not just
    // the data in memory.
    FlxSave reread;
    ASSERT_TRUE(reread.bind("sound", "test"));
    EXPECT_DOUBLE_EQ(reread.data["volume"].asFloat(), 0.4);
    EXPECT_FALSE(reread.data["mute"].asBool());
    FlxSave::setDataDirectory("");
    // The slot has no unbind: a fresh, unbound one for the tests that follow.
    FlxG::save.~FlxSave();
    // Built in the same storage, so the global keeps its address. It must directly follow the
    // destructor call, before anything uses the slot again.
    new (&FlxG::save) FlxSave();
    FlxG::sound.volume = 1;
    FlxG::sound.muted = false;
}

TEST_F(FlxSoundTest, FocusLossPausesOnlyWhatPlays)
{
    FlxSound* a = FlxG::sound.load("assets/music/song.ogg");
    FlxSound* b = FlxG::sound.load("assets/music/song.ogg");
    a->play();
    b->play();
    step(0.2);
    // Paused by hand before the focus goes, so gaining it back must leave this one paused.
    b->pause();
    FlxG::sound.onFocusLost();
    EXPECT_FALSE(a->playing());
    step(0.5);
    FlxG::sound.onFocusGained();
    EXPECT_TRUE(a->playing());
    EXPECT_FALSE(b->playing());
    step(0.1);
    // 200 ms before the loss and 100 ms after the return: the half second without focus does not
    // count.
    EXPECT_NEAR(a->time(), 300, 1e-6);
}

TEST_F(FlxSoundTest, TwoStreamsStartedAndSoughtInOneUpdateKeepTheSameTime)
{
    FlxSound inst, voices;
    inst.loadEmbedded("assets/music/song.ogg");
    voices.loadEmbedded("assets/music/song.ogg");
    // About 136.7 frames, so both sounds start off any whole step of the mixer.
    FlxG::sound.mixer().advanceVirtual(0.0031);
    inst.play();
    voices.play();
    step(0.4);
    EXPECT_EQ(inst.time(), voices.time());
    voices.pause();
    // Already playing, so this changes nothing. One stream is sought while playing and the other
    // while paused, and both must still land on the same frame.
    inst.play();
    inst.setTime(1234);
    voices.setTime(1234);
    voices.play();
    step(0.05);
    EXPECT_EQ(inst.time(), voices.time());
    // 1234 + 50. The margin covers rounding the seek to a whole frame, which moves it by at most
    // about 0.011 ms.
    EXPECT_NEAR(inst.time(), 1284, 0.02);
}

TEST_F(FlxSoundTest, HeadlessDriverPullsMusicByItsVirtualClock)
{
    HeadlessDriver driver(new FlxState());
    // One frame first, so that the music starts with the loop already running.
    driver.step(1);
    int ends = 0;
    FlxG::sound.playMusic("assets/music/menu.ogg", 1, false)->onComplete = [&] { ++ends; };
    driver.step(60);
    // 60 driver steps of 1/120 s are half a second of the one-second track.
    EXPECT_DOUBLE_EQ(FlxG::sound.music->time(), 500);
    driver.step(60);  // the end is heard in the last frame and delivered by the next update
    EXPECT_EQ(ends, 0);
    driver.step(1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(FlxG::sound.music->playing());

    // The volume keys reach the front-end through the frame loop; the tray then draws its panel,
    // ten bars and its label over everything.
    driver.pressKey(FlxKey::MINUS);
    EXPECT_DOUBLE_EQ(FlxG::sound.volume, 0.9);
    driver.step(12);  // slid in
    FlxRenderer::beginFrame(1280, 720);
    FlxG::sound.soundTray.draw();
    FlxRenderer::endFrame();
    // One quad for the panel, ten for the bars and one for the label. Unlit bars are drawn too,
    // since the volume of 0.9 lights only nine.
    EXPECT_EQ(FlxRenderer::stats().quads, 12);
    EXPECT_EQ(FlxG::sound.soundTray.bars, 9);
    FlxG::sound.volume = 1;
}

TEST_F(FlxSoundTest, TruncatedOrCorruptOggNeverCrashes)
{
    auto bytes = testaudio::encodeOgg(testaudio::sine(44100, 1, 44100), 1, 44100);
    // Tries about 40 lengths, starting from an empty file. The minimum step of 1 keeps the loop
    // moving whatever the size.
    for (size_t cut = 0; cut < bytes.size(); cut += std::max<size_t>(1, bytes.size() / 40)) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        if (cut > 200) part[cut / 2] ^= 0x5A;  // and a flipped byte inside the audio
        auto data = SoundData::fromBytes(part);
        // Refusing the data is a valid result. Only what was accepted has to decode and play to an
        // end.
        if (!data) continue;
        SoundDecoder dec(data);
        std::vector<float> buf(4096);
        int64_t total = 0;
        while (int n = dec.read(buf.data(), 4096)) total += n;
        // Damaged data may give fewer frames than announced, or at most one buffer more, but the
        // reading must come to an end.
        EXPECT_LE(total, data->frames() + 4096) << "cut " << cut;
        FlxSound s;
        s.loadData(data);
        s.play(false, 100);
        // Starting at 100 ms in a sound of at most about a second, 1.1 s is enough to pass its
        // end.
        step(1.1);
        EXPECT_FALSE(s.playing()) << "cut " << cut;
    }
}

// The tray slides down over 0.1 s, stays a second after the last change, slides up over 0.25 s
// and hides; a change while it slides up brings it back down from where it is.
TEST(FlxSoundTray, SlidesInHoldsAndSlidesOut)
{
    FlxSoundTray tray;
    const double h = FlxSoundTray::panelHeight;
    auto run = [&](double seconds) {
        for (int i = 0, n = int(std::lround(seconds * 120)); i < n; ++i) tray.update(1.0 / 120);
    };
    tray.show(0.5, false);
    EXPECT_TRUE(tray.visible);
    EXPECT_EQ(tray.bars, 5);
    // Starts fully above the screen edge, at minus its own height, and 0 means fully in.
    EXPECT_DOUBLE_EQ(tray.y, -h);
    run(0.05);
    EXPECT_NEAR(tray.y, -h / 2, 1e-9);
    run(0.05);
    EXPECT_NEAR(tray.y, 0, 1e-9);
    // Brings the total to 1.0 s since show(): the hold includes the time of the slide down.
    run(0.9);
    EXPECT_NEAR(tray.y, 0, 1e-9);
    EXPECT_TRUE(tray.visible);
    // Half of the 0.25 s slide up, so the panel is half out.
    run(0.125);
    EXPECT_NEAR(tray.y, -h / 2, 1e-9);
    tray.show(0.6, true);  // muted: no bar lit
    EXPECT_EQ(tray.bars, 0);
    EXPECT_NEAR(tray.y, -h / 2, 1e-9);
    // Half the way back takes half of the 0.1 s slide down.
    run(0.05);
    EXPECT_NEAR(tray.y, 0, 1e-9);
    // With the 0.05 s above this makes about 1.24 s since the second show(), just before the tray
    // hides at 1.25 s.
    run(0.95 + 0.24);  // the second counts from the change
    EXPECT_TRUE(tray.visible);
    run(0.02);
    EXPECT_FALSE(tray.visible);
    EXPECT_DOUBLE_EQ(tray.y, -h);

    // Drawn: the panel, ten bars and the label; hidden, nothing.
    FlxRenderer::beginFrame(1280, 720);
    tray.draw();
    FlxRenderer::endFrame();
    EXPECT_EQ(FlxRenderer::stats().quads, 0);
    tray.show(1, false);
    run(0.1);
    FlxRenderer::beginFrame(1280, 720);
    tray.draw();
    FlxRenderer::endFrame();
    EXPECT_EQ(FlxRenderer::stats().quads, 12);
    // Without text the label adds no quad, which leaves the panel and ten bars.
    tray.label.clear();
    FlxRenderer::beginFrame(1280, 720);
    tray.draw();
    FlxRenderer::endFrame();
    EXPECT_EQ(FlxRenderer::stats().quads, 11);
}
