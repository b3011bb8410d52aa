/*
 * Stores images as premultiplied RGBA bytes and converts at the edges: colours come in and go out
 * as straight ARGB, PNG data as straight RGBA. A bitmap built from a colour holds just that colour
 * until something needs real pixels, so the code settles a bitmap before it takes a pointer or an
 * offset into the buffer. The writing methods clip first, and when nothing is left they return
 * with pixels and version untouched; otherwise they end by taking a new version.
 */
#include "graphics/BitmapData.h"

#include "util/FileSystem.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

#include "core/Log.h"

namespace {

std::atomic<uint64_t> versionCounter{0};

// Divides a product of two bytes by 255, rounded, with shifts alone: 200 * 128 = 25600 gives t =
// 25728, then (25728 + 100) >> 8 = 100, where 25600 / 255 is 100.39. A factor of 255 returns the
// other factor exactly.
inline uint8_t mulDiv255(unsigned a, unsigned b)
{
    unsigned t = a * b + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

// Premultiplied bytes of an ARGB colour.
inline void toPremul(uint32_t argb, uint8_t out[4])
{
    unsigned a = argb >> 24;
    out[0] = mulDiv255((argb >> 16) & 0xFF, a);
    out[1] = mulDiv255((argb >> 8) & 0xFF, a);
    out[2] = mulDiv255(argb & 0xFF, a);
    out[3] = uint8_t(a);
}

// dst = src + dst * (1 - src.a), all premultiplied.
inline void over(uint8_t* dst, const uint8_t* src)
{
    // Half red (128, 0, 0, 128) over opaque white: inv is 127, so the result is (255, 127, 127,
    // 255).
    unsigned inv = 255 - src[3];
    if (inv == 0) {
        std::memcpy(dst, src, 4);
        return;
    }
    // The cap matters for bytes whose colour exceeds their alpha; their sum could pass 255 and
    // wrap.
    for (int i = 0; i < 4; ++i) dst[i] = uint8_t(std::min(255u, unsigned(src[i]) + mulDiv255(dst[i], inv)));
}

}  // namespace

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillColor)
    : w(std::max(0, width)), h(std::max(0, height)), isTransparent(transparent)
{
    if (!transparent) fillColor |= 0xFF000000u;
    toPremul(fillColor, solidColour);
    // An empty bitmap is not marked solid, so settle() does nothing on it and the buffer stays
    // empty.
    solid = !empty();
    touch();
}

// Const because readers reach it through settle(). It changes how the colour is stored, not what
// the pixels are, so the version stays the same.
void BitmapData::fillPixels() const
{
    solid = false;
    const size_t bytes = size_t(w) * h * 4;
    // The new bytes hold no defined value yet, so the seed pixel and the copies must cover them
    // all: of 12 bytes, 4 are seeded, 4 copied, then min(8, 4) = 4.
    pixels.resize(bytes);
    if (!bytes) return;
    std::memcpy(pixels.data(), solidColour, 4);
    // Doubling copies: the bytes so far, again after themselves.
    for (size_t done = 4; done < bytes; done *= 2) std::memcpy(pixels.data() + done, pixels.data(), std::min(done, bytes - done));
}

