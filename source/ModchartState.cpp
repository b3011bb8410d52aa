/*
 * Stands in for song scripts: creation logs a message and gives null, and the member calls do
 * nothing or return a default Dynamic.
 */
#include "ModchartState.h"

#include "core/Log.h"

ModchartState* ModchartState::createModchartState()
{
    trace("Song scripts are not supported in this build");
    return nullptr;
}

Dynamic ModchartState::executeState(const std::string&, const std::vector<Dynamic>&)
{
    return Dynamic();
}

void ModchartState::setVar(const std::string&, const Dynamic&) {}

Dynamic ModchartState::getVar(const std::string&, const std::string&)
{
    return Dynamic();
}

void ModchartState::die() {}
