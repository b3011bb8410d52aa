#pragma once

// The song catalogue read from content/songs.txt, and the chart each song gets per difficulty.

#include <string>
#include <vector>

namespace gen {

struct SongDef
{
    std::string name;  // display name
    std::string id;    // lower case, blanks to "-"
    int week = -1;
    double bpm = 120;
    double length = 60;  // seconds of audio
    double speed = 1;
    std::string stage = "stage", player1 = "bf", player2 = "dad", gf = "gf";
    std::vector<std::string> diffs{"easy", "normal", "hard"};
    int root = 60;
    bool minor = false;
    bool sanity = false, nightmare = false;
    // The player gets sanity notes too, which win back what the opponent's drain takes.
    bool playerSanity = false;
    std::vector<std::string> motifs;

    double stepMs() const { return 15000.0 / bpm; }
};

struct ChartNote
{
    int step = 0;       // from the start of the song
    int lane = 0;       // 0-3
    int holdSteps = 0;  // 0 for a tap
    bool player = false;
    std::string type;  // "", "sanity" or "nightmare"
};

// Raises std::runtime_error naming the line on a malformed file.
std::vector<SongDef> loadSongs(const std::string& sourcesDir);

// Notes of one difficulty ("easy", "normal", "hard"); easy and normal are subsets of hard.
std::vector<ChartNote> chartNotes(const SongDef& song, const std::string& diff);
// Sections of 16 steps that cover the whole audio.
int sectionCount(const SongDef& song);
// Which side the camera follows in a section (the side that sings it).
bool sectionIsPlayer(int section);

// The chart file text of one difficulty.
std::string chartJson(const SongDef& song, const std::string& diff);

}  // namespace gen
