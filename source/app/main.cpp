#include "app/EmbeddedFonts.h"
#include "app/Main.h"

int main(int argc, char** argv)
{
    // Before anything else, so the start-up finds the fonts already registered.
    EmbeddedFonts::registerAll();
    return Main::run(argc, argv);
}
