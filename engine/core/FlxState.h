#pragma once

#include <memory>

#include "core/FlxGroup.h"

class FlxSubState;

// A screen of the game: a group of members plus an optional stack of sub-states.
//
// Life: the frame loop calls `create` once before the first update, then `tryUpdate` and `draw`
// every step and frame, and `destroy` when the state is switched away. The state owns its
// members and its sub-state.
//
// Sub-states: `openSubState` and `closeSubState` record the change at the call; the swap (the
// old sub-state destroyed, the new one created) happens inside the next `tryUpdate`, after the
// parent's own update, so opening or closing from a tween or timer callback is safe. A sub-state
// swapped in has its first update in the step after.
class FlxState : public FlxGroup
{
public:
    explicit FlxState(int maxSize = 0);
    ~FlxState() override;

    // Update (persistentUpdate) and draw (persistentDraw) beneath an open sub-state.
    bool persistentUpdate = false;
    bool persistentDraw = true;
    // Closed sub-states are destroyed and deleted (the state owns them).
    bool destroySubStates = true;

    // The open sub-state, if any (read only; use openSubState/closeSubState).
    FlxSubState* subState = nullptr;

    virtual void create();
    // Takes ownership of `s`. A sub-state still waiting to open is dropped in its favour.
    virtual void openSubState(FlxSubState* s);
    virtual void closeSubState();
    // Applies a pending open/close now (normally done by tryUpdate).
    void resetSubState();
    bool hasPendingSubState() const { return requestSubStateReset; }
    FlxSubState* pendingSubState() const { return requestedSubState.get(); }

    // update (unless a sub-state is open and persistentUpdate is off), then either the pending
    // sub-state change or, when there is none, the sub-state's tryUpdate.
    void tryUpdate(double elapsed);
    // Members (when persistentDraw or no sub-state), then what they lifted (drawAbove), then the
    // sub-state.
    void draw() override;
    // Asked by a member while it draws: draws `object` after every member of the state now
    // drawing, before its sub-state, on the cameras in force at the call, so part of a widget (an
    // open drop-down list, a dialog) shows above all the state draws. Forgotten after that draw;
    // an object gone by then is skipped. Outside a state's draw it draws at once.
    static void drawAbove(FlxBasic* object);
    void destroy() override;

    // Asked when a switch away from this state is requested: true lets the switch happen at
    // the next update step; false holds it (an out-transition plays first and then calls
    // FlxG::game->allowPendingSwitch()).
    virtual bool switchTo(FlxState* nextState);
    // Called on the state a switch is requested to, at the request, while the state that asked
    // still stands: it can hold what it will need (graphics the current state already has), so
    // the switch does not free them, and start loading the rest.
    virtual void switchRequested() {}

    // A new instance of this state's class, for FlxG::resetState. States that can be reset
    // override it; the default gives null (the reset is then traced and ignored).
    virtual FlxState* newInstance() const { return nullptr; }

    virtual void onFocusLost() {}
    virtual void onFocusGained() {}
    virtual void onResize(int width, int height) { (void)width; (void)height; }

    bool isCreated() const { return created; }
    // Marks the state created and calls create; does nothing the second time.
    void ensureCreated();

private:
    std::unique_ptr<FlxSubState> requestedSubState;
    // Requests dropped before they opened; freed at the next swap, as their makers may still
    // be running code on them.
    std::vector<std::unique_ptr<FlxSubState>> droppedSubStates;
    bool requestSubStateReset = false;
    bool created = false;
};
