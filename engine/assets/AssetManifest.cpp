/*
 * Turns the JSON text of an asset manifest into a list of checked entries, or rejects it as a
 * whole by throwing. Loading reads the file into memory and hands its text and path to the parser,
 * which works top down: version, name, then the id, path, type and optional size of each asset. A
 * failed check there throws at once through one shared helper, so a caller gets a complete
 * manifest or none. One table maps type names to enum values in both directions.
 */
#include "assets/AssetManifest.h"

#include <fstream>
#include <set>
#include <sstream>

#include "util/Json.h"

namespace {

struct TypeName
{
    const char* name;
    AssetType type;
};

// Read by both typeFromName and typeName, so a new type needs just one row here. Without a row its
// name is refused by parse and typeName reports it as "BINARY".
constexpr TypeName kTypes[] = {
    {"TEXT", AssetType::Text},   {"IMAGE", AssetType::Image}, {"SOUND", AssetType::Sound},
    {"MUSIC", AssetType::Music}, {"FONT", AssetType::Font},   {"BINARY", AssetType::Binary},
};

// Because this never returns, parse can use a value right after its check without an else branch.
[[noreturn]] void fail(std::string_view file, const std::string& what)
{
    throw ManifestError("Cannot parse asset manifest " + std::string(file) + ": " + what);
}

// Paths come from a file on disk: keep them inside the root.
bool safeRelativePath(std::string_view p)
{
    if (p.empty() || p.front() == '/' || p.front() == '\\') return false;
    if (p.size() > 1 && p[1] == ':') return false;
    if (p.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // The test is <= so that a trailing slash still yields a last, empty part: for "a/" the second
    // pass starts at 2, the length, and is refused. A doubled slash fails the same way.
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string_view::npos) end = p.size();
        auto part = p.substr(start, end - start);
        if (part == ".." || part.empty()) return false;
        start = end + 1;
    }
    return true;
}

std::string baseNameWithoutJson(std::string_view file)
{
    auto slash = file.find_last_of("/\\");
    auto base = slash == std::string_view::npos ? file : file.substr(slash + 1);
    // "manifest/shared.json" gives "shared". A name without the ending, or a bare ".json", gives
    // an empty string, which makes parse skip the name check.
    if (base.size() > 5 && base.substr(base.size() - 5) == ".json") return std::string(base.substr(0, base.size() - 5));
    return {};
}

}  // namespace

bool AssetManifest::typeFromName(std::string_view name, AssetType& out)
{
    // The match is exact and case-sensitive; `out` keeps its old value when no row matches.
    for (const auto& t : kTypes) {
        if (name == t.name) {
            out = t.type;
            return true;
        }
    }
    return false;
}

const char* AssetManifest::typeName(AssetType type)
{
    for (const auto& t : kTypes)
        if (t.type == type) return t.name;
    return "BINARY";
}

AssetManifest AssetManifest::parse(std::string_view text, std::string_view fileName)
{
    Dynamic doc;
    try {
        doc = Json::parse(text);
    } catch (const JsonError& e) {
        fail(fileName, e.what());
    }
    if (!doc.isRecord()) fail(fileName, "the document is not a JSON object");
    const Dynamic& version = doc["version"];
    if (!version.isInt()) fail(fileName, "\"version\" is missing or not a whole number");
    if (version.asInt() != kVersion)
        fail(fileName, "unsupported version " + std::to_string(version.asInt()));
    const Dynamic& name = doc["name"];
    if (!name.isString() || name.stringView().empty()) fail(fileName, "\"name\" is missing or not a string");

    AssetManifest m;
    m.name = name.asString();
    auto expected = baseNameWithoutJson(fileName);
    if (!expected.empty() && expected != m.name)
        fail(fileName, "\"name\" is \"" + m.name + "\" but the file is named for \"" + expected + "\"");

    const Dynamic& assets = doc["assets"];
    if (!assets.isArray()) fail(fileName, "\"assets\" is missing or not an array");
    std::set<std::string> seen;
    m.assets.reserve(assets.size());
    for (size_t i = 0; i < assets.size(); ++i) {
        const Dynamic& a = assets[i];
        std::string where = "asset " + std::to_string(i);
        if (!a.isRecord()) fail(fileName, where + " is not an object");
        ManifestEntry e;
        if (!a["id"].isString() || a["id"].stringView().empty()) fail(fileName, where + ": \"id\" is missing or not a string");
        e.id = a["id"].asString();
        where += " (\"" + e.id + "\")";
        if (!a["path"].isString()) fail(fileName, where + ": \"path\" is missing or not a string");
        e.path = a["path"].asString();
        if (!safeRelativePath(e.path)) fail(fileName, where + ": \"path\" must be relative, without \"..\"");
        if (!a["type"].isString() || !typeFromName(a["type"].stringView(), e.type))
            fail(fileName, where + ": \"type\" is missing or unknown");
        if (a.has("size")) {
            // The upper bound also keeps the conversion below defined (a huge or infinite size).
            const double size = a["size"].asFloat();
            // The range test is negated so that NaN, which fails both comparisons, is refused too.
            // Without a "size" member the entry keeps its -1.
            if (!a["size"].isNumber() || !(size >= 0 && size <= 9007199254740992.0))
                fail(fileName, where + ": \"size\" is not a byte count");
            e.size = static_cast<long long>(a["size"].asFloat());
        }
        // The set holds its own copy of the id, since the entry is moved into the list right
        // after. One repeated id rejects the whole manifest.
        if (!seen.insert(e.id).second) fail(fileName, where + " is listed twice");
        m.assets.push_back(std::move(e));
    }
    return m;
}

AssetManifest AssetManifest::load(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ManifestError("Cannot open asset manifest " + file);
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), file);
}
