/*
 * Cuts the lines of a StepMania file into a header and, for a "dance-double" chart right behind
 * it, one block of raw lines for each measure. The constructor walks the lines once with an index
 * that only moves forward, and running out of lines ends the walk with what was read so far.
 */
#include "charts/smTools/SMFile.h"


#include "core/Log.h"
#include "util/FileSystem.h"
#include "util/NumberText.h"

namespace {

// What follows the last line feed is a line too: "a\nb\n" gives "a", "b" and an empty line.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
}

}  // namespace

std::shared_ptr<SMFile> SMFile::loadFile(const std::string& path)
{
    std::string text;
    try {
        text = FileSystem::readText(path);  // a folder, like a missing file, cannot be read
    } catch (const FileSystem::FileSystemError& e) {
        std::string message = "Cannot read the StepMania file " + path + ": " + e.what();
        trace(message);
        throw std::runtime_error(message);
    }
    return std::make_shared<SMFile>(splitLines(text));
}

SMFile::SMFile(std::vector<std::string> data) : _fileData(std::move(data))
{
    const std::vector<std::string>& L = _fileData;
    const size_t n = L.size();
    // Null past the end, which is what the look-aheads below test for.
    auto line = [&](size_t i) -> const std::string* { return i < n ? &L[i] : nullptr; };

    // The header runs to the line before the first line (from the second on) holding "//".
    std::string headerText;
    size_t i = 0;
    while (i < n) {
        const std::string* next = line(i + 1);
        if (next && next->find("//") != std::string::npos) break;
        headerText += L[i];
        headerText += '\n';
        ++i;
        if (!next) break;  // no "//" anywhere: the whole file is header
    }
    header = std::make_unique<SMHeader>(splitLines(headerText));

    const std::string* kind = line(i + 3);
    if (!kind || kind->find("dance-double:") == std::string::npos) return;

    trace("this is dance double");
    i += 7;
    if (const std::string* radar = line(i)) trace(*radar);

    // Made before the loop, so a chart without rows has an empty list rather than none.
    measures.emplace();
    for (;;) {
        const std::string* next = line(i + 1);
        if (!next || *next == ";") break;
        std::string measure;
        for (;;) {
            next = line(i + 1);
            if (!next || *next == "," || *next == ";") break;
            ++i;
            measure += L[i];
            measure += '\n';
        }
        measures->emplace_back(splitLines(measure));
        next = line(i + 1);
        // Steps over the comma to the next measure; on ";" or at the end i stays and the outer
        // loop stops.
        if (next && *next == ",") ++i;
    }
    trace(NumberText::fromInt(static_cast<long long>(measures->size())) + " Measures");
}
