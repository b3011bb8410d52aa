#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/MusicBeatState.h"
#include "charts/Song.h"
#include "core/FlxGroup.h"

class Alphabet;
class FlxText;

// The replay list: every file of "assets/replays" with the details of the selected one. ACCEPT
// starts the play state in replay mode with a replay of the current format; any file that cannot
// be used says so on screen (or in an alert) and the list stays.
class LoadReplayState : public MusicBeatState
{
public:
    // Where BACK leads (the options menu); set at start-up. Unset: traced, the list stays.
    static inline std::function<FlxState*()> newOptionsMenu;
    // The play state a launch starts; unset means the usual one (SongScreenLinks::newPlayState).
    static inline std::function<FlxState*()> newPlayState;

    std::vector<std::string> actualNames;
    std::vector<std::string> controlsStrings;
    std::vector<SongMetadata> songs;
    FlxTypedGroup<Alphabet>* grpControls = nullptr;
    int curSelected = 0;
    FlxText* versionShit = nullptr;
    FlxText* poggerDetails = nullptr;

    explicit LoadReplayState(std::shared_ptr<TransitionData> transIn = nullptr,
                             std::shared_ptr<TransitionData> transOut = nullptr);

    void create() override;
    void update(double elapsed) override;
    FlxState* newInstance() const override { return new LoadReplayState; }

    void addSong(const std::string& songName, int weekNum, const std::string& songCharacter);
    void addWeek(const std::vector<std::string>& names, int weekNum, std::vector<std::string> characters = {"bf"});
    int getWeekNumbFromSong(const std::string& songName) const;
    void changeSelection(int change = 0);
    // Starts the selected replay; false when it cannot be played (the reason is shown).
    bool launch();

    // The part of a file name before its first "time", a blank and the difficulty in capitals.
    static std::string rowLabel(const std::string& fileName, int songDiff);
    // "Latest" for the current replay format, "OUTDATED not useable!" otherwise.
    static std::string versionStatus(const std::string& replayGameVer);
    // The record's song name as a chart name: blanks to "-", then the legacy renames.
    static std::string chartName(const std::string& songName);

    static inline const std::string noReplays = "No Replays...";
};
