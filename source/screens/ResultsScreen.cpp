/*
 * Shows the outcome of a finished song over the play state: counts, accuracy, a line of statistics
 * and the offset graph, until confirm, F1 or F2 leads on. create builds it all from PlayState's
 * statics and the replay record, and fills the graph through statisticsLine before drawing it.
 * Each way out calls saveRun while PlayState::SONG and the difficulty still describe the finished
 * run; onReplay and onRestart replace SONG only after the new chart has loaded. What create hides
 * of the play state, destroy shows again.
 */
#include "screens/ResultsScreen.h"

#include "play/SongNames.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/Conductor.h"
#include "app/CoolUtil.h"
#include "app/HelperFunctions.h"
#include "app/KeyBinds.h"
#include "app/LoadingState.h"
#include "app/Paths.h"
#include "app/PlayerSettings.h"
#include "charts/Highscore.h"
#include "charts/Ratings.h"
#include "charts/Replay.h"
#include "charts/Song.h"
#include "charts/smTools/SMFile.h"
#include "play/PlayState.h"
#include "screens/HitGraph.h"
#include "screens/OFLSprite.h"
#include "screens/SongScreenLinks.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"
#include "tween/FlxEase.h"
#include "tween/FlxTween.h"
#include "util/FileSystem.h"
#include "util/NumberText.h"

namespace {

std::string chartTitle()
{
    return Song::getString(PlayState::SONG, "song").value_or("");
}

// round(x) = floor(x + 0.5), as an integer.
long long roundHalfUp(double x)
{
    // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
    return static_cast<long long>(std::floor(x + 0.5));
}

double ratio(int a, int b)
{
    // The cast avoids integer division: 7 to 2 is 3.5, not 3, and statisticsLine then prints it as
    // "4:1". A zero divisor gives 0.
    return b == 0 ? 0 : HelperFunctions::truncateFloat(static_cast<double>(a) / b, 1);
}

FlxText* makeText(double x, double y, int size, const std::string& content, double border)
{
    auto* t = new FlxText(x, y, 0, content, size);
    t->setColor(0xFFFFFF);
    t->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, border, 1);
    t->scrollFactor.set(0, 0);
    return t;
}

// The top of the finished song's bottom row of texts (its watermark and score line, when they
// stand in the lower half), or the screen's bottom when there is none.
double songTextsTop()
{
    // Texts that are hidden, fully transparent or not below the middle do not count. On a 720 px
    // screen, a watermark at 690 and a score line at 700 give 690.
    double top = FlxG::height;
    if (PlayState* play = PlayState::instance)
        for (const FlxText* t : {play->vellocEngineWatermark, play->scoreTxt})
            if (t && t->visible && t->alpha > 0 && t->y > FlxG::height / 2.0) top = std::min(top, t->y);
    return top;
}

}  // namespace

ResultsScreen::ResultsScreen(uint32_t BGColor) : FlxSubState(BGColor) {}

std::string ResultsScreen::comboTextFor(int score, double accuracy)
{
    // Story mode shows the campaign's miss counter, other runs the song's own.
    const int breaks = PlayState::isStoryMode ? PlayState::campaignMisses : PlayState::misses;
    // The F1 and F2 hints are left out during a replay, when update ignores both keys.
    std::string s = "Judgements:\nSicks - " + NumberText::fromInt(PlayState::sicks) +
                    "\nGoods - " + NumberText::fromInt(PlayState::goods) +
                    "\nBads - " + NumberText::fromInt(PlayState::bads) +
                    "\n\nCombo Breaks: " + NumberText::fromInt(breaks) +
                    // The play state records the combo before the hit that extends it.
                    "\nHighest Combo: " + NumberText::fromInt(PlayState::highestCombo + 1) +
                    "\nScore: " + NumberText::fromInt(score) +
                    "\nAccuracy: " + NumberText::fromFloat(HelperFunctions::truncateFloat(accuracy, 2)) + "%\n\n" +
                    Ratings::GenerateLetterRank(accuracy) + "\n\n" +
                    (PlayState::loadRep ? "" : "F1 - View replay\nF2 - Replay song") + "\n        ";
    return s;
}

