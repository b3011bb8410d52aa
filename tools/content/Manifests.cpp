// manifest/<lib>.json for every library, listing every file the run wrote below each one.

#include <filesystem>
#include <map>

#include "Gen.h"

namespace fs = std::filesystem;

namespace gen {

namespace {

// Builds one JSON list per library from the paths the output object reports as written, then
// writes the lists under manifest/. A path goes to the first library whose assets/ folder it lies
// in, otherwise to "default", and paths outside assets/ are left out. The lists cover only what
// out.written() holds when they are built, so this has to run after the assets are made.
const char* const kLibraries[] = {"songs", "shared", "tutorial", "week1", "week2",
                                  "week3", "week4", "week6", "dialogue", "sm"};

bool endsWith(const std::string& s, std::string_view suffix)
{
    // The length test must come first: for a shorter string the subtraction would wrap round and
    // compare would throw.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

const char* typeOf(const std::string& path)
{
    if (endsWith(path, ".png"))
        return "IMAGE";
    if (endsWith(path, ".ogg"))
        return path.find("/sounds/") != std::string::npos ? "SOUND" : "MUSIC";
    if (endsWith(path, ".ttf") || endsWith(path, ".otf"))
        return "FONT";
    for (const char* t : {".txt", ".json", ".xml", ".lua", ".sm", ".offset", ".vellocReplay"})
        if (endsWith(path, t))
            return "TEXT";
    return "BINARY";
}

}  // namespace

void writeManifests(Output& out)
{
    std::map<std::string, std::vector<std::string>> byLib;
    // Indexing creates an empty entry, so a library without files still gets a manifest.
    for (const char* lib : kLibraries)
        byLib[lib];
    byLib["default"];
    for (const std::string& path : out.written()) {
        if (path.rfind("assets/", 0) != 0)
            continue;
        std::string lib = "default";
        for (const char* l : kLibraries) {
            std::string prefix = std::string("assets/") + l + "/";
            if (path.rfind(prefix, 0) == 0) {
                lib = l;
                break;
            }
        }
        byLib[lib].push_back(path);
    }
    for (auto& [lib, files] : byLib) {
        std::string text = "{\n  \"version\": 1,\n  \"name\": " + jsonQuote(lib) + ",\n  \"assets\": [";
        bool first = true;
        for (const std::string& f : files) {
            std::error_code ec;
            // With ec the call reports failure instead of throwing; such a file is listed with
            // size 0.
            auto size = fs::file_size(fs::path(out.root()) / f, ec);
            text += first ? "\n" : ",\n";
            first = false;
            text += "    {\"id\": " + jsonQuote(f) + ", \"path\": " + jsonQuote(f) + ", \"type\": \"" + typeOf(f) +
                    "\", \"size\": " + std::to_string(ec ? 0 : size) + "}";
        }
        text += first ? "]\n}\n" : "\n  ]\n}\n";
        out.write("manifest/" + lib + ".json", text);
    }
}

}  // namespace gen
