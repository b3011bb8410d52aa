// A font file's bytes, as registration reads the family name from its name table.

#include <span>

#include "FuzzSupport.h"
#include "assets/Fonts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)Fonts::familyName(std::span<const uint8_t>(data, size));
    return 0;
}