std::string ResultsScreen::statisticsLine(HitGraph* graph)
{
    const double sickRatio = ratio(PlayState::sicks, PlayState::goods);
    const double goodRatio = ratio(PlayState::goods, PlayState::bads);

    Dynamic record = PlayState::rep ? PlayState::rep->replay : Dynamic::record();
    const Dynamic& sfValue = record.get("sf");
    const double sf = sfValue.isNumber() ? sfValue.asFloat() : Conductor::safeFrames;
    const Dynamic& notes = record.get("songNotes");
    const Dynamic& judgements = record.get("songJudgements");

    const size_t n = notes.size();
    // The same formula as HitGraph::safeZone: 10 safe frames give 166, and an entry with exactly
    // that offset is taken for a miss.
    const double missOffset = std::floor(sf / 60 * 1000);
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const Dynamic& entry = notes.at(i);
        // An entry holds its time at index 0, the hold marker at 1 and the offset at 3; a time or
        // offset that a short entry lacks reads as 0. The judgement comes from the parallel list
        // at the same index.
        const double time = entry.size() > 0 ? entry.at(0).asFloat() : 0;
        const double offset = entry.size() >= 4 ? entry.at(3).asFloat() : 0;
        const std::string judgement = judgements.at(i).asString();
        // Misses carry the hit window as their offset: they stay out of the sum.
        if (offset != missOffset) sum += offset;
        const bool holdPiece = entry.size() >= 2 && entry.at(1).asFloat() == -1;
        // Hold pieces get no dot, though their offset has already gone through the sum above.
        // `graph` may be null; the text is built all the same.
        if (!holdPiece && graph) graph->addToHistory(offset, judgement, time);
    }
    // No entries: no divisor; the mean reads 0.
    const double mean = n == 0 ? 0 : HelperFunctions::truncateFloat(sum / static_cast<double>(n), 2);

    std::string diff = CoolUtil::difficultyFromInt(PlayState::storyDifficulty).value_or("");
    for (char& c : diff) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    return "SF: " + NumberText::fromFloat(sf) + " | Ratio (SA/GA): " + NumberText::fromInt(roundHalfUp(sickRatio)) +
           ":1 " + NumberText::fromInt(roundHalfUp(goodRatio)) + ":1 | Mean: " + NumberText::fromFloat(mean) +
           "ms | Played on " + chartTitle() + " " + diff;
}

void ResultsScreen::create()
{
    const int W = FlxG::width;
    const int H = FlxG::height;

    background = new FlxSprite(0, 0);
    background->makeGraphic(W, H, 0xFF000000);
    background->scrollFactor.set(0, 0);
    add(background);

    // With inResults set no sound is made and `music` stays empty, which is why update and
    // fadeOutMusic test the handle.
    if (!PlayState::inResults) {
        auto* sound = new FlxSound();
        sound->loadEmbedded(Paths::music("breakfast"), true);
        sound->setVolume(0);
        sound->play(false, FlxG::random.int_(0, static_cast<int>(sound->length() / 2)));
        FlxG::sound.list.add(sound);
        music = FlxWeak<FlxSound>(sound);
    }

    background->alpha = 0;

    text = makeText(20, -55, 34, PlayState::isStoryMode ? "Week Cleared!" : "Song Cleared!", 4);
    add(text);

    const int score = SongScreenLinks::songScore();
    const double accuracy = SongScreenLinks::accuracy();
    comboText = makeText(20, -75, 28, comboTextFor(score, accuracy), 4);
    add(comboText);

    contText = makeText(W - 475, H + 50, 28, std::string("Press ") + (KeyBinds::gamepad ? "A" : "ENTER") +
                                                 " to continue.", 4);
    add(contText);

    anotherBackground = new FlxSprite(W - 500, 45);
    anotherBackground->makeGraphic(450, 240, 0xFF000000);
    anotherBackground->scrollFactor.set(0, 0);
    anotherBackground->alpha = 0;
    add(anotherBackground);

    graph = std::make_shared<HitGraph>(W - 500, 45, 495, 240);
    graph->alpha = 0;

    // The axes start 10 px inside the graph, so a sprite at W - 510 puts them at W - 500, the left
    // edge of the dark panel. The copy made here has no bands or dots yet; those come with the
    // sprite's first updates, after graph->update() below.
    graphSprite = new OFLSprite(W - 510, 45, 460, 240, graph);
    graphSprite->scrollFactor.set(0, 0);
    graphSprite->alpha = 0;
    add(graphSprite);

    // Must come before graph->update(): besides building the text, statisticsLine fills the
    // history that update draws.
    const std::string line = statisticsLine(graph.get());
    graph->update();

    settingsText = makeText(20, H + 50, 16, line, 2);
    add(settingsText);

    // The two bottom lines end above the song's own watermark and score line, which show
    // through the veil on the same rows.
    const double songTexts = songTextsTop();
    FlxTween::tween(background, {{"alpha", 0.5}}, 0.5);
    FlxTween::tween(text, {{"y", 20}}, 0.5, {.ease = FlxEase::expoInOut});
    FlxTween::tween(comboText, {{"y", 145}}, 0.5, {.ease = FlxEase::expoInOut});
    // The hint has no letters below its baseline: its field may reach 4 px into the song's
    // line (the fields' margins), which keeps it off the health bar above.
    FlxTween::tween(contText, {{"y", std::min(H - 45.0, songTexts + 4 - contText->height)}}, 0.5,
                    {.ease = FlxEase::expoInOut});
    // On a 720 px screen without song texts, a 20 px field stops at 685. With song texts starting
    // at 690 it stops at 690 - 20 = 670.
    FlxTween::tween(settingsText, {{"y", std::min(H - 35.0, songTexts - settingsText->height)}}, 0.5,
                    {.ease = FlxEase::expoInOut});
    // The tween may outlast this screen, so its callback holds weak handles and skips what no
    // longer exists.
    std::weak_ptr<HitGraph> weakGraph = graph;
    FlxWeak<OFLSprite> weakSprite(graphSprite);
    FlxTween::tween(anotherBackground, {{"alpha", 0.6}}, 0.5,
                    {.onUpdate = [weakGraph, weakSprite](FlxTween& t) {
                         // Both follow the tween's progress, so the graph ends at full alpha while
                         // the panel behind it stops at 0.6.
                         if (auto g = weakGraph.lock()) g->alpha = t.percent();
                         if (auto* s = weakSprite.get()) s->alpha = t.percent();
                     }});

    // The song's lanes stand where the title, the graph and the bottom lines come (at the top,
    // or at the bottom with downscroll), and with downscroll its score line stands under the
    // graph: they leave while the results are read.
    if (PlayState* play = PlayState::instance) {
        // A score line in the upper half is hidden; one in the lower half stays and counts in
        // songTextsTop instead.
        FlxBasic* scoreLine = play->scoreTxt && play->scoreTxt->y < H / 2.0 ? play->scoreTxt : nullptr;
        for (FlxBasic* b : {static_cast<FlxBasic*>(PlayState::strumLineNotes), static_cast<FlxBasic*>(play->notes),
                            scoreLine})
            if (b && b->visible) {
                // Only what was visible is hidden and recorded, so destroy does not reveal
                // something that was hidden before.
                b->visible = false;
                hiddenLanes.emplace_back(b);
            }
    }

    // The topmost camera of the play state's own, never a transition's (gone with it).
    if (FlxCamera* top = FlxG::cameras.topmost()) cameras = {top};
}

