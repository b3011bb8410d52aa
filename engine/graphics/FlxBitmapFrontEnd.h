#pragma once

// FlxG.bitmap: the graphic cache. (Being built: see graphics/ owner.)
class FlxBitmapFrontEnd
{
public:
    // At a state switch: frees every graphic that is neither persistent nor in use.
    void clearUnused() {}
};
