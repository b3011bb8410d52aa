/*
 * Runs the portal session kept in the static `core`, which either the constructor or noLogin
 * creates. A login started by the constructor ends in onNGLogin, which sets the flag that
 * postScore and unlockMedal wait for, then asks for medals and boards. Since the state is static,
 * a second construction that gets as far as connecting replaces the session for every user of the
 * class.
 */
#include "app/NGio.h"

#include "core/Log.h"

NGio::NGio(const std::string& api, const std::string& encKey, std::optional<std::string> sessionId)
{
    trace("connecting to newgrounds");
    if (!NGCore::connect) {
        trace("no portal client in this build; staying logged out");
        return;
    }
    // Assigned before the check, so a refused connection also drops the session held until now.
    core = NGCore::connect(api, sessionId);
    if (!core)
        return;
    core->verbose = true;
    core->initEncryption(encKey);
    trace(core->attemptingLogin() ? "true" : "false");
    // A login already under way only gets a handler; requesting another here would start a second
    // one. Both branches end in onNGLogin.
    if (core->attemptingLogin()) {
        trace("attempting login");
        core->onLogin(onNGLogin);
    } else {
        core->requestLogin(onNGLogin);
    }
}

void NGio::onNGLogin()
{
    if (!core)
        return;
    trace("logged in! user:" + core->userName());
    isLoggedIn = true;
    // The portal session id is a credential: it is not written to the save slot.
    core->requestMedals(onNGMedalFetch);
    core->requestScoreBoards(onNGBoardsFetch);
    // Runs right after the two requests are issued, without waiting for their answers. The list is
    // kept, so a second login calls the listeners again, and a listener must not add to it while
    // the loop runs.
    for (auto& listener : ngDataLoaded)
        listener();
}

void NGio::onNGBoardsFetch()
{
    trace("shoulda got score by NOW!");
}

void NGio::onNGScoresFetch()
{
    scoreboardsLoaded = true;
    for (auto& listener : ngScoresLoaded)
        listener();
}

void NGio::noLogin(const std::string& api, std::optional<std::string> appVersion,
                   const std::function<void(double, std::function<void()>)>& schedule)
{
    trace("INIT NOLOGIN");
    // Set ahead of the early returns, so the text is there even with no session: "1.2" gives
    // "v1.2".
    GAME_VER = "v" + appVersion.value_or("null");
    if (api.empty() || !NGCore::connect)
        return;
    core = NGCore::connect(api, std::nullopt);
    if (!core || !schedule)
        return;
    schedule(2.0, [] {
        // Checked again because reset may have dropped the session during the delay.
        if (!core)
            return;
        core->getCurrentVersion(GAME_VER, [](const std::string& current) {
            GAME_VER = current;
            // "v1.2 beta" gives "v1.2"; with no space, find returns npos and substr keeps the
            // whole text.
            std::string nums = GAME_VER.substr(0, GAME_VER.find(' '));
            size_t first = nums.find_first_not_of(" \t\r\n");
            size_t last = nums.find_last_not_of(" \t\r\n");
            GAME_VER_NUMS = first == std::string::npos ? "" : nums.substr(first, last - first + 1);
            trace("CURRENT NG VERSION: " + GAME_VER);
            trace("CURRENT NG VERSION: " + GAME_VER_NUMS);
            gotOnlineVer = true;
        });
    });
}

void NGio::postScore(int score, const std::string& song)
{
    if (!isLoggedIn || !core)
        return;
    // Boards sharing the name each receive the score.
    for (NGScoreBoard* board : core->scoreBoards())
        if (board && board->name == song && board->postScore)
            board->postScore(score, scoreTag);
}

void NGio::unlockMedal(int id)
{
    if (!isLoggedIn || !core)
        return;
    NGMedal* medal = core->medal(id);
    if (medal && !medal->unlocked && medal->sendUnlock)
        medal->sendUnlock();
}

void NGio::logEvent(const std::string& event)
{
    if (core)
        core->logEvent(event);
    trace("should have logged: " + event);
}

void NGio::reset()
{
    isLoggedIn = false;
    scoreboardsLoaded = false;
    scoreboardArray.clear();
    ngDataLoaded.clear();
    ngScoresLoaded.clear();
    GAME_VER.clear();
    GAME_VER_NUMS.clear();
    gotOnlineVer = false;
    core.reset();
}
