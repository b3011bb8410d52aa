#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class BitmapData;
class FlxGraphic;

// FlxG.bitmap: the graphic cache, by key. It owns its graphics.
// Safe to fill from a loader thread (decode and cache there; textures upload on the main thread
// at first draw). Removing graphics (remove, clearUnused, clearCache) is for the main thread.
class FlxBitmapFrontEnd
{
public:
    FlxBitmapFrontEnd();
    ~FlxBitmapFrontEnd();

    // The cached graphic or null.
    FlxGraphic* get(const std::string& key) const;
    bool checkCache(const std::string& key) const { return get(key) != nullptr; }

    // Loads an image by asset id, falling back to a plain file path; cached by that key. Null
    // (traced) when it cannot be read.
    FlxGraphic* add(const std::string& source);
    // Caches `bitmap` under `key` (a generated unique key when empty); an existing graphic with
    // the key is returned unchanged.
    FlxGraphic* add(std::shared_ptr<BitmapData> bitmap, const std::string& key = "");
    // A solid rectangle, cached by size and colour (unique: a new one every call, with a
    // generated key, so that drawing into it touches no other sprite).
    FlxGraphic* create(int width, int height, uint32_t color, bool unique = false, const std::string& key = "");
    // A key nothing uses yet, built from `base`.
    std::string getUniqueKey(const std::string& base = "pixels") const;

    // Deletes the graphic now, whatever uses it.
    void remove(const std::string& key);
    // At a state switch: frees every graphic that is neither persistent nor in use.
    void clearUnused();
    // Frees everything (shutdown); GL textures go with them.
    void clearCache();
    size_t count() const;

    // Frees the GL textures but keeps the pixels (the context is going away).
    void releaseTextures();

private:
    FlxGraphic* find(const std::string& key) const;
    std::string uniqueKeyLocked(const std::string& base) const;
    FlxGraphic* insertLocked(const std::string& key, std::shared_ptr<BitmapData> bitmap);

    mutable std::mutex lock;
    std::map<std::string, std::unique_ptr<FlxGraphic>> graphics;
    mutable uint64_t keyCounter = 0;
};
