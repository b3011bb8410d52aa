/*
 * Holds a value whose type is known only at run time: null, Bool, Int, Float, String, Array or
 * Record. Arrays and records live in shared nodes, so copies of a Dynamic refer to the same
 * contents, and clone gives separate ones. Using a method on the wrong type doesn't fail: reads
 * give a fallback, kNull or something empty, and writes leave the value alone. The mutating
 * methods raise a count in the node, which version() and deepVersion() expose so that callers can
 * notice changes.
 */
#include "util/Dynamic.h"

#include <cmath>
#include <limits>
#include <unordered_map>

struct Dynamic::ArrayNode
{
    std::vector<Dynamic> items;
    uint64_t version = 0;
};

// Small records are searched linearly; an index is built once a record grows past a few members
// (the save record's score maps can hold hundreds of keys).
struct Dynamic::RecordNode
{
    std::vector<Member> items;
    // Maps a key to its position in items. It is empty below kIndexFrom members; from there on it
    // must match items exactly, since lookup then relies on it alone.
    std::unordered_map<std::string, size_t> index;
    uint64_t version = 0;

    static constexpr size_t kIndexFrom = 12;

    long lookup(std::string_view key) const
    {
        if (items.size() >= kIndexFrom && !index.empty()) {
            auto it = index.find(std::string(key));
            return it == index.end() ? -1 : static_cast<long>(it->second);
        }
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].first == key) return static_cast<long>(i);
        return -1;
    }

    void reindex()
    {
        index.clear();
        if (items.size() < kIndexFrom) return;
        index.reserve(items.size() * 2);
        for (size_t i = 0; i < items.size(); ++i) index.emplace(items[i].first, i);
    }
};

namespace {
const Dynamic kNull;
const std::vector<Dynamic> kNoElements;
const std::vector<Dynamic::Member> kNoMembers;
}  // namespace

Dynamic Dynamic::array()
{
    Dynamic d;
    d.value = std::make_shared<ArrayNode>();
    return d;
}

Dynamic Dynamic::record()
{
    Dynamic d;
    d.value = std::make_shared<RecordNode>();
    return d;
}

Dynamic Dynamic::number(double d)
{
    // Whole numbers that fit in 32 bits become Int: 3.0 gives Int 3, while 2.5 and 3000000000 stay
    // Float. This matters to ==, for which Int 1 and Float 1.0 differ.
    if (std::isfinite(d) && d == std::trunc(d) && d >= std::numeric_limits<int32_t>::min() &&
        d <= std::numeric_limits<int32_t>::max())
        return Dynamic(static_cast<int>(d));
    return Dynamic(d);
}

const char* Dynamic::typeName() const
{
    switch (type()) {
    case Type::Null: return "null";
    case Type::Bool: return "Bool";
    case Type::Int: return "Int";
    case Type::Float: return "Float";
    case Type::String: return "String";
    case Type::Array: return "Array";
    case Type::Record: return "Record";
    }
    return "null";
}

Dynamic::ArrayNode* Dynamic::arrayNode() const
{
    auto p = std::get_if<std::shared_ptr<ArrayNode>>(&value);
    return p ? p->get() : nullptr;
}

Dynamic::RecordNode* Dynamic::recordNode() const
{
    auto p = std::get_if<std::shared_ptr<RecordNode>>(&value);
    return p ? p->get() : nullptr;
}

bool Dynamic::asBool(bool fallback) const
{
    if (auto b = std::get_if<bool>(&value)) return *b;
    return fallback;
}

