/*
 * Keeps the list of known fonts and turns a family name, asset id or path into the font file to
 * open. Registration reads the family name out of the font's own name table and appends an entry,
 * from a file or from bytes in memory. Lookup goes through aliases, the registered entries, the
 * asset libraries and the disk before it falls back to the default font. The shared state sits
 * behind one non-recursive mutex, so code holding it must not call another function here that
 * locks it.
 */
#include "assets/Fonts.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include "assets/Assets.h"
#include "core/Log.h"

namespace {

struct State
{
    // Order matters: when two fonts share a family, resolve returns the one registered first.
    std::vector<Fonts::Entry> fonts;
    std::string defaultFile;
    std::string defaultFamily;
    // Names already reported as unknown, so that text asking for one again and again traces it
    // once.
    std::set<std::string> tracedUnknown;
    std::vector<std::pair<std::string, std::string>> aliases;  // family asked for -> registered id
    uint64_t memorySerial = 0;
    std::mutex mutex;
};

State& state()
{
    static State s;
    return s;
}

// The game's fonts, in registration order.
const char* const kGameFonts[] = {"kgu-o.ttf", "pixel.otf", "rhp.ttf", "vcr.ttf"};
// The engine's own text font and UI font: free fonts from the system's font package.
const char* const kEngineFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"};

uint16_t be16(std::span<const uint8_t> d, size_t at)
{
    // A read past the end gives 0 instead of touching memory outside the data, which lets
    // familyName read header fields before checking their range.
    return at + 2 <= d.size() ? uint16_t(d[at] << 8 | d[at + 1]) : 0;
}

uint32_t be32(std::span<const uint8_t> d, size_t at)
{
    return at + 4 <= d.size() ? uint32_t(be16(d, at)) << 16 | be16(d, at + 2) : 0;
}

// UTF-16BE -> UTF-8 (surrogate pairs joined; a lone one dropped).
std::string utf16beToUtf8(const uint8_t* p, size_t bytes)
{
    std::string out;
    // Stops before an odd last byte, since a code unit needs two.
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        uint32_t c = uint32_t(p[i] << 8 | p[i + 1]);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes) {
            uint32_t lo = uint32_t(p[i + 2] << 8 | p[i + 3]);
            if (lo >= 0xDC00 && lo < 0xE000) {
                // Each half carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The extra step of 2 skips the low half just used.
                c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            } else {
                // Drops only the lone high half; the unit after it is decoded normally on the next
                // pass.
                continue;
            }
        } else if (c >= 0xD800 && c < 0xE000) {
            continue;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            // Two-byte form: 0xE9 becomes C3 A9, the top bits in the first byte and the low six in
            // the second.
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool readAll(const std::string& file, std::vector<uint8_t>& out)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string fileName(std::string_view path)
{
    auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::string Fonts::familyName(const std::vector<uint8_t>& fontData)
{
    return familyName(std::span<const uint8_t>(fontData));
}

std::string Fonts::familyName(std::span<const uint8_t> d)
{
    uint32_t version = be32(d, 0);
    // Data that starts with none of these three tags is not parsed and gives an empty family,
    // which both register functions treat as failure.
    if (version != 0x00010000 && version != 0x4F54544F /* OTTO */ && version != 0x74727565 /* true */) return {};
    uint16_t numTables = be16(d, 4);
    size_t nameAt = 0, nameLen = 0;
    for (uint16_t i = 0; i < numTables; ++i) {
        // Table records follow a 12-byte header, 16 bytes each, with the tag first, the offset at
        // 8 and the length at 12.
        size_t rec = 12 + size_t(i) * 16;
        if (rec + 16 > d.size()) return {};
        if (be32(d, rec) == 0x6E616D65 /* name */) {
            nameAt = be32(d, rec + 8);
            nameLen = be32(d, rec + 12);
        }
    }
    // The offset is checked against the size first, so the subtraction in the last test cannot
    // wrap around. An offset of 0 means no name table was seen.
    if (nameAt == 0 || nameAt + 6 > d.size() || nameLen > d.size() - nameAt) return {};
    uint16_t count = be16(d, nameAt + 2);
    size_t strings = nameAt + be16(d, nameAt + 4);

    // Best candidate: typographic family (16) over family (1); Windows English over other
    // Windows / Unicode records over Macintosh ones.
    int bestScore = -1;
    std::string best;
    for (uint16_t i = 0; i < count; ++i) {
        size_t rec = nameAt + 6 + size_t(i) * 12;
        // Records lie one after another, so once one crosses the end the later ones do too and the
        // loop can stop. A bad string range further down skips just its own record.
        if (rec + 12 > nameAt + nameLen || rec + 12 > d.size()) break;
        uint16_t platform = be16(d, rec), encoding = be16(d, rec + 2), language = be16(d, rec + 4);
        uint16_t nameId = be16(d, rec + 6), length = be16(d, rec + 8), offset = be16(d, rec + 10);
        if (nameId != 1 && nameId != 16) continue;
        size_t at = strings + offset;
        if (at + length > d.size() || length == 0) continue;
        // The 10 outweighs any platform score, which is at most 3: a Macintosh typographic name
        // (11) still beats a Windows English family name (3).
        int score = nameId == 16 ? 10 : 0;
        std::string text;
        if (platform == 3 && (encoding == 1 || encoding == 10)) {
            score += language == 0x409 ? 3 : 2;
            text = utf16beToUtf8(d.data() + at, length);
        } else if (platform == 0) {
            score += 2;
            text = utf16beToUtf8(d.data() + at, length);
        } else if (platform == 1 && encoding == 0) {
            score += 1;
            // Only ASCII is kept, because bytes from 0x80 up are in a Macintosh encoding and would
            // not be valid UTF-8.
            for (size_t k = 0; k < length; ++k)
                if (d[at + k] < 0x80) text += char(d[at + k]);
        } else {
            continue;
        }
        // The strict comparison keeps the earlier of two records with equal scores.
        if (!text.empty() && score > bestScore) {
            bestScore = score;
            best = std::move(text);
        }
    }
    return best;
}

bool Fonts::registerFont(const std::string& file, const std::string& id)
{
    std::vector<uint8_t> bytes;
    if (!readAll(file, bytes)) {
        trace("Cannot register font " + file + ": the file cannot be read");
        return false;
    }
    // Reading and parsing happen before the lock is taken, so lookups on other threads do not wait
    // for the disk.
    std::string family = familyName(bytes);
    if (family.empty()) {
        trace("Cannot register font " + file + ": no family name in the file");
        return false;
    }
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.fonts.push_back({family, file, id, {}});
    // Only the first such font sets the default; later ones are added to the list without changing
    // it.
    if (s.defaultFile.empty() && id.empty()) {
        // The first engine font (registered without an asset id) is the default text font.
        s.defaultFile = file;
        s.defaultFamily = family;
    }
    return true;
}

bool Fonts::registerFontData(const uint8_t* bytes, size_t size, const std::string& id)
{
    // A null pointer becomes an empty span whatever `size` says, and then fails below for lack of
    // a family name.
    std::span<const uint8_t> data(bytes, bytes ? size : 0);
    std::string family = familyName(data);
    if (family.empty()) {
        trace("Cannot register font " + id + " from memory: no family name in the data");
        return false;
    }
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // A serial keeps each registration's name apart, so text never opens stale bytes.
    std::string file = "memory:" + id + "#" + std::to_string(++s.memorySerial);
    // The "memory:" name takes the place of a path, and fontData finds the bytes by it.
    // Registering "a.ttf" twice could give "memory:a.ttf#1" and "memory:a.ttf#2".
    s.fonts.push_back({family, file, id, data});
    return true;
}

std::span<const uint8_t> Fonts::fontData(std::string_view file)
{
    // An ordinary path is turned away without locking; an empty result tells the caller there are
    // no bytes in memory for it.
    if (!file.starts_with("memory:")) return {};
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (const auto& f : s.fonts)
        if (f.file == file) return f.data;
    return {};
}

int Fonts::registerEmbeddedFonts()
{
    int n = 0;
    for (const char* f : kGameFonts) {
        std::string id = std::string("assets/fonts/") + f;
        {
            // This inner scope releases the lock before registerFont takes it again; holding it
            // across that call would deadlock. A game font already registered from memory is
            // skipped and not counted.
            auto& s = state();
            std::lock_guard lock(s.mutex);
            if (std::any_of(s.fonts.begin(), s.fonts.end(), [&](const Entry& e) { return e.id == id && !e.data.empty(); }))
                continue;
        }
        // getPath looks in the mod overlay first, so a mod can replace a game font if libraries
        // and mods are set up before this runs. The path below the root serves when no library
        // lists the font.
        std::string file = Assets::getPath(id);
        if (file.empty()) file = Assets::rootPath() + id;
        if (registerFont(file, id)) ++n;
    }
    for (const char* f : kEngineFonts)
        if (registerFont(f)) ++n;
    return n;
}

const std::vector<Fonts::Entry>& Fonts::registered()
{
    return state().fonts;
}

void Fonts::reset()
{
    auto& s = state();
    // memorySerial is deliberately absent from the clearing below: starting it over could give new
    // data a name that was handed out before.
    std::lock_guard lock(s.mutex);
    s.fonts.clear();
    s.defaultFile.clear();
    s.defaultFamily.clear();
    s.tracedUnknown.clear();
    s.aliases.clear();
}

void Fonts::addAlias(const std::string& family, const std::string& id)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // A family has one target, and a later call replaces it. The id need not be registered yet,
    // since resolve looks it up on each call; until it is, the search goes on as if there were no
    // alias.
    for (auto& [name, target] : s.aliases)
        if (name == family) {
            target = id;
            return;
        }
    s.aliases.emplace_back(family, id);
}

std::string Fonts::resolve(std::string_view nameOrPath)
{
    auto& s = state();
    {
        // The lock ends with this block, so the asset and disk lookups below run without it.
        std::lock_guard lock(s.mutex);
        // A family the game asks for by a name its file does not carry.
        for (const auto& [family, id] : s.aliases)
            if (family == nameOrPath)
                for (const auto& f : s.fonts)
                    if (f.id == id) return f.file;
        // Family names first (first registration wins), then ids and file names.
        for (const auto& f : s.fonts)
            if (f.family == nameOrPath) return f.file;
        for (const auto& f : s.fonts)
            if ((!f.id.empty() && f.id == nameOrPath) || f.file == nameOrPath) return f.file;
    }
    if (!nameOrPath.empty()) {
        std::string asset = Assets::getPath(nameOrPath);
        if (!asset.empty()) return asset;
        std::error_code ec;
        if (std::filesystem::is_regular_file(std::string(nameOrPath), ec)) return std::string(nameOrPath);
        // A file name whose folder differs ("vcr.ttf" for "assets/fonts/vcr.ttf").
        std::lock_guard lock(s.mutex);
        // Both sides are cut to the part after the last slash, so "other/vcr.ttf" matches
        // "assets/fonts/vcr.ttf" as well. Fonts without an id take no part.
        for (const auto& f : s.fonts)
            if (!f.id.empty() && fileName(f.id) == fileName(nameOrPath)) return f.file;
    }
    std::lock_guard lock(s.mutex);
    // insert reports true only for a name not seen since the last reset, which limits the trace to
    // one line per name.
    if (s.tracedUnknown.insert(std::string(nameOrPath)).second)
        trace("Font \"" + std::string(nameOrPath) + "\" is not registered; using the default font");
    // Empty as long as no default font has been registered, so a caller can still get no file at
    // all.
    return s.defaultFile;
}

std::string Fonts::defaultFontFile()
{
    std::lock_guard lock(state().mutex);
    return state().defaultFile;
}

std::string Fonts::defaultFamily()
{
    std::lock_guard lock(state().mutex);
    return state().defaultFamily;
}
