/*
 * Puts generated files into one output tree and supplies the helpers for reading files, random
 * numbers, JSON and text. Output::write records each relative path in a set shared under a mutex,
 * then does its disk work with the mutex released. prune treats that set as the list of what to
 * keep, so it must run after the last write; run earlier, it would delete files whose jobs are
 * still to come.
 */
#include "Gen.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "util/Json.h"
#include "util/NumberText.h"

namespace fs = std::filesystem;

namespace gen {

Output::Output(std::string root, std::string sourceDir) : root_(std::move(root)), sources_(std::move(sourceDir)) {}

void Output::write(const std::string& rel, std::string_view bytes)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The path is recorded before the disk is touched, so a file left alone as identical still
        // counts as written and survives prune.
        if (!written_.insert(rel).second)
            throw std::runtime_error("file written twice: " + rel);
    }
    fs::path path = fs::path(root_) / rel;
    // Errors from here on are dropped: a folder that could not be made shows up when the .tmp file
    // fails to open.
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // Leave identical files untouched so that their timestamps stay put.
    if (fs::exists(path, ec) && fs::file_size(path, ec) == bytes.size()) {
        std::ifstream in(path, std::ios::binary);
        std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == bytes)
            return;
    }
    // The bytes go to a sibling file that then replaces the target, so a failed write leaves the
    // old file whole. The block closes the stream before the rename.
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            throw std::runtime_error("cannot write " + tmp.string());
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, path);
}

void Output::write(const std::string& rel, const std::vector<uint8_t>& bytes)
{
    write(rel, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void Output::folder(const std::string& rel)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        folders_.insert(rel);
    }
    fs::create_directories(fs::path(root_) / rel);
}

void Output::prune()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // mods/ is left alone: what is in it (charts saved by the editor, songs added) is the player's.
    for (const char* top : {"manifest", "assets"}) {
        fs::path base = fs::path(root_) / top;
        if (!fs::exists(base))
            continue;
        // Collected first, removed after the walk, so the tree does not change under the iterator.
        std::vector<fs::path> stale;
        for (auto& e : fs::recursive_directory_iterator(base)) {
            if (!e.is_regular_file())
                continue;
            // Must be spelled as callers of write spell it, with "/" separators, or the lookup in
            // written_ misses.
            std::string rel = fs::relative(e.path(), root_).generic_string();
            // What the game writes into its tree (replays, tuned offsets) is the player's.
            if (rel.rfind("assets/replays/", 0) == 0 || e.path().extension() == ".offset")
                continue;
            if (!written_.count(rel))
                stale.push_back(e.path());
        }
        for (auto& p : stale)
            fs::remove(p);
    }
}

std::set<std::string> Output::written() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

uint64_t Rng::hashString(std::string_view s)
{
    uint64_t h = 1469598103934665603ull;
    // unsigned char keeps bytes above 127 from sign-extending, so the hash does not depend on the
    // platform's char.
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t Rng::next()
{
    // state_ only steps by a constant; the mixing works on a copy.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::string jsonQuote(std::string_view s)
{
    std::string out;
    Json::appendQuoted(out, s);
    return out;
}

std::string jsonNumber(double v)
{
    return NumberText::fromFloat(v);
}

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    // "a\n" splits into "a" and "", and the last is dropped; "a\n\n" keeps one blank line, and
    // empty text gives no lines.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

std::string trim(std::string_view s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r' || s[a] == '\n'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n'))
        --b;
    return std::string(s.substr(a, b - a));
}

}  // namespace gen
