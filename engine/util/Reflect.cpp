/*
 * Resolves member names to stored functions by walking from a class's own table towards the root.
 * Reflectable's calls begin at the virtual reflectTable(), so a lookup through a base reference
 * still starts at the object's real class, and the nearest table holding the wanted kind of
 * function wins.
 */
#include "util/Reflect.h"

ReflectTable::ReflectTable(std::string className, const ReflectTable* base)
    : name(std::move(className)), parent(base)
{
}

ReflectTable& ReflectTable::property(std::string_view member, Getter get, Setter set)
{
    // Reuses an entry already made by method(), so one name can hold both kinds. Registering a
    // property again replaces both functions, and leaving out the setter clears the earlier one.
    auto& e = entries[std::string(member)];
    e.get = std::move(get);
    e.set = std::move(set);
    return *this;
}

ReflectTable& ReflectTable::method(std::string_view member, Method fn)
{
    entries[std::string(member)].call = std::move(fn);
    return *this;
}

const ReflectTable::Entry* ReflectTable::find(std::string_view member) const
{
    for (auto t = this; t; t = t->parent) {
        auto it = t->entries.find(member);
        if (it != t->entries.end()) return &it->second;
    }
    return nullptr;
}

const ReflectTable::Getter* ReflectTable::findGetter(std::string_view member) const
{
    for (auto t = this; t; t = t->parent) {
        auto it = t->entries.find(member);
        // An entry without a getter does not end the search: a name registered only as a method
        // here still finds the base's getter.
        if (it != t->entries.end() && it->second.get) return &it->second.get;
    }
    return nullptr;
}

const ReflectTable::Setter* ReflectTable::findSetter(std::string_view member) const
{
    for (auto t = this; t; t = t->parent) {
        auto it = t->entries.find(member);
        if (it != t->entries.end() && it->second.set) return &it->second.set;
    }
    return nullptr;
}

const ReflectTable::Method* ReflectTable::findMethod(std::string_view member) const
{
    for (auto t = this; t; t = t->parent) {
        auto it = t->entries.find(member);
        if (it != t->entries.end() && it->second.call) return &it->second.call;
    }
    return nullptr;
}

const ReflectTable& Reflectable::classTable()
{
    // Built on the first call; its null parent is what ends each walk up the chain.
    static const ReflectTable table("Reflectable", nullptr);
    return table;
}

bool Reflectable::getProperty(std::string_view member, Dynamic& out) const
{
    auto g = reflectTable().findGetter(member);
    if (!g) return false;
    out = (*g)(*this);
    return true;
}

bool Reflectable::setProperty(std::string_view member, const Dynamic& v)
{
    auto s = reflectTable().findSetter(member);
    // A property without any setter in the chain gives false too, just like an unknown name.
    if (!s) return false;
    (*s)(*this, v);
    return true;
}

bool Reflectable::hasProperty(std::string_view member) const
{
    return reflectTable().findGetter(member) != nullptr;
}

bool Reflectable::callMethod(std::string_view member, const std::vector<Dynamic>& args, Dynamic& result)
{
    auto m = reflectTable().findMethod(member);
    // On failure result keeps its old value.
    if (!m) return false;
    result = (*m)(*this, args);
    return true;
}
