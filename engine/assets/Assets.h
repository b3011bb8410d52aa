#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class AssetType { Binary, Text, Image, Sound, Music, Font };

class SoundData;
class BitmapData;
struct AssetManifest;

// The asset libraries. Ids come in two forms: "lib:assets/lib/file" (a named library) and
// "assets/file" (the "default" library, the preload folder). Each library is described by its
// manifest (assets/AssetManifest.h) under rootPath + "manifest/".
//
// A mod overlay (initMods) is searched before the libraries: the file an id maps to is first
// looked for under each mod folder, and a file that exists only in a mod still exists as an asset.
// Texts are read from disk on every call, so a text written into a mod folder is what the next
// read of its id gets.
//
// Failures never crash: an id in an unregistered library or a missing file gives false / empty /
// null with a trace line; only getText raises, as text callers expect. All calls belong to the
// main thread except getBytes/getText/exists/getPath, which a loader thread may call once the
// libraries are loaded (they only read the tables).
class Assets
{
public:
    // Forgets every library, cached item and mod overlay, and sets the root path (the folder
    // holding manifest/, assets/ and mods/; "./" by default). Ends with "/" when not empty.
    static void init(std::string rootPath = "./");
    static const std::string& rootPath();

    // The table of library manifest paths: name -> rootPath + "manifest/" + name + ".json".
    static void registerLibraryPath(const std::string& name, const std::string& manifestPath);
    // Loads the manifest of a registered library (again, if loaded already). A missing or bad
    // manifest traces "Cannot parse asset manifest for library " / "Cannot open library " with the
    // reason and returns false; an unknown name traces "There is no asset library with an ID of "
    // + the name in double quotes.
    static bool loadLibrary(const std::string& name);
    // Adds a library from a manifest already in memory (tests, tools).
    static void addLibrary(const AssetManifest& manifest);
    static bool hasLibrary(std::string_view name);
    // Names of the loaded libraries, in load order.
    static std::vector<std::string> libraryNames();
    // Number of entries in a loaded library's manifest (0 when not loaded).
    static size_t libraryAssetCount(std::string_view name);

    // Registers every name with its manifest path and loads each in order, calling
    // progress(loaded, total) after each one. Returns the number that loaded.
    static int preloadLibraries(const std::vector<std::string>& names,
                                const std::function<void(int loaded, int total)>& progress = {});

    // SOUND and MUSIC match each other; BINARY matches anything.
    static bool exists(std::string_view id, AssetType type = AssetType::Binary);
    // Raises std::runtime_error naming the id when it is missing.
    static std::string getText(std::string_view id);
    // Empty (with a trace) when missing.
    static std::vector<uint8_t> getBytes(std::string_view id);
    // The file an id maps to, mod overlay first; empty when the id is unknown.
    static std::string getPath(std::string_view id);
    // The type a file would be listed with, from its path (the rules of the manifest format).
    static AssetType typeForPath(std::string_view path);

    // Shared sound data for an id (compressed bytes, decoded while playing); cached by id when
    // `useCache`. Null with a trace when the id is missing or the file is no Ogg Vorbis.
    static std::shared_ptr<SoundData> getSound(std::string_view id, bool useCache = true);
    // True when the sound of the id is held in the cache.
    static bool isSoundCached(std::string_view id);
    // Holds audio made in memory (tools, tests) as the cached sound of `id`, which a loaded
    // library must list for `exists` to know it.
    static void cacheSound(std::string_view id, std::shared_ptr<SoundData> data);
    // Decoded image (not cached here: FlxG.bitmap keeps graphics). Null with a trace when missing
    // or not a readable PNG.
    static std::shared_ptr<BitmapData> getBitmapData(std::string_view id);
    // Drops cached sounds (all when `id` is empty).
    static void uncacheSounds(std::string_view id = {});

    // The id searched first in the level's library, then "shared", then the preload form
    // "assets/" + file, which is returned untested when neither library holds the file.
    // An empty level searches no library.
    static std::string findInLevel(std::string_view file, AssetType type, std::string_view level);

    // Mod overlay: root (relative to the working directory unless absolute) and folders, in
    // priority order. A missing folder is fine. Replaces any earlier overlay. A mod folder
    // mirrors the assets folder: "assets/data/x.txt" of any library is replaced by
    // "<root>/<folder>/data/x.txt", "songs:assets/songs/y/Inst.ogg" by ".../songs/y/Inst.ogg".
    static void initMods(const std::string& modRoot, const std::vector<std::string>& folders);
    // The file that would replace the id in the first mod folder, whether or not it exists;
    // empty without an overlay.
    static std::string modFilePath(std::string_view id);
    static void clearMods();
};
