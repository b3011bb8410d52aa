/*
 * Maps asset ids to files on disk and reads texts, bytes, sounds and images through that mapping.
 * One process-wide registry holds the root path, the loaded libraries, the mod overlay and the
 * sound cache. Lookups split the id into library and path, try the mod folders in order and then
 * the library's manifest entry; the readers open whatever file comes out. Library manifest paths
 * have to be registered before loading, and preloading does both. A mutex guards the sound cache
 * alone, so changes to libraries or the overlay must not overlap with lookups.
 */
#include "assets/Assets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "assets/AssetManifest.h"
#include "audio/SoundData.h"
#include "core/Log.h"
#include "graphics/BitmapData.h"

namespace fs = std::filesystem;

namespace {

struct Library
{
    std::string name;
    // Keyed by the id without its library prefix, as splitId leaves it in `sub`.
    std::unordered_map<std::string, ManifestEntry> byId;
    size_t count = 0;
};

struct Registry
{
    std::string root = "./";
    // Library name to manifest path. An entry here only makes a library loadable; ids resolve once
    // it is in `libraries`.
    std::map<std::string, std::string> libraryPaths;
    std::vector<std::unique_ptr<Library>> libraries;
    std::string modRoot;
    // In priority order: resolve takes the first folder that has the file, and modFilePath always
    // uses the front one.
    std::vector<std::string> modFolders;

    std::mutex soundMutex;  // the start-up loader caches sounds from its own thread
    std::unordered_map<std::string, std::shared_ptr<SoundData>> sounds;

