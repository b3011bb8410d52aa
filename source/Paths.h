#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/Assets.h"

// Asset path forms. Only what the chart loader needs so far: the path resolution with its library
// search, the two plain forms and the song-folder rule shared with the song audio paths.
class Paths
{
public:
    static inline const std::string SOUND_EXT = "ogg";
    // The current week's library in lower case; unset until the first level switch, so until then
    // only the preload folder is used.
    static inline std::optional<std::string> currentLevel;

    // Song ids whose folder differs from the id (id -> folder). The rows belong to the song list.
    static inline std::vector<std::pair<std::string, std::string>> songFolders;

    static void setCurrentLevel(std::string_view name);
    // With a library: only that library's path, untested. Without: the current week's library,
    // then "shared", each tested for `type`; the preload form otherwise (untested).
    static std::string getPath(std::string_view file, AssetType type,
                               std::optional<std::string_view> library = std::nullopt);
    // "preload" and "default" give the preload form, any other library the library form.
    static std::string getLibraryPath(std::string_view file, std::string_view library = "preload");
    static std::string getLibraryPathForce(std::string_view file, std::string_view library);
    static std::string getPreloadPath(std::string_view file);

    // The folder of a song id: blanks to "-", lower case, then the folder table.
    static std::string songFolder(std::string_view song);
};
