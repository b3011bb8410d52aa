#include "graphics/FlxBitmapFrontEnd.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxGraphic.h"

namespace {

// Width times height from a PNG file's header (0 when it is no PNG): how long its decode takes.
int64_t pngPixels(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    unsigned char h[24] = {};
    const size_t got = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    if (got < sizeof h || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return 0;
    auto be32 = [&](int at) { return int64_t(h[at]) << 24 | int64_t(h[at + 1]) << 16 | int64_t(h[at + 2]) << 8 | h[at + 3]; };
    return be32(16) * be32(20);
}

}  // namespace

struct FlxBitmapFrontEnd::Decoded
{
    std::shared_ptr<BitmapData> bitmap;
    FlxGraphic::SourceFile file;
};

FlxBitmapFrontEnd::FlxBitmapFrontEnd() : mainThread(std::this_thread::get_id()) {}

FlxBitmapFrontEnd::~FlxBitmapFrontEnd()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
        queue.clear();
    }
    workAvailable.notify_all();
    for (std::thread& t : workers) t.join();
}

FlxBitmapFrontEnd::Decoded FlxBitmapFrontEnd::decode(const std::string& source)
{
    Decoded out;
    if (Assets::exists(source, AssetType::Image)) {
        // Stamped before reading: a file changed meanwhile reads as changed at the next check.
        out.file = FlxGraphic::stamp(Assets::getPath(source));
        std::vector<uint8_t> bytes = Assets::getBytes(source);
        out.bitmap = BitmapData::fromBytes(bytes.data(), bytes.size(), source);
    } else {
        std::error_code ec;
        if (std::filesystem::is_regular_file(source, ec)) {
            out.file = FlxGraphic::stamp(source);
            out.bitmap = BitmapData::fromFile(source);
        } else {
            trace("Could not find image " + source);
        }
    }
    if (!out.bitmap) out.file = {};
    return out;
}

FlxGraphic* FlxBitmapFrontEnd::find(const std::string& key) const
{
    auto it = graphics.find(key);
    return it == graphics.end() ? nullptr : it->second.get();
}

FlxGraphic* FlxBitmapFrontEnd::insertLocked(const std::string& key, std::shared_ptr<BitmapData> bitmap)
{
    if (FlxGraphic* g = find(key)) {
        if (g->pending) {
            // Pixels handed in while a decode ahead runs: they win, the decode's are dropped.
            g->setBitmap(std::move(bitmap));
            g->pending = false;
            decodeEnded.notify_all();
        }
        return g;
    }
    auto g = std::make_unique<FlxGraphic>(key, std::move(bitmap));
    FlxGraphic* raw = g.get();
    graphics[key] = std::move(g);
    return raw;
}

std::string FlxBitmapFrontEnd::uniqueKeyLocked(const std::string& base) const
{
    for (;;) {
        std::string k = base + "#" + std::to_string(++keyCounter);
        if (!graphics.count(k)) return k;
    }
}

FlxGraphic* FlxBitmapFrontEnd::settledLocked(std::unique_lock<std::mutex>& guard, const std::string& key,
                                             bool* failedAhead)
{
    for (;;) {
        FlxGraphic* g = find(key);
        if (!g) return nullptr;
        if (g->failed) {
            graphics.erase(key);
            if (failedAhead) *failedAhead = true;
            return nullptr;
        }
        if (!g->pending) return g;
        if (std::this_thread::get_id() == mainThread) uploadDecodedAhead(guard);
        decodeEnded.wait_for(guard, std::chrono::milliseconds(2));
    }
}

void FlxBitmapFrontEnd::uploadDecodedAhead(std::unique_lock<std::mutex>& guard)
{
    // One texture at a time, so that the wait ends soon after the decode it waits for.
    while (!toUpload.empty()) {
        FlxGraphic* g = find(toUpload.front());
        toUpload.erase(toUpload.begin());
        if (!g || g->pending || g->failed) continue;
        // Outside the lock, so the workers go on; only this thread removes graphics.
        guard.unlock();
        g->texture();
        guard.lock();
        return;
    }
}