    Library* find(std::string_view name)
    {
        for (auto& l : libraries)
            if (l->name == name) return l.get();
        return nullptr;
    }
};

// Created on first use, so it is ready even for a call made during static initialization
// elsewhere.
Registry& reg()
{
    static Registry r;
    return r;
}

// "lib:assets/lib/file" -> ("lib", "assets/lib/file"); a bare id belongs to "default".
void splitId(std::string_view id, std::string_view& lib, std::string_view& sub)
{
    auto colon = id.find(':');
    // The colon counts as a library separator only when some text precedes it and no slash does.
    // "songs:assets/songs/a.ogg" gives "songs" and "assets/songs/a.ogg", while "assets/a:b.png"
    // stays whole and goes to "default". Both results are views into `id` and must not outlive it.
    if (colon != std::string_view::npos && colon > 0 && id.substr(0, colon).find('/') == std::string_view::npos) {
        lib = id.substr(0, colon);
        sub = id.substr(colon + 1);
    } else {
        lib = "default";
        sub = id;
    }
}

bool typeMatches(AssetType have, AssetType want)
{
    // Asking for Binary means any type will do. It does not work the other way round: an entry
    // listed as Binary fails a request for Image.
    if (want == AssetType::Binary || have == want) return true;
    auto audio = [](AssetType t) { return t == AssetType::Sound || t == AssetType::Music; };
    return audio(have) && audio(want);
}

bool isFile(const std::string& p)
{
    // The error_code overload keeps a missing or unreadable path from throwing; it simply counts
    // as no file.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

struct Resolved
{
    bool found = false;
    // Tells a missing library from a missing asset, so callers can trace the right reason.
    bool knownLibrary = false;
    std::string file;
    AssetType type = AssetType::Binary;
};

// Where a library file sits inside a mod folder: its path below "assets/" (a mod folder mirrors
// the assets folder), or empty for a path that would leave the folder.
std::string modRelative(const std::string& rel)
{
    // Any ".." in the text rules the path out, even inside a name such as "a..b.png"; such an id
    // skips the overlay. Otherwise "assets/data/x.txt" becomes "data/x.txt".
    if (rel.empty() || rel.front() == '/' || rel.find("..") != std::string::npos) return {};
    static constexpr std::string_view top = "assets/";
    return rel.compare(0, top.size(), top) == 0 ? rel.substr(top.size()) : rel;
}

// The file path an id names inside its library ("assets/..."), and its type.
std::string libraryRelative(const Library& lib, std::string_view sub, AssetType* type)
{
    auto it = lib.byId.find(std::string(sub));
    const ManifestEntry* entry = it != lib.byId.end() ? &it->second : nullptr;
    // An id the manifest does not list is taken as a path itself, with its type guessed from the
    // extension. This is what lets a file that exists only in a mod be found.
    std::string rel = entry ? entry->path : std::string(sub);
    if (type) *type = entry ? entry->type : Assets::typeForPath(rel);
    return rel;
}

Resolved resolve(std::string_view id)
{
    Resolved r;
    auto& g = reg();
    std::string_view libName, sub;
    splitId(id, libName, sub);
    Library* lib = g.find(libName);
    // An unknown library ends the search before the overlay, so a mod cannot supply files for a
    // library that is not loaded.
    if (!lib) return r;
    r.knownLibrary = true;
    const ManifestEntry* entry = nullptr;
    if (auto it = lib->byId.find(std::string(sub)); it != lib->byId.end()) entry = &it->second;
    AssetType type = AssetType::Binary;
    const std::string rel = libraryRelative(*lib, sub, &type);

    // Mod files replace library files of the same path; a path outside the tree is never looked up.
    if (const std::string inMod = modRelative(rel); !g.modFolders.empty() && !inMod.empty()) {
        for (const auto& folder : g.modFolders) {
            std::string p = g.modRoot + folder + "/" + inMod;
            if (isFile(p)) {
                r.found = true;
                r.file = std::move(p);
                // The replacement keeps the type of the id it stands for, so exists answers the
                // same with or without the mod.
                r.type = type;
                return r;
            }
        }
    }
    // A listed file counts as found without a look at the disk; if it is gone, the reader that
    // opens it reports the failure. An unlisted one is not found here even if it lies below the
    // root.
    if (entry) {
        r.found = true;
        r.file = g.root + entry->path;
        r.type = type;
    }
    return r;
}

void traceUnknownLibrary(std::string_view id)
{
    std::string_view libName, sub;
    splitId(id, libName, sub);
    trace("There is no asset library with an ID of \"" + std::string(libName) + "\"");
}

bool readFile(const std::string& file, std::string& out)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    // An empty file succeeds with empty text; only a read error on the stream gives false.
    return !in.bad();
}

std::string lower(std::string_view s)
{
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char may hold for bytes above 127.
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

}  // namespace

void Assets::init(std::string rootPath)
{
    auto& g = reg();
    // Paths are built by plain concatenation, so a non-empty root must end in a slash. An empty
    // root stays empty and leaves paths relative to the working directory.
    if (!rootPath.empty() && rootPath.back() != '/') rootPath += '/';
    g.root = std::move(rootPath);
    g.libraryPaths.clear();
    g.libraries.clear();
    g.modRoot.clear();
    g.modFolders.clear();
    std::lock_guard lock(g.soundMutex);
    g.sounds.clear();
}

const std::string& Assets::rootPath()
{
    return reg().root;
}

void Assets::registerLibraryPath(const std::string& name, const std::string& manifestPath)
{
    reg().libraryPaths[name] = manifestPath;
}

void Assets::addLibrary(const AssetManifest& manifest)
{
    auto& g = reg();
    auto lib = std::make_unique<Library>();
    lib->name = manifest.name;
    lib->count = manifest.assets.size();
    // emplace keeps the first entry when a manifest built in memory repeats an id, while `count`
    // still counts both.
    for (const auto& e : manifest.assets) lib->byId.emplace(e.id, e);
    for (auto& l : g.libraries) {
        if (l->name == manifest.name) {
            // Replacing in place keeps the library's position in libraryNames and frees the old
            // tables.
            l = std::move(lib);
            return;
        }
    }
    g.libraries.push_back(std::move(lib));
}

bool Assets::loadLibrary(const std::string& name)
{
    auto& g = reg();
    auto it = g.libraryPaths.find(name);
    if (it == g.libraryPaths.end()) {
        trace("There is no asset library with an ID of \"" + name + "\"");
        return false;
    }
    std::string text;
    // Reads the file here instead of through AssetManifest::load, so that an unreadable file and a
    // bad manifest get different trace lines. On either failure a copy loaded earlier stays in
    // use.
    if (!readFile(it->second, text)) {
        trace("Cannot open library \"" + name + "\": cannot read " + it->second);
        return false;
    }
    try {
        addLibrary(AssetManifest::parse(text, it->second));
    } catch (const ManifestError& e) {
        trace("Cannot parse asset manifest for library \"" + name + "\": " + e.what());
        return false;
    }
    return true;
}

bool Assets::hasLibrary(std::string_view name)
{
    return reg().find(name) != nullptr;
}

std::vector<std::string> Assets::libraryNames()
{
    std::vector<std::string> out;
    for (auto& l : reg().libraries) out.push_back(l->name);
    return out;
}

size_t Assets::libraryAssetCount(std::string_view name)
{
    Library* l = reg().find(name);
    return l ? l->count : 0;
}

int Assets::preloadLibraries(const std::vector<std::string>& names,
                             const std::function<void(int, int)>& progress)
{
    int loaded = 0, done = 0;
    for (const auto& n : names) registerLibraryPath(n, rootPath() + "manifest/" + n + ".json");
    for (const auto& n : names) {
        if (loadLibrary(n)) ++loaded;
        ++done;
        // Reports libraries tried, not libraries loaded, so the display reaches the end despite
        // failures: with three names and one bad manifest the last call is (3, 3) and the result
        // is 2.
        if (progress) progress(done, int(names.size()));
    }
    return loaded;
}

bool Assets::exists(std::string_view id, AssetType type)
{
    Resolved r = resolve(id);
    return r.found && typeMatches(r.type, type);
}

std::string Assets::getText(std::string_view id)
{
    Resolved r = resolve(id);
    std::string text;
    if (!r.found || !readFile(r.file, text))
        throw std::runtime_error("There is no asset with an ID of \"" + std::string(id) + "\"");
    return text;
}

std::vector<uint8_t> Assets::getBytes(std::string_view id)
{
    Resolved r = resolve(id);
    std::string text;
    if (!r.found || !readFile(r.file, text)) {
        if (!r.knownLibrary) traceUnknownLibrary(id);
        trace("There is no asset with an ID of \"" + std::string(id) + "\"");
        return {};
    }
    return {text.begin(), text.end()};
}

std::string Assets::getPath(std::string_view id)
{
    Resolved r = resolve(id);
    return r.found ? r.file : std::string();
}

AssetType Assets::typeForPath(std::string_view path)
{
    auto dot = path.find_last_of('.');
    auto slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "v1.2/readme" has no extension and is
    // Binary.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return AssetType::Binary;
    std::string ext = lower(path.substr(dot + 1));
    if (ext == "txt" || ext == "json" || ext == "xml" || ext == "lua" || ext == "sm" || ext == "offset" ||
        ext == "vellocreplay")
        return AssetType::Text;
    if (ext == "png") return AssetType::Image;
    if (ext == "ttf" || ext == "otf") return AssetType::Font;
    if (ext == "ogg") {
        // The added slash lets a path that begins with "sounds/" match the same test as one with
        // that folder further in.
        std::string p = "/" + lower(path);
        return p.find("/sounds/") != std::string::npos ? AssetType::Sound : AssetType::Music;
    }
    return AssetType::Binary;
}

std::shared_ptr<SoundData> Assets::getSound(std::string_view id, bool useCache)
{
    auto& g = reg();
    std::string key(id);
    {
        std::lock_guard lock(g.soundMutex);
        // A cached sound is returned even when `useCache` is false; the flag only decides whether
        // a newly read one is stored.
        if (auto it = g.sounds.find(key); it != g.sounds.end()) return it->second;
    }
    Resolved r = resolve(id);
    if (!r.found) {
        if (!r.knownLibrary) traceUnknownLibrary(id);
        trace("There is no sound asset with an ID of \"" + key + "\"");
        return nullptr;
    }
    std::string error;
    auto data = SoundData::fromFile(r.file, &error);
    if (!data) {
        trace("Cannot load sound \"" + key + "\": " + error);
        return nullptr;
    }
    if (useCache) {
        std::lock_guard lock(g.soundMutex);
        // The lock is not held while the file is read, so another thread may have stored the same
        // id meanwhile. emplace then keeps the earlier object, and both callers share that one.
        auto [it, inserted] = g.sounds.emplace(key, data);
        return it->second;
    }
    return data;
}

std::shared_ptr<BitmapData> Assets::getBitmapData(std::string_view id)
{
    Resolved r = resolve(id);
    if (!r.found) {
        if (!r.knownLibrary) traceUnknownLibrary(id);
        trace("There is no image asset with an ID of \"" + std::string(id) + "\"");
        return nullptr;
    }
    return BitmapData::fromFile(r.file);  // traces a file it cannot read
}

bool Assets::isSoundCached(std::string_view id)
{
    auto& g = reg();
    std::lock_guard lock(g.soundMutex);
    return g.sounds.count(std::string(id)) != 0;
}

void Assets::cacheSound(std::string_view id, std::shared_ptr<SoundData> data)
{
    auto& g = reg();
    std::lock_guard lock(g.soundMutex);
    g.sounds[std::string(id)] = std::move(data);
}

void Assets::uncacheSounds(std::string_view id)
{
    auto& g = reg();
    std::lock_guard lock(g.soundMutex);
    // Dropping an entry releases only the cache's share; a caller still holding the pointer keeps
    // its data.
    if (id.empty())
        g.sounds.clear();
    else
        g.sounds.erase(std::string(id));
}

std::string Assets::findInLevel(std::string_view file, AssetType type, std::string_view level)
{
    if (!level.empty()) {
        // For "images/a.png" in level "week1" this tries "week1:assets/week1/images/a.png", then
        // "shared:assets/shared/images/a.png". exists looks at mods too, so a mod file alone is
        // enough for a match.
        for (std::string_view lib : {level, std::string_view("shared")}) {
            std::string id = std::string(lib) + ":assets/" + std::string(lib) + "/" + std::string(file);
            if (exists(id, type)) return id;
        }
    }
    return "assets/" + std::string(file);
}

// Sounds cached from a mod file (or ones a mod now replaces) must be read again.
static void dropModSounds(Registry& g)
{
    if (g.modRoot.empty()) return;
    std::lock_guard lock(g.soundMutex);
    for (auto it = g.sounds.begin(); it != g.sounds.end();) {
        // resolve runs under the sound lock, so it must never take that lock itself. It uses the
        // overlay in force now, which is why callers time this call around their changes.
        Resolved r = resolve(it->first);
        if (r.found && r.file.compare(0, g.modRoot.size(), g.modRoot) == 0)
            it = g.sounds.erase(it);
        else
            ++it;
    }
}

void Assets::initMods(const std::string& modRoot, const std::vector<std::string>& folders)
{
    auto& g = reg();
    std::string root = modRoot;
    if (!root.empty() && root.back() != '/') root += '/';
    // The title screen sets the same overlay on every visit; keep the cache then.
    if (root == g.modRoot && folders == g.modFolders) return;
    // Needed on both sides of the change: this call drops sounds that came from the old overlay,
    // the second one those the new overlay replaces. Sounds neither overlay touches stay cached.
    dropModSounds(g);
    g.modRoot = root;
    g.modFolders = folders;
    dropModSounds(g);
}

std::string Assets::modFilePath(std::string_view id)
{
    auto& g = reg();
    if (g.modFolders.empty()) return {};
    std::string_view libName, sub;
    splitId(id, libName, sub);
    Library* lib = g.find(libName);
    // With an unknown library the part after the prefix serves as the path, so a result is still
    // possible where resolve would find nothing.
    const std::string inMod = modRelative(lib ? libraryRelative(*lib, sub, nullptr) : std::string(sub));
    return inMod.empty() ? std::string() : g.modRoot + g.modFolders.front() + "/" + inMod;
}

void Assets::clearMods()
{
    auto& g = reg();
    // Must come before the root and folders are cleared, because it needs them to tell which
    // sounds came from a mod.
    dropModSounds(g);
    g.modRoot.clear();
    g.modFolders.clear();
}
