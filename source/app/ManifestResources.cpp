#include "app/ManifestResources.h"

#include "assets/Assets.h"
#include "assets/Fonts.h"
#include "core/Log.h"

void ManifestResources::init(std::optional<std::string> configRootPath)
{
    preloadLibraryNames.clear();
    rootPath = configRootPath.value_or("./");
    Assets::init(rootPath);
    // The game's four fonts, then the engine's own two; a missing file is traced and skipped.
    Fonts::registerEmbeddedFonts();
    // The families the screens ask for; the font files carry their own names.
    Fonts::addAlias("VCR OSD Mono", "assets/fonts/vcr.ttf");
    Fonts::addAlias("Pixel Arial 11 Bold", "assets/fonts/pixel.otf");
    Fonts::addAlias("Bubblegum Sans", "assets/fonts/kgu-o.ttf");
    for (const std::string& name : libraries)
        Assets::registerLibraryPath(name, rootPath + "manifest/" + name + ".json");
    for (const std::string& name : libraries)
        if (!Assets::hasLibrary(name))
            preloadLibraryNames.push_back(name);
}

int ManifestResources::preload()
{
    return Assets::preloadLibraries(preloadLibraryNames);
}

void ManifestResources::initMods()
{
    Assets::initMods(modRoot, modFolders);
}
