// The JSON reader, and the writer on what it read: a value written and read back must write the
// same text again, in every layout the program writes.

#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "util/Json.h"

namespace {

std::string rewrite(const std::string& text, Json::Layout layout, Json::FloatForm form)
{
    try {
        return Json::stringify(Json::parse(text), layout, form);
    } catch (const JsonError& e) {
        std::fprintf(stderr, "written JSON does not read back: %s\n%s\n", e.what(), text.c_str());
        std::abort();
    }
}

void expectStable(const Dynamic& value, Json::Layout layout, Json::FloatForm form)
{
    const std::string once = Json::stringify(value, layout, form);
    const std::string twice = rewrite(once, layout, form);
    if (once != twice) {
        std::fprintf(stderr, "JSON changed on a second write:\n%s\n%s\n", once.c_str(), twice.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Dynamic value;
    try {
        value = Json::parse(fuzz::text(data, size));
    } catch (const JsonError&) {
        return 0;
    }
    for (Json::Layout layout : {Json::Layout::Compact, Json::Layout::Lines, Json::Layout::Indented}) {
        // The round-trip form must reproduce itself at once. The text form drops the point of
        // whole Floats (they read back as Ints), so it only settles after one more pass.
        expectStable(value, layout, Json::FloatForm::RoundTrip);
        expectStable(Json::parse(Json::stringify(value, layout, Json::FloatForm::Text)), layout, Json::FloatForm::Text);
    }
    return 0;
}
