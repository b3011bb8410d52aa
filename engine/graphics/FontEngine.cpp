/*
 * Loads fonts through FreeType and hands out line metrics and cached glyph bitmaps by font id. An
 * id is an index into one shared list of faces that is only ever appended to, so ids stay valid
 * for the whole run, and -1 means no font. load fills the list, render fills each face's glyph
 * cache, and glyph tries the asked-for face before the fallbacks. Failures come back as -1, null
 * or default metrics, not as exceptions from FreeType.
 */
#include "graphics/FontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>

#include "assets/Assets.h"
#include "assets/Fonts.h"
#include "core/Log.h"

namespace
{
// Fallbacks for characters the game's fonts lack (kana, kanji, arrows), and the default font.
const char* const kFallbackFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};

struct Face
{
    std::string path;
    std::vector<uint8_t> bytes;  // FreeType reads the font from here for the face's lifetime
    FT_Face face = nullptr;
    int currentSize = 0;
    // (size << 21 | codepoint) -> glyph
    std::unordered_map<uint64_t, FontEngine::Glyph> glyphs;
};

struct Library
{
    FT_Library ft = nullptr;
    // Held by pointer so that a Face stays put when the list grows: glyph keeps a Face pointer
    // across loadFallbacks, which may append.
    std::vector<std::unique_ptr<Face>> faces;
    std::map<std::string, int> byName;   // path, asset id or family -> face
    std::vector<int> fallbacks;
    bool fallbacksLoaded = false;

    Library()
    {
        if (FT_Init_FreeType(&ft) != 0) {
            ft = nullptr;
            trace("FreeType could not start; text will not be measured or drawn");
        }
    }
    // Faces must be released before the library that made them. Their byte buffers are still alive
    // here, since members are destroyed after this body.
    ~Library()
    {
        for (auto& f : faces)
            if (f->face) FT_Done_Face(f->face);
        if (ft) FT_Done_FreeType(ft);
    }
};

Library& lib()
{
    static Library l;
    return l;
}

// Tries the assets first; if they lack the name or throw, it is read as a plain file. An empty
// result means failure, and a short read counts as one.
std::vector<uint8_t> readBytes(const std::string& name, std::string& resolvedPath)
{
    try {
        if (Assets::exists(name)) {
            resolvedPath = Assets::getPath(name);
            return Assets::getBytes(name);
        }
    } catch (...) {
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) return {};
    resolvedPath = name;
    std::vector<uint8_t> out;
    if (FILE* f = std::fopen(name.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        long n = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        if (n > 0) {
            out.resize(static_cast<size_t>(n));
            if (std::fread(out.data(), 1, out.size(), f) != out.size()) out.clear();
        }
        std::fclose(f);
    }
    return out;
}

// Loads (or finds) a face by asset id or path; -1 when it cannot be read.
int load(const std::string& name)
{
    Library& l = lib();
    auto it = l.byName.find(name);
    if (it != l.byName.end()) return it->second;
    if (!l.ft) return -1;
    auto face = std::make_unique<Face>();
    // A font compiled into the program: a copy of its bytes, so the face never outlives them.
    std::span<const uint8_t> memory = Fonts::fontData(name);
    if (!memory.empty()) {
        face->bytes.assign(memory.begin(), memory.end());
        face->path = name;
    } else {
        face->bytes = readBytes(name, face->path);
    }
    if (face->bytes.empty()) return -1;
    // Two names can lead to one path; the second becomes an alias for the loaded face, and the
    // bytes just read are discarded.
    for (size_t i = 0; i < l.faces.size(); ++i)
        if (l.faces[i]->path == face->path) return l.byName[name] = static_cast<int>(i);
    if (FT_New_Memory_Face(l.ft, face->bytes.data(), static_cast<FT_Long>(face->bytes.size()), 0, &face->face) != 0)
        return -1;
    int id = static_cast<int>(l.faces.size());
    l.faces.push_back(std::move(face));
    l.byName[name] = id;
    return id;
}

void loadFallbacks()
{
    Library& l = lib();
    if (l.fallbacksLoaded) return;
    // Set before loading, so the files are tried once even when none of them can be read.
    l.fallbacksLoaded = true;
    for (const char* f : kFallbackFiles) {
        int id = load(f);
        if (id >= 0) l.fallbacks.push_back(id);
    }
}

Face* faceAt(int id)
{
    Library& l = lib();
    return id >= 0 && id < static_cast<int>(l.faces.size()) ? l.faces[static_cast<size_t>(id)].get() : nullptr;
}

// The pixel size is state held by the FreeType face, so it must be set before reading metrics or
// loading a glyph; currentSize avoids repeating the call.
bool setSize(Face& f, int px)
{
    if (f.currentSize == px) return true;
    if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(px)) != 0) return false;
    f.currentSize = px;
    return true;
}

