#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/MusicBeatState.h"
#include "charts/Song.h"
#include "core/FlxGroup.h"
#include "util/Dynamic.h"

class Alphabet;
class FlxText;
class FlxTimer;
class HealthIcon;

// The free-play menu: the songs of "data/freeplaySonglist" (some only once progress flags are
// saved), a score panel, three difficulties and a one-second instrumental preview of the
// selected song. Its statics survive between visits.
class FreeplayState : public MusicBeatState
{
public:
    static inline std::vector<SongMetadata> songs;
    // Per song name (listed or not) one chart per difficulty 0, 1, 2; a null slot failed to load.
    static inline std::map<std::string, std::vector<Dynamic>> songData;
    static inline int curSelected = 0;
    static inline int curDifficulty = 1;
    static inline bool openedPreview = false;

    // Where BACK leads; set at start-up. Unset: traced, the menu stays.
    static inline std::function<FlxState*()> newMainMenu;
    // The play state a launch starts; unset means the usual one (SongScreenLinks::newPlayState).
    static inline std::function<FlxState*()> newPlayState;

    // Songs with rules of their own, by exact name.
    static inline const std::string hiddenSong = "Glassmere Stained Heart";
    static inline const std::string murkhollowSong = "Murk Hollow";
    static inline const std::string bonusSong = "Frostjest";
    static inline const std::string thornveilSong = "Thornveil";
    // Thornveil, the five songs of the last story week and one more.
    static const std::vector<std::string>& hardSet();
    // Lower-case names whose preview pulses the camera on the beat.
    static inline const std::vector<std::string> pulseSongs = {"hushgrove", "tavvo", "pulsewick"};

    // Title -> high-score key: blanks to "-", case kept, the two legacy keys.
    static std::string scoreKey(const std::string& name);
    // Title -> asset folder id: the score key in lower case.
    static std::string songId(const std::string& name);
    // The difficulty label of a title.
    static std::string diffLabel(const std::string& name, int difficulty);
    // Whether a line of the song list is shown, from the saved progress flags.
    static bool isListed(const std::string& name);
    // Splits "name:character:week"; a missing or non-numeric week reads 0.
    static SongMetadata parseLine(const std::string& line);

    // Loads the chart of one difficulty into list[difficulty]; any failure leaves the slot null.
    static void loadDiff(int diff, const std::string& format, const std::string& name, std::vector<Dynamic>& list);

    std::array<int, 13> beatArray = {100, 100, 120, 180, 150, 165, 130, 150, 175, 165, 110, 125, 180};
    double defaultCamZoom = 1.0;
    FlxText* scoreText = nullptr;
    FlxText* comboText = nullptr;
    FlxText* diffText = nullptr;
    FlxText* diffCalcText = nullptr;
    int lerpScore = 0;
    int intendedScore = 0;
    std::string combo;
    bool debug = false;
    std::shared_ptr<FlxTimer> songWait;
    FlxTypedGroup<Alphabet>* grpSongs = nullptr;
    std::vector<HealthIcon*> iconArray;  // owned by the state's display list
    // Built but not shown: nothing opens the preview from here.
    std::unique_ptr<FlxText> selector;
    std::unique_ptr<FlxText> previewtext;

    FreeplayState();
    ~FreeplayState() override;
    void create() override;
    void update(double elapsed) override;
    void beatHit() override;
    FlxState* newInstance() const override { return new FreeplayState; }

    void changeSelection(int change = 0);
    void changeDiff(int change = 0);
    // Starts the selected song; returns false (and stays) when its chart is missing.
    bool launch();

    void addSong(const std::string& songName, int weekNum, const std::string& songCharacter);
    void addWeek(const std::vector<std::string>& names, int weekNum, std::vector<std::string> characters = {"dad"});
};