void ResultsScreen::destroy()
{
    // Lanes destroyed in the meantime read as null and are skipped.
    for (const FlxWeak<FlxBasic>& lanes : hiddenLanes)
        if (FlxBasic* l = lanes.get()) l->visible = true;
    hiddenLanes.clear();
    FlxSubState::destroy();
}

void ResultsScreen::fadeOutMusic()
{
    if (auto* m = music.get()) m->fadeOut(0.3);
}

void ResultsScreen::saveRun()
{
    // Same rule as the song's end: a chart that failed its checks keeps no score.
    if (!Song::getBool(PlayState::SONG, "validScore").value_or(false)) {
        // A chart with no validScore value ends up here too, since a missing value counts as
        // false.
        trace("Score not saved: the chart is not valid for scores");
        return;
    }
    // The title and the difficulty are read from PlayState at this moment, so callers must run
    // this before they replace SONG or storyDifficulty.
    const std::string key = PlayState::scoreKey(chartTitle());
    const double accuracy = SongScreenLinks::accuracy();
    Highscore::saveScore(key, SongScreenLinks::songScore(), PlayState::storyDifficulty);
    Highscore::saveCombo(key, Ratings::GenerateLetterRank(accuracy), PlayState::storyDifficulty);
}

void ResultsScreen::onAccept()
{
    fadeOutMusic();
    // Cleared so that a replay just watched does not carry over into the next run. Clearing `rep`
    // also makes update's F1 test fail in this same frame.
    PlayState::loadRep = false;
    PlayState::rep = nullptr;
    saveRun();

    const std::string title = chartTitle();
    if (PlayState::isStoryMode) {
        if (title == SongNames::tovelline) {
            trace("nice job");
            FlxG::save.data.set("vessaHard", true);
        }
        FlxG::sound.playMusic(Paths::music("freakyMenu"), 1, true);
        Conductor::changeBPM(102);
        SongScreenLinks::switchTo(SongScreenLinks::make(SongScreenLinks::newStoryMenu, "story menu"));
    } else {
        if (title == SongNames::murkHollow) {
            trace("wowowowowow");
            FlxG::save.data.set("beatMurkhollow", true);
        } else if (title == SongNames::thornveil) {
            trace("oh wow");
            FlxG::save.data.set("beatThornveil", true);
        }
        trace("i'm working on it");
        SongScreenLinks::switchTo(SongScreenLinks::make(SongScreenLinks::newFreeplay, "free-play menu"));
    }
}

