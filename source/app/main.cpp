#include "app/EmbeddedFonts.h"
#include "app/Main.h"
#include "core/Sys.h"

int main(int argc, char** argv)
{
    Sys::preferLargePages(argv);
    // Before anything else, so the start-up finds the fonts already registered.
    EmbeddedFonts::registerAll();
    return Main::run(argc, argv);
}
