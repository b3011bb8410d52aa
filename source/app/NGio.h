#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The game portal's scoreboards and medals. Every operation is guarded by `isLoggedIn`, which
// only a completed login sets. No screen starts a session, and the program has no transport to
// the portal (`NGCore::connect` is empty unless a caller installs one), so nothing is ever sent.

struct NGMedal
{
    int id = 0;
    bool unlocked = false;
    std::function<void()> sendUnlock;
};

struct NGScoreBoard
{
    std::string name;
    std::function<void(int value, const std::string& tag)> postScore;
};

// What the game asks of a portal client session.
class NGCore
{
public:
    virtual ~NGCore() = default;
    bool verbose = false;
    virtual void initEncryption(const std::string& key) = 0;
    virtual bool attemptingLogin() const = 0;
    virtual void requestLogin(std::function<void()> onDone) = 0;
    virtual void onLogin(std::function<void()> once) = 0;
    virtual std::string userName() const = 0;
    virtual std::string sessionId() const = 0;
    virtual void requestMedals(std::function<void()> onDone) = 0;
    virtual void requestScoreBoards(std::function<void()> onDone) = 0;
    virtual NGMedal* medal(int id) = 0;
    virtual std::vector<NGScoreBoard*> scoreBoards() = 0;
    virtual void getCurrentVersion(const std::string& version, std::function<void(const std::string&)> onAnswer) = 0;
    virtual void logEvent(const std::string& event) = 0;

    // Creates a session for an application id (and an optional session id). Empty: there is no
    // portal transport in this build, so no session can start.
    static inline std::function<std::unique_ptr<NGCore>(const std::string& api, const std::optional<std::string>& sessionId)> connect;
};

class NGio
{
public:
    static inline bool isLoggedIn = false;
    static inline bool scoreboardsLoaded = false;
    static inline std::vector<std::string> scoreboardArray;
    static inline std::vector<std::function<void()>> ngDataLoaded;
    static inline std::vector<std::function<void()>> ngScoresLoaded;
    static inline std::string GAME_VER;
    static inline std::string GAME_VER_NUMS;
    static inline bool gotOnlineVer = false;
    static inline const std::string scoreTag = "Uhh meow?";

    // The session in use, when one was started.
    static inline std::unique_ptr<NGCore> core;

    // `encKey` comes from the caller's settings; none is built in.
    NGio(const std::string& api, const std::string& encKey, std::optional<std::string> sessionId = std::nullopt);

    // `appVersion` is the application's version text (absent: "null"). The version request is
    // sent 2 seconds later through `schedule` (the caller's timer).
    static void noLogin(const std::string& api, std::optional<std::string> appVersion,
                        const std::function<void(double seconds, std::function<void()>)>& schedule);
    static void postScore(int score, const std::string& song);
    static void unlockMedal(int id);
    static void logEvent(const std::string& event);

    // Handlers given to the session; they keep no state of their own, so they are static.
    static void onNGLogin();
    static void onNGMedalFetch() {}
    static void onNGBoardsFetch();
    static void onNGScoresFetch();

    // Back to the start-of-process values (tests).
    static void reset();
};
