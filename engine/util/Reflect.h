#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "util/Dynamic.h"

class Reflectable;

// By-name member access: a per-class table of name -> getter, setter or method, chained to the
// base class's table. The script bridge, bars bound to a field and the tween property table go
// through it. Values cross as Dynamic; a name that no table in the chain knows is reported by a
// false return, never by an exception.
class ReflectTable
{
public:
    using Getter = std::function<Dynamic(const Reflectable&)>;
    using Setter = std::function<void(Reflectable&, const Dynamic&)>;
    using Method = std::function<Dynamic(Reflectable&, const std::vector<Dynamic>&)>;

    ReflectTable(std::string className, const ReflectTable* base);

    const std::string& className() const { return name; }
    const ReflectTable* base() const { return parent; }

    ReflectTable& property(std::string_view member, Getter get, Setter set = nullptr);
    ReflectTable& method(std::string_view member, Method fn);

    const Getter* findGetter(std::string_view member) const;
    const Setter* findSetter(std::string_view member) const;
    const Method* findMethod(std::string_view member) const;

private:
    struct Entry
    {
        Getter get;
        Setter set;
        Method call;
    };
    std::string name;
    const ReflectTable* parent;
    std::map<std::string, Entry, std::less<>> entries;
    const Entry* find(std::string_view member) const;
};

// Base of every object whose members can be reached by name.
class Reflectable
{
public:
    virtual ~Reflectable() = default;
    // Each class that adds members defines its own static classTable() (chained to its base's
    // classTable()) and overrides reflectTable() to return it.
    static const ReflectTable& classTable();
    virtual const ReflectTable& reflectTable() const { return classTable(); }

    bool getProperty(std::string_view member, Dynamic& out) const;
    bool setProperty(std::string_view member, const Dynamic& v);
    bool hasProperty(std::string_view member) const;
    bool callMethod(std::string_view member, const std::vector<Dynamic>& args, Dynamic& result);
};
