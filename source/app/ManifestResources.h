#pragma once

#include <optional>
#include <string>
#include <vector>

// The asset libraries the game starts with, and the fonts registered before the first state.
class ManifestResources
{
public:
    // "week6" holds the pixel note style.
    static inline const std::vector<std::string> libraries = {"songs", "shared", "tutorial", "week1",
                                                              "week2", "week3",  "week4",    "week6",
                                                              "dialogue", "sm",  "default"};

    static inline std::string rootPath;
    static inline std::vector<std::string> preloadLibraryNames;

    // Sets the root (the given one, else "./"), registers the fonts and every library's manifest
    // path (rootPath + "manifest/" + name + ".json"), and queues the libraries not yet loaded.
    static void init(std::optional<std::string> configRootPath = std::nullopt);
    // Loads every queued library; a missing or bad manifest is traced and the start goes on.
    static int preload();

    // The mod overlay: the folder "introMod" of "mods" in the working directory, laid over every
    // library (the title screen sets it on each visit; the song player too).
    static inline const std::string modRoot = "mods";
    static inline const std::vector<std::string> modFolders = {"introMod"};
    static void initMods();
};
