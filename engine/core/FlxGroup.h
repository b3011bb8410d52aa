#pragma once

#include <algorithm>
#include <functional>
#include <type_traits>
#include <vector>

#include "core/FlxBasic.h"
#include "core/FlxObject.h"
#include "graphics/FlxCamera.h"

// Sort helpers for groups.
struct FlxSort
{
    // ASCENDING puts the smaller y first; the names mean what they say.
    static constexpr int ASCENDING = -1;
    static constexpr int DESCENDING = 1;

    // order when a.y < b.y, -order when a.y > b.y, else 0.
    static int byY(int order, const FlxObject* a, const FlxObject* b)
    {
        if (a->y < b->y) return order;
        if (a->y > b->y) return -order;
        return 0;
    }
    static int byValues(int order, double a, double b)
    {
        if (a < b) return order;
        if (a > b) return -order;
        return 0;
    }
};

// An ordered list of members that updates and draws them in list order.
//
// Ownership: the group owns its members. `destroy` (and the destructor) destroys and deletes
// every member; `remove` hands the object back to the caller, who then owns it. Slots can be
// null: `remove` without splice leaves a null slot, and `add` fills the first null slot before
// appending. `length()` counts slots, nulls included.
//
// Iteration (`forEach`, `forEachAlive`, update, draw) walks by index and re-reads the length
// each time, so a callback may add or remove members: appended members are visited in the same
// pass, and splicing out the current member makes the pass skip the one after it. A member that
// is destroyed (or removed) during the pass is not visited afterwards.
template <class T>
class FlxTypedGroup : public FlxBasic
{
public:
    explicit FlxTypedGroup(int maxSize = 0) : maxSize(maxSize) {}
    ~FlxTypedGroup() override { destroyMembers(); }

    std::vector<T*> members;
    // 0: no limit. When full, add returns the object without adding it (the caller keeps it).
    int maxSize = 0;

    int length() const { return static_cast<int>(members.size()); }

    // Adds `obj` (taking ownership) in the first null slot or at the end. Adding a member
    // twice does nothing. Returns obj, typed as given.
    template <class U>
    U* add(U* obj)
    {
        static_assert(std::is_convertible_v<U*, T*>, "not a member type of this group");
        if (!obj) return obj;
        T* m = obj;
        if (std::find(members.begin(), members.end(), m) != members.end()) return obj;
        for (auto& slot : members)
            if (!slot) {
                slot = m;
                return obj;
            }
        if (maxSize > 0 && length() >= maxSize) return obj;
        members.push_back(m);
        return obj;
    }
    // Puts `obj` at `position` (clamped), shifting the rest; fills a null slot there instead.
    template <class U>
    U* insert(int position, U* obj)
    {
        static_assert(std::is_convertible_v<U*, T*>, "not a member type of this group");
        if (!obj) return obj;
        if (std::find(members.begin(), members.end(), obj) != members.end()) return obj;
        position = std::clamp(position, 0, length());
        if (position < length() && members[position] == nullptr) {
            members[position] = obj;
            return obj;
        }
        members.insert(members.begin() + position, obj);
        return obj;
    }
    // Takes `obj` out (leaving a null slot, or closing the gap with splice) and hands it back.
    // Not a member: nothing happens. Returns obj.
    template <class U>
    U* remove(U* obj, bool splice = false)
    {
        static_assert(std::is_convertible_v<U*, T*>, "not a member type of this group");
        auto it = std::find(members.begin(), members.end(), static_cast<T*>(obj));
        if (it == members.end() || !obj) return obj;
        if (splice)
            members.erase(it);
        else
            *it = nullptr;
        return obj;
    }
    // Replaces `oldObj` with `newObj` in place; the group then owns newObj and the caller oldObj.
    // Returns newObj, or null when oldObj is not a member.
    T* replace(T* oldObj, T* newObj)
    {
        auto it = std::find(members.begin(), members.end(), oldObj);
        if (it == members.end()) return nullptr;
        *it = newObj;
        return newObj;
    }
    bool contains(const T* obj) const
    {
        return obj && std::find(members.begin(), members.end(), obj) != members.end();
    }
    // Destroys and deletes every member and empties the list.
    void clear() { destroyMembers(); }

    void forEach(const std::function<void(T*)>& fn)
    {
        for (size_t i = 0; i < members.size(); ++i) {
            T* m = members[i];
            if (m && !m->isDestroyed()) fn(m);
        }
    }
    // Members that are non-null, exist and are alive.
    void forEachAlive(const std::function<void(T*)>& fn)
    {
        for (size_t i = 0; i < members.size(); ++i) {
            T* m = members[i];
            if (m && m->exists && m->alive && !m->isDestroyed()) fn(m);
        }
    }
    void forEachExists(const std::function<void(T*)>& fn)
    {
        for (size_t i = 0; i < members.size(); ++i) {
            T* m = members[i];
            if (m && m->exists && !m->isDestroyed()) fn(m);
        }
    }
    T* getFirstAlive() const
    {
        for (T* m : members)
            if (m && m->exists && m->alive) return m;
        return nullptr;
    }
    int countLiving() const
    {
        int n = 0;
        for (T* m : members)
            if (m && m->exists && m->alive) ++n;
        return n;
    }

    // Stable sort by fn(order, a, b) < 0 first; null slots go last.
    template <class Fn>
    void sort(Fn fn, int order = FlxSort::ASCENDING)
    {
        std::stable_sort(members.begin(), members.end(), [&](T* a, T* b) {
            if (!a || !b) return a != nullptr && b == nullptr;
            return fn(order, a, b) < 0;
        });
    }

    void update(double elapsed) override
    {
        for (size_t i = 0; i < members.size(); ++i) {
            T* m = members[i];
            if (m && m->exists && m->active) m->update(elapsed);
        }
    }
    // A group with cameras of its own makes them the default for members without any while
    // they draw (a sub-state set to the top camera draws all its members there).
    void draw() override
    {
        std::vector<FlxCamera*> saved;
        bool own = !cameras.empty();
        if (own) {
            saved = FlxCamera::defaultCameras;
            // Only the cameras still alive: members never draw on one that is gone.
            FlxCamera::defaultCameras = cameras.live();
        }
        for (size_t i = 0; i < members.size(); ++i) {
            T* m = members[i];
            if (m && m->exists && m->visible) m->draw();
        }
        if (own) FlxCamera::defaultCameras = std::move(saved);
    }
    bool anyMember(const std::function<bool(const FlxBasic&)>& fn) const override
    {
        for (size_t i = 0; i < members.size(); ++i) {
            const T* m = members[i];
            if (m && m->exists && fn(*m)) return true;
        }
        return false;
    }
    void kill() override
    {
        for (T* m : members)
            if (m && m->exists) m->kill();
        FlxBasic::kill();
    }
    void destroy() override
    {
        destroyMembers();
        FlxBasic::destroy();
    }

private:
    void destroyMembers()
    {
        // Take the list first: a member's destroy may look at the group.
        std::vector<T*> old;
        old.swap(members);
        for (T* m : old)
            if (m) {
                m->destroy();
                delete m;
            }
    }
};

using FlxGroup = FlxTypedGroup<FlxBasic>;