int Dynamic::asInt(int fallback) const
{
    if (auto i = std::get_if<int32_t>(&value)) return *i;
    if (auto d = std::get_if<double>(&value)) {
        if (std::isnan(*d)) return fallback;
        double t = std::trunc(*d);
        // The limits come before the cast, which is undefined for a double outside int's range. So
        // 2.9 gives 2, -2.9 gives -2 and 1e12 gives 2147483647.
        if (t <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
        if (t >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
        return static_cast<int>(t);
    }
    return fallback;
}

double Dynamic::asFloat(double fallback) const
{
    if (auto d = std::get_if<double>(&value)) return *d;
    if (auto i = std::get_if<int32_t>(&value)) return *i;
    return fallback;
}

std::string Dynamic::asString(std::string_view fallback) const
{
    if (auto s = std::get_if<std::string>(&value)) return *s;
    return std::string(fallback);
}

std::string_view Dynamic::stringView() const
{
    // The view points into this value's own string, so it must not outlive the value or a change
    // to it.
    if (auto s = std::get_if<std::string>(&value)) return *s;
    return {};
}

size_t Dynamic::size() const
{
    if (auto a = arrayNode()) return a->items.size();
    if (auto r = recordNode()) return r->items.size();
    return 0;
}

const Dynamic& Dynamic::at(size_t i) const
{
    auto a = arrayNode();
    if (!a || i >= a->items.size()) return kNull;
    return a->items[i];
}

void Dynamic::set(size_t i, Dynamic v)
{
    auto a = arrayNode();
    if (!a) return;
    // Writing past the end grows the array: set(5, v) on three elements leaves default values at 3
    // and 4.
    if (i >= a->items.size()) a->items.resize(i + 1);
    a->items[i] = std::move(v);
    ++a->version;
}

void Dynamic::push(Dynamic v)
{
    if (auto a = arrayNode()) {
        a->items.push_back(std::move(v));
        ++a->version;
    }
}

void Dynamic::insert(size_t i, Dynamic v)
{
    if (auto a = arrayNode()) {
        if (i > a->items.size()) i = a->items.size();
        a->items.insert(a->items.begin() + static_cast<long>(i), std::move(v));
        ++a->version;
    }
}

void Dynamic::removeAt(size_t i)
{
    if (auto a = arrayNode()) {
        if (i < a->items.size()) {
            a->items.erase(a->items.begin() + static_cast<long>(i));
            ++a->version;
        }
    }
}

void Dynamic::clear()
{
    if (auto a = arrayNode()) {
        a->items.clear();
        ++a->version;
    } else if (auto r = recordNode()) {
        r->items.clear();
        r->index.clear();
        ++r->version;
    }
}

const std::vector<Dynamic>& Dynamic::elements() const
{
    if (auto a = arrayNode()) return a->items;
    return kNoElements;
}

std::vector<Dynamic>& Dynamic::mutableElements()
{
    auto a = arrayNode();
    // Given out for a non-array value and emptied on every such call, so writes to it don't reach
    // this value.
    static std::vector<Dynamic> sink;
    if (!a) {
        sink.clear();
        return sink;
    }
    // Counted at the call, since later writes through the reference can't be seen. Call again for
    // each batch of changes, and use elements() just to read.
    ++a->version;
    return a->items;
}

bool Dynamic::has(std::string_view key) const
{
    auto r = recordNode();
    return r && r->lookup(key) >= 0;
}

const Dynamic& Dynamic::get(std::string_view key) const
{
    auto r = recordNode();
    if (!r) return kNull;
    long i = r->lookup(key);
    return i < 0 ? kNull : r->items[static_cast<size_t>(i)].second;
}

Dynamic* Dynamic::find(std::string_view key)
{
    auto r = recordNode();
    if (!r) return nullptr;
    long i = r->lookup(key);
    if (i < 0) return nullptr;
    // A caller may write through the pointer.
    ++r->version;
    // For plain reading use get, which leaves the version alone. The pointer is good only until
    // members are added or removed, as items may then move.
    return &r->items[static_cast<size_t>(i)].second;
}

void Dynamic::set(std::string_view key, Dynamic v)
{
    auto r = recordNode();
    if (!r) return;
    long i = r->lookup(key);
    if (i >= 0) {
        r->items[static_cast<size_t>(i)].second = std::move(v);
    } else {
        r->items.emplace_back(std::string(key), std::move(v));
        // The twelfth member builds the index for all of them; later ones add just their own
        // position. A key already present was replaced in place above, so keys stay unique and
        // keep their order.
        if (r->items.size() == RecordNode::kIndexFrom)
            r->reindex();
        else if (r->items.size() > RecordNode::kIndexFrom)
            r->index.emplace(r->items.back().first, r->items.size() - 1);
    }
    ++r->version;
}

bool Dynamic::remove(std::string_view key)
{
    auto r = recordNode();
    if (!r) return false;
    long i = r->lookup(key);
    if (i < 0) return false;
    r->items.erase(r->items.begin() + i);
    // Erasing moves the later members down by one, so stored positions must be rebuilt. Below
    // twelve members this just empties the index.
    r->reindex();
    ++r->version;
    return true;
}

const std::vector<Dynamic::Member>& Dynamic::members() const
{
    if (auto r = recordNode()) return r->items;
    return kNoMembers;
}

std::vector<std::string> Dynamic::keys() const
{
    std::vector<std::string> out;
    for (auto& m : members()) out.push_back(m.first);
    return out;
}

uint64_t Dynamic::version() const
{
    if (auto a = arrayNode()) return a->version;
    if (auto r = recordNode()) return r->version;
    return 0;
}

// Adds up the counts of this node and everything inside it. With 3 here and 2 in a child the
// result is 5, and a push to the child makes it 6 though version() stays 3. A node reached twice
// counts twice, and the walk ends only if no container holds itself.
uint64_t Dynamic::deepVersion() const
{
    uint64_t v = version();
    if (auto a = arrayNode())
        for (auto& e : a->items) v += e.deepVersion();
    else if (auto r = recordNode())
        for (auto& m : r->items) v += m.second.deepVersion();
    return v;
}

Dynamic Dynamic::clone() const
{
    if (auto a = arrayNode()) {
        Dynamic out = array();
        // Filled directly, so an array's copy starts at version 0. A record's copy goes through
        // set, which also builds the index, and ends with one count per member.
        auto& items = out.arrayNode()->items;
        items.reserve(a->items.size());
        for (auto& e : a->items) items.push_back(e.clone());
        return out;
    }
    if (auto r = recordNode()) {
        Dynamic out = record();
        for (auto& m : r->items) out.set(m.first, m.second.clone());
        return out;
    }
    return *this;
}

bool Dynamic::sameAs(const Dynamic& other) const
{
    if (type() != other.type()) return false;
    // Identity, not contents: two separate arrays with equal elements match under == but not here.
    if (auto a = arrayNode()) return a == other.arrayNode();
    if (auto r = recordNode()) return r == other.recordNode();
    return *this == other;
}

bool Dynamic::operator==(const Dynamic& other) const
{
    if (type() != other.type()) return false;
    switch (type()) {
    case Type::Null: return true;
    case Type::Bool: return std::get<bool>(value) == std::get<bool>(other.value);
    case Type::Int: return std::get<int32_t>(value) == std::get<int32_t>(other.value);
    case Type::Float: return std::get<double>(value) == std::get<double>(other.value);
    case Type::String: return std::get<std::string>(value) == std::get<std::string>(other.value);
    case Type::Array: {
        auto a = arrayNode();
        auto b = other.arrayNode();
        if (a == b) return true;
        return a->items == b->items;
    }
    case Type::Record: {
        auto a = recordNode();
        auto b = other.recordNode();
        if (a == b) return true;
        if (a->items.size() != b->items.size()) return false;
        // Members are compared position by position, so records with the same members in a
        // different order are unequal.
        for (size_t i = 0; i < a->items.size(); ++i)
            if (a->items[i].first != b->items[i].first || !(a->items[i].second == b->items[i].second))
                return false;
        return true;
    }
    }
    return false;
}
