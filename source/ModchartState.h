#pragma once

#include <string>
#include <vector>

#include "util/Dynamic.h"

// The bridge to a song's script. Until scripts can run, no script state is ever made: the play
// state sees `createModchartState` give null and plays the song without hooks.
class ModchartState
{
public:
    virtual ~ModchartState() = default;

    // A script state for the running song, or null when none can run.
    static ModchartState* createModchartState();

    // Calls a script function by name; null when it cannot.
    virtual Dynamic executeState(const std::string& name, const std::vector<Dynamic>& args);
    virtual void setVar(const std::string& name, const Dynamic& value);
    // A script global read as "float", "bool" or "string"; null when unset.
    virtual Dynamic getVar(const std::string& name, const std::string& type);
    // Ends the script; the caller then deletes the object.
    virtual void die();
};
