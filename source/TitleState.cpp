/*
 * Shows a song list with a difficulty row and starts the chosen song. create reads the names and
 * draws them; update moves the two selections from the controls and redraws on a change. On
 * accept, playSelected loads the chart, fills the PlayState statics and only then asks for the
 * state switch.
 */
#include "TitleState.h"

#include "Controls.h"
#include "CoolUtil.h"
#include "Highscore.h"
#include "LoadingState.h"
#include "Paths.h"
#include "PlayState.h"
#include "Song.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "graphics/FlxText.h"

namespace {

// Rows of the free-play list that no progress flag hides.
constexpr size_t kOpenRows = 11;

}  // namespace

void TitleState::create()
{
    MusicBeatState::create();
    notice = new FlxText(0, 60, FlxG::width, "Brindlewave\nThe menus are not built yet: pick a song.", 32);
    notice->setAlignment(FlxTextAlign::CENTER);
    add(notice);

    // An exception while reading the list is logged; with no songs, update ignores the controls.
    try {
        for (const std::string& line : CoolUtil::coolTextFile(Paths::txt("data/freeplaySonglist"))) {
            // Keeps what stands before the first colon; a line without one is taken whole.
            std::string name = line.substr(0, line.find(':'));
            if (!name.empty() && songs.size() < kOpenRows)
                songs.push_back(name);
        }
    } catch (const std::exception& e) {
        trace(std::string("No song list: ") + e.what());
    }
    songList = new FlxText(0, 200, FlxG::width, "", 24);
    songList->setAlignment(FlxTextAlign::CENTER);
    add(songList);
    refreshList();
}

void TitleState::refreshList()
{
    std::string text;
    for (size_t i = 0; i < songs.size(); ++i)
        text += (static_cast<int>(i) == curSelected ? "> " : "  ") + songs[i] + "\n";
    text += "\n< " + CoolUtil::difficultyFromInt(curDifficulty).value_or("") + " >";
    songList->setText(text);
}

void TitleState::update(double elapsed)
{
    MusicBeatState::update(elapsed);
    if (songs.empty())
        return;
    Controls& c = controls();
    const int count = static_cast<int>(songs.size());
    if (c.UP_P() || c.DOWN_P()) {
        // Adding count keeps the left side of % from going negative: with 11 songs, up from row 0
        // gives (0 - 1 + 11) % 11 = 10.
        curSelected = (curSelected + (c.UP_P() ? -1 : 1) + count) % count;
        refreshList();
    }
    if (c.LEFT_P() || c.RIGHT_P()) {
        curDifficulty = (curDifficulty + (c.LEFT_P() ? -1 : 1) + 3) % 3;
        refreshList();
    }
    if (c.ACCEPT())
        playSelected();
}

void TitleState::playSelected()
{
    const std::string& song = songs[static_cast<size_t>(curSelected)];
    try {
        // SONG is replaced only when loading returns; a ChartError leaves the old value.
        PlayState::SONG = Song::loadFromJson(Highscore::formatSong(song, curDifficulty), song);
    } catch (const ChartError& e) {
        notice->setText(std::string("Could not load the chart:\n") + e.what());
        return;
    }
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = curDifficulty;
    PlayState::storyWeek = 0;
    PlayState::storyPlaylist.clear();
    LoadingState::loadAndSwitchState(new PlayState, true);
}
