#include "save/FlxSave.h"

#include "core/Sys.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/Log.h"
#include "util/Date.h"
#include "util/FileSystem.h"
#include "util/Json.h"

namespace {

std::vector<FlxSave*>& slots()
{
    static std::vector<FlxSave*> list;
    return list;
}

std::string cleanPart(std::string_view part)
{
    std::string out(part);
    for (char& c : out) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                  c == '-';
        if (!ok) c = '_';
    }
    if (out == "." || out == "..") out = "_";
    return out;
}

std::string cleanPath(std::string_view path)
{
    std::string out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (!part.empty()) {
            if (!out.empty()) out += '/';
            out += cleanPart(part);
        }
        start = end + 1;
    }
    return out;
}

uint64_t mix(uint64_t h, uint64_t v)
{
    // splitmix64 finaliser over the running value.
    uint64_t z = h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Every mutation bumps its node's version, so versions and sizes taken in tree order change
// whenever anything below changes. (A plain sum of versions would not: removing a child whose
// own version is 1 adds 1 to the parent and takes 1 away.)
uint64_t fingerprint(const Dynamic& d, uint64_t h)
{
    if (d.isRecord()) {
        h = mix(mix(h, 1), d.version());
        h = mix(h, d.members().size());
        for (auto& m : d.members()) h = fingerprint(m.second, h);
    } else if (d.isArray()) {
        h = mix(mix(h, 2), d.version());
        h = mix(h, d.size());
        for (auto& e : d.elements()) h = fingerprint(e, h);
    } else {
        h = mix(h, 3);
    }
    return h;
}

// The written form of the record: a member set to null is a deleted member. Arrays keep their
// nulls, since positions matter there.
Dynamic withoutNulls(const Dynamic& d)
{
    if (d.isRecord()) {
        Dynamic out = Dynamic::record();
        for (auto& m : d.members())
            if (!m.second.isNull()) out.set(m.first, withoutNulls(m.second));
        return out;
    }
    if (d.isArray()) {
        Dynamic out = Dynamic::array();
        for (auto& e : d.elements()) out.push(withoutNulls(e));
        return out;
    }
    return d;
}

void flushAtExit()
{
    FlxSave::flushAll();
}

}  // namespace

FlxSave::FlxSave() : data(Dynamic::record())
{
    slots().push_back(this);
    markClean();
}

FlxSave::~FlxSave()
{
    auto& list = slots();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

namespace {
std::string& dataDirectoryOverride()
{
    static std::string dir;
    return dir;
}
}  // namespace

void FlxSave::setDataDirectory(std::string directory)
{
    dataDirectoryOverride() = std::move(directory);
}

std::string FlxSave::dataDirectory()
{
    if (!dataDirectoryOverride().empty()) return dataDirectoryOverride();
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share";
    return ".local/share";
}

bool FlxSave::bind(std::string_view newName, std::string_view newPath)
{
    std::string cleanName = cleanPart(newName.empty() ? std::string_view("save") : newName);
    std::string cleanDir = cleanPath(newPath);
    if (bound && cleanName == slotName && cleanDir == slotPath) return true;
    if (bound) flush();

    std::string dir = dataDirectory();
    if (!cleanDir.empty()) dir += "/" + cleanDir;
    try {
        FileSystem::createDirectory(dir);
    } catch (const FileSystem::FileSystemError& e) {
        trace(std::string("Save slot \"") + cleanName + "\" stays in memory only: " + e.what());
        return false;
    }

    // Sys::exit ends the process without running atexit handlers, so the slots are written from
    // an exit hook too; a normal return from main still runs the atexit one.
    static bool exitHook = [] {
        Sys::addExitHook([](int) { flushAll(); });
        return std::atexit(flushAtExit) == 0;
    }();
    (void)exitHook;

    bound = true;
    slotName = cleanName;
    slotPath = cleanDir;
    file = dir + "/" + slotName + std::string(extension);
    lastError.clear();
    load();
    return true;
}

void FlxSave::close()
{
    if (bound)
        flush();
    bound = false;
    slotName.clear();
    slotPath.clear();
    file.clear();
    data = Dynamic::record();
    markClean();
}

void FlxSave::load()
{
    data.clear();
    std::string temp = file + ".tmp";
    bool recovered = false;

    if (FileSystem::exists(file)) {
        std::string problem;
        try {
            Dynamic loaded = Json::parse(FileSystem::readText(file));
            if (loaded.isRecord()) {
                for (auto& m : loaded.members()) data.set(m.first, m.second);
            } else {
                problem = std::string("it holds ") + loaded.typeName() + ", not a record";
            }
        } catch (const JsonError& e) {
            problem = e.what();
        } catch (const FileSystem::FileSystemError& e) {
            problem = e.what();
        }
        if (!problem.empty()) {
            data.clear();
            std::string aside = file + ".bad-" + std::to_string(static_cast<long long>(Date::nowMillis()));
            try {
                FileSystem::rename(file, aside);
                trace("Save file " + file + " is damaged (" + problem + "); kept as " + aside +
                      ", starting with empty save data");
            } catch (const FileSystem::FileSystemError&) {
                // Left in place; the first flush would replace it, so keep the slot from writing.
                trace("Save file " + file + " is damaged (" + problem +
                      ") and could not be moved aside; save data stays in memory only");
                bound = false;
                file.clear();
                markClean();
                return;
            }
        }
    } else if (FileSystem::exists(temp)) {
        // The first write was cut off before its rename; the temporary file is used only when it
        // is whole (it parses as a record).
        try {
            Dynamic loaded = Json::parse(FileSystem::readText(temp));
            if (loaded.isRecord()) {
                for (auto& m : loaded.members()) data.set(m.first, m.second);
                recovered = true;
                trace("Save file " + file + " recovered from an interrupted write");
            }
        } catch (const std::exception&) {
        }
    }
    FileSystem::deleteFile(temp);
    markClean();
    if (recovered) savedStamp = ~stamp();  // dirty, so the next flush writes the real file
}

uint64_t FlxSave::stamp() const
{
    return fingerprint(data, 0);
}

void FlxSave::markClean()
{
    savedRoot = data;
    savedStamp = stamp();
}

bool FlxSave::isDirty() const
{
    return !data.sameAs(savedRoot) || stamp() != savedStamp;
}

bool FlxSave::flush()
{
    if (!bound || !isDirty()) return bound;
    if (!data.isRecord()) {
        if (lastError != "not a record") trace("Save data of " + file + " is not a record; not written");
        lastError = "not a record";
        return false;
    }
    try {
        FileSystem::writeText(file, Json::stringify(withoutNulls(data), Json::Layout::Indented, Json::FloatForm::RoundTrip) + "\n");
    } catch (const FileSystem::FileSystemError& e) {
        // The options menu flushes every frame: report each distinct failure once.
        if (lastError != e.what()) trace(std::string("Could not save: ") + e.what());
        lastError = e.what();
        return false;
    }
    lastError.clear();
    markClean();
    return true;
}

void FlxSave::flushAll()
{
    for (FlxSave* slot : slots())
        if (slot->bound) slot->flush();
}
