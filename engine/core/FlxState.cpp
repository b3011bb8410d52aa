#include "core/FlxState.h"

#include "core/FlxG.h"
#include "core/FlxSubState.h"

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
    if (persistentDraw || !subState) FlxGroup::draw();
    if (subState) subState->draw();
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