void BitmapData::touch()
{
    // Relaxed order is enough, since only the uniqueness of the number counts. Adding 1 makes the
    // first version 1 and leaves 0 to a default-constructed bitmap that was never touched.
    changeCount = versionCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32_t BitmapData::premultiply(uint32_t argb)
{
    uint8_t p[4];
    toPremul(argb, p);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Rounds to nearest: (64, 0, 0, 128) gives (64 * 255 + 64) / 128 = 128, so 0x80800000. Low alpha
// loses colour for good: 0x01640000 is stored as (0, 0, 0, 1) and reads back as 0x01000000.
uint32_t BitmapData::unpremultiply(const uint8_t* p)
{
    unsigned a = p[3];
    if (a == 0) return 0;
    auto un = [a](unsigned c) { return std::min(255u, (c * 255 + a / 2) / a); };
    return a << 24 | un(p[0]) << 16 | un(p[1]) << 8 | un(p[2]);
}

std::shared_ptr<BitmapData> BitmapData::fromBytes(const uint8_t* bytes, size_t size, const std::string& name)
{
    png_image image;
    // libpng wants the struct cleared and its version set before the first call. The cleared
    // message also keeps the trace right when null or empty input never reaches libpng.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!bytes || size == 0 || !png_image_begin_read_from_memory(&image, bytes, size)) {
        trace("Could not read image " + name + (image.message[0] ? std::string(": ") + image.message : ""));
        png_image_free(&image);
        return nullptr;
    }
    // Set between begin and finish, this makes libpng convert grey, palette and 16-bit images too,
    // so the loop below can count on four bytes per pixel.
    image.format = PNG_FORMAT_RGBA;
    // Checked before the pixel buffer is sized. A side of exactly 16384 passes, so the largest
    // buffer is 1 GiB.
    if (image.width > 16384 || image.height > 16384) {
        trace("Image " + name + " is too large");
        png_image_free(&image);
        return nullptr;
    }
    auto bmp = std::make_shared<BitmapData>();
    bmp->w = int(image.width);
    bmp->h = int(image.height);
    bmp->pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bmp->pixels.data(), 0, nullptr)) {
        trace("Could not decode image " + name + ": " + image.message);
        png_image_free(&image);
        return nullptr;
    }
    uint8_t* p = bmp->pixels.data();
    // The decoded alpha is straight, while the rest of the class expects premultiplied bytes.
    // Opaque pixels are the same in both forms and are skipped.
    for (size_t i = 0, n = size_t(bmp->w) * bmp->h; i < n; ++i, p += 4) {
        unsigned a = p[3];
        if (a != 255) {
            p[0] = mulDiv255(p[0], a);
            p[1] = mulDiv255(p[1], a);
            p[2] = mulDiv255(p[2], a);
        }
    }
    bmp->touch();
    return bmp;
}

std::shared_ptr<BitmapData> BitmapData::fromFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        trace("Could not open image " + path);
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return fromBytes(bytes.data(), bytes.size(), path);
}

