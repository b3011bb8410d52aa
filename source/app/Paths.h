#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "play/SongNames.h"
#include "assets/Assets.h"

class FlxGraphic;
class FlxFramesCollection;

// Asset path forms: a short key becomes a registry id, searched in the current week's library,
// then "shared", then the preload folder. Nothing is cached; a missing asset gives the untested
// preload path and the caller's load reports it.
class Paths
{
public:
    static inline const std::string SOUND_EXT = "ogg";
    // The current week's library in lower case; unset until the first level switch, so until then
    // only the preload folder is used.
    static inline std::optional<std::string> currentLevel;

    // Song ids whose folder differs from the id (id -> folder). The rows belong to the song list.
    static inline std::vector<std::pair<std::string, std::string>> songFolders = SongNames::songFolders;

    static void setCurrentLevel(std::string_view name);
    // With a library: only that library's path, untested. Without: the current week's library,
    // then "shared", each tested for `type`; the preload form otherwise (untested).
    static std::string getPath(std::string_view file, AssetType type,
                               std::optional<std::string_view> library = std::nullopt);
    // "preload" and "default" give the preload form, any other library the library form.
    static std::string getLibraryPath(std::string_view file, std::string_view library = "preload");
    static std::string getLibraryPathForce(std::string_view file, std::string_view library);
    static std::string getPreloadPath(std::string_view file);

    // The folder of a song id: blanks and path separators to "-", lower case, then the folder
    // table; never empty, "." or "..", so it is always one folder name.
    static std::string songFolder(std::string_view song);

    using Library = std::optional<std::string_view>;
    static std::string file(std::string_view file, AssetType type = AssetType::Text, Library library = std::nullopt);
    static std::string txt(std::string_view key, Library library = std::nullopt);
    static std::string xml(std::string_view key, Library library = std::nullopt);
    static std::string json(std::string_view key, Library library = std::nullopt);
    static std::string lua(std::string_view key, Library library = std::nullopt);
    static std::string luaImage(std::string_view key, Library library = std::nullopt);
    static std::string image(std::string_view key, Library library = std::nullopt);
    static std::string sound(std::string_view key, Library library = std::nullopt);
    // A random whole number from min to max (both included) is appended to the key.
    static std::string soundRandom(std::string_view key, int min, int max, Library library = std::nullopt);
    static std::string music(std::string_view key, Library library = std::nullopt);
    static std::string inst(std::string_view song);
    static std::string voices(std::string_view song);
    static std::string font(std::string_view key);
    // The character graphic cached at start-up; null when the key was not cached.
    static FlxGraphic* imageCached(std::string_view key);
    static std::shared_ptr<FlxFramesCollection> getSparrowAtlas(std::string_view key, Library library = std::nullopt,
                                                                bool isCharacter = false);
    static std::shared_ptr<FlxFramesCollection> getPackerAtlas(std::string_view key, Library library = std::nullopt,
                                                               bool isCharacter = false);

    // The two songs with alternate audio when Main::zeveVuro is set (ids in lower case).
    static inline std::string alternateInstSong = SongNames::alternateInstSong;
    static inline std::string alternateVoicesSong = SongNames::alternateVoicesSong;
};
