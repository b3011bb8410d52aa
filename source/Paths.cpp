/*
 * Builds asset path strings from a file and a library name, and tests for an asset only in
 * getPath, when no library is given. Level names and song ids are lower-cased on the way in.
 */
#include "Paths.h"

#include <cctype>

namespace {
std::string lower(std::string_view s)
{
    std::string out(s);
    // tolower is undefined for negative values, hence the cast to unsigned char first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

void Paths::setCurrentLevel(std::string_view name)
{
    currentLevel = lower(name);
}

std::string Paths::getPath(std::string_view file, AssetType type, std::optional<std::string_view> library)
{
    if (library) return getLibraryPath(file, *library);
    if (currentLevel) {
        std::string levelPath = getLibraryPathForce(file, *currentLevel);
        if (Assets::exists(levelPath, type)) return levelPath;
        std::string sharedPath = getLibraryPathForce(file, "shared");
        if (Assets::exists(sharedPath, type)) return sharedPath;
    }
    return getPreloadPath(file);
}

std::string Paths::getLibraryPath(std::string_view file, std::string_view library)
{
    if (library == "preload" || library == "default") return getPreloadPath(file);
    return getLibraryPathForce(file, library);
}

std::string Paths::getLibraryPathForce(std::string_view file, std::string_view library)
{
    // Library "shared" and file "a.png" give "shared:assets/shared/a.png".
    std::string out(library);
    out += ":assets/";
    out += library;
    out += '/';
    out += file;
    return out;
}

std::string Paths::getPreloadPath(std::string_view file)
{
    return "assets/" + std::string(file);
}

std::string Paths::songFolder(std::string_view song)
{
    std::string id(song);
    for (char& c : id)
        if (c == ' ') c = '-';
    id = lower(id);
    // The id is already normalised here, so table keys must be lower case with dashes: "My Song"
    // is looked up as "my-song".
    for (auto& [from, to] : songFolders)
        if (from == id) return to;
    return id;
}
