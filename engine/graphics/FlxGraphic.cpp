/*
 * Keeps a GL texture in step with a shared CPU bitmap by comparing the bitmap's version with the
 * one last uploaded, and reads file stamps that can be compared later. Uploading waits until
 * texture() is called; setBitmap and releaseTexture only change what that call will find. The
 * device generation tells whether a stored texture name still belongs to the current context.
 */
#include "graphics/FlxGraphic.h"

#include <sys/stat.h>

#include <atomic>
#include <unordered_map>

#include "graphics/gl/GlDevice.h"

namespace {
std::atomic<uint64_t> serialCounter{0};
}  // namespace

FlxGraphic::FlxGraphic(std::string k, std::shared_ptr<BitmapData> bmp)
    : key(std::move(k)), bitmap(bmp ? std::move(bmp) : std::make_shared<BitmapData>()),
      serial(serialCounter.fetch_add(1, std::memory_order_relaxed) + 1)
{
}

namespace
{
struct StampMemoState
{
    // Memos may nest; the remembered stamps are dropped only when the outermost one ends.
    int depth = 0;
    std::unordered_map<std::string, FlxGraphic::SourceFile> read;
};
thread_local StampMemoState stampMemo;

FlxGraphic::SourceFile readStamp(const std::string& path)
{
    FlxGraphic::SourceFile s;
    s.path = path;
    struct stat st;
    // Anything but a regular file, such as a directory, keeps size -1.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
    s.inode = uint64_t(st.st_ino);
    s.modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changed = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.size = int64_t(st.st_size);
    return s;
}
}  // namespace

FlxGraphic::SourceFile FlxGraphic::stamp(const std::string& path)
{
    if (stampMemo.depth == 0) return readStamp(path);
    auto it = stampMemo.read.find(path);
    if (it == stampMemo.read.end()) it = stampMemo.read.emplace(path, readStamp(path)).first;
    return it->second;
}

FlxGraphic::StampMemo::StampMemo()
{
    ++stampMemo.depth;
}

FlxGraphic::StampMemo::~StampMemo()
{
    if (--stampMemo.depth == 0) stampMemo.read.clear();
}

FlxGraphic::~FlxGraphic()
{
    releaseTexture();
}

void FlxGraphic::setBitmap(std::shared_ptr<BitmapData> newBitmap)
{
    bitmap = newBitmap ? std::move(newBitmap) : std::make_shared<BitmapData>();
}

unsigned FlxGraphic::texture()
{
    if (!gldev::ready()) return 0;
    unsigned gen = gldev::generation();
    if (texGeneration != gen) {
        // The context the texture lived in is gone, and the name with it.
        glTexture = 0;
        uploadedVersion = ~uint64_t(0);
    }
    const BitmapData& b = *bitmap;
    // Also true for a version that could not be uploaded (0): it is not retried every frame.
    if (uploadedVersion == b.version()) return glTexture;
    // The version is recorded after releaseTexture, which resets it; the other order would repeat
    // this branch on every call.
    if (b.empty()) {
        releaseTexture();
        uploadedVersion = b.version();
        texGeneration = gen;
        return 0;
    }
    // A bitmap of unchanged size refills the existing texture, so its name stays valid; a new size
    // needs a new texture.
    if (glTexture && texWidth == b.width() && texHeight == b.height()) {
        gldev::updateTexture(glTexture, b.data(), b.width(), b.height());
    } else {
        releaseTexture();
        glTexture = gldev::createTexture(b.data(), b.width(), b.height());
        texWidth = b.width();
        texHeight = b.height();
    }
    texGeneration = gen;
    uploadedVersion = b.version();
    return glTexture;
}

void FlxGraphic::releaseTexture()
{
    // A name from an earlier context is only forgotten, since the current context may have given
    // the same number to another texture.
    if (glTexture && texGeneration == gldev::generation()) gldev::deleteTexture(glTexture);
    glTexture = 0;
    uploadedVersion = ~uint64_t(0);
}
