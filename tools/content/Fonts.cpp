// The four embedded fonts, copied from Debian's free font packages (fonts-dejavu-core,
// fonts-vlgothic); the game maps its family names onto these files.

#include "Gen.h"

namespace gen {

namespace {

void fonts(Output& out)
{
    const std::string base = "/usr/share/fonts/truetype/";
    const std::pair<const char*, const char*> files[] = {
        {"vcr.ttf", "dejavu/DejaVuSansMono-Bold.ttf"},     // HUD and menus: ASCII and Latin-1
        {"rhp.ttf", "vlgothic/VL-Gothic-Regular.ttf"},     // Japanese and Spanish texts
        {"kgu-o.ttf", "vlgothic/VL-PGothic-Regular.ttf"},  // language prompts, arrows and brackets
        {"pixel.otf", "dejavu/DejaVuSans-Bold.ttf"},       // English dialogue
    };
    for (auto& [name, src] : files)
        out.write(std::string("assets/fonts/") + name, readFile(base + src));
    // Both licences ask for their notice to travel with the fonts.
    out.write("assets/fonts/LICENSE-DejaVu.txt", readFile("/usr/share/doc/fonts-dejavu-core/copyright"));
    out.write("assets/fonts/LICENSE-VLGothic.txt", readFile("/usr/share/doc/fonts-vlgothic/copyright"));
}

}  // namespace

void addFontJobs(std::vector<Job>& jobs, const std::string&) { jobs.push_back({"fonts", "fonts", fonts, 0.2}); }

}  // namespace gen
