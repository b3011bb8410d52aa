#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/FlxBasic.h"

// A list of listeners called in the order they were added. `add` returns a handle for
// `remove`. A listener given an owner is dropped, never called, once the owner is destroyed,
// so a state's listeners go with it. Listeners may add or remove listeners while being called;
// ones added during a dispatch are first called by the next one.
template <class... Args>
class FlxSignal
{
public:
    using Listener = std::function<void(Args...)>;

    int add(Listener fn, const FlxBasic* owner = nullptr)
    {
        Entry e;
        e.id = ++lastId;
        e.fn = std::make_shared<Listener>(std::move(fn));
        e.owned = owner != nullptr;
        if (owner) e.owner = owner->lifeToken();
        entries.push_back(std::move(e));
        return lastId;
    }
    void remove(int id)
    {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->id == id) {
                entries.erase(it);
                return;
            }
    }
    // Drops every listener `owner` added.
    void removeOwned(const FlxBasic* owner)
    {
        std::weak_ptr<void> token = owner->lifeToken();
        std::erase_if(entries, [&](const Entry& e) {
            return e.owned && !e.owner.owner_before(token) && !token.owner_before(e.owner);
        });
    }
    void removeAll() { entries.clear(); }
    bool has(int id) const
    {
        for (auto& e : entries)
            if (e.id == id) return true;
        return false;
    }
    size_t size() const { return entries.size(); }

    void dispatch(Args... args)
    {
        std::erase_if(entries, [](const Entry& e) { return e.owned && e.owner.expired(); });
        int last = lastId;
        std::vector<std::pair<int, std::shared_ptr<Listener>>> snapshot;
        snapshot.reserve(entries.size());
        for (auto& e : entries) snapshot.emplace_back(e.id, e.fn);
        for (auto& [id, fn] : snapshot) {
            if (id > last || !isLive(id)) continue;
            (*fn)(args...);
        }
    }

private:
    struct Entry
    {
        int id = 0;
        std::shared_ptr<Listener> fn;
        bool owned = false;
        std::weak_ptr<void> owner;
    };
    bool isLive(int id) const
    {
        for (auto& e : entries)
            if (e.id == id) return !(e.owned && e.owner.expired());
        return false;
    }
    std::vector<Entry> entries;
    int lastId = 0;
};
