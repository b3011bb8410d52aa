#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "assets/Assets.h"

// One asset library's manifest: the file "manifest/<name>.json" below the root path (the folder
// that also holds "assets/" and "mods/"). The content generator writes one per library from the
// files on disk; the engine reads them at start-up. Format version 1 (kept stable; add members,
// never change the meaning of one):
//
//   {
//     "version": 1,
//     "name": "shared",
//     "assets": [
//       {"id": "assets/shared/images/x.png", "path": "assets/shared/images/x.png",
//        "type": "IMAGE", "size": 5120},
//       ...
//     ]
//   }
//
// Members:
// - "version" (Int, required): 1.
// - "name" (String, required): the library name; must equal the file name without ".json".
// - "assets" (Array, required, may be empty): one record per file, each with
//   - "id" (String, required): the asset id inside the library, without the "lib:" prefix.
//     Library "L" (any but "default") holds ids below "assets/L/", so the game's id
//     "L:assets/L/file" finds them. Library "default" is the preload folder: its ids are
//     "assets/" + file for every file under assets/ that no other library claims (fonts, data/,
//     images/, sounds/, music/ of the preload folder ...). The game asks for those ids bare.
//   - "path" (String, required): the file relative to the root path, "/" separators, neither
//     absolute nor containing "..". Usually the same text as the id.
//   - "type" (String, required): "TEXT" (.txt .json .xml .lua .sm .offset .vellocReplay), "IMAGE" (.png),
//     "SOUND" (.ogg under a sounds/ folder), "MUSIC" (other .ogg: music/, songs/), "FONT"
//     (.ttf .otf) or "BINARY" (anything else, e.g. .webm). Readers treat SOUND and MUSIC alike.
//   - "size" (Int, optional): the file's size in bytes, for the progress display.
//   Ids are unique within a manifest. Unknown members are ignored.
//
// A manifest that cannot be read or breaks these rules is rejected as a whole with a
// ManifestError whose message names the file and the fault; the engine traces it and carries
// on without that library.

class ManifestError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct ManifestEntry
{
    std::string id;
    std::string path;
    AssetType type = AssetType::Binary;
    long long size = -1;  // -1: not given
};

struct AssetManifest
{
    static constexpr int kVersion = 1;

    std::string name;
    std::vector<ManifestEntry> assets;

    // Parses manifest text; `fileName` is used in error messages and, when it ends in
    // "<name>.json", checked against "name". Throws ManifestError.
    static AssetManifest parse(std::string_view text, std::string_view fileName);
    // Reads and parses a manifest file. Throws ManifestError (also for a missing file).
    static AssetManifest load(const std::string& file);

    // The manifest's type names ("TEXT", "IMAGE", ...); false for an unknown name.
    static bool typeFromName(std::string_view name, AssetType& out);
    static const char* typeName(AssetType type);
};
