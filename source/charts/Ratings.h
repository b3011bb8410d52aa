#pragma once

#include <optional>
#include <string>

// Judgement names: "sick", "good", "bad", "shit" for hits; "miss" comes only from the play state.
using RatingName = std::string;

// Judgement windows, clear tags, letter ranks and the score line. They read the song clock, the
// saved settings and the play state's counters at the moment they are called.
class Ratings
{
public:
    // The judgement of an offset (ms, positive = late) under the windows 45/90/135/166 ms scaled
    // by `timeScale`; every bound belongs to the window farther from zero. Offsets outside the
    // hit window (and NaN) give "shit".
    static RatingName checkRating(double ms, double timeScale);
    // With a custom safe zone (ms) the windows scale by it / 166, else by Conductor::timeScale.
    // Saved bot play outside a replay playback gives "sick".
    static RatingName CalculateRating(double noteDiff, std::optional<double> customSafeZone = std::nullopt);
    // The clear tag and letter, "N/A" at accuracy 0, "BotPlay" in saved bot play.
    static std::string GenerateLetterRank(double accuracy);
    // The one-line score display of the play screen.
    static std::string CalculateRanking(int score, int scoreDef, int nps, int maxNPS, double accuracy);
};
