#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "util/Dynamic.h"
#include "util/Reflect.h"

// Plain data members and statics in a by-name table, one line each: Bool, Int, Float, String,
// Dynamic and arrays of those cross as the matching Dynamic. Objects are not data and are not
// listed here.
namespace reflect_fields {

template <class T>
Dynamic toDynamic(const T& v)
{
    if constexpr (std::is_same_v<T, bool>) return Dynamic(v);
    else if constexpr (std::is_integral_v<T>) return Dynamic(static_cast<int>(v));
    else if constexpr (std::is_floating_point_v<T>) return Dynamic(static_cast<double>(v));
    else if constexpr (std::is_same_v<T, std::string>) return Dynamic(v);
    else if constexpr (std::is_same_v<T, Dynamic>) return v;
    else {
        Dynamic a = Dynamic::array();
        for (const auto& e : v) a.push(toDynamic<std::decay_t<decltype(e)>>(e));
        return a;
    }
}

template <class T>
void fromDynamic(T& out, const Dynamic& v)
{
    if constexpr (std::is_same_v<T, bool>) out = v.asBool();
    else if constexpr (std::is_integral_v<T>) out = static_cast<T>(v.asInt());
    else if constexpr (std::is_floating_point_v<T>) out = v.asFloat();
    else if constexpr (std::is_same_v<T, std::string>) out = v.asString();
    else if constexpr (std::is_same_v<T, Dynamic>) out = v;
    else {
        T fresh;
        for (const Dynamic& e : v.elements()) {
            typename T::value_type item{};
            fromDynamic(item, e);
            fresh.push_back(item);
        }
        out = std::move(fresh);
    }
}

// A member of class C.
template <class C, class T>
void field(ReflectTable& t, std::string_view name, T C::*member)
{
    t.property(
        name, [member](const Reflectable& o) { return toDynamic(static_cast<const C&>(o).*member); },
        [member](Reflectable& o, const Dynamic& v) { fromDynamic(static_cast<C&>(o).*member, v); });
}

// A process-wide variable reached through any instance's table.
template <class T>
void global(ReflectTable& t, std::string_view name, T* var)
{
    t.property(
        name, [var](const Reflectable&) { return toDynamic(*var); },
        [var](Reflectable&, const Dynamic& v) { fromDynamic(*var, v); });
}

}  // namespace reflect_fields
