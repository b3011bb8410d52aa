#pragma once

#include <string>
#include <utility>
#include <vector>

// The game's own song names that gameplay recognises, in one place. Titles are compared exactly
// unless a reader lower-cases them; the lists hold lower-case titles.
namespace SongNames {

inline const std::string tutorial = "Tutorial";
inline const std::string solvenne = "Solvenne";  // story week 1, first song: the dancer's cheer
inline const std::string drevik = "Drevik";      // story week 1, second song: tempo of the dancer
inline const std::string tavvo = "Tavvo";        // story week 3, third song: the dancer's cheer
inline const std::string personaSolo = "Lonebrush";   // the persona sings as the player
inline const std::string personaThird = "Skyreach";   // story week 4, third song
inline const std::string cindervale = "Cindervale";   // story week 4, last song: leads to the credits
inline const std::string tovelline = "Tovelline";     // the credits song
inline const std::string thornveil = "Thornveil";     // sets beatThornveil
inline const std::string murkHollow = "Murk Hollow";  // sets beatMurkhollow
inline const std::string glassmere = "Glassmere Stained Heart";  // the hidden song
inline const std::string everwend = "Everwend";  // story week 4: the void overlays
inline const std::string test = "Test";          // free play: the dancer-opponent dance
// Lower-case titles of the beat hook's song rules.
inline const std::string week2First = "wispmire";      // the opponent's two specials
inline const std::string week2Second = "hushgrove";    // extra camera bumps, the opponent's special
inline const std::string freeplayExtra = "pulsewick";  // free play outside the weeks: extra bumps

// Songs whose opponent drains the player's maximum health with sanity notes.
inline const std::vector<std::string> sanitySongs = {"lumenwake",   "skyreach",  "everwend",
                                                     "cindervale",  "thornveil", "murk hollow",
                                                     "glassmere stained heart"};
// Songs whose countdown shows and plays nothing.
inline const std::vector<std::string> quietCountdownSongs = {
    "palettine", "lumenwake", "skyreach",  "everwend",    "cindervale",
    "tovelline", "thornveil", "murk hollow", "glassmere stained heart"};

// Song ids whose folder differs from the id (id -> folder): legacy ids no song of ours uses.
inline const std::vector<std::pair<std::string, std::string>> songFolders = {{"old-ember", "oldember"},
                                                                             {"kessar-run", "kessar"}};
// With Main::zeveVuro set, the first plays another instrumental and the second other vocals.
inline const std::string alternateInstSong = "wispmire";
inline const std::string alternateVoicesSong = "hushgrove";
// The pixel stages' opponents: their icons are drawn without smoothing.
inline const std::vector<std::string> pixelOpponents = {"pixelfoe", "pixelfoe-angry", "pixelfoe-spirit"};

// Opponent ids of the set-up's placement rows and the stage camera's follow rows.
inline const std::string rapperOpponent = "sorrel";  // story week 3: stands 250 lower, camera starts 600 right
// Opponents the character table does not build; their rows apply when a chart names them.
inline const std::vector<std::string> motherOpponents = {"mom", "mom-car"};  // camera level with them
inline const std::vector<std::string> pixelFoeOpponents = {"pixelfoe", "pixelfoe-angry"};  // camera high and left

}  // namespace SongNames
