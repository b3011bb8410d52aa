#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/BitmapData.h"

// A texture: CPU pixels (a BitmapData, shared so that a sprite's `pixels` and the cache see one
// image) and, with GL, a texture uploaded from them whenever their version changes.
//
// Ownership: FlxG.bitmap owns every graphic it creates. Users (sprites) count themselves in with
// incrementUseCount / decrementUseCount; a graphic with no users that is not persistent is
// deleted by FlxG.bitmap.clearUnused (at a state switch). Pointers must not be kept past that.
class FlxGraphic
{
    friend class FlxBitmapFrontEnd;

public:
    FlxGraphic(std::string key, std::shared_ptr<BitmapData> bitmap);
    ~FlxGraphic();
    FlxGraphic(const FlxGraphic&) = delete;
    FlxGraphic& operator=(const FlxGraphic&) = delete;

    const std::string key;
    std::shared_ptr<BitmapData> bitmap;  // never null (an empty bitmap at worst)
    // Unique across all graphics: tells a graphic from a later one cached under the same key.
    const uint64_t serial;

    // The file the pixels were decoded from (empty when they were not), with its identity, times
    // and size then, so a cache can tell that the file has changed since (rewritten or replaced).
    struct SourceFile
    {
        std::string path;
        uint64_t inode = 0;
        int64_t modified = 0, changed = 0;  // nanoseconds
        int64_t size = -1;
        bool operator==(const SourceFile&) const = default;
    };
    // The stamp `path` has now (size -1 when it cannot be read).
    static SourceFile stamp(const std::string& path);
    // While one lives, stamp() on this thread reads each path once and answers again from what it
    // read: for a stretch of work in which no file changes (a state's set-up, where a thousand
    // notes ask for the same sheet), not for longer.
    class StampMemo
    {
    public:
        StampMemo();
        ~StampMemo();
        StampMemo(const StampMemo&) = delete;
        StampMemo& operator=(const StampMemo&) = delete;
    };

    // persist: survives clearUnused even when unused. destroyOnNoUse false has the same effect.
    bool persist = false;
    bool destroyOnNoUse = true;

    int width() const { return bitmap->width(); }
    int height() const { return bitmap->height(); }

    int useCount() const { return users; }
    void incrementUseCount() { ++users; }
    void decrementUseCount()
    {
        if (users > 0) --users;
    }
    bool canBeFreed() const { return users == 0 && !persist && destroyOnNoUse; }

    // Replaces the pixels (the texture follows at next use).
    void setBitmap(std::shared_ptr<BitmapData> newBitmap);

    // GL texture name, uploading first if the pixels changed. 0 without GL. Main thread only.
    unsigned texture();
    // Frees the GL texture (the CPU pixels stay).
    void releaseTexture();

private:
    SourceFile source;
    bool pending = false;  // being decoded ahead: FlxG.bitmap hands it out only once it is done
    bool failed = false;   // the decode ahead found nothing usable
    int users = 0;
    unsigned glTexture = 0;
    uint64_t uploadedVersion = ~uint64_t(0);
    int texWidth = 0, texHeight = 0;
    unsigned texGeneration = 0;
};