const FontEngine::Glyph* render(Face& f, int px, char32_t cp, bool allowMissing)
{
    // Code points end at 0x10FFFF and fit in 21 bits, so sizes never collide: size 16 with A (65)
    // gives 33554432 + 65.
    uint64_t key = (uint64_t(px) << 21) | uint64_t(cp & 0x1FFFFF);
    auto it = f.glyphs.find(key);
    if (it != f.glyphs.end()) return &it->second;
    FT_UInt index = FT_Get_Char_Index(f.face, cp);
    if (index == 0 && !allowMissing) return nullptr;
    if (!setSize(f, px)) return nullptr;
    FontEngine::Glyph g;
    if (FT_Load_Glyph(f.face, index, FT_LOAD_DEFAULT | FT_LOAD_RENDER) == 0) {
        FT_GlyphSlot s = f.face->glyph;
        // FreeType advances are in 1/64 pixel; adding 32 rounds to nearest, so 616 (9.625 px)
        // becomes 10.
        g.advance = static_cast<int>((s->advance.x + 32) >> 6);
        g.left = s->bitmap_left;
        g.top = s->bitmap_top;
        g.width = static_cast<int>(s->bitmap.width);
        g.height = static_cast<int>(s->bitmap.rows);
        if (s->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && g.width > 0 && g.height > 0) {
            g.coverage.resize(size_t(g.width) * g.height);
            // Rows in FreeType's buffer are pitch bytes apart, which can exceed the width; the
            // copy packs them tightly.
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    g.coverage[size_t(y) * g.width + x] = s->bitmap.buffer[y * s->bitmap.pitch + x];
        } else {
            g.width = g.height = 0;
        }
    }
    // Failed loads and missing-character glyphs are cached too, so a character no font has is
    // found at once next time without another walk through the fallbacks. Map entries keep their
    // address, so the returned pointer survives later insertions.
    return &f.glyphs.emplace(key, std::move(g)).first->second;
}
}  // namespace

namespace FontEngine
{

int defaultFont()
{
    std::string file = Fonts::defaultFontFile();
    if (!file.empty()) {
        int id = load(file);
        if (id >= 0) return id;
    }
    loadFallbacks();
    Library& l = lib();
    return l.fallbacks.empty() ? -1 : l.fallbacks.front();
}

int resolve(const std::string& font)
{
    if (font.empty()) return defaultFont();
    std::string file = Fonts::resolve(font);
    int id = file.empty() ? -1 : load(file);
    return id >= 0 ? id : defaultFont();
}

LineMetrics lineMetrics(int font, int pixelSize)
{
    LineMetrics m;
    Face* f = faceAt(font);
    if (!f || pixelSize <= 0 || !setSize(*f, pixelSize)) return m;
    // Both are rounded up to whole pixels: 961/64 gives 16. The descender is negative below the
    // baseline, so it is negated first: -200/64 gives 4.
    m.ascent = static_cast<int>((f->face->size->metrics.ascender + 63) >> 6);
    m.descent = static_cast<int>((-f->face->size->metrics.descender + 63) >> 6);
    return m;
}

const Glyph* glyph(int font, int pixelSize, char32_t cp)
{
    Face* f = faceAt(font);
    if (!f || pixelSize <= 0) return nullptr;
    if (const Glyph* g = render(*f, pixelSize, cp, false)) return g;
    loadFallbacks();
    for (int id : lib().fallbacks) {
        if (id == font) continue;
        if (const Glyph* g = render(*faceAt(id), pixelSize, cp, false)) return g;
    }
    // No face has the character, so the asked-for font's own missing-character glyph is used.
    return render(*f, pixelSize, cp, true);
}

std::u32string decodeUtf8(const std::string& s)
{
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Rejects an invalid lead byte or a sequence cut off by the end of the string. Bad input
        // gives U+FFFD and moves on one byte, so decoding picks up again at the next valid lead
        // byte.
        if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: for E3 81 82, extra is 2, the mask 0x0F
        // leaves 3, and the loop builds 0x3042.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

}  // namespace FontEngine
