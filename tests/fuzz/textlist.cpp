// A text list asset (song lists, week names, intro lines) as the line reader splits it.

#include "app/CoolUtil.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> lines = CoolUtil::coolStringFile(fuzz::text(data, size));
    if (lines.empty())
        __builtin_trap();  // even an empty text is one (empty) line
    return 0;
}
