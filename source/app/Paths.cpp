/*
 * Builds path strings from short asset keys and, in the two atlas methods, loads frames from them.
 * Most key methods add a folder and an extension and hand over to getPath, which picks the
 * library; song audio and fonts have fixed forms and skip that search. The outcome depends on
 * shared static state, mainly currentLevel, so the same key can give a different path after
 * setCurrentLevel.
 */
#include "app/Paths.h"

#include <cctype>

#include "app/Caching.h"
#include "app/Main.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "graphics/FlxFrames.h"
#include "graphics/FlxGraphic.h"

namespace {
std::string lower(std::string_view s)
{
    std::string out(s);
    // The cast matters for non-ASCII bytes: a negative char passed to tolower is undefined
    // behaviour.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

void Paths::setCurrentLevel(std::string_view name)
{
    currentLevel = lower(name);
}

// With currentLevel "week1", the file "images/a.png" is tried as
// "week1:assets/week1/images/a.png", then "shared:assets/shared/images/a.png", and ends as
// "assets/images/a.png". The existence test uses `type`, so a file registered under another type
// may be passed over.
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
    // The library name is used twice, as the registry prefix and as the folder under assets.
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
    // A song title comes from a chart file, and its id names folders the game lists and writes
    // (the offset file): path separators become "-" too, so an id is always one folder name.
    for (char& c : id)
        if (c == ' ' || c == '/' || c == '\\' || c == '\0') c = '-';
    // Lower-casing comes before the table search, so a row matches only if its id is lower case
    // with "-" for blanks: "My Song" is looked up as "my-song".
    id = lower(id);
    // Done before the table search, so a folder taken from a row is returned as written, without
    // this check or the character replacement. The first matching row wins.
    if (id.empty() || id == "." || id == "..") id = "-";
    for (auto& [from, to] : songFolders)
        if (from == id) return to;
    return id;
}

std::string Paths::file(std::string_view file, AssetType type, Library library)
{
    return getPath(file, type, library);
}

std::string Paths::txt(std::string_view key, Library library)
{
    return getPath(std::string(key) + ".txt", AssetType::Text, library);
}

std::string Paths::xml(std::string_view key, Library library)
{
    return getPath("data/" + std::string(key) + ".xml", AssetType::Text, library);
}

std::string Paths::json(std::string_view key, Library library)
{
    return getPath("data/" + std::string(key) + ".json", AssetType::Text, library);
}

std::string Paths::lua(std::string_view key, Library library)
{
    return getPath("data/" + std::string(key) + ".lua", AssetType::Text, library);
}

// Looks under data, beside the scripts that lua() names, not under images.
std::string Paths::luaImage(std::string_view key, Library library)
{
    return getPath("data/" + std::string(key) + ".png", AssetType::Image, library);
}

std::string Paths::image(std::string_view key, Library library)
{
    return getPath("images/" + std::string(key) + ".png", AssetType::Image, library);
}

std::string Paths::sound(std::string_view key, Library library)
{
    return getPath("sounds/" + std::string(key) + "." + SOUND_EXT, AssetType::Sound, library);
}

std::string Paths::soundRandom(std::string_view key, int min, int max, Library library)
{
    // The number is drawn on each call, so two calls with one key may name different files: "miss"
    // with 1 and 3 gives "miss1", "miss2" or "miss3".
    return sound(std::string(key) + std::to_string(FlxG::random.int_(min, max)), library);
}

std::string Paths::music(std::string_view key, Library library)
{
    return getPath("music/" + std::string(key) + "." + SOUND_EXT, AssetType::Music, library);
}

namespace {

std::string songAudio(std::string_view song, const std::string& alternateSong, const char* part)
{
    // Only lower-cased, with blanks kept, so alternateSong has to be in the form "my song", not
    // "my-song". The alternate path uses this text as its folder and bypasses songFolder; an empty
    // alternateSong turns the choice off.
    std::string id = lower(song);
    if (Main::zeveVuro && !alternateSong.empty() && id == alternateSong)
        return "songs:assets/songs/" + id + "/ZeveVuro." + Paths::SOUND_EXT;
    return "songs:assets/songs/" + Paths::songFolder(song) + "/" + part + "." + Paths::SOUND_EXT;
}

}  // namespace

std::string Paths::inst(std::string_view song)
{
    return songAudio(song, alternateInstSong, "Inst");
}

std::string Paths::voices(std::string_view song)
{
    return songAudio(song, alternateVoicesSong, "Voices");
}

std::string Paths::font(std::string_view key)
{
    return "assets/fonts/" + std::string(key);
}

// The key must match the cache's own key exactly, with no folder or extension added here. A null
// stored under the key looks the same to the caller as a missing entry.
FlxGraphic* Paths::imageCached(std::string_view key)
{
    auto it = Caching::bitmapData.find(std::string(key));
    FlxGraphic* graphic = it == Caching::bitmapData.end() ? nullptr : it->second;
    trace("finding " + std::string(key) + " - " + (graphic ? graphic->key : std::string("null")));
    return graphic;
}

std::shared_ptr<FlxFramesCollection> Paths::getSparrowAtlas(std::string_view key, Library library, bool isCharacter)
{
    // Read on each call, so a changed setting counts from the next load. It affects character
    // sheets only.
    const bool cached = FlxG::save.data.get("cacheImages").asBool();
    std::string k(key);
    if (isCharacter) {
        // Needed on both routes, because the cache supplies the image but not the frame
        // description.
        std::string description = file("images/characters/" + k + ".xml", AssetType::Text, library);
        // The cache holds only what start-up found with the setting on; a key it lacks (the
        // setting switched on later, a sheet added since) loads from its file.
        if (FlxGraphic* graphic = cached ? imageCached(key) : nullptr)
            return FlxAtlasFrames::fromSparrow(graphic, description);
        return FlxAtlasFrames::fromSparrow(image("characters/" + k, library), description);
    }
    return FlxAtlasFrames::fromSparrow(image(key, library), file("images/" + k + ".xml", AssetType::Text, library));
}

std::shared_ptr<FlxFramesCollection> Paths::getPackerAtlas(std::string_view key, Library library, bool isCharacter)
{
    const bool cached = FlxG::save.data.get("cacheImages").asBool();
    std::string k(key);
    if (isCharacter) {
        std::string description = file("images/characters/" + k + ".txt", AssetType::Text, library);
        // This route takes the description's contents, so the text is read first;
        // fromSpriteSheetPacker below is given the path.
        if (FlxGraphic* graphic = cached ? imageCached(key) : nullptr)
            return FlxAtlasFrames::fromPackerText(graphic, Assets::getText(description));
        // The character image is looked up without the library here, as files on disk expect.
        return FlxAtlasFrames::fromSpriteSheetPacker(image("characters/" + k), description);
    }
    return FlxAtlasFrames::fromSpriteSheetPacker(image(key, library), file("images/" + k + ".txt", AssetType::Text, library));
}
