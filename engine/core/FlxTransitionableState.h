#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/FlxState.h"
#include "core/FlxSubState.h"
#include "math/FlxPoint.h"

class FlxGraphic;

struct FlxTransitionTileData
{
    // Not owned; kept alive by whoever made it persistent.
    FlxGraphic* asset = nullptr;
    int width = 32;
    int height = 32;
};

struct TransitionRegion
{
    double x = 0, y = 0, width = 0, height = 0;
};

// How a state enters or leaves: "fade" (a soft-edged band) or "tiles" (a grid of tiles, each
// growing from its centre or shrinking into it), a colour, a duration in seconds, the direction
// the change sweeps in, and the region it covers in game pixels.
struct TransitionData
{
    std::string type = "fade";
    uint32_t color = 0xFF000000;
    double duration = 1.0;
    FlxPoint direction{0, 0};
    FlxTransitionTileData tileData;
    TransitionRegion region{-200, -200, 0, 0};  // 0 size: the game's size plus 400 each way

    TransitionData() = default;
    TransitionData(std::string type, uint32_t color, double duration, FlxPoint direction,
                   FlxTransitionTileData tileData, TransitionRegion region)
        : type(std::move(type)), color(color), duration(duration), direction(direction),
          tileData(tileData), region(region)
    {
    }
};

// The overlay that plays a transition: a sub-state on a camera of its own above every other,
// sweeping a colour band with a soft edge over the region ("fade"), or covering it with tiles
// ("tiles": the tile graphic's frames, the engine's diamond when it has none). `in` uncovers
// the screen, `out` covers it. Its progress runs on the elapsed time of its own updates, so it plays while the
// state beneath is held.
class FlxTransitionSubState : public FlxSubState
{
public:
    FlxTransitionSubState(const TransitionData& data, bool in, std::function<void()> onFinish);

    void create() override;
    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

    double progress() const;  // 0..1

    // One cell of the "tiles" type: its place in game pixels and how much of it is covered
    // (0..1). Cells are tileData-sized, row by row from the region's top-left corner; along the
    // direction they start one after another, within the first half of the duration.
    struct Tile
    {
        double x, y, width, height;
        double coverage;
    };
    std::vector<Tile> tiles() const;
    bool isIn() const { return in; }
    bool finished() const { return done; }
    const TransitionData& data() const { return transition; }
    void setFinishCallback(std::function<void()> cb) { finishCallback = std::move(cb); }

private:
    TransitionData transition;
    bool in;
    double time = 0;
    bool done = false;
    std::function<void()> finishCallback;
    FlxCamera* camera = nullptr;  // owned by FlxG::cameras
    std::weak_ptr<void> cameraToken;
};

// A state that plays an in-transition when it is created and an out-transition before it is
// switched away from. A null transition (the default argument) means the engine defaults, when
// they are set; a state with no transition just switches.
class FlxTransitionableState : public FlxState
{
public:
    // Shared engine defaults (null until set).
    static inline std::shared_ptr<TransitionData> defaultTransIn;
    static inline std::shared_ptr<TransitionData> defaultTransOut;
    // Each is used up by the next switch that would play it.
    static inline bool skipNextTransIn = false;
    static inline bool skipNextTransOut = false;
    // Off (the test driver can turn it off): no transition plays anywhere and switches are
    // immediate.
    static inline bool transitionsEnabled = true;

    explicit FlxTransitionableState(std::shared_ptr<TransitionData> transIn = nullptr,
                                    std::shared_ptr<TransitionData> transOut = nullptr);

    std::shared_ptr<TransitionData> transIn;
    std::shared_ptr<TransitionData> transOut;

    bool hasTransIn() const { return transIn != nullptr; }
    bool hasTransOut() const { return transOut != nullptr; }

    // Plays the in-transition (unless skipped).
    void create() override;
    bool switchTo(FlxState* nextState) override;

    void transitionIn();
    void transitionOut(std::function<void()> onExit = {});
    bool transOutFinished() const { return outFinished; }
    bool exiting() const { return isExiting; }

private:
    bool isExiting = false;
    bool outFinished = false;
};

// The UI kit's state: a transitionable state (widgets are ordinary members).
class FlxUIState : public FlxTransitionableState
{
public:
    using FlxTransitionableState::FlxTransitionableState;
};
