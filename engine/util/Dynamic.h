#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// A dynamic value: null, Bool, Int (int32), Float (double), String, Array or Record.
// Charts, the save record, replays and the script bridge all pass these around.
//
// Arrays and records are shared by reference, as the game's data is: copying a Dynamic that
// holds a record copies the reference, so a change made through one copy is seen through the
// other. Use `clone()` for a deep copy. Records keep their members in insertion order and keep
// members nobody asked for, so a file read and written again keeps what it held.
//
// Reads are loose: asking a value for a type it does not hold gives the fallback (or, for
// numbers, the other numeric type converted), never an exception. Every mutation of an array
// or record bumps that node's `version()`, which lets a holder (the save slot) tell cheaply
// whether anything below it changed.
class Dynamic
{
public:
    enum class Type { Null, Bool, Int, Float, String, Array, Record };

    using Member = std::pair<std::string, Dynamic>;

    Dynamic() = default;
    Dynamic(std::nullptr_t) {}
    Dynamic(bool b) : value(b) {}
    Dynamic(int i) : value(static_cast<int32_t>(i)) {}
    Dynamic(double d) : value(d) {}
    Dynamic(float f) : value(static_cast<double>(f)) {}
    Dynamic(const char* s) : value(std::string(s)) {}
    Dynamic(std::string s) : value(std::move(s)) {}
    Dynamic(std::string_view s) : value(std::string(s)) {}

    // New, empty containers.
    static Dynamic array();
    static Dynamic record();
    // An Int when the value is whole and fits int32, else a Float.
    static Dynamic number(double d);

    Type type() const { return static_cast<Type>(value.index()); }
    const char* typeName() const;
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isFloat() const { return type() == Type::Float; }
    bool isNumber() const { return isInt() || isFloat(); }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isRecord() const { return type() == Type::Record; }

    bool asBool(bool fallback = false) const;
    // Floats are truncated toward zero (and clamped into int32).
    int asInt(int fallback = 0) const;
    double asFloat(double fallback = 0.0) const;
    // The held string; for any other type, the fallback.
    std::string asString(std::string_view fallback = {}) const;
    // Borrowed view of a held string, empty for other types.
    std::string_view stringView() const;

    // Arrays. On a non-array, size() is 0, reads give null and writes do nothing.
    size_t size() const;
    const Dynamic& at(size_t i) const;  // null when out of range
    void set(size_t i, Dynamic v);      // grows with nulls as needed
    void push(Dynamic v);
    void insert(size_t i, Dynamic v);
    void removeAt(size_t i);
    void clear();                        // arrays and records
    const std::vector<Dynamic>& elements() const;  // empty for non-arrays
    std::vector<Dynamic>& mutableElements();        // bumps the version; only valid on arrays

    // Records. On a non-record, has() is false, get() is null and writes do nothing.
    bool has(std::string_view key) const;
    const Dynamic& get(std::string_view key) const;  // null when absent
    Dynamic* find(std::string_view key);              // nullptr when absent
    void set(std::string_view key, Dynamic v);         // replaces in place, else appends
    bool remove(std::string_view key);
    const std::vector<Member>& members() const;      // empty for non-records
    std::vector<std::string> keys() const;

    // Shorthands that read like field access: d["song"]["bpm"].
    const Dynamic& operator[](std::string_view key) const { return get(key); }
    const Dynamic& operator[](size_t i) const { return at(i); }

    // Number of mutations applied to this array or record node (0 for scalars).
    uint64_t version() const;
    // Sum of the versions of this node and every node below it.
    uint64_t deepVersion() const;

    Dynamic clone() const;
    // Same node (for containers) or same scalar value.
    bool sameAs(const Dynamic& other) const;
    // Structural equality; Int 2 and Float 2.0 differ.
    bool operator==(const Dynamic& other) const;
    bool operator!=(const Dynamic& other) const { return !(*this == other); }

private:
    struct ArrayNode;
    struct RecordNode;
    std::variant<std::monostate, bool, int32_t, double, std::string, std::shared_ptr<ArrayNode>,
                 std::shared_ptr<RecordNode>>
        value;

    ArrayNode* arrayNode() const;
    RecordNode* recordNode() const;
};
