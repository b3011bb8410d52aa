#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/FlxObject.h"
#include "graphics/BlendMode.h"
#include "graphics/FlxAnimationController.h"
#include "graphics/FlxFrames.h"

class BitmapData;
class FlxCamera;
class FlxGraphic;
class FlxShader;
struct DrawQuad;

enum class FlxAxes { X, Y, XY };

// A rectangle in pixels.
struct FlxSpriteRect
{
    double x = 0, y = 0, width = 0, height = 0;
};

// An object drawn from one frame of a graphic, optionally animated.
//
// Sizes: `frameWidth`/`frameHeight` follow the source size of the frame shown (a trimmed atlas
// frame keeps its untrimmed size). The hitbox (`width`, `height`) changes only through
// loadGraphic, makeGraphic, setFrames and updateHitbox; scaling never moves it by itself.
//
// Drawing: the frame's top-left lands at (x - offset) on the camera, less the camera scroll times
// `scrollFactor`; it is scaled and rotated about `origin` (frame pixels); flips mirror within
// the frame, trim included.
//
// Graphics belong to FlxG.bitmap; the sprite's frames count as a user of theirs, so the graphic
// lives as long as some sprite or collection holds the frames. Everything sizes and animates
// without a GL context.
class FlxSprite : public FlxObject
{
public:
    FlxSprite(double x = 0, double y = 0, const std::string& simpleGraphic = "");
    ~FlxSprite() override;

    // The `antialiasing` new sprites start with (false: nearest sampling, as pixel art wants).
    static inline bool defaultAntialiasing = false;

    FlxAnimationController animation{this};

    int frameWidth = 0, frameHeight = 0;
    FlxPoint offset;
    FlxPoint origin;
    FlxPoint scale{1, 1};
    bool flipX = false, flipY = false;
    bool antialiasing = defaultAntialiasing;
    double alpha = 1;              // 0..1
    uint32_t color = 0xFFFFFF;     // multiply tint, RGB (the top byte is ignored)
    BlendMode blend = BlendMode::NORMAL;
    std::shared_ptr<FlxShader> shader;
    // Part of the frame to draw, in frame pixels; none draws the whole frame.
    std::optional<FlxSpriteRect> clipRect;

    // Loads an image by asset id (or plain file path) through FlxG.bitmap. With `animated`, the
    // image is cut into frameWidth x frameHeight cells, row-major (0 means the image's height for
    // the width, and the width for the height). A missing image leaves an empty sprite (no
    // frames, size 0), traced by the cache.
    FlxSprite& loadGraphic(const std::string& source, bool animated = false, int frameWidth = 0, int frameHeight = 0,
                           bool unique = false, const std::string& key = "");
    FlxSprite& loadGraphic(FlxGraphic* graphic, bool animated = false, int frameWidth = 0, int frameHeight = 0);
    // A bitmap handed over: cached under `key` (a generated one when empty).
    FlxSprite& loadGraphic(std::shared_ptr<BitmapData> bitmap, bool animated = false, int frameWidth = 0,
                           int frameHeight = 0, const std::string& key = "");
    // A solid rectangle. Unless `unique`, graphics of the same size and colour are shared.
    FlxSprite& makeGraphic(int width, int height, uint32_t color = 0xFFFFFFFF, bool unique = false,
                           const std::string& key = "");

    const FlxFramesPtr& frames() const { return frameSet; }
    // Shows frame 0 of the collection and sizes the hitbox from it; the animations are dropped.
    void setFrames(FlxFramesPtr frames);
    // The frame shown, or null for an empty sprite.
    const FlxFrame* frame() const;
    FlxGraphic* graphic() const;
    int numFrames() const { return frameSet ? static_cast<int>(frameSet->numFrames()) : 0; }

    // The CPU pixels of the graphic (shared with it: drawing into them changes every sprite on
    // that graphic; call touch() after writing raw bytes). Null for an empty sprite.
    std::shared_ptr<BitmapData> pixels() const;
    // Shows `bitmap` as a new graphic of its own, resetting frames and hitbox.
    void setPixels(std::shared_ptr<BitmapData> bitmap);

    // scale = (w / frameWidth, h / frameHeight); a side <= 0 takes the other side's factor; both
    // <= 0 change nothing. The hitbox is left alone.
    void setGraphicSize(int width = 0, int height = 0);
    // Hitbox = |scale| x frame size; offset keeps the scaled graphic over it; origin centred.
    void updateHitbox();
    // offset = ((frameWidth - width) / 2, (frameHeight - height) / 2); with adjustPosition the
    // sprite also moves by that offset.
    void centerOffsets(bool adjustPosition = false);
    void centerOrigin();
    // Hitbox = frame size; origin centred.
    void resetSizeFromFrame();
    void resetHelpers();
    // Centres the hitbox on the game screen.
    FlxSprite& screenCenter(FlxAxes axes = FlxAxes::XY);
    // (x + frameWidth / 2, y + frameHeight / 2).
    FlxPoint getGraphicMidpoint() const;
    // Flip of the sprite combined with that of the current animation.
    bool drawnFlipX() const;
    bool drawnFlipY() const;

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

    // The quad this sprite would hand to the renderer on `camera` (false when nothing would be
    // drawn: invisible, empty or fully clipped). Tests read positions from it headless.
    virtual bool buildDrawQuad(FlxCamera* camera, DrawQuad& out) const;
    // When set, told of every quad draw() hands to the renderer (screen checks read where
    // things land); unset in the game.
    static inline std::function<void(const FlxSprite&, const DrawQuad&)> quadDrawn;

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }

    // The animation controller calls this whenever the frame shown changes.
    void onFrameChanged();

protected:
    FlxFramesPtr frameSet;
    const FlxFrame* current = nullptr;
};
