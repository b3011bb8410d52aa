/*
 * Publishes the flags, the path and the operations shared by the video handlers under their names,
 * so that a caller can use a handler without knowing its class. Two templates produce the uniform
 * entries, and the entries that take an argument are written out by hand. Derived handlers pass
 * this table as the parent of their own.
 */
#include "videos/VideoHandlerBase.h"

namespace {

// The member pointer is a template argument, so the lambdas capture nothing and each flag gets its
// own reader and writer.
template <bool VideoHandlerBase::*M>
void flag(ReflectTable& t, std::string_view name)
{
    t.property(
        name, [](const Reflectable& o) { return Dynamic(static_cast<const VideoHandlerBase&>(o).*M); },
        [](Reflectable& o, const Dynamic& v) { static_cast<VideoHandlerBase&>(o).*M = v.asBool(); });
}

// The call through a pointer to a virtual member still dispatches to the derived handler's
// override. Arguments are ignored and the result is an empty `Dynamic`.
template <void (VideoHandlerBase::*F)()>
void op(ReflectTable& t, std::string_view name)
{
    t.method(name, [](Reflectable& o, const std::vector<Dynamic>&) {
        (static_cast<VideoHandlerBase&>(o).*F)();
        return Dynamic();
    });
}

}  // namespace

const ReflectTable& VideoHandlerBase::classTable()
{
    static const ReflectTable table = [] {
        ReflectTable t("VideoHandlerBase", &Reflectable::classTable());
        flag<&VideoHandlerBase::stopped>(t, "stopped");
        flag<&VideoHandlerBase::restarted>(t, "restarted");
        flag<&VideoHandlerBase::played>(t, "played");
        flag<&VideoHandlerBase::ended>(t, "ended");
        flag<&VideoHandlerBase::paused>(t, "paused");
        // Writing the property stores even an empty string, whereas `source` keeps the previous
        // path in that case.
        t.property(
            "vidPath", [](const Reflectable& o) { return Dynamic(static_cast<const VideoHandlerBase&>(o).vidPath); },
            [](Reflectable& o, const Dynamic& v) { static_cast<VideoHandlerBase&>(o).vidPath = v.asString(); });
        op<&VideoHandlerBase::play>(t, "play");
        op<&VideoHandlerBase::restart>(t, "restart");
        op<&VideoHandlerBase::stop>(t, "stop");
        op<&VideoHandlerBase::pause>(t, "pause");
        op<&VideoHandlerBase::resume>(t, "resume");
        op<&VideoHandlerBase::togglePause>(t, "togglePause");
        op<&VideoHandlerBase::clearPause>(t, "clearPause");
        op<&VideoHandlerBase::alpha>(t, "alpha");
        op<&VideoHandlerBase::unalpha>(t, "unalpha");
        op<&VideoHandlerBase::show>(t, "show");
        op<&VideoHandlerBase::hide>(t, "hide");
        t.method("source", [](Reflectable& o, const std::vector<Dynamic>& a) {
            // A missing or null argument becomes an empty string, which `source` ignores, so the
            // path stays.
            static_cast<VideoHandlerBase&>(o).source(a.empty() || a[0].isNull() ? std::string() : a[0].asString());
            return Dynamic();
        });
        t.method("update", [](Reflectable& o, const std::vector<Dynamic>& a) {
            static_cast<VideoHandlerBase&>(o).update(a.empty() ? 0.0 : a[0].asFloat());
            return Dynamic();
        });
        return t;
    }();
    return table;
}