std::vector<uint8_t> BitmapData::encodePNG() const
{
    if (empty()) return {};
    // Must come before pixels.size() is read: a solid bitmap has no pixels in its buffer until
    // then.
    settle();
    std::vector<uint8_t> straight(pixels.size());
    for (size_t i = 0; i < pixels.size(); i += 4) {
        uint32_t argb = unpremultiply(&pixels[i]);
        straight[i] = uint8_t(argb >> 16);
        straight[i + 1] = uint8_t(argb >> 8);
        straight[i + 2] = uint8_t(argb);
        straight[i + 3] = uint8_t(argb >> 24);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = unsigned(w);
    image.height = unsigned(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer, the call only reports the size needed; the second call writes the data and
    // sets size to the bytes used.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, straight.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, straight.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

bool BitmapData::savePNG(const std::string& path) const
{
    std::vector<uint8_t> png = encodePNG();
    // Covers an empty bitmap as well as a failed encode, as both give no bytes.
    if (png.empty()) {
        trace("Could not encode image for " + path);
        return false;
    }
    try {
        FileSystem::writeBytes(path, png);
    } catch (const FileSystem::FileSystemError& e) {
        trace(std::string("Could not write ") + path + ": " + e.what());
        return false;
    }
    return true;
}

uint32_t BitmapData::getPixel32(int x, int y) const
{
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    // Answers from the stored colour, so reading a solid bitmap does not allocate its pixels.
    if (solid) return unpremultiply(solidColour);
    return unpremultiply(&pixels[(size_t(y) * w + x) * 4]);
}

uint32_t BitmapData::getPixel(int x, int y) const
{
    return getPixel32(x, y) & 0xFFFFFF;
}

void BitmapData::setPixel32(int x, int y, uint32_t argb)
{
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    if (!isTransparent) argb |= 0xFF000000u;
    settle();
    toPremul(argb, &pixels[(size_t(y) * w + x) * 4]);
    touch();
}

void BitmapData::setPixel(int x, int y, uint32_t rgb)
{
    // The old alpha is replaced, not kept: a clear pixel becomes opaque, in a transparent bitmap
    // too.
    setPixel32(x, y, 0xFF000000u | (rgb & 0xFFFFFF));
}

void BitmapData::fillRect(int x, int y, int width, int height, uint32_t argb)
{
    if (!isTransparent) argb |= 0xFF000000u;
    int x0 = std::max(0, x), y0 = std::max(0, y);
    // The sums are made in 64 bits, so that x = 10 with the largest int as width clips to w
    // instead of overflowing. A negative width or height ends as an empty range.
    int x1 = int(std::min<long long>(w, (long long)x + width)), y1 = int(std::min<long long>(h, (long long)y + height));
    if (x0 >= x1 || y0 >= y1) return;
    // Recolouring the whole of a solid bitmap keeps it solid. Once the pixels exist, a full fill
    // writes them like any other rectangle.
    if (solid && x0 == 0 && y0 == 0 && x1 == w && y1 == h) {
        toPremul(argb, solidColour);
        touch();
        return;
    }
    settle();
    uint8_t p[4];
    toPremul(argb, p);
    for (int yy = y0; yy < y1; ++yy) {
        uint8_t* row = &pixels[(size_t(yy) * w + x0) * 4];
        for (int xx = x0; xx < x1; ++xx, row += 4) std::memcpy(row, p, 4);
    }
    touch();
}

void BitmapData::copyPixels(const BitmapData& src, int srcX, int srcY, int srcWidth, int srcHeight, int destX, int destY,
                            bool mergeAlpha)
{
    // Clip the source rectangle to the source, then the destination.
    if (srcX < 0) { destX -= srcX; srcWidth += srcX; srcX = 0; }
    if (srcY < 0) { destY -= srcY; srcHeight += srcY; srcY = 0; }
    srcWidth = std::min(srcWidth, src.w - srcX);
    srcHeight = std::min(srcHeight, src.h - srcY);
    // Moving the left edge in shifts srcX and shortens the width by the same amount, so the right
    // edge stays inside the source: destX -3, srcX 2, srcWidth 10 become 0, 5 and 7.
    if (destX < 0) { srcX -= destX; srcWidth += destX; destX = 0; }
    if (destY < 0) { srcY -= destY; srcHeight += destY; destY = 0; }
    srcWidth = std::min(srcWidth, w - destX);
    srcHeight = std::min(srcHeight, h - destY);
    if (srcWidth <= 0 || srcHeight <= 0) return;
    // Both come before any pointer is taken, since settling resizes the buffer and can move it.
    src.settle();
    settle();
    // Self-copy with overlap: work from a copy of the source rows.
    std::vector<uint8_t> tmp;
    const uint8_t* from = src.pixels.data();
    int fromStride = src.w;
    // The whole buffer is copied, so the source offsets and stride apply to the copy unchanged.
    if (&src == this) {
        tmp.assign(pixels.begin(), pixels.end());
        from = tmp.data();
    }
    for (int row = 0; row < srcHeight; ++row) {
        const uint8_t* s = from + (size_t(srcY + row) * fromStride + srcX) * 4;
        uint8_t* d = &pixels[(size_t(destY + row) * w + destX) * 4];
        if (!mergeAlpha) {
            std::memcpy(d, s, size_t(srcWidth) * 4);
            // Only alpha is forced; the colour bytes stay premultiplied, so a half-transparent
            // source pixel looks as if laid over black.
            if (!isTransparent)
                for (int i = 0; i < srcWidth; ++i) d[i * 4 + 3] = 255;
        } else {
            for (int i = 0; i < srcWidth; ++i) over(d + i * 4, s + i * 4);
        }
    }
    touch();
}

void BitmapData::draw(const BitmapData& src, const FlxMatrix& matrix, bool smoothing, double redMul, double greenMul,
                      double blueMul, double alphaMul)
{
    if (src.empty() || empty() || &src == this) return;
    FlxMatrix inv = matrix;
    // Each target pixel is looked up in the source through the inverse, which leaves no holes when
    // scaling up. A matrix without an inverse flattens the image to nothing, so nothing is drawn.
    if (!inv.invert()) return;
    // Destination bounds of the transformed source.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (auto [cx, cy] : {std::pair{0.0, 0.0}, {double(src.w), 0.0}, {0.0, double(src.h)}, {double(src.w), double(src.h)}}) {
        FlxPoint p = matrix.transformPoint(cx, cy);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    int x0 = std::max(0, int(std::floor(minX))), y0 = std::max(0, int(std::floor(minY)));
    int x1 = std::min(w, int(std::ceil(maxX))), y1 = std::min(h, int(std::ceil(maxY)));
    if (x0 >= x1 || y0 >= y1) return;
    src.settle();
    settle();
    // Factors are held to 0..1, so a tint can darken or fade but not brighten. Red 0.5 with alpha
    // 0.5 scales the red byte by 0.25 and the alpha byte by 0.5, keeping the result premultiplied.
    auto clamp01 = [](double v) { return v < 0 ? 0.0 : (v > 1 ? 1.0 : v); };
    // Premultiplied tint: colour channels take the colour and alpha factors.
    float mul[4] = {float(clamp01(redMul) * clamp01(alphaMul)), float(clamp01(greenMul) * clamp01(alphaMul)),
                    float(clamp01(blueMul) * clamp01(alphaMul)), float(clamp01(alphaMul))};
    const uint8_t* sp = src.pixels.data();
    auto texel = [&](int sx, int sy, int c) -> float { return sp[(size_t(sy) * src.w + sx) * 4 + c]; };
    for (int yy = y0; yy < y1; ++yy) {
        for (int xx = x0; xx < x1; ++xx) {
            // Samples at the pixel's centre: at scale 2, target pixel 3 maps to 3.5 / 2 = 1.75 and
            // takes source pixel 1.
            FlxPoint s = inv.transformPoint(xx + 0.5, yy + 0.5);
            // The bounding box of a rotated image also holds pixels outside it; these are left
            // alone.
            if (s.x < 0 || s.y < 0 || s.x >= src.w || s.y >= src.h) continue;
            float c[4];
            if (!smoothing) {
                int sx = int(s.x), sy = int(s.y);
                for (int i = 0; i < 4; ++i) c[i] = texel(sx, sy, i);
            } else {
                // Source pixel centres lie at .5, so 1.75 becomes 1.25: three quarters of pixel 1
                // and one quarter of pixel 2.
                double fx = s.x - 0.5, fy = s.y - 0.5;
                int ix = int(std::floor(fx)), iy = int(std::floor(fy));
                float tx = float(fx - ix), ty = float(fy - iy);
                // At the border both neighbours fall on the edge pixel, so the edge does not fade:
                // 0.2 gives ix = -1, and ax and bx are both 0.
                int ax = std::clamp(ix, 0, src.w - 1), bx = std::clamp(ix + 1, 0, src.w - 1);
                int ay = std::clamp(iy, 0, src.h - 1), by = std::clamp(iy + 1, 0, src.h - 1);
                for (int i = 0; i < 4; ++i) {
                    float top = texel(ax, ay, i) * (1 - tx) + texel(bx, ay, i) * tx;
                    float bot = texel(ax, by, i) * (1 - tx) + texel(bx, by, i) * tx;
                    c[i] = top * (1 - ty) + bot * ty;
                }
            }
            uint8_t px[4];
            for (int i = 0; i < 4; ++i) px[i] = uint8_t(std::min(255.0f, c[i] * mul[i] + 0.5f));
            if (px[3] == 0 && px[0] == 0 && px[1] == 0 && px[2] == 0) continue;
            uint8_t* d = &pixels[(size_t(yy) * w + xx) * 4];
            over(d, px);
            if (!isTransparent) d[3] = 255;
        }
    }
    touch();
}

void BitmapData::blendPixel(int x, int y, uint32_t argb, double coverage)
{
    if (x < 0 || y < 0 || x >= w || y >= h || coverage <= 0) return;
    // Coverage scales the alpha before the straight colour is premultiplied: opaque red at 0.5
    // becomes (128, 0, 0, 128). Coverage adds up by blending, so two such halves on a clear pixel
    // reach alpha 192, not 255.
    unsigned a = unsigned(std::lround((argb >> 24) * std::min(coverage, 1.0)));
    uint8_t p[4];
    toPremul((argb & 0xFFFFFF) | a << 24, p);
    settle();
    uint8_t* d = &pixels[(size_t(y) * w + x) * 4];
    over(d, p);
    if (!isTransparent) d[3] = 255;
    touch();
}

void BitmapData::dispose()
{
    w = h = 0;
    // Without this, the next settle() would run a fill on a bitmap that has no size.
    solid = false;
    pixels.clear();
    pixels.shrink_to_fit();
    touch();
}
