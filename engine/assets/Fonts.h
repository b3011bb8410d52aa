#pragma once

#include <cstdint>
#include <span>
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
        // A font registered from memory: its bytes (not owned) and no file on disk; `file` is then
        // a name for it that no path can take ("memory:" + id + "#" + a serial).
        std::span<const uint8_t> data;
    };

    // The game's four fonts below the asset root, in order ("assets/fonts/" kgu-o.ttf, pixel.otf,
    // rhp.ttf, vcr.ttf), then the engine's default text font and UI font. A file that is missing
    // or unreadable is traced and skipped. A game font already registered from memory under its
    // id (registerFontData) is kept and its file is not read. Returns the number registered.
    static int registerEmbeddedFonts();
    // Registers one file. False (with a trace) when it cannot be read or has no family name.
    static bool registerFont(const std::string& file, const std::string& id = {});
    // Registers a font held in memory (the fonts compiled into the program) under an asset id.
    // The bytes are not copied: they must stay valid while registered (compiled-in arrays do;
    // text opened from them keeps its own copy). False (with a trace) when the data have no
    // family name.
    static bool registerFontData(const uint8_t* bytes, size_t size, const std::string& id);
    // The bytes of a font registered from memory, by the `file` name resolve() gave for it;
    // empty for anything else.
    static std::span<const uint8_t> fontData(std::string_view file);
    static const std::vector<Entry>& registered();
    // Lets text ask for a font by a family name its file does not carry ("VCR OSD Mono" for the
    // font registered as "assets/fonts/vcr.ttf"). An alias wins over the families in the files.
    static void addAlias(const std::string& family, const std::string& id);
    // Forgets every registration, alias and "unknown family" trace given.
    static void reset();

    // A family name, a registered id, or a font file path -> the file to open. An unknown name
    // gives the default font's file, with one trace per name.
    static std::string resolve(std::string_view nameOrPath);
    // The engine's default text font (empty when none could be registered).
    static std::string defaultFontFile();
    static std::string defaultFamily();

    // The family name stored in sfnt (TrueType / OpenType) data; empty when there is none.
    static std::string familyName(const std::vector<uint8_t>& fontData);
    static std::string familyName(std::span<const uint8_t> fontData);
};
