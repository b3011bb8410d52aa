#include "graphics/FlxGraphic.h"

#include "graphics/gl/GlDevice.h"

FlxGraphic::FlxGraphic(std::string k, std::shared_ptr<BitmapData> bmp)
    : key(std::move(k)), bitmap(bmp ? std::move(bmp) : std::make_shared<BitmapData>())
{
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
    if (b.empty()) {
        releaseTexture();
        uploadedVersion = b.version();
        texGeneration = gen;
        return 0;
    }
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
    if (glTexture && texGeneration == gldev::generation()) gldev::deleteTexture(glTexture);
    glTexture = 0;
    uploadedVersion = ~uint64_t(0);
}
