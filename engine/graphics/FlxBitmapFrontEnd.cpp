#include "graphics/FlxBitmapFrontEnd.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "assets/Assets.h"
#include "core/Log.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxGraphic.h"

FlxBitmapFrontEnd::FlxBitmapFrontEnd() = default;
FlxBitmapFrontEnd::~FlxBitmapFrontEnd() = default;

FlxGraphic* FlxBitmapFrontEnd::find(const std::string& key) const
{
    auto it = graphics.find(key);
    return it == graphics.end() ? nullptr : it->second.get();
}

FlxGraphic* FlxBitmapFrontEnd::insertLocked(const std::string& key, std::shared_ptr<BitmapData> bitmap)
{
    if (FlxGraphic* g = find(key)) return g;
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

FlxGraphic* FlxBitmapFrontEnd::get(const std::string& key) const
{
    std::lock_guard<std::mutex> guard(lock);
    return find(key);
}

FlxGraphic* FlxBitmapFrontEnd::add(const std::string& source)
{
    if (FlxGraphic* g = get(source)) return g;
    // Decode outside the lock: a loader thread and the main thread may both be loading.
    std::shared_ptr<BitmapData> bmp;
    if (Assets::exists(source, AssetType::Image)) {
        std::vector<uint8_t> bytes = Assets::getBytes(source);
        bmp = BitmapData::fromBytes(bytes.data(), bytes.size(), source);
    } else {
        std::error_code ec;
        if (std::filesystem::is_regular_file(source, ec))
            bmp = BitmapData::fromFile(source);
        else
            trace("Could not find image " + source);
    }
    if (!bmp) return nullptr;
    std::lock_guard<std::mutex> guard(lock);
    return insertLocked(source, std::move(bmp));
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
    if (FlxGraphic* g = find(k)) return g;
    return insertLocked(k, std::make_shared<BitmapData>(width, height, true, color));
}

std::string FlxBitmapFrontEnd::getUniqueKey(const std::string& base) const
{
    std::lock_guard<std::mutex> guard(lock);
    return uniqueKeyLocked(base);
}

void FlxBitmapFrontEnd::remove(const std::string& key)
{
    std::lock_guard<std::mutex> guard(lock);
    graphics.erase(key);
}

void FlxBitmapFrontEnd::clearUnused()
{
    std::lock_guard<std::mutex> guard(lock);
    for (auto it = graphics.begin(); it != graphics.end();) {
        if (it->second->canBeFreed())
            it = graphics.erase(it);
        else
            ++it;
    }
}

void FlxBitmapFrontEnd::clearCache()
{
    std::lock_guard<std::mutex> guard(lock);
    graphics.clear();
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
