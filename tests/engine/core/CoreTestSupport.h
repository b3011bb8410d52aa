/*
 * Supplies states and sub-states that append entries such as "a.update" to one shared log, so a
 * test can compare the order of engine calls with an expected list. The log outlives a single
 * test, so a fixture has to clear it before the next. Optional callbacks let a test act from
 * inside create or update.
 */
#pragma once

#include <string>
#include <vector>

#include "core/FlxG.h"
#include "core/FlxState.h"
#include "core/FlxSubState.h"

// A shared event log the test states and sub-states write to.
inline std::vector<std::string>& eventLog()
{
    static std::vector<std::string> log;
    return log;
}

// A state that logs its life and every update with a name.
class LogState : public FlxState
{
public:
    explicit LogState(std::string n = "state") : name(std::move(n)) {}
    std::string name;
    int updates = 0;
    std::function<void(LogState&)> onUpdate;
    std::function<void(LogState&)> onCreate;

    void create() override
    {
        eventLog().push_back(name + ".create");
        if (onCreate) onCreate(*this);
    }
    void update(double elapsed) override
    {
        ++updates;
        eventLog().push_back(name + ".update");
        // The entry is made before the base update and the callback runs after it, so whatever the
        // base update logs falls between the two.
        FlxState::update(elapsed);
        if (onUpdate) onUpdate(*this);
    }
    void destroy() override
    {
        // Asked before the base call, so destroying an object that is already destroyed logs
        // nothing.
        if (!isDestroyed()) eventLog().push_back(name + ".destroy");
        FlxState::destroy();
    }
    // The apostrophe tells the copy from its source; callbacks are not copied.
    FlxState* newInstance() const override { return new LogState(name + "'"); }
};

class LogSubState : public FlxSubState
{
public:
    explicit LogSubState(std::string n = "sub") : name(std::move(n)) {}
    std::string name;
    int updates = 0;
    std::function<void(LogSubState&)> onUpdate;

    void create() override { eventLog().push_back(name + ".create"); }
    void update(double elapsed) override
    {
        ++updates;
        eventLog().push_back(name + ".update");
        FlxSubState::update(elapsed);
        if (onUpdate) onUpdate(*this);
    }
    void destroy() override
    {
        if (!isDestroyed()) eventLog().push_back(name + ".destroy");
        FlxSubState::destroy();
    }
};

// Counts draws.
class DrawCounter : public FlxBasic
{
public:
    explicit DrawCounter(int* counter) : count(counter) {}
    // Not owned: the integer must outlive the last draw.
    int* count;
    void draw() override { ++*count; }
};
