#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class FlxGraphic;

// One frame of a texture: the rectangle it occupies in the texture and the (possibly larger)
// source rectangle it was trimmed from. A trimmed frame's pixels stand at `offsetX`, `offsetY`
// inside its `sourceWidth` x `sourceHeight` box, so sprites keep their size while the atlas
// drops the transparent margins.
struct FlxFrame
{
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // in the texture
    int sourceWidth = 0, sourceHeight = 0;    // frameWidth / frameHeight of a sprite showing it
    int offsetX = 0, offsetY = 0;             // where the texture rect sits inside the source box
};

// The frames of one graphic, in atlas order, with lookup by name. Sprites share a collection
// through FlxFramesPtr. The collection counts as one user of its graphic for as long as it
// lives, so FlxG.bitmap.clearUnused keeps the graphic; the graphic may be null (frames without
// pixels, which still give sizes and hitboxes).
class FlxFramesCollection
{
public:
    explicit FlxFramesCollection(FlxGraphic* parent = nullptr);
    ~FlxFramesCollection();
    FlxFramesCollection(const FlxFramesCollection&) = delete;
    FlxFramesCollection& operator=(const FlxFramesCollection&) = delete;

    FlxGraphic* const parent;
    std::vector<FlxFrame> frames;

    size_t numFrames() const { return frames.size(); }
    // Index of the first frame of that exact name, or -1.
    int indexOf(std::string_view name) const;
    const FlxFrame* getByName(std::string_view name) const;
    // Appends a frame; a later frame with the name of an earlier one is still added (the atlas
    // order is what prefix matching walks) but lookup by name keeps returning the first.
    void addFrame(FlxFrame frame);
    // The indices of the frames named `prefix` followed by digits only ("BF NOTE LEFT" does not
    // take "BF NOTE LEFT MISS0000"), ordered by that number (atlas order among equal numbers).
    // Remembered per prefix while the frame count stays the same: every note of a song asks
    // the same dozen prefixes of one shared collection.
    // A copy: another sprite's call may clear the memo meanwhile.
    std::vector<int> framesWithPrefix(const std::string& prefix) const;

private:
    std::map<std::string, int, std::less<>> byName;
    mutable std::mutex prefixLock;
    mutable std::map<std::string, std::vector<int>, std::less<>> byPrefix;
    mutable size_t byPrefixFrames = 0;
};

using FlxFramesPtr = std::shared_ptr<FlxFramesCollection>;

// Frame collections built from atlas descriptions and grids. The readers never throw: bad
// input gives a trace and whatever frames could be read (possibly none).
namespace FlxAtlasFrames
{
// Sparrow XML: <TextureAtlas><SubTexture name x y width height [frameX frameY frameWidth
// frameHeight] [rotated]/>...</TextureAtlas>. Rotated frames are not produced by our content
// tools and are skipped with a trace.
FlxFramesPtr fromSparrowText(FlxGraphic* graphic, std::string_view xml);

// Loads both halves: the image through FlxG.bitmap (asset id or file path) and the description
// from an asset id, a file path, or the XML text itself. A missing image gives frames without
// pixels (sizes still right); a missing description gives no frames. Both are traced.
FlxFramesPtr fromSparrow(const std::string& imageSource, const std::string& xmlSource);
FlxFramesPtr fromSparrow(FlxGraphic* graphic, const std::string& xmlSource);

// The packer text format: one "name = x y width height" per line; blank lines are skipped.
FlxFramesPtr fromPackerText(FlxGraphic* graphic, std::string_view text);
// As fromSparrow, for the packer format.
FlxFramesPtr fromSpriteSheetPacker(const std::string& imageSource, const std::string& textSource);

// Row-major cells of frameWidth x frameHeight over a texture of textureWidth x textureHeight;
// a partial cell at the right or bottom edge is dropped. A size <= 0 takes the whole texture
// in that direction.
FlxFramesPtr fromGrid(FlxGraphic* graphic, int textureWidth, int textureHeight,
                      int frameWidth, int frameHeight);
// The same over the graphic's own size.
FlxFramesPtr fromGrid(FlxGraphic* graphic, int frameWidth, int frameHeight);
// One frame covering the whole graphic.
FlxFramesPtr single(FlxGraphic* graphic);
}  // namespace FlxAtlasFrames
