#pragma once

#include <string>
#include <string_view>

#include "util/Dynamic.h"

// Best scores and clear tags per song and difficulty, and best week scores. Both maps live in the
// save slot under "songScores" and "songCombos"; every change is written there and flushed.
class Highscore
{
public:
    // Key -> score (Int).
    static inline Dynamic songScores = Dynamic::record();
    // Key -> clear tag without brackets ("MFC", "GFC", "FC", "SDCB", "Clear"; "" when only looked up).
    static inline Dynamic songCombos = Dynamic::record();

    // song + "-easy" / "" / "-hard" for 0 / 1 / 2; any other difficulty adds nothing.
    static std::string formatSong(std::string_view song, int diff);

    // Keeps the score when it is strictly higher than the stored one. Saved bot play stores
    // nothing (with a trace); a portal session still receives the post.
    static void saveScore(const std::string& song, int score = 0, int diff = 0);
    static void saveWeekScore(int week = 1, int score = 0, int diff = 0);
    // Takes a tag as the letter rank gives it, "(GFC) AA", and keeps "GFC" when it ranks higher.
    static void saveCombo(const std::string& song, const std::string& combo, int diff = 0);

    // Look-ups create a missing entry (0 or "") and write the slot.
    static int getScore(const std::string& song, int diff);
    static std::string getCombo(const std::string& song, int diff);
    static int getWeekScore(int week, int diff);

    // MFC 4, GFC 3, FC 2, SDCB 1, anything else 0.
    static int getComboInt(std::string_view combo);

    static void setScore(const std::string& key, int score);
    static void setCombo(const std::string& key, const std::string& combo);
    // Takes both maps from the slot when it holds them.
    static void load();
};
