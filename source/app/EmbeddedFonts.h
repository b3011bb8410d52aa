#pragma once

// The game's four fonts compiled into the program (the source is generated at build time from
// the content's "assets/fonts/" and linked into the executable only). Registering them before
// the start-up means the files on disk are read only for a font the build did not find.
class EmbeddedFonts
{
public:
    // Registers each compiled-in font under its asset id ("assets/fonts/vcr.ttf"), in the game's
    // order. Returns the number registered.
    static int registerAll();
};
