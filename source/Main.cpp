#include "Main.h"

#include <cstdio>

int Main::run(int, char**)
{
    std::puts("Brindlewave");
    return 0;
}
