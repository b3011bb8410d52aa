/*
 * Judges hit offsets against scaled windows and builds the accuracy and score text.
 * CalculateRating chooses the scale for checkRating, and CalculateRanking appends the result of
 * GenerateLetterRank to its line. Judgement and rank read the saved bot play setting, while the
 * score line reads the run's own copy, so the two can differ if the setting changes after the song
 * is set up.
 */
#include "charts/Ratings.h"

#include <cmath>

#include "app/Conductor.h"
#include "app/HelperFunctions.h"
#include "charts/PlayStateChangeables.h"
#include "play/PlayState.h"
#include "core/FlxG.h"
#include "util/NumberText.h"

namespace {

bool savedFlag(const char* key)
{
    return FlxG::save.data.get(key).asBool();
}

bool savedBotPlayOutsideReplay()
{
    return savedFlag("botplay") && !PlayState::loadRep;
}

}  // namespace

RatingName Ratings::checkRating(double ms, double ts)
{
    // With ts 1, 90 ms and -90 ms are both "bad" while 89.9 ms is "good"; with ts 0.5 the same
    // change comes at 45 ms.
    if (ms >= 135 * ts && ms <= 166 * ts) return "shit";
    if (ms >= 90 * ts && ms < 135 * ts) return "bad";
    if (ms >= 45 * ts && ms < 90 * ts) return "good";
    if (ms > -45 * ts && ms < 45 * ts) return "sick";
    if (ms > -90 * ts && ms <= -45 * ts) return "good";
    if (ms > -135 * ts && ms <= -90 * ts) return "bad";
    // Exactly -166 * ts matches no test and gets the same name from the final return.
    if (ms > -166 * ts && ms <= -135 * ts) return "shit";
    // Outside every window (or not a number): the worst hit, never a perfect one. The play
    // state judges only presses inside a window, but a hold piece may be hit up to 1.5 windows
    // late and the score points judge under the standard window whatever the run's window is.
    return "shit";
}

RatingName Ratings::CalculateRating(double noteDiff, std::optional<double> customSafeZone)
{
    // A custom zone of 83 ms gives a scale of 0.5, which narrows "sick" to less than 22.5 ms
    // either way.
    double ts = customSafeZone ? *customSafeZone / 166 : Conductor::timeScale;
    if (savedBotPlayOutsideReplay()) return "sick";
    return checkRating(noteDiff, ts);
}

std::string Ratings::GenerateLetterRank(double accuracy)
{
    std::string ranking;
    const int misses = PlayState::misses;
    // The order matters, as each branch relies on the earlier ones having failed: "(FC)" is
    // reached without misses only when there was a bad or a shit.
    if (misses == 0 && PlayState::goods == 0 && PlayState::bads == 0 && PlayState::shits == 0)
        ranking = "(MFC)";
    else if (misses == 0 && PlayState::bads == 0 && PlayState::shits == 0 && PlayState::goods >= 1)
        ranking = "(GFC)";
    else if (misses == 0)
        ranking = "(FC)";
    else if (misses < 10)
        ranking = "(SDCB)";
    else
        ranking = "(Clear)";

    static const struct
    {
        double atLeast;
        const char* letter;
    } letters[] = {
        {99.9935, " AAAAA"}, {99.98, " AAAA:"}, {99.97, " AAAA."}, {99.955, " AAAA"}, {99.9, " AAA:"},
        {99.8, " AAA."},     {99.7, " AAA"},    {99, " AA:"},      {96.5, " AA."},    {93, " AA"},
        {90, " A:"},         {85, " A."},       {80, " A"},        {70, " B"},        {60, " C"},
    };
    bool lettered = false;
    // The rows must stay in descending order because the first match wins: 99.75 fails 99.8 and
    // takes " AAA" from 99.7.
    for (auto& row : letters) {
        if (accuracy >= row.atLeast) {
            ranking += row.letter;
            lettered = true;
            break;
        }
    }
    // The second test keeps a NaN accuracy, which matches no row, from getting a letter.
    if (!lettered && accuracy < 60) ranking += " D";

    // These two results discard the ranking built above, and accuracy 0 wins over bot play.
    if (accuracy == 0) return "N/A";
    if (savedBotPlayOutsideReplay()) return "BotPlay";
    return ranking;
}

std::string Ratings::CalculateRanking(int score, int scoreDef, int nps, int maxNPS, double accuracy)
{
    const bool botShown = PlayStateChangeables::botPlay && !PlayState::loadRep;
    std::string line;
    if (savedFlag("npsDisplay")) {
        line += "NPS: " + NumberText::fromInt(nps) + " (Max " + NumberText::fromInt(maxNPS) + ")";
        // The separator is added only when a score follows; with bot play shown the line ends
        // here, or is empty if the NPS display is off.
        if (!botShown) line += " | ";
    }
    if (botShown) return line;
    line += "Score:";
    line += NumberText::fromInt(score);
    if (Conductor::safeFrames != 10) line += " (" + NumberText::fromInt(scoreDef) + ")";
    if (savedFlag("accuracyDisplay")) {
        line += " | Combo Breaks:" + NumberText::fromInt(PlayState::misses);
        line += " | Accuracy:" + NumberText::fromFloat(HelperFunctions::truncateFloat(accuracy, 2)) + " %";
        line += " | " + GenerateLetterRank(accuracy);
    }
    return line;
}
