#pragma once

// How a drawn quad combines with what is under it. Colours are premultiplied throughout.
enum class BlendMode
{
    NORMAL,    // source over
    ADD,       // dst + src
    MULTIPLY,  // src * dst + dst * (1 - src alpha)
    SCREEN,    // src + dst * (1 - src)
};
