#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class BitmapData;
class FlxGraphic;

// FlxG.bitmap: the graphic cache, by key. It owns its graphics.
// Safe to fill from a loader thread (decode and cache there; textures upload on the main thread
// at first draw). Removing graphics (remove, clearUnused, clearCache) is for the main thread.
//
// Images can be decoded ahead on worker threads (preload): the graphic is cached at once as
// pending, and get/add of its key wait for the decode, uploading the textures of the images
// already done meanwhile, so the wait and the uploads overlap the decoding.
class FlxBitmapFrontEnd
{
public:
    FlxBitmapFrontEnd();
    ~FlxBitmapFrontEnd();

    // The cached graphic or null (waits for a decode ahead of the key).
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

    // Starts decoding the sources (as `add` takes them) that are not cached yet on worker
    // threads. A source that cannot be read is traced once, when its decode ends, and is then
    // not cached (add gives null for it, as it would have).
    // With uploadEarly off their textures are made at their first draw only, not while a get
    // waits (images that may never be shown).
    void preload(const std::vector<std::string>& sources, bool uploadEarly = true);
    // Waits until every decode ahead has ended.
    void waitForPreloads();
    // Drops the decodes ahead not started yet and waits for those running (the game is ending:
    // no worker may still be reading files once it has gone).
    void cancelPreloads();
    // Counts one use of the graphic cached under `key` (pending or not); its serial, 0 when
    // nothing is cached under the key or its file has changed since it was decoded (it is then
    // let go, to be decoded afresh once unused). `release` takes the use back from that very
    // graphic only.
    uint64_t hold(const std::string& key);
    void release(const std::string& key, uint64_t serial);

    // Deletes the graphic now, whatever uses it.
    void remove(const std::string& key);
    // At a state switch: frees every graphic that is neither persistent nor in use. With
    // onlyStale, only those of them that failed or whose file has changed since it was decoded
    // (before the next state is built, so it reads them afresh).
    void clearUnused(bool onlyStale = false);
    // Frees everything (shutdown); GL textures go with them.
    void clearCache();
    size_t count() const;

    // Frees the GL textures but keeps the pixels (the context is going away).
    void releaseTextures();

    // Images decoded since the last reset: on the caller's thread (by add), with the pixels of the
    // largest, and ahead (on a worker).
    struct Stats
    {
        uint64_t decodedHere = 0;
        uint64_t decodedAhead = 0;
    };
    Stats stats() const;
    void resetStats();

private:
    struct Decoded;
    static Decoded decode(const std::string& source);
    // The file behind the graphic is not the one its pixels came from any more (changed, gone,
    // or another file now stands for the asset).
    static bool fileChanged(const FlxGraphic& graphic);
    FlxGraphic* find(const std::string& key) const;
    std::string uniqueKeyLocked(const std::string& base) const;
    FlxGraphic* insertLocked(const std::string& key, std::shared_ptr<BitmapData> bitmap);
    // With the lock held: the graphic of `key` once no decode ahead of it is running; null when
    // none, or when that decode failed (then `failedAhead` is set and the entry is dropped).
    FlxGraphic* settledLocked(std::unique_lock<std::mutex>& guard, const std::string& key, bool* failedAhead = nullptr);
    void uploadDecodedAhead(std::unique_lock<std::mutex>& guard);
    void work();

    mutable std::mutex lock;
    std::map<std::string, std::unique_ptr<FlxGraphic>> graphics;
    mutable uint64_t keyCounter = 0;

    std::condition_variable workAvailable, decodeEnded;
    std::deque<std::string> queue;
    std::vector<std::thread> workers;  // started at the first preload, kept until destruction
    bool stopping = false;
    size_t decodesRunning = 0;  // queued or being decoded
    std::vector<std::string> toUpload;  // decoded ahead, texture not made yet
    std::set<std::string> uploadAtFirstDraw;  // queued ahead, not to be uploaded while waiting
    std::thread::id mainThread;
    Stats counts;
};

// Images an owner (a state) will show, decoded ahead through FlxG.bitmap and held, one use
// each, until released or destroyed: a switch frees none of them before they are shown.
class FlxPreloadedImages
{
public:
    FlxPreloadedImages() = default;
    ~FlxPreloadedImages() { release(); }
    FlxPreloadedImages(const FlxPreloadedImages&) = delete;
    FlxPreloadedImages& operator=(const FlxPreloadedImages&) = delete;

    void load(const std::vector<std::string>& sources, bool uploadEarly = true);
    void release();

private:
    std::vector<std::pair<std::string, uint64_t>> held;
};
