/*
 * Plays whole songs of the fixture chart frame by frame through the headless driver and checks
 * what the play state leaves behind: score, health, accuracy, judgement counts, notes, camera,
 * music and the screens it opens. A test sets its save data and PlayState statics first, calls
 * start(), moves the song clock with runTo() or tap(), then reads play() and the statics. Much of
 * the state is static and outlives a run, so a test that plays several songs drops the driver and
 * binds the save slot again between them. Derived fixtures add note types, story mode, scroll
 * direction and a pause screen by changing those same statics after the base SetUp.
 */
#include "app/KeyBinds.h"
#include "app/Main.h"
#include "menus/MainMenuState.h"
#include "charts/smTools/SMFile.h"
#include "play/Note.h"
#include "play/SongNames.h"
#include "stage/Boyfriend.h"
#include "stage/Character.h"
#include "core/FlxTimer.h"
#include "graphics/FlxText.h"
#include "core/Log.h"
#include "game/play/PlayFixture.h"
#include "input/FlxGamepadInputID.h"
#include "util/FileSystem.h"
#include "util/NumberText.h"

namespace {

struct PlayStateTest : PlayFixture
{
    // Notes of the fixture, in time order, with their hold pieces.
    std::vector<double> unspawnedTimes() const
    {
        // The first frame may already have moved notes from the waiting list into the group, so
        // both are read, the spawned ones first because they are the earlier ones. The group can
        // hold null slots, which are skipped.
        std::vector<double> out;
        for (Note* n : play()->notes->members)
            if (n) out.push_back(n->strumTime);
        for (Note* n : play()->unspawnNotes) out.push_back(n->strumTime);
        return out;
    }
};

// The state is built directly, with no driver and no start(), so the values seen are the member
// defaults and not what a running song makes of them. The second half reaches members, statics and
// methods by name through the same object.
TEST_F(PlayStateTest, FreshStateDefaultsAndByNameAccess)
{
    PlayState fresh;
    EXPECT_EQ(fresh.health, 1.0);
    EXPECT_EQ(fresh.maxhealth, 2.0);
    EXPECT_EQ(fresh.defaultCamZoom, 1.05);
    EXPECT_EQ(fresh.gfSpeed, 1);
    EXPECT_EQ(fresh.idleBeat, 2);
    EXPECT_EQ(fresh.hearts, 3);
    EXPECT_TRUE(fresh.canPause && fresh.talking && fresh.fastCarCanDrive && fresh.fc);
    EXPECT_FALSE(fresh.paused || fresh.songStarted || fresh.generatedMusic || fresh.camZooming);
    EXPECT_EQ(PlayState::daPixelZoom, 6.0);

    Dynamic v;
    ASSERT_TRUE(fresh.setProperty("health", 0.5));
    EXPECT_EQ(fresh.health, 0.5);
    ASSERT_TRUE(fresh.getProperty("dataSuffix", v));
    EXPECT_EQ(v.at(2).asString(), "UP");
    ASSERT_TRUE(fresh.setProperty("storyWeek", 3));  // a static, reached by name
    EXPECT_EQ(PlayState::storyWeek, 3);
    // storyWeek is static and resetStatics() leaves it alone, so the value written by name is put
    // back here for the tests that follow.
    PlayState::storyWeek = 0;
    EXPECT_FALSE(fresh.getProperty("notAMember", v));
    ASSERT_TRUE(fresh.callMethod("NearlyEquals", {Dynamic(1.0), Dynamic(10.96)}, v));
    EXPECT_FALSE(v.asBool());
    ASSERT_TRUE(fresh.getProperty("controls", v));  // player 1's action set, action by action
    EXPECT_TRUE(v.isRecord() && v.has("LEFT_P") && !v.get("ACCEPT").asBool());
    // Looked up and not called: these methods need a running song, but a name dropped from the
    // table would break callers that reach them by name.
    for (const char* name : {"create", "update", "openSubState", "addObject", "removeObject", "startCutscene",
                             "endCutscene", "generateSong", "sortByShit", "handleInput", "releaseInput", "popUpScore",
                             "goodNoteHit", "noteCheck"})
        EXPECT_NE(fresh.reflectTable().findMethod(name), nullptr) << name;
    // Sorting goes by time alone. Notes at 5 in lanes 0 and 1 compare equal, and 5 against 7 gives
    // -1, so the earlier note comes first.
    Note a(5, 0), b(5, 1), c(7, 0);
    EXPECT_EQ(PlayState::sortByShit(&a, &b), 0);
    EXPECT_EQ(PlayState::sortByShit(&a, &c), -1);
}

// Every character the game ships, and the ids the tables name without shipping, as the opponent:
// where it stands and where the camera starts (free play, the plain stage).
TEST_F(PlayStateTest, OpponentPlacementAndCameraStartByOpponentId)
{
    // Where the camera begins, measured from the opponent's graphic midpoint. The Start values use
    // the midpoint before the opponent is shifted by its row, MovedPlus300 the one after the
    // shift.
    enum class Cam { Start, StartPlus400, StartPlus600, MovedPlus300 };
    struct Row { double dx, dy; Cam cam; };
    const std::map<std::string, Row> rows = {
        {"dad", {0, 0, Cam::StartPlus400}},           {"gf", {300, 30, Cam::Start}},
        {"vessa", {-100, 130, Cam::MovedPlus300}},    {"vessa2", {-380, 110, Cam::Start}},
        {"vessaKnight", {-415, 130, Cam::MovedPlus300}}, {"vessaKnightP2", {-415, 100, Cam::MovedPlus300}},
        {"monster", {0, 100, Cam::Start}},            {SongNames::rapperOpponent, {0, 250, Cam::StartPlus600}},
        {"spooky", {0, 200, Cam::Start}},             {"gf-brisell", {300, 30, Cam::Start}},
        {"monster-christmas", {0, 100, Cam::Start}},
    };
    std::vector<std::string> ids = Character::tableIds();
    ids.insert(ids.end(), {"gf-brisell", "monster-christmas", "mom", "pixelfoe"});
    for (const std::string& id : ids) {
        PlayState::SONG = chart();
        PlayState::SONG.set("player2", id);
        PlayState::SONG.set("notes", Dynamic::array());  // no section moves the camera in the first frame
        start();
        PlayState* p = play();
        ASSERT_NE(p, nullptr) << id;
        // An id without a row is expected at the plain position (100, 100), with the camera on its
        // midpoint.
        const auto row = rows.count(id) ? rows.at(id) : Row{0, 0, Cam::Start};
        EXPECT_EQ(PlayState::dad->x, 100 + row.dx) << id;
        EXPECT_EQ(PlayState::dad->y, 100 + row.dy) << id;
        // The midpoint can only be read after placement, so the row's shift is subtracted to get
        // back the one before it. For "monster", shifted by (0, 100), the camera is expected 100
        // above the final midpoint. For "vessa" the shift stays in and 300 is added to x.
        const FlxPoint moved = PlayState::dad->getGraphicMidpoint();
        FlxPoint cam = {moved.x - row.dx, moved.y - row.dy};
        if (row.cam == Cam::StartPlus400) cam.x += 400;
        if (row.cam == Cam::StartPlus600) cam.x += 600;
        if (row.cam == Cam::MovedPlus300) cam = {moved.x + 300, moved.y};
        EXPECT_EQ(p->camFollow->x, cam.x) << id;
        EXPECT_EQ(p->camFollow->y, cam.y) << id;
        // The driver has to go before the slot is bound again, since it closes the slot on its way
        // out. The statics stay as they are, which is why each round sets SONG anew.
        driver.reset();
        bindSave();
    }
}

// On the opponent's sections the camera follows the opponent; two families of opponents are
// framed their own way.
TEST_F(PlayStateTest, OpponentSectionCameraTargetByOpponentId)
{
    // dx and dy are the expected distance of the camera target from the opponent's midpoint, so a
    // row holds whatever the size of the character's graphic.
    struct Case { const char* id; double dx, dy; };
    for (const Case& c : {Case{"dad", 150, -100}, Case{"mom-car", 150, 0}, Case{"pixelfoe-angry", -100, -430}}) {
        PlayState::SONG = chart();
        PlayState::SONG.set("player2", c.id);
        Dynamic first = PlayState::SONG.find("notes")->at(0);
        // The change is made through a local value and has to reach the section held by SONG
        // before start(). Otherwise the first section would keep its own side and the camera would
        // have no reason to go to the opponent.
        first.set("mustHitSection", false);
        start();
        // The section's camera move comes with the running song, so the clock is taken past zero
        // but kept well inside the first section.
        runTo(100);
        ASSERT_NE(play(), nullptr) << c.id;
        const FlxPoint mid = PlayState::dad->getMidpoint();
        EXPECT_EQ(play()->camFollow->x, mid.x + c.dx) << c.id;
        EXPECT_EQ(play()->camFollow->y, mid.y + c.dy) << c.id;
        driver.reset();
        bindSave();
    }
}

// The watermark: song and difficulty, then the engine's short name and the main menu's version.
TEST_F(PlayStateTest, WatermarkCarriesTheMainMenuVersion)
{
    for (bool watermarks : {true, false}) {
        // Set before start(), because the text is read right after the first frame.
        Main::watermarks = watermarks;
        PlayState::SONG = chart();
        start();
        EXPECT_EQ(play()->vellocEngineWatermark->text(),
                  "Play Fixture - Normal" +
                      (watermarks ? " | " + MainMenuState::engineShortName + " " + MainMenuState::vellocEngineVer : ""));
        driver.reset();
        bindSave();
    }
    // A static that the fixture's teardown does not touch, so the test puts it back on itself.
    Main::watermarks = true;
}

// A StepMania song's music is a file of its own folder; a name leading out of it plays nothing.
TEST_F(PlayStateTest, StepManiaMusicStaysInsideTheSongFolder)
{
    std::filesystem::create_directories("sm/song");
    const std::vector<float> tone(22050, 0.25f);
    // Both files really exist and hold the same tone. Silence in the second case therefore comes
    // from refusing the path, not from a file that could not be found.
    for (const char* file : {"sm/song/music.ogg", "sm/secret.ogg"}) {
        const auto bytes = testaudio::encodeOgg(tone, 1, 22050);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
    }
    for (const char* music : {"music.ogg", "../secret.ogg"}) {
        PlayState::isSM = true;
        PlayState::pathToSm = "sm/song";
        PlayState::sm = std::make_shared<SMFile>(
            std::vector<std::string>{"#TITLE:x;", std::string("#MUSIC:") + music + ";", "", "//--- dance-single", ";"});
        PlayState::SONG = chart();
        start();
        runTo(10);
        ASSERT_NE(FlxG::sound.music, nullptr);
        // The music object exists in both cases, so only its length tells whether a file was
        // loaded: above zero for "music.ogg", zero for the name that climbs out of the folder.
        EXPECT_EQ(FlxG::sound.music->length() > 0, std::string(music) == "music.ogg") << music;
        driver.reset();
        bindSave();
    }
    // These three are not among the statics that resetStatics() clears. Left set, they would make
    // the next test's song look for its music in the StepMania folder.
    PlayState::isSM = false;
    PlayState::sm.reset();
    PlayState::pathToSm.clear();
}

// Methods called by name: objects by member name, notes by their index in `notes`, keys by code.
TEST_F(PlayStateTest, MethodsCalledByName)
{
    start();
    runTo(1000);
    PlayState* p = play();
    Dynamic ignored;
    // runTo(1000) stops within half a frame of the first note, so this press is judged a sick. The
    // release must follow, or the lane would still count as held in the check of keys[0] below.
    ASSERT_TRUE(p->callMethod("handleInput", {Dynamic(37)}, ignored));  // the left arrow: lane 0
    ASSERT_TRUE(p->callMethod("releaseInput", {Dynamic(37)}, ignored));
    EXPECT_EQ(PlayState::sicks, 1);
    EXPECT_FALSE(p->keys[0]);
    ASSERT_TRUE(p->callMethod("removeObject", {Dynamic("scoreTxt")}, ignored));
    FlxBasic* score = p->scoreTxt;
    EXPECT_FALSE(p->contains(score));
    ASSERT_TRUE(p->callMethod("addObject", {Dynamic("scoreTxt")}, ignored));
    EXPECT_TRUE(p->contains(score));
    ASSERT_TRUE(p->callMethod("addObject", {Dynamic("noSuchMember")}, ignored));  // nothing happens
    runTo(2000);
    ASSERT_GT(p->notes->length(), 0);
    // Note 0 is the one at 5000, hit 3 s before its time: outside every window, the worst hit.
    ASSERT_EQ(p->notes->members[0]->strumTime, 5000);
    // The index refers to the live group at this moment, which is why the note's time is asserted
    // first. Hitting by index skips the search for a note in reach, so a note 3000 ms early can be
    // taken at all.
    ASSERT_TRUE(p->callMethod("goodNoteHit", {Dynamic(0)}, ignored));
    EXPECT_EQ(PlayState::shits, 1);
    // An index past the end must be ignored: the counts checked below stay at one shit and one
    // sick.
    ASSERT_TRUE(p->callMethod("goodNoteHit", {Dynamic(99)}, ignored));  // no such note
    EXPECT_EQ(PlayState::shits, 1);
    EXPECT_EQ(PlayState::sicks, 1);
}

TEST_F(PlayStateTest, SongBuildSidesHoldsAndOffsetFile)
{
    // Set after SetUp() has cleared it, so the zero expected after start() shows that building the
    // song resets the offset.
    PlayState::songOffset = 12;  // left by an earlier song
    TraceCapture traces;
    start();
    // No offset file: the song gets no offset (not the last song's) and "0.offset" is made.
    EXPECT_EQ(PlayState::songOffset, 0);
    EXPECT_TRUE(FileSystem::exists("assets/data/play-fixture/0.offset"));

    // 500 ms of hold at 125 ms a step: four pieces.
    const std::vector<double> expected = {1000, 1500, 2000, 3000, 4000, 5000, 5125, 5250, 5375, 5500};
    // Ten entries: six heads, of which the one at 1500 is the opponent's, and four pieces that
    // follow the head at 5000, 125 ms apart. The indexes used below rely on this order.
    EXPECT_EQ(unspawnedTimes(), expected);
    // Spawned and waiting notes are joined in time order, so all[1] is the opponent's note at 1500
    // and all[5] the head of the hold at 5000.
    std::vector<Note*> all(play()->notes->members.begin(), play()->notes->members.end());
    all.insert(all.end(), play()->unspawnNotes.begin(), play()->unspawnNotes.end());
    Note* opponent = all[1];
    EXPECT_FALSE(opponent->mustPress);
    EXPECT_EQ(opponent->noteData, 0);
    Note* head = all[5];
    ASSERT_TRUE(head->isParent);
    ASSERT_EQ(head->children.size(), 4u);
    // spotInLine counts from zero, so the last of four pieces has 3. Pieces point back to their
    // head and take its side, which is what lets a held key claim them.
    EXPECT_EQ(head->children[3]->spotInLine, 3);
    EXPECT_EQ(head->children[0]->parent, head);
    EXPECT_TRUE(head->children[2]->mustPress);

    // The chart gains the health keys it lacked.
    EXPECT_EQ(PlayState::SONG.get("opponentHealth").asInt(), 2);
    EXPECT_EQ(PlayState::SONG.get("startingHealth").asInt(), 1);
}

// A chart whose hold lasts 1e9 ms would build eight million pieces; one far past the music's end
// builds nothing that cannot be played. Odd numbers build no piece either.
TEST_F(PlayStateTest, SongBuildKeepsToWhatCanBePlayed)
{
    // One chart entry added to the fixture chart, with what the build should make of it. leftOut
    // says whether the build must also report in the trace that it dropped something.
    struct Case
    {
        const char* what;
        Dynamic entry;
        size_t built;  // notes and pieces from the entry
        bool leftOut;
    };
    // Builds a note as the chart stores it: time, lane, then sustain length, the times in
    // milliseconds. Numbers go in unchecked, so infinity and NaN reach the song build as they are.
    auto entry = [](double time, double lane, double sustain) {
        Dynamic e = Dynamic::array();
        e.push(time);
        e.push(lane);
        e.push(sustain);
        return e;
    };
    // The last time a note may have: the music's 6500 ms plus the margin. A hold from 1000 then
    // gets (16500 - 1000) / 125 = 124 pieces, the last exactly at 16500, and with its head 125
    // notes. A head at 16400 gets none, as its first piece would fall at 16525.
    const double lastPlayable = songSeconds * 1000 + PlayState::lateNoteMargin;  // 16.5 s
    const Case cases[] = {
        {"a hold of 1e9 ms", entry(1000, 0, 1e9), 1 + size_t((lastPlayable - 1000) / 125), true},
        {"a note an hour in", entry(3.6e6, 1, 0), 0, true},
        {"a hold starting just inside the margin", entry(lastPlayable - 100, 2, 1000), 1, true},
        {"an endless time", entry(INFINITY, 1, 0), 0, true},
        {"a sustain that is no number", entry(1000, 1, NAN), 1, false},
        {"an endless sustain", entry(1000, 1, INFINITY), 1 + size_t((lastPlayable - 1000) / 125), true},
        {"a lane that is no number", entry(1000, NAN, 0), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TraceCapture traces;
        Dynamic song = chart();
        // get() gives read access only, so the constness is cast away to append to the list inside
        // this test's own copy of the chart.
        Dynamic& notes = const_cast<Dynamic&>(song.get("notes"));
        Dynamic section = Dynamic::record();
        // Puts the added notes on the player's side. The entry sits in a section of its own after
        // the fixture's, so the ten notes of the plain chart are still built and counted as the 10
        // below.
        section.set("mustHitSection", true);
        Dynamic list = Dynamic::array();
        list.push(c.entry);
        section.set("sectionNotes", list);
        notes.push(section);
        PlayState::SONG = song;
        start();
        EXPECT_EQ(unspawnedTimes().size(), 10 + c.built);
        // The count alone would not show a note placed beyond the limit, so each time is checked
        // too. The limit itself is allowed.
        for (double t : unspawnedTimes()) EXPECT_LE(t, lastPlayable);
        EXPECT_EQ(traces.contains("left out"), c.leftOut) << "a trace says what was left out";
        driver.reset();
        bindSave();
    }
}

// The offset is read from the name of a file in the song's data folder and added to the note
// times: 12 moves the first note from 1000 to 1012, -3.5 moves it to 996.5. A name that is no
// number counts as 0.
TEST_F(PlayStateTest, OffsetFileNames)
{
    struct Case
    {
        const char* file;
        double offset;
        double firstNote;
    };
    const Case cases[] = {{"12.offset", 12, 1012}, {"abc.offset", 0, 1000}, {"-3.5.offset", -3.5, 996.5}};
    for (const Case& c : cases) {
        // Emptied each round, so that exactly one offset file is there to be found and the last
        // round's name cannot be picked up.
        std::filesystem::remove_all("assets/data/play-fixture");
        std::filesystem::create_directories("assets/data/play-fixture");
        FileSystem::createEmptyFile(std::string("assets/data/play-fixture/") + c.file);
        PlayState::SONG = chart();
        start();
        EXPECT_EQ(PlayState::songOffset, c.offset) << c.file;
        EXPECT_EQ(unspawnedTimes().front(), c.firstNote) << c.file;
        driver.reset();
        bindSave();
    }
}

// Checks the name parser alone, with no song and no fixture. The whole text before ".offset" has
// to be a number: "4 .offset" fails on its trailing space, "1e999" because it overflows a double.
// "-3.5.offset" shows that only the ending is cut off, not everything after the first dot.
TEST(PlayStateOffsetName, OnlyFiniteNumbersCount)
{
    struct Case { const char* name; std::optional<double> offset; };
    const Case cases[] = {{"12.offset", 12},       {"-3.5.offset", -3.5}, {"0.offset", 0},
                          {".offset", std::nullopt}, {"inf.offset", std::nullopt}, {"1e999.offset", std::nullopt},
                          {"nan.offset", std::nullopt}, {"4 .offset", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(PlayState::offsetFromFileName(c.name), c.offset) << c.name;
}

TEST_F(PlayStateTest, ScriptedRunIsJudgedAndItsReplayPlaysBackTheSame)
{
    FlxG::save.data.set("scoreScreen", false);
    start();
    ASSERT_TRUE(play()->startedCountdown);
    // The clock starts more than four beats before zero, which leaves room for the countdown.
    EXPECT_LT(Conductor::songPosition, -Conductor::crochet * 4);
    EXPECT_EQ(PlayState::playerStrums->length(), 4);
    EXPECT_EQ(PlayState::strumLineNotes->length(), 8);

    // tap() lands within about 4.2 ms of the time asked for, so the offsets 70, -110 and 150 are
    // chosen to stay in their judgement windows whichever frame the press falls on.
    tap(A, 1000);        // on time: sick
    tap(S, 2000 + 70);   // good
    tap(W, 3000 - 110);  // bad
    tap(D, 4000 + 150);  // shit
    // The hold: pressed on time and held through its pieces.
    runTo(5000);
    // Held down instead of tapped: the key stays down until 5700, past the last piece at 5500, so
    // all four pieces are taken.
    driver->keyDown(A);
    runTo(5700);
    driver->keyUp(A);
    driver->step(1);

    PlayState* p = play();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PlayState::sicks, 2);
    EXPECT_EQ(PlayState::goods, 1);
    EXPECT_EQ(PlayState::bads, 1);
    EXPECT_EQ(PlayState::shits, 1);
    EXPECT_EQ(PlayState::misses, 1);  // a "shit" breaks the combo
    // In order of play: sick 350, good 200, bad 0, shit -300, and 350 for the head of the hold,
    // 600 in all. The pieces of the hold add no score.
    EXPECT_EQ(p->songScore, 350 + 200 + 0 - 300 + 350);
    EXPECT_NEAR(p->health, 1 + 0.05 + 0.02 - 0.03 - 0.06 + 0.05, 1e-9);
    // Five heads and four pieces each count as played. Accuracy weighs them 1, 0.75, 0.5, -1 and 1
    // for the heads and 1 for each piece: 6.25 / 9, about 69.4 percent.
    EXPECT_EQ(p->totalPlayed, 9);
    EXPECT_NEAR(p->accuracy, (1 + 0.75 + 0.5 - 1 + 1 + 4) / 9 * 100, 1e-9);
    // Copied out now, because p is gone once the song ends and the state is switched. The replay
    // run is compared with these values.
    const int score = p->songScore;
    const double accuracy = p->accuracy;
    const double health = p->health;
    ASSERT_EQ(p->saveJudge.size(), 9u);
    // Five key presses were made, four taps and one hold, against nine judgements above, since
    // pieces are judged without a press of their own.
    EXPECT_EQ(p->replayAna.anaArray.size(), 5u);

    runToEnd();
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(Highscore::getScore("Play-Fixture", 1), score);
    ASSERT_TRUE(PlayState::rep);
    const std::string replayFile = PlayState::rep->path;
    ASSERT_FALSE(replayFile.empty());
    ASSERT_TRUE(FileSystem::exists(Replay::folder + replayFile));

    // Played back: the same judgements through the automatic hits, and no new score saved.
    playBack(replayFile);
    ASSERT_TRUE(PlayState::rep->loaded);
    // Set to zero first, so that the zero expected after the replay shows it stored no score.
    Highscore::setScore("Play-Fixture", 0);
    runTo(5800);
    p = play();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(PlayStateChangeables::botPlay);
    EXPECT_EQ(PlayState::sicks, 2);
    EXPECT_EQ(PlayState::goods, 1);
    EXPECT_EQ(PlayState::bads, 1);
    EXPECT_EQ(PlayState::shits, 1);
    EXPECT_EQ(p->songScore, score);
    EXPECT_DOUBLE_EQ(p->accuracy, accuracy);
    EXPECT_NEAR(p->health, health, 1e-9);
    runToEnd();
    EXPECT_EQ(Highscore::getScore("Play-Fixture", 1), 0);
    // Playing a replay turns on the static bot play flag. It has to be off again after the song,
    // or the next song would play itself.
    EXPECT_FALSE(PlayStateChangeables::botPlay);
}

TEST_F(PlayStateTest, BotPlayHitsEverythingSickAndSavesNoScore)
{
    FlxG::save.data.set("botplay", true);
    FlxG::save.data.set("accuracyMod", 1);  // the timing curve: bot hits count as on time
    FlxG::save.data.set("scoreScreen", false);
    start();
    runTo(5800);
    PlayState* p = play();
    ASSERT_NE(p, nullptr);
    // Only the five heads raise the sick count. The four pieces show up in totalPlayed, which is
    // nine.
    EXPECT_EQ(PlayState::sicks, 5);
    EXPECT_EQ(PlayState::goods + PlayState::bads + PlayState::shits + PlayState::misses, 0);
    EXPECT_EQ(p->totalPlayed, 9);
    EXPECT_DOUBLE_EQ(p->accuracy, 100);
    runToEnd();
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(Highscore::getScore("Play-Fixture", 1), 0);
}

TEST_F(PlayStateTest, MissedNotesCostHealthUntilTheGameOver)
{
    start();
    runTo(3100);
    PlayState* p = play();
    // Two heads let pass; the opponent's note between them costs nothing.
    EXPECT_EQ(PlayState::misses, 2);
    EXPECT_NEAR(p->health, 1 - 0.1 - 0.1, 1e-9);
    EXPECT_EQ(p->saveJudge.size(), 2u);
    EXPECT_EQ(gameOvers, 0);

    // Less than the 0.1 a miss costs, so the note at 3000, not yet given up at 3100, is enough to
    // empty the health when it passes.
    p->health = 0.05;
    runTo(4400);
    // Exactly one: frames go on after the health has run out, and they must not open a second game
    // over screen.
    EXPECT_EQ(gameOvers, 1);
    EXPECT_TRUE(p->paused);
    EXPECT_TRUE(PlayState::boyfriend->stunned);
}

TEST_F(PlayStateTest, GhostPressesAndRepeats)
{
    // With this setting false, a press that finds no note is charged as a miss, which is the rule
    // under test. Lane 3 has its only note at 4000, so the presses below find nothing near.
    FlxG::save.data.set("ghost", false);
    start();
    // Before the song starts an empty press costs nothing.
    runTo(-100);
    driver->keyDown(D);
    driver->step(1);
    driver->keyUp(D);
    runTo(600);
    PlayState* p = play();
    EXPECT_EQ(PlayState::misses, 0);
    // After it, a press on an empty lane is a miss (with no note to read a type from).
    driver->keyDown(D);
    driver->step(1);
    EXPECT_EQ(PlayState::misses, 1);
    EXPECT_NEAR(p->health, 0.9, 1e-9);
    EXPECT_EQ(p->songScore, -10);
    // Auto-repeat downs of a held key are dropped.
    driver->keyDown(D, 0, true);
    driver->step(1);
    EXPECT_EQ(PlayState::misses, 1);
    driver->keyUp(D);
    driver->step(1);
}

TEST_F(PlayStateTest, PauseBeforeTheMusicStartsStillEndsTheSong)
{
    FlxG::save.data.set("scoreScreen", false);
    start();
    runTo(-20);
    PlayState* p = play();
    // Only the flag is set and no pause screen is opened. The clock thus crosses zero while
    // paused, and the song has to count as started with its music loaded but silent.
    p->paused = true;
    runTo(10);
    ASSERT_TRUE(p->songStarted);
    ASSERT_NE(FlxG::sound.music, nullptr);
    EXPECT_FALSE(FlxG::sound.music->playing());
    EXPECT_GT(FlxG::sound.music->length(), 6000);
    // There is no pause screen whose closing would resume the song, so the test clears the flag
    // and calls resyncVocals() itself. The song must then still reach its end and the menu.
    p->paused = false;
    p->resyncVocals();
    runToEnd();
    EXPECT_EQ(menus, 1);
}

// The stage outlives the state, so a listener left behind would be called for a state that is
// already destroyed. The static pointers to its objects must be cleared for the same reason.
TEST_F(PlayStateTest, ListenersGoWithTheState)
{
    start();
    EXPECT_TRUE(FlxG::stage.hasEventListener("keyDown"));
    FlxG::switchState(new FlxState());
    driver->step(2);
    EXPECT_FALSE(FlxG::stage.hasEventListener("keyDown"));
    EXPECT_FALSE(FlxG::stage.hasEventListener("keyUp"));
    EXPECT_EQ(PlayState::boyfriend, nullptr);
    EXPECT_EQ(PlayState::playerStrums, nullptr);
}

// The replay is put together in memory: one recorded note at 1000 ms and an empty list of
// judgements, so looking up the judgement for that note finds nothing.
TEST_F(PlayStateTest, ReplayJudgementMissingCountsAsMiss)
{
    PlayState::rep = std::make_shared<Replay>("none");
    Dynamic notes = Dynamic::array();
    Dynamic entry = Dynamic::array();
    for (double v : {1000.0, 0.0, 0.0, 3.0}) entry.push(v);
    notes.push(entry);
    PlayState::rep->replay.set("songNotes", notes);
    PlayState::rep->replay.set("songJudgements", Dynamic::array());
    PlayState::loadRep = true;
    start();
    TraceCapture traces;
    runTo(1010);
    // The note is not scored from a missing judgement; it passes and is missed instead.
    runTo(1300);
    // By 1300 the note at 1000 is the only one of the player's that is past. One miss and no
    // judgement of another kind therefore account for it completely.
    EXPECT_EQ(PlayState::sicks + PlayState::goods + PlayState::bads + PlayState::shits, 0);
    EXPECT_EQ(PlayState::misses, 1);
}

}  // namespace

namespace {

struct ScrollCase
{
    bool downscroll;
};

struct ScrollDirectionTest : PlayFixture, ::testing::WithParamInterface<ScrollCase>
{
};

// Bot play takes the notes, so positions can be read at chosen times without key presses. Each
// scroll direction runs as its own test with a fresh fixture.
TEST_P(ScrollDirectionTest, NotesTravelToTheReceptorsAndHoldsAreClipped)
{
    FlxG::save.data.set("downscroll", GetParam().downscroll);
    FlxG::save.data.set("botplay", true);
    start();
    runTo(4000 - 1000);
    PlayState* p = play();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->strumLine->y, GetParam().downscroll ? 555 : 50);
    Note* next = nullptr;
    for (Note* n : p->notes->members)
        if (n && n->alive && n->strumTime == 4000) next = n;
    ASSERT_NE(next, nullptr);
    const double receptorY = PlayState::playerStrums->members[3]->y;
    // Notes move 0.45 pixels per millisecond at scroll speed 1. With the clock at 3000 the note at
    // 4000 is 450 pixels away, below the receptor when scrolling up and above it when scrolling
    // down.
    const double distance = 0.45 * (4000 - Conductor::songPosition);
    EXPECT_NEAR(next->y, receptorY + (GetParam().downscroll ? -distance : distance), 1e-6);

    // In the middle of the hold, whose pieces lie between 5125 and 5500, so some piece is crossing
    // the receptor and must be cut there.
    runTo(5200);
    int clipped = 0;
    for (Note* n : p->notes->members)
        if (n && n->alive && n->isSustainNote && n->clipRect) ++clipped;
    EXPECT_GT(clipped, 0);

    runTo(5800);
    EXPECT_EQ(PlayState::sicks, 5);
    EXPECT_EQ(PlayState::misses, 0);
}

INSTANTIATE_TEST_SUITE_P(BothWays, ScrollDirectionTest, ::testing::Values(ScrollCase{false}, ScrollCase{true}));

struct NoteTypesTest : PlayFixture
{
    // A fourth element in a chart entry gives the note its type. The edits come after the base
    // SetUp(), which loads the chart, and before start(), which builds the notes from it. The note
    // at 1000 becomes a sanity note, the one at 2000 a nightmare note.
    void SetUp() override
    {
        PlayFixture::SetUp();
        Dynamic& song = PlayState::SONG;
        song.set("opponentHealth", 1.5);
        Dynamic* sections = song.find("notes");
        Dynamic first = sections->at(0).get("sectionNotes").at(0);
        first.push("sanity");
        Dynamic second = sections->at(1).get("sectionNotes").at(0);
        second.push("nightmare");
    }
};

TEST_F(NoteTypesTest, BotPlayTakesSanityAndLeavesNightmareAlone)
{
    FlxG::save.data.set("botplay", true);
    start();
    runTo(1100);
    PlayState* p = play();
    // opponentHealth sets the starting maximum of 1.5, and the sanity note taken at 1000 adds
    // 0.05.
    EXPECT_NEAR(p->maxhealth, 1.55, 1e-9);
    const double health = p->health;
    runTo(2400);
    // The nightmare note passed unhit and cost nothing.
    EXPECT_EQ(PlayState::misses, 0);
    // Compared exactly: between 1100 and 2400 only the opponent's note and the nightmare note
    // pass, and neither may change the health.
    EXPECT_EQ(p->health, health);
    EXPECT_EQ(gameOvers, 0);
}

// The hold at 5000 ms as a sanity note too: its head raises the maximum by 0.05 and each of its
// four pieces by 0.01, whether a held key, bot play or the replay of the held run takes them.
TEST_F(NoteTypesTest, SanityHoldsRaiseTheMaximumAlikeLiveInBotPlayAndInTheReplay)
{
    Dynamic hold = PlayState::SONG.find("notes")->at(2).get("sectionNotes").at(1);
    hold.push("sanity");
    // Building a song writes keys into its chart, so a copy is kept here and each later run gets a
    // clone of it.
    const Dynamic chartOfTest = PlayState::SONG.clone();
    FlxG::save.data.set("scoreScreen", false);
    // 1.5 to start with, 0.05 for the sanity note at 1000, 0.05 for the head of the hold and 0.04
    // for its pieces: 1.64.
    const double expected = 1.5 + 0.05 + 0.05 + 4 * 0.01;

    start();
    // The note at 2000 is left out on purpose. It is the nightmare note, and hitting it would end
    // the run; letting it pass is not a miss, so the count stays at zero.
    tap(A, 1000);
    tap(W, 3000);
    tap(D, 4000);
    runTo(5000);
    driver->keyDown(A);
    runTo(5700);
    driver->keyUp(A);
    driver->step(1);
    ASSERT_NE(play(), nullptr);
    EXPECT_NEAR(play()->maxhealth, expected, 1e-9) << "held";
    EXPECT_EQ(PlayState::misses, 0) << "held";
    runToEnd();
    ASSERT_TRUE(PlayState::rep);
    // Taken before the loop, which replaces rep and with it the only record of the file's name.
    const std::string replayFile = PlayState::rep->path;

    // playBack() is not used here, because it loads the plain chart again and would lose the
    // sanity and nightmare types.
    for (bool replay : {true, false}) {
        driver.reset();
        bindSave();
        FlxG::save.data.set("scoreScreen", false);
        FlxG::save.data.set("botplay", !replay);
        PlayState::SONG = chartOfTest.clone();
        PlayState::loadRep = replay;
        PlayState::rep = replay ? Replay::LoadReplay(replayFile) : nullptr;
        start();
        runTo(5800);
        ASSERT_NE(play(), nullptr);
        EXPECT_NEAR(play()->maxhealth, expected, 1e-9) << (replay ? "replay" : "bot play");
        EXPECT_EQ(PlayState::misses, 0) << (replay ? "replay" : "bot play");
    }
}

TEST_F(NoteTypesTest, HittingANightmareNoteKills)
{
    start();
    tap(S, 2000);
    driver->step(2);
    // The hit takes the maximum health to zero, and that alone must bring the game over, although
    // no note was missed.
    EXPECT_EQ(play()->maxhealth, 0);
    EXPECT_EQ(gameOvers, 1);
}

}  // namespace

namespace {

struct StoryTest : PlayFixture
{
    int storyMenus = 0;
    std::vector<int> unlocked;
    // The hooks count what the play state asks for at the end of a week: the story menu and the
    // unlocking of the next week. They are set after the base SetUp(), because that resets the
    // story statics.
    void SetUp() override
    {
        PlayFixture::SetUp();
        SongScreenLinks::newStoryMenu = [this] {
            ++storyMenus;
            return new FlxState();
        };
        PlayState::unlockNextWeek = [this](int week) { unlocked.push_back(week); };
        PlayState::isStoryMode = true;
        PlayState::storyWeek = 1;
        PlayState::storyPlaylist = {"Play Fixture"};
        PlayState::campaignScore = 0;
        FlxG::save.data.set("scoreScreen", false);
    }
    // Undoes what the base teardown does not know of. The hooks capture this fixture, so they must
    // not stay set after it is gone.
    void TearDown() override
    {
        SongScreenLinks::newStoryMenu = nullptr;
        PlayState::unlockNextWeek = nullptr;
        PlayState::storyWeek = 0;
        PlayState::campaignScore = 0;
        PlayFixture::TearDown();
    }
    void addText(const std::string& id, const std::string& text)
    {
        addFile("default", id, std::vector<uint8_t>(text.begin(), text.end()));
    }
};

TEST_F(StoryTest, LastSongOfTheWeekSavesTheWeekAndReturnsToTheStoryMenu)
{
    start();
    tap(A, 1000);
    runToEnd();
    EXPECT_EQ(storyMenus, 1);
    EXPECT_TRUE(PlayState::storyPlaylist.empty());
    // One sick gives 350. The heads at 2000, 3000, 4000 and 5000 are missed at 10 each; the pieces
    // of the missed hold take nothing more.
    EXPECT_EQ(PlayState::campaignScore, 350 - 40);  // one sick, four notes let pass
    EXPECT_EQ(Highscore::getWeekScore(1, 1), 350 - 40);
    EXPECT_EQ(unlocked, std::vector<int>{1});
}

TEST_F(StoryTest, MissingTranslatedDialogueFallsBackToEnglish)
{
    addText("assets/data/dialogueList.txt", "play-fixture");
    // Only the English text is added to the assets, none for the language chosen below, and both
    // files have to be there before start(), when the dialogue is loaded.
    addText("assets/data/play-fixture/dialogue.txt", ":bf:hello\n:dad:hi");
    FlxG::save.data.set("vessaLanguage", "JAPANESE");
    TraceCapture traces;
    start();
    PlayState* p = play();
    EXPECT_TRUE(p->usesDialogue);
    EXPECT_EQ(p->dialogue, (std::vector<std::string>{":bf:hello", ":dad:hi"}));
    // Without a dialogue box the countdown starts at once.
    EXPECT_TRUE(p->startedCountdown);
}

}  // namespace

namespace {

struct PauseTest : PlayFixture
{
    FlxSubState* pause = nullptr;
    void SetUp() override
    {
        PlayFixture::SetUp();
        // Keeps the pointer of the pause screen handed to the play state, so that a test can see
        // whether one was opened and close it as the player would.
        PlayState::newPauseSubState = [this](double, double) { return pause = new FlxSubState(); };
    }
    void TearDown() override
    {
        PlayState::newPauseSubState = nullptr;
        PlayFixture::TearDown();
    }
    void pressPause()
    {
        // 27 is the key code of Escape. The press and the release each get a frame of their own,
        // so that a second call counts as a new press.
        driver->keyDown(27);
        driver->step(1);
        driver->keyUp(27);
        driver->step(1);
    }
};

TEST_F(PauseTest, PauseFreezesMusicAndCountdownAndClosingResumes)
{
    start();
    runTo(-1200);
    pressPause();
    PlayState* p = play();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(p->paused);
    // The countdown runs on a timer apart from the song clock. Both have to stop, or the countdown
    // would be ahead of the song after the pause.
    EXPECT_FALSE(p->startTimer->active);
    const double frozen = Conductor::songPosition;
    driver->step(30);
    EXPECT_EQ(Conductor::songPosition, frozen);
    pause->close();
    driver->step(1);
    EXPECT_FALSE(p->paused);
    EXPECT_TRUE(p->startTimer->active);

    runTo(1500);
    // Cleared so that the check after the second press proves a new pause screen was made, instead
    // of seeing the closed one.
    pause = nullptr;
    pressPause();
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(FlxG::sound.music->playing());
    pause->close();
    driver->step(1);
    EXPECT_TRUE(FlxG::sound.music->playing());
    // After a pause the clock has to agree with the music again. 20 ms leaves room for a little
    // over two frames.
    EXPECT_NEAR(Conductor::songPosition, FlxG::sound.music->time(), 20);
}

}  // namespace

namespace {

TEST_F(PlayStateTest, GamepadPressesBookOneMissOnlyWhereNothingWasHit)
{
    // As with the keyboard, empty presses cost a miss only with this setting false.
    FlxG::save.data.set("ghost", false);
    startWithPad();
    ASSERT_NE(play(), nullptr);
    auto press = [&](int button) {
        driver->padButton(0, button, true);
        driver->step(1);
        driver->padButton(0, button, false);
        driver->step(1);
    };
    // A hit on the left lane, with the down lane empty beside it.
    runTo(1000);
    // Both buttons go down in the same frame, so one update handles a lane with a note and a lane
    // without. The hit must not hide the empty lane, and the empty lane must not undo the hit.
    driver->padButton(0, FlxGamepadInputID::DPAD_LEFT, true);
    driver->padButton(0, FlxGamepadInputID::DPAD_DOWN, true);
    driver->step(1);
    driver->padButton(0, FlxGamepadInputID::DPAD_LEFT, false);
    driver->padButton(0, FlxGamepadInputID::DPAD_DOWN, false);
    driver->step(1);
    EXPECT_EQ(PlayState::sicks, 1);
    EXPECT_EQ(PlayState::misses, 1);  // the empty down lane only
    // Nothing to take anywhere: one miss for the press.
    runTo(1300);
    // The next note of the up lane is at 3000 and the one at 1500 is the opponent's, so the press
    // finds nothing. It must cost one miss, not one for every lane.
    press(FlxGamepadInputID::DPAD_UP);
    EXPECT_EQ(PlayState::misses, 2);
    KeyBinds::gamepad = false;
}

}  // namespace

namespace {

TEST_F(PlayStateTest, NoChartGoesBackToTheMenu)
{
    PlayState::SONG = Dynamic();  // and no tutorial chart among the assets
    start();
    // start() has run a single frame. Two more let the switch away from the play state take
    // effect, after which play() gives null.
    driver->step(2);
    EXPECT_EQ(play(), nullptr);
    EXPECT_EQ(menus, 1);
}

}  // namespace

namespace {

TEST_F(StoryTest, NextSongOfTheWeekCarriesTheScoreAndTheCameraTarget)
{
    std::ifstream in(std::string(BW_FIXTURES_DIR) + "/play/chart.json");
    std::stringstream text;
    text << in.rdbuf();
    // The first song comes from SONG, set by the fixture, but the next one is loaded by name from
    // the assets, so the same chart is put there as well.
    addText("assets/data/play-fixture/play-fixture.json", text.str());
    PlayState::storyPlaylist = {"Play Fixture", "Play Fixture"};
    start();
    PlayState* first = play();
    tap(A, 1000);
    // runToEnd() would not stop here, because the state after the first song is again a play
    // state. The loop watches for a different object instead, for at most 12 seconds of frames.
    for (int i = 0; i < 12 * 120 && play() == first; ++i) driver->step(1);
    driver->step(2);
    PlayState* second = play();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(PlayState::storyPlaylist.size(), 1u);
    EXPECT_EQ(PlayState::campaignScore, 350 - 40);
    // The camera target is handed from the first state to the second through this static. It must
    // be empty once taken over, and the target must belong to the second state's own objects.
    EXPECT_EQ(PlayState::prevCamFollow, nullptr);
    ASSERT_NE(second->camFollow, nullptr);
    EXPECT_TRUE(second->contains(second->camFollow));
    runToEnd();
    EXPECT_EQ(storyMenus, 1);
    // The second song is left to run without a key: five heads at 10 each. The sum of 260 shows
    // that the campaign score carried over instead of starting anew.
    EXPECT_EQ(PlayState::campaignScore, 350 - 40 - 50);  // the second song missed throughout
}

}  // namespace

// A song ends once: under a results screen left open the music is not started again, the clock
// stands, and no second end saves a second replay or opens a second screen.
TEST_F(PlayStateTest, ASongEndsOnceWhateverLongItsResultsScreenStays)
{
    TraceCapture trace;
    int screens = 0;
    PlayState::newResultsScreen = [&screens] {
        ++screens;
        return new FlxSubState();
    };
    FlxG::save.data.set("scoreScreen", true);
    start();
    tap(A, 1000);
    // tap() leaves the clock near 1000, so about 660 frames of music remain. The limit of 780 +
    // 240 frames leaves room and still ends the loop if no screen ever opens.
    for (int i = 0; i < int(songSeconds * 120) + 240 && screens == 0; ++i) driver->step(1);
    ASSERT_EQ(screens, 1);
    PlayState* p = play();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->endingSong);
    // The exact position is kept, because the clock must not move by even one frame while the
    // screen is open.
    const double clock = Conductor::songPosition;