FlxGraphic* FlxBitmapFrontEnd::get(const std::string& key) const
{
    std::unique_lock<std::mutex> guard(lock);
    return const_cast<FlxBitmapFrontEnd*>(this)->settledLocked(guard, key);
}

FlxGraphic* FlxBitmapFrontEnd::add(const std::string& source)
{
    {
        std::unique_lock<std::mutex> guard(lock);
        bool failedAhead = false;
        if (FlxGraphic* g = settledLocked(guard, source, &failedAhead)) return g;
        // Its decode ahead said why already.
        if (failedAhead) return nullptr;
    }
    // Decode outside the lock: a loader thread and the main thread may both be loading.
    Decoded d = decode(source);
    if (!d.bitmap) return nullptr;
    std::lock_guard<std::mutex> guard(lock);
    ++counts.decodedHere;
    const bool fresh = !find(source) || find(source)->pending;
    FlxGraphic* g = insertLocked(source, std::move(d.bitmap));
    if (fresh) g->source = std::move(d.file);
    return g;
}

FlxGraphic* FlxBitmapFrontEnd::add(std::shared_ptr<BitmapData> bitmap, const std::string& key)
{
    std::lock_guard<std::mutex> guard(lock);
    return insertLocked(key.empty() ? uniqueKeyLocked("pixels") : key, std::move(bitmap));
}

FlxGraphic* FlxBitmapFrontEnd::create(int width, int height, uint32_t color, bool unique, const std::string& key)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%dx%d:%08X", width, height, unsigned(color));
    std::lock_guard<std::mutex> guard(lock);
    std::string k = !key.empty() ? key : (unique ? uniqueKeyLocked(buf) : std::string(buf));
    if (FlxGraphic* g = find(k); g && !g->pending) return g;
    return insertLocked(k, std::make_shared<BitmapData>(width, height, true, color));
}

std::string FlxBitmapFrontEnd::getUniqueKey(const std::string& base) const
{
    std::lock_guard<std::mutex> guard(lock);
    return uniqueKeyLocked(base);
}

void FlxBitmapFrontEnd::preload(const std::vector<std::string>& sources, bool uploadEarly)
{
    // The largest images first: the last decode to end is then a small one, not the sheet that
    // takes longest.
    std::vector<std::string> fresh;
    {
        // What is cached already (a restart's images) costs no file read.
        std::lock_guard<std::mutex> guard(lock);
        for (const std::string& source : sources)
            if (!source.empty() && !find(source)) fresh.push_back(source);
    }
    std::vector<std::pair<int64_t, std::string>> bySize;
    for (const std::string& source : fresh) {
        const bool asset = Assets::exists(source, AssetType::Image);
        bySize.emplace_back(pngPixels(asset ? Assets::getPath(source) : source), source);
    }
    std::stable_sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::lock_guard<std::mutex> guard(lock);
    size_t queued = 0;
    for (const auto& [size, source] : bySize) {
        if (find(source)) continue;
        auto g = std::make_unique<FlxGraphic>(source, nullptr);
        g->pending = true;
        graphics[source] = std::move(g);
        if (uploadEarly) uploadAtFirstDraw.erase(source);
        else uploadAtFirstDraw.insert(source);
        queue.push_back(source);
        ++decodesRunning;
        ++queued;
    }
    if (!queued) return;
    // The decodes are independent: a worker for every core but the frame loop's.
    const size_t wanted = std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 13) - 1;
#if defined(__GLIBC__)
    // Megabytes of pixels and file bytes at once, from several threads and freed in another order:
    // blocks that large get pages of their own, given back when freed. Left to itself the allocator
    // serves them from its heap, which then grows with every song. And the workers share the
    // heaps there are rather than each making one of its own: what is freed in a heap only a
    // worker uses stays with it, about a megabyte a worker more with every round of songs.
    if (workers.empty()) {
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
        mallopt(M_ARENA_MAX, 2);
    }
#endif
    while (workers.size() < wanted) workers.emplace_back([this] { work(); });
    workAvailable.notify_all();
}

