#pragma once

#include "util/Dynamic.h"

// The persistent save slot. (Being built: see save/ owner.)
class FlxSave
{
public:
    Dynamic data = Dynamic::record();
};
