#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/FlxMatrix.h"

// A CPU image: width x height pixels, RGBA bytes, premultiplied alpha, rows top to bottom.
// Colours at the API are ARGB (0xAARRGGBB), unpremultiplied, as games write them.
//
// Every change gives the bitmap a new `version`, unique across all bitmaps, which is how a
// graphic knows to upload the pixels again. Code that writes `mutableData()` directly must call
// touch() afterwards.
class BitmapData
{
public:
    BitmapData() = default;
    // A transparent bitmap keeps alpha; an opaque one forces alpha to 255.
    BitmapData(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);

    // PNG decoding. Null (with a trace naming the source) when the file is missing or not a
    // readable PNG.
    static std::shared_ptr<BitmapData> fromFile(const std::string& path);
    static std::shared_ptr<BitmapData> fromBytes(const uint8_t* bytes, size_t size, const std::string& name = "bytes");
    // Writes a PNG (atomically: temp file then rename). False on failure, traced.
    bool savePNG(const std::string& path) const;
    std::vector<uint8_t> encodePNG() const;

    int width() const { return w; }
    int height() const { return h; }
    bool transparent() const { return isTransparent; }
    bool empty() const { return w <= 0 || h <= 0; }

    // Out of range reads give 0; out of range writes are ignored.
    uint32_t getPixel32(int x, int y) const;
    uint32_t getPixel(int x, int y) const;  // RGB only
    void setPixel32(int x, int y, uint32_t argb);
    void setPixel(int x, int y, uint32_t rgb);  // keeps full alpha

    // Replaces the pixels of the rectangle (clipped) with the colour.
    void fillRect(int x, int y, int width, int height, uint32_t argb);
    // Copies a rectangle of `source` to (destX, destY); with mergeAlpha the source is composed
    // over the destination, else it replaces it.
    void copyPixels(const BitmapData& source, int srcX, int srcY, int srcWidth, int srcHeight, int destX, int destY,
                    bool mergeAlpha = false);
    // Composes `source` over this bitmap through `matrix` (source pixels -> these pixels),
    // without clearing; nearest sampling unless smoothing. Colour multipliers tint it.
    void draw(const BitmapData& source, const FlxMatrix& matrix = {}, bool smoothing = false, double redMul = 1,
              double greenMul = 1, double blueMul = 1, double alphaMul = 1);
    // Composes one premultiplied colour with `coverage` (0..1) over a pixel: the building block
    // of line, shape and glyph drawing.
    void blendPixel(int x, int y, uint32_t argb, double coverage = 1);

    // Raw premultiplied RGBA bytes, 4 * width per row.
    const uint8_t* data() const
    {
        settle();
        return pixels.data();
    }
    uint8_t* mutableData()
    {
        settle();
        return pixels.data();
    }
    void touch();
    uint64_t version() const { return changeCount; }

    void dispose();

    static uint32_t premultiply(uint32_t argb);    // ARGB -> premultiplied RGBA packed as bytes r,g,b,a
    static uint32_t unpremultiply(const uint8_t* rgba);  // -> ARGB

private:
    // Pixel storage whose new bytes are left uninitialised: a decoded image writes every byte
    // itself, and clearing tens of megabytes first costs as much again.
    template <class T>
    struct NoInit : std::allocator<T>
    {
        template <class U>
        struct rebind
        {
            using other = NoInit<U>;
        };
        NoInit() = default;
        template <class U>
        NoInit(const NoInit<U>&) noexcept
        {
        }
        template <class U>
        void construct(U* p) noexcept
        {
            ::new (static_cast<void*>(p)) U;
        }
        template <class U, class... Args>
        void construct(U* p, Args&&... args)
        {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    // A bitmap made of one colour keeps the colour alone until its pixels are wanted: a large
    // backdrop that is made and never shown costs neither the memory nor the time of filling it.
    void settle() const
    {
        if (solid) fillPixels();
    }
    void fillPixels() const;

    int w = 0, h = 0;
    bool isTransparent = true;
    mutable std::vector<uint8_t, NoInit<uint8_t>> pixels;
    mutable bool solid = false;
    uint8_t solidColour[4] = {};  // premultiplied
    uint64_t changeCount = 0;
};
