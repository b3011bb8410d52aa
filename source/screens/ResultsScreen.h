#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/FlxSound.h"
#include "core/FlxSubState.h"

class FlxSprite;
class FlxText;
class HitGraph;
class OFLSprite;

// The screen over a finished song (when the saved `scoreScreen` is on): judgement counts, score,
// accuracy and rank, a line of timing statistics and the hit graph of the run. Accept saves the
// score and goes back to the story or free-play menu; F1 watches the replay just recorded; F2
// plays the song again.
//
// A plain sub-state: no step or beat hooks. It owns its members; the graph is shared with the
// sprite that shows it. Scores are saved only for a chart whose `validScore` is set, as at the
// song's end.
class ResultsScreen : public FlxSubState
{
public:
    explicit ResultsScreen(uint32_t BGColor = 0x00000000);

    FlxSprite* background = nullptr;
    FlxText* text = nullptr;
    FlxText* comboText = nullptr;
    FlxText* contText = nullptr;
    FlxSprite* anotherBackground = nullptr;
    std::shared_ptr<HitGraph> graph;
    OFLSprite* graphSprite = nullptr;
    FlxText* settingsText = nullptr;
    // Held by the engine's sound list; empty when the screen started without music.
    FlxWeak<FlxSound> music;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;

    // The texts as create builds them, from the play state's counters and replay record.
    static std::string comboTextFor(int score, double accuracy);
    // Feeds `graph` (may be null) with the replay entries on the way.
    static std::string statisticsLine(HitGraph* graph);

private:
    // What of the finished song makes way for this screen (its lanes, a score line under the
    // graph), hidden while it is up and shown again when it closes.
    std::vector<FlxWeak<FlxBasic>> hiddenLanes;

    void fadeOutMusic();
    void saveRun();
    void onAccept();
    void onReplay();
    void onRestart();
};
