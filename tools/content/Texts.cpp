// Hand-written texts copied into the tree: lists, dialogue scripts, modcharts and marker files.

#include <algorithm>
#include <filesystem>

#include "Gen.h"

namespace fs = std::filesystem;

namespace gen {

namespace {

std::vector<fs::path> sortedFiles(const fs::path& dir)
{
    std::vector<fs::path> files;
    if (fs::exists(dir))
        for (auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file())
                files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

void texts(Output& out)
{
    const fs::path src = out.sources();
    // Lists lose their last line feed: the game reads one as a further, empty line.
    for (const fs::path& f : sortedFiles(src / "data")) {
        std::string text = readFile(f.string());
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        out.write("assets/data/" + f.filename().string(), text);
    }
    for (const fs::path& f : sortedFiles(src / "dialogue"))
        out.write("assets/data/" + fs::relative(f, src / "dialogue").generic_string(), readFile(f.string()));
    for (const fs::path& f : sortedFiles(src / "modcharts"))
        out.write("assets/data/" + f.stem().string() + "/modchart.lua", readFile(f.string()));
    out.write("assets/fonts/fonts go here.txt", std::string("fonts go here"));
    out.folder("mods/introMod");
    out.folder("assets/replays");
    // The two libraries that hold nothing still exist as folders.
    out.folder("assets/tutorial");
    out.folder("assets/sm");
}

}  // namespace

void addTextJobs(std::vector<Job>& jobs, const std::string&) { jobs.push_back({"texts", "texts", texts, 0.1}); }

}  // namespace gen
