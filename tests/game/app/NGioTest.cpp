/*
 * Runs NGio first without a transport and then against a fake core put in through the
 * NGCore::connect hook. The fake holds back the login callback until the test fires it, so the
 * same calls can be compared before and after login. NGio keeps its state in static members, so
 * the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/NGio.h"
#include "core/Log.h"

namespace {

class FakeCore : public NGCore
{
public:
    void initEncryption(const std::string& key) override { encKey = key; }
    bool attemptingLogin() const override { return false; }
    // Kept instead of called; the test decides when the login completes.
    void requestLogin(std::function<void()> onDone) override { login = std::move(onDone); }
    void onLogin(std::function<void()>) override {}
    std::string userName() const override { return "tester"; }
    std::string sessionId() const override { return "secret-session"; }
    void requestMedals(std::function<void()>) override {}
    // Answers at once, so whatever NGio does with the boards happens inside the login call.
    void requestScoreBoards(std::function<void()> onDone) override { onDone(); }
    // An unknown id gives null, and the count check keeps operator[] from inserting a medal for
    // it.
    NGMedal* medal(int id) override { return medals.count(id) ? &medals[id] : nullptr; }
    std::vector<NGScoreBoard*> scoreBoards() override { return {&boards[0], &boards[1]}; }
    void getCurrentVersion(const std::string&, std::function<void(const std::string&)> onAnswer) override
    {
        onAnswer("1.2 beta");
    }
    void logEvent(const std::string&) override {}

    std::string encKey;
    std::function<void()> login;
    std::map<int, NGMedal> medals;
    NGScoreBoard boards[2];
};

struct NGioTest : ::testing::Test
{
    void SetUp() override { NGio::reset(); }
    void TearDown() override
    {
        NGio::reset();
        // The hook captures locals of the test by reference, so it must not outlive the test.
        NGCore::connect = nullptr;
    }
};

TEST_F(NGioTest, WithoutASessionNothingIsSent)
{
    NGio::postScore(100, "Tutorial");
    NGio::unlockMedal(1);
    EXPECT_FALSE(NGio::isLoggedIn);
    // No transport is built in: constructing the service still does not log in.
    NGio service("id", "key");
    EXPECT_FALSE(NGio::isLoggedIn);
    EXPECT_EQ(NGio::core, nullptr);
}

TEST_F(NGioTest, NoLoginWithEmptyIdOnlySetsTheVersionText)
{
    bool scheduled = false;
    NGio::noLogin("", std::string("0.2.8"), [&](double, std::function<void()>) { scheduled = true; });
    EXPECT_EQ(NGio::GAME_VER, "v0.2.8");
    EXPECT_FALSE(scheduled);
    // The scheduler is an empty function here; calling it would throw, so this also shows that an
    // empty id schedules nothing.
    NGio::noLogin("", std::nullopt, {});
    EXPECT_EQ(NGio::GAME_VER, "vnull");
}

TEST_F(NGioTest, LoginGuardsScoresMedalsAndVersion)
{
    FakeCore* fake = nullptr;
    NGCore::connect = [&](const std::string&, const std::optional<std::string>&) {
        auto c = std::make_unique<FakeCore>();
        // The raw pointer is taken before ownership moves on, and it is valid only as long as the
        // core lives.
        fake = c.get();
        return std::unique_ptr<NGCore>(std::move(c));
    };
    int posted = 0;
    std::string tag;
    NGio service("id", "key-from-settings");
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->encKey, "key-from-settings");
    // The wanted board is the second one, so a score must be matched by name and not go to the
    // first board.
    fake->boards[0].name = "Other";
    fake->boards[1].name = "Tutorial";
    fake->boards[1].postScore = [&](int v, const std::string& t) { posted = v; tag = t; };
    int unlocks = 0;
    fake->medals[3] = {3, false, [&] { ++unlocks; }};
    fake->medals[4] = {4, true, [&] { ++unlocks; }};

    NGio::postScore(50, "Tutorial");
    EXPECT_EQ(posted, 0);

    TraceCapture traces;
    fake->login();
    EXPECT_TRUE(NGio::isLoggedIn);
    EXPECT_TRUE(traces.contains("logged in! user:tester"));
    EXPECT_TRUE(traces.contains("shoulda got score by NOW!"));
    NGio::postScore(50, "Tutorial");
    EXPECT_EQ(posted, 50);
    EXPECT_EQ(tag, "Uhh meow?");
    // Medal 3 is still locked, 4 is already unlocked and 99 does not exist, so only one unlock
    // runs.
    NGio::unlockMedal(3);
    NGio::unlockMedal(4);
    NGio::unlockMedal(99);
    EXPECT_EQ(unlocks, 1);

    std::function<void()> later;
    // With an id the version check is handed to the scheduler with a delay of 2 seconds. The
    // callback is held and run by hand, so the test does not wait.
    NGio::noLogin("id", std::string("0.2.8"), [&](double s, std::function<void()> f) {
        EXPECT_EQ(s, 2.0);
        later = std::move(f);
    });
    ASSERT_TRUE(later);
    later();
    EXPECT_EQ(NGio::GAME_VER, "1.2 beta");
    // The numeric part ends at the space: "1.2 beta" gives "1.2".
    EXPECT_EQ(NGio::GAME_VER_NUMS, "1.2");
    EXPECT_TRUE(NGio::gotOnlineVer);
}

}  // namespace
