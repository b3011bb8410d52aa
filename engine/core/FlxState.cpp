#include "core/FlxState.h"

#include "core/FlxG.h"
#include "core/FlxSubState.h"

#include <vector>

namespace {

struct Lifted
{
    FlxWeak<FlxBasic> object;
    std::vector<FlxCamera*> cameras;
};

std::vector<Lifted> lifted;
int statesDrawing = 0;

}  // namespace

FlxState::FlxState(int maxSize) : FlxGroup(maxSize) {}

FlxState::~FlxState()
{
    if (!isDestroyed()) FlxState::destroy();
}

void FlxState::create() {}

void FlxState::ensureCreated()
{
    if (created) return;
    created = true;
    create();
}

void FlxState::openSubState(FlxSubState* s)
{
    if (requestedSubState && requestedSubState.get() != s) droppedSubStates.push_back(std::move(requestedSubState));
    requestedSubState.release();
    requestedSubState.reset(s);
    if (s) s->parent = this;
    requestSubStateReset = true;
}

void FlxState::closeSubState()
{
    if (requestedSubState) droppedSubStates.push_back(std::move(requestedSubState));
    requestSubStateReset = true;
}

void FlxState::resetSubState()
{
    requestSubStateReset = false;
    droppedSubStates.clear();
    // Re-opening the open one changes nothing.
    if (subState && requestedSubState.get() == subState) {
        requestedSubState.release();
        return;
    }
    if (subState) {
        FlxSubState* old = subState;
        if (old->closeCallback) old->closeCallback();
        subState = nullptr;
        if (destroySubStates) {
            old->destroy();
            delete old;
        } else {
            old->parent = nullptr;
        }
    }
    // The close callback may itself have opened another sub-state; that one opens now.
    requestSubStateReset = false;
    subState = requestedSubState.release();
    if (subState) {
        subState->parent = this;
        subState->ensureCreated();
        if (subState->openCallback) subState->openCallback();
    }
}

void FlxState::tryUpdate(double elapsed)
{
    if (persistentUpdate || !subState) update(elapsed);
    if (isDestroyed()) return;
    // A sub-state swapped in now first updates in the next step, so the key that opened it
    // (ENTER pauses, and ENTER also confirms in the pause menu) is not seen twice.
    if (requestSubStateReset)
        resetSubState();
    else if (subState)
        subState->tryUpdate(elapsed);
}

void FlxState::draw()
{
    const size_t mark = lifted.size();
    ++statesDrawing;
    if (persistentDraw || !subState) {
        FlxGroup::draw();
        // By index: what a lifted object lifts in turn is drawn after it.
        for (size_t i = mark; i < lifted.size(); ++i) {
            Lifted l = lifted[i];
            FlxBasic* object = l.object.get();
            if (!object) continue;
            std::vector<FlxCamera*> saved = std::move(FlxCamera::defaultCameras);
            FlxCamera::defaultCameras = std::move(l.cameras);
            object->draw();
            FlxCamera::defaultCameras = std::move(saved);
        }
    }
    lifted.resize(mark);
    --statesDrawing;
    if (subState) subState->draw();
}

void FlxState::drawAbove(FlxBasic* object)
{
    if (!object) return;
    if (statesDrawing == 0) {
        object->draw();
        return;
    }
    lifted.push_back({FlxWeak<FlxBasic>(object), FlxCamera::defaultCameras});
}

void FlxState::destroy()
{
    if (isDestroyed()) return;
    requestedSubState.reset();
    droppedSubStates.clear();
    requestSubStateReset = false;
    if (subState) {
        FlxSubState* old = subState;
        subState = nullptr;
        old->destroy();
        if (destroySubStates) delete old;
    }
    FlxGroup::destroy();
}

bool FlxState::switchTo(FlxState*)
{
    return true;
}