void FlxBitmapFrontEnd::work()
{
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        workAvailable.wait(guard, [this] { return stopping || !queue.empty(); });
        if (stopping) return;
        std::string source = std::move(queue.front());
        queue.pop_front();
        guard.unlock();
        Decoded d = decode(source);
        guard.lock();
        const bool uploadLate = uploadAtFirstDraw.erase(source) > 0;
        // Gone (removed, or cleared while held by no one) or filled meanwhile: nothing to do.
        if (FlxGraphic* g = find(source); g && g->pending) {
            g->pending = false;
            if (d.bitmap) {
                g->setBitmap(std::move(d.bitmap));
                g->source = std::move(d.file);
                if (!uploadLate) toUpload.push_back(source);
                ++counts.decodedAhead;
            } else {
                g->failed = true;
            }
        }
        --decodesRunning;
        decodeEnded.notify_all();
    }
}

void FlxBitmapFrontEnd::waitForPreloads()
{
    std::unique_lock<std::mutex> guard(lock);
    decodeEnded.wait(guard, [this] { return decodesRunning == 0; });
}

void FlxBitmapFrontEnd::cancelPreloads()
{
    std::unique_lock<std::mutex> guard(lock);
    // Decodes not started yet are dropped with their pending entries; those running end first.
    for (const std::string& source : queue) {
        graphics.erase(source);
        uploadAtFirstDraw.erase(source);
        --decodesRunning;
    }
    queue.clear();
    decodeEnded.wait(guard, [this] { return decodesRunning == 0; });
}

uint64_t FlxBitmapFrontEnd::hold(const std::string& key)
{
    std::lock_guard<std::mutex> guard(lock);
    FlxGraphic* g = find(key);
    if (!g || (!g->pending && fileChanged(*g))) return 0;
    g->incrementUseCount();
    return g->serial;
}

void FlxBitmapFrontEnd::release(const std::string& key, uint64_t serial)
{
    std::lock_guard<std::mutex> guard(lock);
    if (FlxGraphic* g = find(key); g && g->serial == serial) g->decrementUseCount();
}

void FlxBitmapFrontEnd::remove(const std::string& key)
{
    std::lock_guard<std::mutex> guard(lock);
    graphics.erase(key);
}

void FlxBitmapFrontEnd::clearUnused(bool onlyStale)
{
    std::lock_guard<std::mutex> guard(lock);
    for (auto it = graphics.begin(); it != graphics.end();) {
        // A decode still running keeps its entry (the worker fills it); it goes at a later clear.
        const FlxGraphic& g = *it->second;
        if (!g.pending && (g.failed || (g.canBeFreed() && (!onlyStale || fileChanged(g)))))
            it = graphics.erase(it);
        else
            ++it;
    }
}

bool FlxBitmapFrontEnd::fileChanged(const FlxGraphic& g)
{
    if (g.source.path.empty()) return false;
    const std::string path = Assets::exists(g.key, AssetType::Image) ? Assets::getPath(g.key) : g.key;
    return FlxGraphic::stamp(path) != g.source;
}

void FlxBitmapFrontEnd::clearCache()
{
    waitForPreloads();
    std::lock_guard<std::mutex> guard(lock);
    graphics.clear();
    toUpload.clear();
    uploadAtFirstDraw.clear();
}

size_t FlxBitmapFrontEnd::count() const
{
    std::lock_guard<std::mutex> guard(lock);
    return graphics.size();
}

void FlxBitmapFrontEnd::releaseTextures()
{
    std::lock_guard<std::mutex> guard(lock);
    for (auto& [k, g] : graphics) g->releaseTexture();
}

FlxBitmapFrontEnd::Stats FlxBitmapFrontEnd::stats() const
{
    std::lock_guard<std::mutex> guard(lock);
    return counts;
}

void FlxBitmapFrontEnd::resetStats()
{
    std::lock_guard<std::mutex> guard(lock);
    counts = {};
}

void FlxPreloadedImages::load(const std::vector<std::string>& sources, bool uploadEarly)
{
    FlxG::bitmap.preload(sources, uploadEarly);
    for (const std::string& source : sources)
        if (uint64_t serial = FlxG::bitmap.hold(source)) held.emplace_back(source, serial);
}

void FlxPreloadedImages::release()
{
    for (const auto& [key, serial] : held) FlxG::bitmap.release(key, serial);
    held.clear();
}
