#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The registered fonts: text asks for a font by family name ("VCR OSD Mono") or by file
// ("assets/fonts/vcr.ttf"), and gets the font file to open.
//
// Family names are read from the font files themselves (the typographic family of the sfnt name
// table, else the family). When two files carry the same family, the first registration wins.
class Fonts
{
public:
    struct Entry
    {
        std::string family;
        std::string file;  // the file to open
        std::string id;    // the asset form it was registered under ("assets/fonts/vcr.ttf"), or empty
    };

    // The game's four fonts below the asset root, in order ("assets/fonts/" kgu-o.ttf, pixel.otf,
    // rhp.ttf, vcr.ttf), then the engine's default text font and UI font. A file that is missing
    // or unreadable is traced and skipped. Returns the number registered.
    static int registerEmbeddedFonts();
    // Registers one file. False (with a trace) when it cannot be read or has no family name.
    static bool registerFont(const std::string& file, const std::string& id = {});
    static const std::vector<Entry>& registered();
    // Forgets every registration and the "unknown family" traces given.
    static void reset();

    // A family name, a registered id, or a font file path -> the file to open. An unknown name
    // gives the default font's file, with one trace per name.
    static std::string resolve(std::string_view nameOrPath);
    // The engine's default text font (empty when none could be registered).
    static std::string defaultFontFile();
    static std::string defaultFamily();

    // The family name stored in sfnt (TrueType / OpenType) data; empty when there is none.
    static std::string familyName(const std::vector<uint8_t>& fontData);
};
