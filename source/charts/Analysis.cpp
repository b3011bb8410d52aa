/*
 * Converts the analysed presses of a run to and from the dynamic tree that a replay stores, one
 * record per press inside a single list. Writer and reader agree only through the key strings, so
 * a renamed or added field has to change on both sides.
 */
#include "charts/Analysis.h"

Dynamic Ana::toDynamic() const
{
    Dynamic out = Dynamic::record();
    out.set("hitTime", hitTime);
    // A press without a note writes an explicit null, which fromDynamic reads back as none because
    // null is no array.
    if (nearestNote) {
        Dynamic note = Dynamic::array();
        for (double v : *nearestNote) note.push(v);
        out.set("nearestNote", note);
    } else {
        out.set("nearestNote", nullptr);
    }
    out.set("hit", hit);
    out.set("hitJudge", hitJudge);
    out.set("key", key);
    return out;
}

std::optional<Ana> Ana::fromDynamic(const Dynamic& value)
{
    if (!value.isRecord()) return std::nullopt;
    std::optional<std::vector<double>> note;
    const Dynamic& n = value.get("nearestNote");
    if (n.isArray()) {
        // Created before the loop so that an empty array stays distinct from no note.
        note.emplace();
        for (const Dynamic& e : n.elements()) note->push_back(e.asFloat());
    }
    return Ana(value.get("hitTime").asFloat(), std::move(note), value.get("hit").asBool(),
               value.get("hitJudge").asString(), value.get("key").asInt());
}

Dynamic Analysis::toDynamic() const
{
    Dynamic list = Dynamic::array();
    for (const Ana& a : anaArray) list.push(a.toDynamic());
    Dynamic out = Dynamic::record();
    out.set("anaArray", list);
    return out;
}

Analysis Analysis::fromDynamic(const Dynamic& value)
{
    Analysis out;
    for (const Dynamic& e : value.get("anaArray").elements())
        if (auto a = Ana::fromDynamic(e)) out.anaArray.push_back(std::move(*a));
    return out;
}