void ResultsScreen::onReplay()
{
    // update calls this only with a record in PlayState::rep. The path is copied because `rep` is
    // replaced further down.
    const std::string path = PlayState::rep->path;
    trace(path);
    // Loaded into a local first, so a file that cannot be read leaves PlayState as it was.
    auto loaded = Replay::LoadReplay(path);
    if (!loaded->loaded) {
        // A record that did not load holds only defaults: playing it back would play nothing.
        FlxG::window.alert("The replay " + path + " could not be read.", "Replays");
        return;
    }
    PlayState::rep = loaded;
    PlayState::loadRep = true;
    const Dynamic& record = loaded->replay;
    PlayState::isSM = record.get("sm").asBool();

    const std::string songName = record.get("songName").asString();
    const int songDiff = record.get("songDiff").asInt();
    // The chart loader lower-cases names, so the song id (with its legacy renames) is the chart key.
    const std::string key = PlayState::songId(songName);
    // Runs while SONG and storyDifficulty still belong to the finished run; further down they take
    // the replay's values.
    saveRun();

    const std::string chartPath = record.get("chartPath").asString();
    Dynamic chart;
    try {
        if (record.get("sm").asBool()) {
            std::string folder = chartPath;
            // 14 is the length of "converted.json": "songs/a/converted.json" becomes "songs/a/". A
            // path without that name is checked as it stands.
            if (auto at = folder.find("converted.json"); at != std::string::npos) folder.erase(at, 14);
            if (!FileSystem::exists(folder)) {
                FlxG::window.alert("The SM file in this replay does not exist!", "SM Replays");
                return;
            }
        }
        if (PlayState::isSM) {
            std::string source;
            try {
                source = FileSystem::readText(chartPath);
            } catch (const FileSystem::FileSystemError& e) {
                FlxG::window.alert("The converted chart of this replay could not be read:\n" + std::string(e.what()),
                                   "SM Replays");
                return;
            }
            std::string name = songName;
            std::replace(name.begin(), name.end(), ' ', '_');
            // Spaces in the song name become underscores, so "My Song" is looked up as
            // "My_Song.sm" in PlayState::pathToSm.
            const std::string smPath = PlayState::pathToSm + "/" + name + ".sm";
            try {
                PlayState::sm = SMFile::loadFile(smPath);
            } catch (const std::exception&) {
                FlxG::window.alert("Make sure that the SM file is called " + smPath + "!\nAs I couldn't read it.",
                                   "SM Replays");
                return;
            }
            chart = Song::parseChartText(source, chartPath);
        } else {
            chart = Song::loadFromJson(Highscore::formatSong(key, songDiff), songName);
        }
    } catch (const ChartError& e) {
        FlxG::window.alert(std::string("The chart of this replay could not be loaded:\n") + e.what(), "Replays");
        return;
    }

    // Reached only with a chart in hand: each failure above returns before the music fades and
    // before SONG changes.
    fadeOutMusic();
    PlayState::SONG = chart;
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = songDiff;
    SongScreenLinks::switchTo(LoadingState::getNextState(SongScreenLinks::newPlayState(), false));
}

void ResultsScreen::onRestart()
{
    // Without the replay flag and the record, the next play state starts as an ordinary run.
    PlayState::rep = nullptr;
    PlayState::loadRep = false;
    saveRun();

    const std::string title = chartTitle();
    Dynamic chart;
    try {
        // A chart that does not load keeps the results on screen with SONG unchanged, though
        // saveRun has run by then.
        chart = Song::loadFromJson(Highscore::formatSong(PlayState::songId(title), PlayState::storyDifficulty), title);
    } catch (const ChartError& e) {
        trace(std::string("Cannot replay the song: ") + e.what());
        return;
    }
    fadeOutMusic();
    PlayState::SONG = chart;
    // F2 replays just the song in SONG, outside story mode, even after a week.
    PlayState::isStoryMode = false;
    SongScreenLinks::switchTo(LoadingState::getNextState(SongScreenLinks::newPlayState(), false));
}

void ResultsScreen::update(double elapsed)
{
    if (auto* m = music.get(); m && m->volume() < 0.5) m->setVolume(m->volume() + 0.01 * elapsed);

    // Without a first player there are no controls and confirm is ignored, while F1 and F2 are
    // still read from the keyboard.
    Controls* controls = PlayerSettings::player1 ? &PlayerSettings::player1->controls : nullptr;
    if (controls && controls->ACCEPT()) onAccept();
    // These tests read statics that earlier handlers change. Confirm clears `rep`, which shuts out
    // F1 in the same frame; a replay record that loads sets loadRep, which shuts out F2.
    if (FlxG::keys.justPressed(FlxKey::F1) && !PlayState::loadRep && PlayState::rep) onReplay();
    if (FlxG::keys.justPressed(FlxKey::F2) && !PlayState::loadRep) onRestart();

    FlxSubState::update(elapsed);
}
