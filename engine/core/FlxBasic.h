#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "util/Reflect.h"

class FlxCamera;

// The cameras an object draws on. It holds them weakly: a camera deleted while objects still
// name it (an overlay's camera, gone with its overlay) is skipped by every reader, never drawn
// on or read.
class FlxCameraList
{
public:
    FlxCameraList() = default;
    FlxCameraList(std::initializer_list<FlxCamera*> cams) : FlxCameraList(std::vector<FlxCamera*>(cams)) {}
    FlxCameraList(const std::vector<FlxCamera*>& cams);

    // Names no camera at all (an object that names only deleted ones is not empty: it draws
    // nowhere rather than on its parent's cameras).
    bool empty() const { return refs.empty(); }
    void clear() { refs.clear(); }
    // The named cameras still alive, in order.
    std::vector<FlxCamera*> live() const;
    // The first named camera still alive, or null.
    FlxCamera* front() const;
    template <class F>
    void forEachLive(F&& fn) const
    {
        for (const Ref& r : refs)
            if (!r.token.expired()) fn(r.camera);
    }

    bool operator==(const FlxCameraList& other) const;
    bool operator==(const std::vector<FlxCamera*>& other) const { return live() == other; }

private:
    struct Ref
    {
        FlxCamera* camera;
        std::weak_ptr<void> token;
    };
    std::vector<Ref> refs;
};

// Base of everything a state can hold.
//
// Ownership: a group (and so a state) owns the members it holds and deletes them when it is
// destroyed; `remove` hands ownership back to the caller. Tweens, timers and callbacks never own
// their targets: they hold an FlxWeak, which goes empty when the target is destroyed or deleted,
// and then they do nothing.
class FlxBasic : public Reflectable
{
public:
    FlxBasic();
    ~FlxBasic() override;
    FlxBasic(const FlxBasic&) = delete;
    FlxBasic& operator=(const FlxBasic&) = delete;

    int ID = -1;
    bool active = true;   // false: not updated
    bool visible = true;  // false: not drawn
    bool alive = true;
    bool exists = true;   // false: neither updated nor drawn

    // Cameras this object draws on; empty means its parent's list, else FlxCamera::defaultCameras.
    FlxCameraList cameras;

    virtual void update(double elapsed);
    virtual void draw();
    // Clears alive and exists.
    virtual void kill();
    virtual void revive();
    // Releases what the object holds and empties every FlxWeak to it. Idempotent.
    virtual void destroy();
    bool isDestroyed() const { return !life; }
    // For searches that reach into groups: a group calls fn on each existing member, in order,
    // until it returns true; anything else has no members and gives false.
    virtual bool anyMember(const std::function<bool(const FlxBasic&)>&) const { return false; }

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }

    // The token FlxWeak watches; empty once destroyed.
    std::weak_ptr<void> lifeToken() const { return life; }

private:
    std::shared_ptr<int> life;
};

// A non-owning reference that goes empty when its target is destroyed or deleted.
template <class T>
class FlxWeak
{
public:
    FlxWeak() = default;
    FlxWeak(T* target) : ptr(target), token(target ? target->lifeToken() : std::weak_ptr<void>{}) {}

    T* get() const { return token.expired() ? nullptr : ptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* other) const { return get() == other; }

private:
    T* ptr = nullptr;
    std::weak_ptr<void> token;
};