    driver->step(60 * 120);  // a minute on the results screen
    // The hook refers to a local of this test, so it is removed before the test ends.
    PlayState::newResultsScreen = nullptr;
    EXPECT_EQ(play(), p);
    EXPECT_EQ(screens, 1);
    EXPECT_EQ(Conductor::songPosition, clock);
    ASSERT_NE(FlxG::sound.music, nullptr);
    EXPECT_FALSE(FlxG::sound.music->playing());
    // Written once for each pass through the end of the song, so a single line shows that the end
    // did not run again during the minute of waiting.
    EXPECT_EQ(std::count(trace.lines.begin(), trace.lines.end(), "WENT BACK TO FREEPLAY??"), 1);
    int replays = 0;
    // ends_with() gives a bool that adds 0 or 1, so other files in the folder are not counted.
    for (const std::string& f : FileSystem::readDirectory("assets/replays")) replays += f.ends_with(".vellocReplay");
    EXPECT_EQ(replays, 1);
    EXPECT_EQ(Highscore::getScore("Play-Fixture", 1), PlayState::instance->songScore);
}

// The song position bar's pieces are the play state's: once it is gone nothing names them.
TEST_F(PlayStateTest, ThePositionBarGoesWithItsState)
{
    FlxG::save.data.set("songPosition", true);
    start();
    runTo(100);
    ASSERT_NE(PlayState::songPosBG, nullptr);
    ASSERT_NE(PlayState::songPosBar, nullptr);
    // Destroys the state along with the driver, with no switch to another state, so the pointers
    // must be cleared on this way out too.
    driver.reset();
    EXPECT_EQ(PlayState::songPosBG, nullptr);
    EXPECT_EQ(PlayState::songPosBar, nullptr);
}
