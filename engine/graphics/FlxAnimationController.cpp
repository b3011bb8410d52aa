/*
 * Keeps named animations for one sprite and steps the current one with time. The variants that
 * take prefixes, indices or names look up frame numbers in the sprite's collection and pass them
 * to one method that drops those out of range, so the sprite needs its frames before animations
 * are added. A position within an animation (curFrame) is distinct from a frame number of the
 * sprite (index); showing the current frame turns the first into the second, tells the sprite and
 * calls the callback. The position last shown is remembered, and -1 there forces the next show.
 */
#include "graphics/FlxAnimationController.h"

#include <algorithm>
#include <cmath>

#include "core/FlxG.h"
#include "core/Log.h"
#include "graphics/FlxSprite.h"

namespace
{
// Frame timers accumulate many small steps; without a little slack, 5 steps of 1/120 s could
// fall a hair short of a 1/24 s delay and the frame would move one update late.
constexpr double kTimeSlack = 1e-9;

bool allDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects digits only. Leading zeros do not count, so "0007" gives 7. It gives up with -1 when
// digits remain after the value has passed the limit, well before a long long could overflow.
long long digitsValue(std::string_view s)
{
    long long v = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (v > 100000000000LL) return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}
}  // namespace

int FlxAnimationController::numFrames() const
{
    const auto& f = sprite->frames();
    return f ? static_cast<int>(f->numFrames()) : 0;
}

void FlxAnimationController::addAnimation(FlxAnimation anim)
{
    auto it = animations.find(anim.name);
    if (it == animations.end()) {
        order.push_back(anim.name);
        // Copied first, because moving anim into the new object takes its name along.
        std::string key = anim.name;
        animations.emplace(std::move(key), std::make_unique<FlxAnimation>(std::move(anim)));
        return;
    }
    // Replace in place so that curAnim (and any pointer a caller holds) stays valid.
    bool wasCurrent = curAnim == it->second.get();
    *it->second = std::move(anim);
    // The new list may show another frame at the same position, so the next update must apply it
    // again.
    if (wasCurrent) appliedFrame = -1;
}

void FlxAnimationController::add(const std::string& name, std::vector<int> frames, double frameRate, bool looped,
                                 bool flipX, bool flipY)
{
    int n = numFrames();
    // With 5 frames, {0, 4, 5, -1} becomes {0, 4}. If nothing is left, no animation is added and
    // an existing one of that name stays as it was.
    std::erase_if(frames, [n](int f) { return f < 0 || f >= n; });
    if (frames.empty()) return;
    FlxAnimation a;
    a.name = name;
    a.frames = std::move(frames);
    a.frameRate = frameRate;
    a.looped = looped;
    a.flipX = flipX;
    a.flipY = flipY;
    addAnimation(std::move(a));
}

void FlxAnimationController::addByPrefix(const std::string& name, const std::string& prefix, double frameRate,
                                         bool looped, bool flipX, bool flipY)
{
    const auto& coll = sprite->frames();
    if (!coll) return;
    std::vector<int> frames = coll->framesWithPrefix(prefix);
    add(name, std::move(frames), frameRate, looped, flipX, flipY);
}

void FlxAnimationController::addByIndices(const std::string& name, const std::string& prefix,
                                          const std::vector<int>& indices, const std::string& postfix,
                                          double frameRate, bool looped, bool flipX, bool flipY)
{
    const auto& coll = sprite->frames();
    if (!coll) return;
    // number -> first frame (atlas order) named prefix + digits + postfix
    std::map<long long, int> byNumber;
    for (size_t i = 0; i < coll->frames.size(); ++i) {
        std::string_view fn = coll->frames[i].name;
        // Demands at least one digit between prefix and postfix, and keeps the lengths below from
        // going under zero.
        if (fn.size() < prefix.size() + postfix.size() + 1) continue;
        if (fn.substr(0, prefix.size()) != prefix || fn.substr(fn.size() - postfix.size()) != postfix) continue;
        std::string_view digits = fn.substr(prefix.size(), fn.size() - prefix.size() - postfix.size());
        if (!allDigits(digits)) continue;
        // emplace keeps the first match: if "walk3" and "walk0003" both exist, the one earlier in
        // the atlas stands for 3.
        byNumber.emplace(digitsValue(digits), static_cast<int>(i));
    }
    std::vector<int> frames;
    // The order and repeats of the request are kept; numbers without a frame are skipped.
    for (int idx : indices) {
        auto it = byNumber.find(idx);
        if (it != byNumber.end()) frames.push_back(it->second);
    }
    add(name, std::move(frames), frameRate, looped, flipX, flipY);
}

void FlxAnimationController::addByNames(const std::string& name, const std::vector<std::string>& frameNames,
                                        double frameRate, bool looped, bool flipX, bool flipY)
{
    const auto& coll = sprite->frames();
    if (!coll) return;
    std::vector<int> frames;
    for (auto& fn : frameNames) {
        int i = coll->indexOf(fn);
        // Unknown names are skipped without a trace.
        if (i >= 0) frames.push_back(i);
    }
    add(name, std::move(frames), frameRate, looped, flipX, flipY);
}

