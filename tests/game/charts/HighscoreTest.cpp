/*
 * Exercises Highscore, which keeps the best scores and clear tags in two static maps and copies
 * them into the save record. Both are keyed by song or week name plus a difficulty suffix, so a
 * save, a lookup and a look into the record meet at the same entry. The static maps outlive a
 * test, so the fixture empties them before and after each one, on top of the reset done by
 * ChartsTestEnv. The last test installs a stub NGCore to watch the posts to score boards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/NGio.h"
#include "charts/Highscore.h"
#include "core/Log.h"
#include "game/charts/ChartsTestEnv.h"

namespace {

struct HighscoreTest : ::testing::Test
{
    // As a member it is built before SetUp runs and destroyed after TearDown, so the reset of the
    // save record encloses both.
    ChartsTestEnv env;
    void SetUp() override
    {
        Highscore::songScores = Dynamic::record();
        Highscore::songCombos = Dynamic::record();
    }
    void TearDown() override
    {
        Highscore::songScores = Dynamic::record();
        Highscore::songCombos = Dynamic::record();
        // Drops the core and the login flag that the score board test installs.
        NGio::reset();
    }
};

TEST_F(HighscoreTest, FormatSongSuffixes)
{
    EXPECT_EQ(Highscore::formatSong("tutorial", 0), "tutorial-easy");
    EXPECT_EQ(Highscore::formatSong("tutorial", 1), "tutorial");
    EXPECT_EQ(Highscore::formatSong("tutorial", 2), "tutorial-hard");
    // A difficulty outside 0 to 2 gets no suffix and so shares its key with difficulty 1.
    EXPECT_EQ(Highscore::formatSong("tutorial", 3), "tutorial");
    EXPECT_EQ(Highscore::formatSong("My Song", 2), "My Song-hard");
}

TEST_F(HighscoreTest, OnlyAStrictlyHigherScoreIsKept)
{
    Highscore::saveScore("tutorial", 5000, 2);
    EXPECT_EQ(FlxG::save.data["songScores"]["tutorial-hard"], Dynamic(5000));

    // An equal or lower score does not touch the slot.
    const uint64_t before = FlxG::save.data.deepVersion();
    // Writing 5000 over 5000 would leave the same value, so the record's version is compared to
    // show that no write took place.
    Highscore::saveScore("tutorial", 5000, 2);
    Highscore::saveScore("tutorial", 10, 2);
    EXPECT_EQ(FlxG::save.data.deepVersion(), before);

    Highscore::saveScore("tutorial", 5001, 2);
    EXPECT_EQ(Highscore::getScore("tutorial", 2), 5001);
    EXPECT_EQ(FlxG::save.data["songScores"]["tutorial-hard"], Dynamic(5001));

    // A week score with only the week and score given goes to the easy key.
    Highscore::saveWeekScore(1, 300);
    EXPECT_EQ(Highscore::songScores["week1-easy"], Dynamic(300));
    EXPECT_EQ(Highscore::getWeekScore(1, 0), 300);

    // An entry that holds no number (a hand-edited save) is never replaced.
    Highscore::songScores.set("broken", nullptr);
    Highscore::saveScore("broken", 99, 1);
    EXPECT_TRUE(Highscore::songScores["broken"].isNull());
}

TEST_F(HighscoreTest, BotPlayStoresNothing)
{
    FlxG::save.data.set("botplay", true);
    TraceCapture traces;
    Highscore::saveScore("tutorial", 100, 1);
    Highscore::saveWeekScore(2, 100, 1);
    EXPECT_EQ(traces.lines, (std::vector<std::string>{"BotPlay detected. Score saving is disabled.",
                                                      "BotPlay detected. Score saving is disabled."}));
    // A blocked combo is dropped without a trace, so the count stays at the two lines from the
    // score calls.
    Highscore::saveCombo("tutorial", "(MFC) AAAAA", 1);
    EXPECT_EQ(traces.lines.size(), 2u);
    EXPECT_EQ(Highscore::songScores.size(), 0u);
    EXPECT_EQ(Highscore::songCombos.size(), 0u);
    EXPECT_FALSE(FlxG::save.data.has("songScores"));
}

TEST_F(HighscoreTest, ClearTagsRankMfcGfcFcSdcb)
{
    // Only the tag between the parentheses is stored; the letter rank after it is dropped, so
    // "(GFC) AA" becomes "GFC".
    Highscore::saveCombo("tutorial", "(GFC) AA", 1);
    EXPECT_EQ(Highscore::getCombo("tutorial", 1), "GFC");
    // FC ranks 2 against the stored GFC with 3 and is ignored; MFC with 4 then replaces it.
    Highscore::saveCombo("tutorial", "(FC) AAA", 1);
    EXPECT_EQ(Highscore::getCombo("tutorial", 1), "GFC");
    Highscore::saveCombo("tutorial", "(MFC) AAAAA", 1);
    EXPECT_EQ(Highscore::getCombo("tutorial", 1), "MFC");
    EXPECT_EQ(FlxG::save.data["songCombos"]["tutorial"], Dynamic("MFC"));

    // A looked-up song holds "", and "Clear" ranks no higher than that.
    EXPECT_EQ(Highscore::getCombo("other", 0), "");
    Highscore::saveCombo("other", "(Clear) D", 0);
    EXPECT_EQ(Highscore::getCombo("other", 0), "");
    Highscore::saveCombo("other", "(SDCB) C", 0);
    EXPECT_EQ(Highscore::getCombo("other", 0), "SDCB");
    // A new song takes even "Clear".
    Highscore::saveCombo("third", "(Clear) D", 0);
    // Nothing looked "third" up beforehand, so there was no stored "" whose rank 0 the equal rank
    // of "Clear" would have had to beat.
    EXPECT_EQ(Highscore::getCombo("third", 0), "Clear");

    // The ranking expects the bare tag: "(MFC)" with its parentheses is unknown and ranks 0, like
    // an empty one.
    struct
    {
        const char* tag;
        int rank;
    } ranks[] = {{"MFC", 4}, {"GFC", 3}, {"FC", 2}, {"SDCB", 1}, {"Clear", 0}, {"", 0}, {"(MFC)", 0}};
    for (auto& r : ranks) EXPECT_EQ(Highscore::getComboInt(r.tag), r.rank) << r.tag;
}

TEST_F(HighscoreTest, LookupsCreateTheirEntries)
{
    // A lookup also writes: the missing entry is created with 0, or "" for a combo, and reaches
    // the save record at once.
    EXPECT_EQ(Highscore::getScore("new song", 0), 0);
    EXPECT_EQ(FlxG::save.data["songScores"]["new song-easy"], Dynamic(0));
    EXPECT_EQ(Highscore::getWeekScore(3, 2), 0);
    EXPECT_TRUE(FlxG::save.data["songScores"].has("week3-hard"));
    EXPECT_EQ(Highscore::getCombo("new song", 0), "");
    EXPECT_EQ(FlxG::save.data["songCombos"]["new song-easy"], Dynamic(""));
}

TEST_F(HighscoreTest, LoadTakesTheSlotsMaps)
{
    // Set in the static map only, so the save record has no songCombos when load runs.
    Highscore::songCombos.set("kept", "FC");
    Dynamic scores = Dynamic::record();
    scores.set("tutorial", 1234);
    FlxG::save.data.set("songScores", scores);
    Highscore::load();
    EXPECT_EQ(Highscore::getScore("tutorial", 1), 1234);
    EXPECT_EQ(Highscore::getCombo("kept", 1), "FC");  // absent in the slot: unchanged

    // A damaged slot value leaves the maps alone.
    FlxG::save.data.set("songCombos", "garbage");
    TraceCapture traces;
    Highscore::load();
    EXPECT_EQ(Highscore::getCombo("kept", 1), "FC");
    EXPECT_TRUE(traces.contains("songCombos"));
}

// A core with two score boards and nothing else. It reports no login, and callbacks given to it
// are never run, so the test sets NGio::isLoggedIn by hand.
class BoardsOnly : public NGCore
{
public:
    void initEncryption(const std::string&) override {}
    bool attemptingLogin() const override { return false; }
    void requestLogin(std::function<void()>) override {}
    void onLogin(std::function<void()>) override {}
    std::string userName() const override { return ""; }
    std::string sessionId() const override { return ""; }
    void requestMedals(std::function<void()>) override {}
    void requestScoreBoards(std::function<void()>) override {}
    NGMedal* medal(int) override { return nullptr; }
    // The pointers lead into this object's own array and hold only as long as the core itself,
    // which NGio::core owns after the move.
    std::vector<NGScoreBoard*> scoreBoards() override { return {&boards[0], &boards[1]}; }
    void getCurrentVersion(const std::string&, std::function<void(const std::string&)>) override {}
    void logEvent(const std::string&) override {}
    NGScoreBoard boards[2];
};

TEST_F(HighscoreTest, ASessionReceivesPostsEvenInBotPlay)
{
    std::vector<std::string> posts;
    auto core = std::make_unique<BoardsOnly>();
    // A board is found by its name: the song name for a song score, "Week 2" for week number 2.
    // Each lambda notes what it was sent, so the order of posts can be checked too.
    core->boards[0] = {"tutorial", [&](int v, const std::string& tag) { posts.push_back("song " + std::to_string(v) + " " + tag); }};
    core->boards[1] = {"Week 2", [&](int v, const std::string&) { posts.push_back("week " + std::to_string(v)); }};
    NGio::core = std::move(core);

    Highscore::saveScore("tutorial", 10, 1);
    EXPECT_TRUE(posts.empty());  // no session yet

    NGio::isLoggedIn = true;
    FlxG::save.data.set("botplay", true);
    Highscore::saveScore("tutorial", 20, 2);
    Highscore::saveWeekScore(2, 30, 0);
    EXPECT_EQ(posts, (std::vector<std::string>{"song 20 Uhh meow?", "week 30"}));
    // Bot play blocks just the local store: 20 was posted, yet no "tutorial-hard" entry appears.
    EXPECT_FALSE(Highscore::songScores.has("tutorial-hard"));
}

}  // namespace
