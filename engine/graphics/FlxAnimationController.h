#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FlxSprite;

// One named sequence of frame indices into its sprite's frames.
class FlxAnimation
{
public:
    std::string name;
    // Indices into the sprite's frames, in play order. Mutable: callers may swap the lists of
    // two animations (each keeps its name, rate and loop flag).
    std::vector<int> frames;
    double frameRate = 30;  // 0: never advances
    bool looped = true;
    bool flipX = false, flipY = false;

    // Position in `frames` of the frame shown. Writable; the sprite picks the change up on its
    // next update or draw.
    int curFrame = 0;
    bool finished = true;
    bool paused = true;
    bool reversed = false;

    int numFrames() const { return static_cast<int>(frames.size()); }
    double delay() const { return frameRate > 0 ? 1.0 / frameRate : 0.0; }

private:
    friend class FlxAnimationController;
    double timer = 0;
};

// A sprite's animations (`sprite.animation`).
//
// Timing: with rate r a frame is held for 1/r seconds; several frames may pass in one update.
// A looped animation wraps from its last frame to its first (or the reverse). A non-looped one
// holds its last frame for one more delay and then becomes `finished`, calling `finishCallback`
// with its name. An animation of rate 0 or of a single non-looped frame is finished as soon as
// it is played.
class FlxAnimationController
{
public:
    explicit FlxAnimationController(FlxSprite* sprite) : sprite(sprite) {}
    FlxAnimationController(const FlxAnimationController&) = delete;
    FlxAnimationController& operator=(const FlxAnimationController&) = delete;

    // The animation playing, or null before the first successful play.
    FlxAnimation* curAnim = nullptr;

    // Called with the animation's name when a non-looped animation ends.
    std::function<void(const std::string& name)> finishCallback;
    // Called whenever the frame shown changes: (animation name, position in it, frame index).
    std::function<void(const std::string& name, int frameNumber, int frameIndex)> callback;

    // Frame indices outside the sprite's frames are dropped; with none left nothing is added.
    // Adding a name again replaces that animation (in place, when it is the one playing).
    void add(const std::string& name, std::vector<int> frames, double frameRate = 30, bool looped = true,
             bool flipX = false, bool flipY = false);
    // The frames whose names start with `prefix`, ordered by the number their names end with
    // (atlas order among equal numbers). Nothing is added when no frame matches.
    void addByPrefix(const std::string& name, const std::string& prefix, double frameRate = 30,
                     bool looped = true, bool flipX = false, bool flipY = false);
    // Per index, the frame named exactly prefix + digits + postfix whose digits read as that
    // index (zero padding allowed); indices without such a frame are skipped.
    void addByIndices(const std::string& name, const std::string& prefix, const std::vector<int>& indices,
                      const std::string& postfix = "", double frameRate = 30, bool looped = true,
                      bool flipX = false, bool flipY = false);
    // The frames of those exact names, in the given order; unknown names are skipped.
    void addByNames(const std::string& name, const std::vector<std::string>& frameNames, double frameRate = 30,
                    bool looped = true, bool flipX = false, bool flipY = false);

    // Plays by name. The animation already playing, unfinished and in the same direction, is
    // left alone unless `force`; otherwise it starts at position `frame` (counted from its end
    // when reversed; a negative `frame` starts at a random one). An unknown name keeps the
    // current animation and traces.
    void play(const std::string& name, bool force = false, bool reversed = false, int frame = 0);
    void pause();
    void resume();
    // Stops the current animation where it is (finished and paused).
    void stop();
    // Jumps the current animation to its last frame and finishes it.
    void finish();
    // Removes an animation; removing the one playing leaves no current animation.
    void remove(const std::string& name);
    void destroyAnimations();

    bool exists(std::string_view name) const;
    FlxAnimation* getByName(std::string_view name) const;
    // Names in the order they were first added.
    std::vector<std::string> getNameList() const;

    // The sprite-frame index shown. Setting it shows that frame (modulo the frame count) until the
    // current animation next moves.
    int frameIndex() const { return index; }
    void setFrameIndex(int frame);
    std::string frameName() const;
    int numFrames() const;  // frames of the sprite

    // Convenience views of the current animation (empty / false / true when there is none).
    std::string name() const { return curAnim ? curAnim->name : std::string(); }
    bool finished() const { return curAnim ? curAnim->finished : true; }
    bool paused() const { return curAnim ? curAnim->paused : true; }

    void update(double elapsed);
    // Applies a `curFrame` written by hand to the frame shown.
    void sync();

private:
    FlxSprite* sprite;
    std::map<std::string, std::unique_ptr<FlxAnimation>, std::less<>> animations;
    std::vector<std::string> order;
    int index = 0;
    int appliedFrame = -1;  // curAnim->curFrame last turned into `index`

    void showCurrent();
    void endCurrent();
    void addAnimation(FlxAnimation anim);
};