void FlxAnimationController::play(const std::string& name, bool force, bool reversed, int frame)
{
    auto it = animations.find(name);
    if (it == animations.end()) {
        trace("No animation called \"" + name + "\"");
        return;
    }
    FlxAnimation* anim = it->second.get();
    if (curAnim && curAnim != anim) {
        // Marked finished so that a later play of the old animation starts it afresh instead of
        // taking the early return below.
        curAnim->finished = true;
        curAnim->paused = true;
    }
    curAnim = anim;
    // Playing the running animation again in the same direction only lifts a pause; its position
    // stays and `frame` is ignored.
    if (!force && !anim->finished && anim->reversed == reversed) {
        anim->paused = false;
        return;
    }
    anim->reversed = reversed;
    anim->paused = false;
    anim->timer = 0;
    int last = anim->numFrames() - 1;
    if (frame < 0) {
        anim->curFrame = FlxG::random.int_(0, last);  // a negative start frame picks one at random
    } else {
        frame = std::min(frame, last);
        // A start frame counts from the end that plays first: with 6 frames reversed, frame 1
        // starts at position 4.
        anim->curFrame = reversed ? last - frame : frame;
    }
    // With no delay or a single unlooped frame there is nothing to step through, and update()
    // skips finished animations, so the end is reported from here.
    anim->finished = anim->delay() == 0 || (!anim->looped && anim->numFrames() <= 1);
    appliedFrame = -1;
    showCurrent();
    if (anim->finished && finishCallback) finishCallback(anim->name);
}

void FlxAnimationController::pause()
{
    if (curAnim) curAnim->paused = true;
}

void FlxAnimationController::resume()
{
    if (curAnim) curAnim->paused = false;
}

void FlxAnimationController::stop()
{
    // The frame on show stays, and finishCallback is not called.
    if (!curAnim) return;
    curAnim->finished = true;
    curAnim->paused = true;
}

void FlxAnimationController::finish()
{
    if (!curAnim || curAnim->frames.empty()) return;
    // The end of a reversed animation is position 0. As with stop(), finishCallback is not called.
    curAnim->curFrame = curAnim->reversed ? 0 : curAnim->numFrames() - 1;
    curAnim->finished = true;
    showCurrent();
}

void FlxAnimationController::remove(const std::string& name)
{
    auto it = animations.find(name);
    if (it == animations.end()) return;
    // Cleared before the erase frees the animation it points to. The sprite goes on showing its
    // last frame.
    if (curAnim == it->second.get()) curAnim = nullptr;
    animations.erase(it);
    std::erase(order, name);
}

void FlxAnimationController::destroyAnimations()
{
    curAnim = nullptr;
    animations.clear();
    order.clear();
}

bool FlxAnimationController::exists(std::string_view name) const
{
    return animations.find(name) != animations.end();
}

// The controller keeps ownership. The pointer survives adding the name again, but not its removal.
FlxAnimation* FlxAnimationController::getByName(std::string_view name) const
{
    auto it = animations.find(name);
    return it == animations.end() ? nullptr : it->second.get();
}

std::vector<std::string> FlxAnimationController::getNameList() const
{
    return order;
}

void FlxAnimationController::setFrameIndex(int frame)
{
    int n = numFrames();
    if (n <= 0) return;
    // Wraps both ways: with 5 frames, 7 gives 2 and -1 gives 4; % keeps the sign, hence the
    // correction. A current animation stays current and takes over again when its position next
    // changes.
    frame %= n;
    if (frame < 0) frame += n;
    index = frame;
    sprite->onFrameChanged();
    if (callback) callback(name(), curAnim ? curAnim->curFrame : 0, index);
}

std::string FlxAnimationController::frameName() const
{
    const auto& coll = sprite->frames();
    if (!coll || index < 0 || index >= static_cast<int>(coll->numFrames())) return {};
    return coll->frames[static_cast<size_t>(index)].name;
}

void FlxAnimationController::showCurrent()
{
    if (!curAnim || curAnim->frames.empty()) return;
    // The position may lie past the end after the list was replaced by a shorter one.
    curAnim->curFrame = std::clamp(curAnim->curFrame, 0, curAnim->numFrames() - 1);
    if (curAnim->curFrame == appliedFrame) return;
    appliedFrame = curAnim->curFrame;
    int f = curAnim->frames[static_cast<size_t>(curAnim->curFrame)];
    int n = numFrames();
    // The sprite's frames may have changed since the animation was added; a number that no longer
    // fits shows frame 0.
    index = (n > 0 && f >= 0 && f < n) ? f : 0;
    sprite->onFrameChanged();
    if (callback) callback(curAnim->name, curAnim->curFrame, index);
}

void FlxAnimationController::sync()
{
    if (curAnim && curAnim->curFrame != appliedFrame) showCurrent();
}

void FlxAnimationController::update(double elapsed)
{
    // Runs ahead of the pause check, so a changed position shows even while paused, and before
    // curAnim is read, as the callback may play another animation.
    sync();
    FlxAnimation* a = curAnim;
    if (!a || a->paused || a->finished || a->delay() == 0 || a->frames.empty()) return;
    double delay = a->delay();
    a->timer += elapsed;
    int last = a->numFrames() - 1;
    // A long step can pass several frames, of which only the last is shown: a delay of 0.04 and
    // 0.1 elapsed move two frames and carry 0.02 over, so the rate does not drift.
    while (a->timer + kTimeSlack >= delay && !a->finished) {
        a->timer -= delay;
        if (!a->reversed) {
            // The last frame is held for its full delay before the end: three unlooped frames of
            // 0.1 s finish at 0.3 s.
            if (a->curFrame < last)
                ++a->curFrame;
            else if (a->looped)
                a->curFrame = 0;
            else
                a->finished = true;
        } else {
            if (a->curFrame > 0)
                --a->curFrame;
            else if (a->looped)
                a->curFrame = last;
            else
                a->finished = true;
        }
    }
    showCurrent();
    // The callback may play another animation; report the one that ended.
    if (a->finished && finishCallback) finishCallback(a->name);
}
