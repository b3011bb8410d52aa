/*
 * Keeps the best results in two in-memory maps and copies each change into the save slot. The save
 * methods build a key, compare with the stored entry and go through setScore or setCombo only for
 * an improvement. load has to run before the rest, since a setter or a look-up that creates an
 * entry would otherwise replace the saved map with a nearly empty one.
 */
#include "charts/Highscore.h"

#include "app/NGio.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "util/NumberText.h"

namespace {

bool savedBotPlay()
{
    return FlxG::save.data.get("botplay").asBool();
}

// A stored entry that is not a number (a hand-edited save) is never replaced.
bool keepsStored(const Dynamic& map, const std::string& key, int score)
{
    if (!map.has(key)) return false;
    const Dynamic& stored = map.get(key);
    // Written as a negated comparison so that a stored NaN is kept too; an equal score also counts
    // as kept and causes no flush.
    return !stored.isNumber() || !(stored.asFloat() < score);
}

void saveBest(const std::string& board, const std::string& key, int score)
{
    if (NGio::isLoggedIn) NGio::postScore(score, board);
    if (savedBotPlay()) {
        trace("BotPlay detected. Score saving is disabled.");
        return;
    }
    if (keepsStored(Highscore::songScores, key, score)) return;
    Highscore::setScore(key, score);
}

}  // namespace

std::string Highscore::formatSong(std::string_view song, int diff)
{
    std::string key(song);
    if (diff == 0) key += "-easy";
    else if (diff == 2) key += "-hard";
    return key;
}

void Highscore::saveScore(const std::string& song, int score, int diff)
{
    saveBest(song, formatSong(song, diff), score);
}

void Highscore::saveWeekScore(int week, int score, int diff)
{
    std::string number = NumberText::fromInt(week);
    // Week 3 on difficulty 2 posts to the board "Week 3" but is stored under "week3-hard", in the
    // same map as the songs.
    saveBest("Week " + number, formatSong("week" + number, diff), score);
}

void Highscore::saveCombo(const std::string& song, const std::string& combo, int diff)
{
    std::string key = formatSong(song, diff);
    // For "(GFC) AA" the cut leaves "(GFC" and the erase "GFC". Text without a closing bracket,
    // such as "N/A", passes whole and ranks 0.
    std::string text = combo.substr(0, combo.find(')'));
    std::erase(text, '(');
    if (savedBotPlay()) return;
    if (songCombos.has(key) && getComboInt(songCombos.get(key).stringView()) >= getComboInt(text)) return;
    setCombo(key, text);
}

int Highscore::getScore(const std::string& song, int diff)
{
    std::string key = formatSong(song, diff);
    if (!songScores.has(key)) setScore(key, 0);
    return songScores.get(key).asInt();
}

std::string Highscore::getCombo(const std::string& song, int diff)
{
    std::string key = formatSong(song, diff);
    if (!songCombos.has(key)) setCombo(key, "");
    return songCombos.get(key).asString();
}

int Highscore::getWeekScore(int week, int diff)
{
    // getScore adds the difficulty suffix itself, so the bare week name leads to the key
    // saveWeekScore wrote.
    return getScore("week" + NumberText::fromInt(week), diff);
}

int Highscore::getComboInt(std::string_view combo)
{
    if (combo == "MFC") return 4;
    if (combo == "GFC") return 3;
    if (combo == "FC") return 2;
    if (combo == "SDCB") return 1;
    return 0;
}

void Highscore::setScore(const std::string& key, int score)
{
    songScores.set(key, score);
    // The map must be updated first and the flush come last, or the file would receive the old
    // entries.
    FlxG::save.data.set("songScores", songScores);
    FlxG::save.flush();
}

void Highscore::setCombo(const std::string& key, const std::string& combo)
{
    songCombos.set(key, combo);
    FlxG::save.data.set("songCombos", songCombos);
    FlxG::save.flush();
}

void Highscore::load()
{
    // A slot value that is no map (a damaged save) is left alone rather than breaking every look-up.
    const Dynamic& scores = FlxG::save.data.get("songScores");
    // Null means nothing was saved yet, so that case passes without a trace.
    if (scores.isRecord()) songScores = scores;
    else if (!scores.isNull()) trace("songScores in the save is not a map; the high scores start empty");
    const Dynamic& combos = FlxG::save.data.get("songCombos");
    if (combos.isRecord()) songCombos = combos;
    else if (!combos.isNull()) trace("songCombos in the save is not a map; the clear tags start empty");
}
