#pragma once

#include <filesystem>
#include <string>

#include "app/Conductor.h"
#include "app/ManifestResources.h"
#include "app/Paths.h"
#include "save/FlxSave.h"

// Tests that run over the generated game tree (BW_CONTENT_DIR). Loads its libraries, starts
// from no level and the song clock's start values, and keeps save slots in `saveDir`. False when
// the tree (or `requiredFile` in it) is missing: the caller then skips.
inline bool openGeneratedContent(const std::string& requiredFile, const std::filesystem::path& saveDir)
{
    const std::string root = std::string(BW_CONTENT_DIR) + "/";
    if (!std::filesystem::exists(root + "manifest/songs.json") || !std::filesystem::exists(root + requiredFile))
        return false;
    ManifestResources::init(root);
    ManifestResources::preload();
    Paths::currentLevel.reset();
    Conductor::reset();
    FlxSave::setDataDirectory(saveDir.string());
    return true;
}
