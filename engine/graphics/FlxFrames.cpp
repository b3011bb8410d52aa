/*
 * Builds ordered collections of named frames over a graphic from Sparrow XML, packer text or a
 * regular grid. The loaders that take a source find the description's text and pass it to the text
 * parsers, which check the numbers, cut rectangles to the texture and append through addFrame. A
 * description that cannot be read is traced and gives an empty collection, not null. Sparrow
 * sheets named by id or path are also shared between callers through a cache of weak references.
 */
#include "graphics/FlxFrames.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <initializer_list>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "graphics/FlxGraphic.h"

// The collection counts as one use of its graphic for its whole life, which keeps FlxG.bitmap's
// clearUnused from freeing the texture under the frames. The graphic may be null.
FlxFramesCollection::FlxFramesCollection(FlxGraphic* graphic) : parent(graphic)
{
    if (parent) parent->incrementUseCount();
}

FlxFramesCollection::~FlxFramesCollection()
{
    if (parent) parent->decrementUseCount();
}

int FlxFramesCollection::indexOf(std::string_view name) const
{
    auto it = byName.find(name);
    return it == byName.end() ? -1 : it->second;
}

// The pointer goes into the `frames` vector, so a later addFrame can invalidate it; an index from
// indexOf stays good.
const FlxFrame* FlxFramesCollection::getByName(std::string_view name) const
{
    int i = indexOf(name);
    return i < 0 ? nullptr : &frames[static_cast<size_t>(i)];
}

void FlxFramesCollection::addFrame(FlxFrame frame)
{
    // Must come before the push_back: size() is still the new frame's index, and the name has not
    // been moved away yet. When a name repeats, the lookup keeps the first frame; later ones are
    // reachable by index.
    byName.emplace(frame.name, static_cast<int>(frames.size()));
    frames.push_back(std::move(frame));
}

namespace
{
// The number a frame name ends with (0 when it ends with no digit); long runs are capped.
long long trailingNumber(std::string_view name)
{
    // Walks back over the closing digits: "run0012" gives 12.
    size_t end = name.size(), start = end;
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
    long long v = 0;
    // Eighteen digits always fit in a long long; digits of the run beyond those are ignored.
    for (size_t i = start; i < end && i < start + 18; ++i) v = v * 10 + (name[i] - '0');
    return v;
}
}  // namespace

std::vector<int> FlxFramesCollection::framesWithPrefix(const std::string& prefix) const
{
    // This const method fills a cache, so the lock covers both lookup and insertion. addFrame does
    // not take it: fill a collection before threads share it.
    std::lock_guard<std::mutex> guard(prefixLock);
    // Frames are only appended, so a different count is enough to tell that the cached lists are
    // out of date.
    if (byPrefixFrames != frames.size()) {
        byPrefix.clear();
        byPrefixFrames = frames.size();
    }
    if (auto it = byPrefix.find(prefix); it != byPrefix.end()) return it->second;
    struct Match
    {
        long long number;
        int index;
    };
    std::vector<Match> matches;
    for (size_t i = 0; i < frames.size(); ++i) {
        const std::string& fn = frames[i].name;
        if (fn.compare(0, prefix.size(), prefix) != 0) continue;
        // What follows the prefix must be digits or nothing: "idle" matches "idle" and "idle0003"
        // but not "idle alt0003", which belongs to another animation.
        bool digitsOnly = std::all_of(fn.begin() + static_cast<std::ptrdiff_t>(prefix.size()), fn.end(),
                                      [](unsigned char c) { return std::isdigit(c) != 0; });
        if (digitsOnly) matches.push_back({trailingNumber(fn), static_cast<int>(i)});
    }
    // Sorting by number puts "run2" before "run10", which name order would not; the stable sort
    // leaves equal numbers in the order of the sheet.
    std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) { return a.number < b.number; });
    // A prefix without matches is stored too, as an empty list, so asking again does not scan the
    // frames again.
    std::vector<int>& out = byPrefix[prefix];
    out.reserve(matches.size());
    for (auto& m : matches) out.push_back(m.index);
    return out;
}

namespace
{
// No texture is this large; refusing bigger atlas numbers keeps the frame arithmetic (sums,
// negation) inside int.
constexpr int kMaxAtlasNumber = 1 << 24;

bool inAtlasRange(std::initializer_list<int> values)
{
    for (int v : values)
        if (v < -kMaxAtlasNumber || v > kMaxAtlasNumber) return false;
    return true;
}

// Keeps a frame's texture rectangle inside the texture (a description made for another image
// would otherwise sample outside it); the source box is left as described.
void clampToTexture(FlxFrame& f, const FlxGraphic* g, bool& traced)
{
    // With no graphic there are no bounds to cut to, and the rectangle stays as described.
    if (!g) return;
    int x0 = std::max(f.x, 0), y0 = std::max(f.y, 0);
    int x1 = std::min(f.x + f.width, g->width()), y1 = std::min(f.y + f.height, g->height());
    if (x0 == f.x && y0 == f.y && x1 == f.x + f.width && y1 == f.y + f.height) return;
    // One message per sheet is enough: the caller's flag silences the remaining frames.
    if (!traced) {
        trace("Atlas frame \"" + f.name + "\" reaches outside its " + std::to_string(g->width()) + "x" +
              std::to_string(g->height()) + " texture; cut to fit");
        traced = true;
    }
    // The offset grows by what was cut on the left or top, so the remaining pixels keep their
    // place in the source box: x -4 with width 20 becomes x 0, width 16, and offsetX rises by 4.
    f.offsetX += x0 - f.x;
    f.offsetY += y0 - f.y;
    f.x = x0;
    f.y = y0;
    // A rectangle wholly outside would come out negative: x 300 and width 20 on a 256 wide texture
    // give 256 - 300 = -44, stored as 0. The frame is still added, so later indices do not shift.
    f.width = std::max(x1 - x0, 0);
    f.height = std::max(y1 - y0, 0);
}
}  // namespace

namespace FlxAtlasFrames
{

FlxFramesPtr fromSparrowText(FlxGraphic* graphic, std::string_view xml)
{
    auto out = std::make_shared<FlxFramesCollection>(graphic);
    pugi::xml_document doc;
    auto parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        trace(std::string("Sparrow atlas: unreadable XML: ") + parsed.description());
        return out;
    }
    auto root = doc.child("TextureAtlas");
    if (!root) {
        trace("Sparrow atlas: no TextureAtlas element");
        return out;
    }
    bool traced = false;
    for (auto sub : root.children("SubTexture")) {
        FlxFrame f;
        f.name = sub.attribute("name").as_string();
        // An absent attribute reads as false here and as 0 for the numbers below. A skipped
        // element takes no index, so frame indices can differ from element positions.
        if (sub.attribute("rotated").as_bool()) {
            trace("Sparrow atlas: rotated frame \"" + f.name + "\" is not supported; skipped");
            continue;
        }
        f.x = sub.attribute("x").as_int();
        f.y = sub.attribute("y").as_int();
        f.width = sub.attribute("width").as_int();
        f.height = sub.attribute("height").as_int();
        if (f.width < 0 || f.height < 0) {
            trace("Sparrow atlas: frame \"" + f.name + "\" has a negative size; skipped");
            continue;
        }
        if (!inAtlasRange({f.x, f.y, f.width, f.height})) {
            trace("Sparrow atlas: frame \"" + f.name + "\" has a number out of range; skipped");
            continue;
        }
        // frameX/frameY are the negated position of the trimmed rect within the source box.
        if (sub.attribute("frameWidth") || sub.attribute("frameHeight")) {
            const int frameX = sub.attribute("frameX").as_int();
            const int frameY = sub.attribute("frameY").as_int();
            // When only one of the two source sizes is given, the other falls back to the trimmed
            // size.
            f.sourceWidth = sub.attribute("frameWidth").as_int(f.width);
            f.sourceHeight = sub.attribute("frameHeight").as_int(f.height);
            if (!inAtlasRange({frameX, frameY, f.sourceWidth, f.sourceHeight})) {
                trace("Sparrow atlas: frame \"" + f.name + "\" has a number out of range; skipped");
                continue;
            }
            // Negated only after the range check, which keeps it inside int. A frameX of -5 means
            // the trimmed pixels start 5 to the right in the source box.
            f.offsetX = -frameX;
            f.offsetY = -frameY;
        } else {
            f.sourceWidth = f.width;
            f.sourceHeight = f.height;
        }
        clampToTexture(f, graphic, traced);
        out->addFrame(std::move(f));
    }
    return out;
}

namespace
{
// Also removes the '\r' left by Windows line ends. The result is a view into the caller's text and
// must not outlive it.
std::string_view trimmed(std::string_view s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Reads `count` integers separated by blanks. On failure `out` may be partly written; text after
// the last number is ignored.
bool readInts(std::string_view s, int* out, int count)
{
    const char* p = s.data();
    const char* end = s.data() + s.size();
    for (int i = 0; i < count; ++i) {
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        // from_chars does not skip blanks itself, hence the loop before it, and it reports a
        // number too large for int as an error.
        auto r = std::from_chars(p, end, out[i]);
        if (r.ec != std::errc()) return false;
        p = r.ptr;
    }
    return true;
}
}  // namespace

FlxFramesPtr fromPackerText(FlxGraphic* graphic, std::string_view text)
{
    auto out = std::make_shared<FlxFramesCollection>(graphic);
    size_t pos = 0;
    int lineNo = 0;
    bool traced = false;
    // The `<=` is harmless for text ending in a newline: it yields one more, empty line, which is
    // skipped. After the last line `pos` is set past the size to end the loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = trimmed(text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        if (line.empty()) continue;
        size_t eq = line.find('=');
        int v[4];
        // The order matters: `v` is uninitialised until readInts succeeds, so the size and range
        // tests must come after it.
        if (eq == std::string_view::npos || !readInts(line.substr(eq + 1), v, 4) || v[2] < 0 || v[3] < 0 ||
            !inAtlasRange({v[0], v[1], v[2], v[3]})) {
            trace("Packer atlas: line " + std::to_string(lineNo) + " is not \"name = x y w h\"; skipped");
            continue;
        }
        FlxFrame f;
        f.name = std::string(trimmed(line.substr(0, eq)));
        f.x = v[0];
        f.y = v[1];
        // This format describes no trimming, so the source box is the rectangle itself.
        f.width = f.sourceWidth = v[2];
        f.height = f.sourceHeight = v[3];
        clampToTexture(f, graphic, traced);
        out->addFrame(std::move(f));
    }
    return out;
}

FlxFramesPtr fromGrid(FlxGraphic* graphic, int textureWidth, int textureHeight, int frameWidth,
                      int frameHeight)
{
    auto out = std::make_shared<FlxFramesCollection>(graphic);
    // A frame size of 0 or less means the whole side of the texture. If that side is unknown as
    // well, the check below returns an empty collection before the divisions.
    if (frameWidth <= 0) frameWidth = textureWidth;
    if (frameHeight <= 0) frameHeight = textureHeight;
    if (frameWidth <= 0 || frameHeight <= 0) return out;
    // Whole cells only: a width of 100 with 32 wide frames gives 3 columns, and the last 4 pixels
    // are unused.
    int cols = textureWidth / frameWidth;
    int rows = textureHeight / frameHeight;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            FlxFrame f;
            // Row by row, so the name equals the frame's index: with 3 columns, row 1, column 2 is
            // "5".
            f.name = std::to_string(r * cols + c);
            f.x = c * frameWidth;
            f.y = r * frameHeight;
            f.width = f.sourceWidth = frameWidth;
            f.height = f.sourceHeight = frameHeight;
            out->addFrame(std::move(f));
        }
    }
    return out;
}

namespace
{
// A description given as an asset id, a file path or the text itself.
bool readDescription(const std::string& source, std::string& out)
{
    // Only text whose first visible character is '<' counts as the description itself; anything
    // else is looked up as an asset id, then as a file path.
    size_t first = source.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && source[first] == '<') {
        out = source;
        return true;
    }
    try {
        if (Assets::exists(source, AssetType::Text)) {
            out = Assets::getText(source);
            return true;
        }
    } catch (const std::exception& e) {
        // A failed asset read is not final: the source is still tried as a plain file below.
        trace(e.what());
    }
    // With an error code, a path that cannot be examined gives false instead of an exception.
    std::error_code ec;
    if (std::filesystem::is_regular_file(source, ec)) {
        std::ifstream in(source, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        out = ss.str();
        return true;
    }
    trace("Atlas description \"" + source + "\" not found");
    return false;
}
}  // namespace

static FlxFramesPtr readSparrow(FlxGraphic* graphic, const std::string& xmlSource)
{
    std::string text;
    if (!readDescription(xmlSource, text)) return std::make_shared<FlxFramesCollection>(graphic);
    return fromSparrowText(graphic, text);
}

FlxFramesPtr fromSparrow(FlxGraphic* graphic, const std::string& xmlSource)
{
    // Sprites asking for the same sheet again (a song's notes, by the thousand) share the frames
    // read the first time, for as long as any of them keeps them and the description file is
    // unchanged.
    struct Shared
    {
        std::weak_ptr<FlxFramesCollection> frames;
        FlxGraphic::SourceFile description;
    };
    static std::mutex sharedLock;
    static std::map<std::pair<uint64_t, std::string>, Shared> shared;
    const size_t first = xmlSource.find_first_not_of(" \t\r\n");
    // Inline XML bypasses the cache: it has no file whose change could be noticed.
    const bool isFile = !(first != std::string::npos && xmlSource[first] == '<');
    FlxGraphic::SourceFile description;
    // The serial identifies the graphic itself, where an address could be taken over by a later
    // one; 0 stands for no graphic.
    const std::pair<uint64_t, std::string> key(graphic ? graphic->serial : 0, isFile ? xmlSource : std::string());
    if (isFile) {
        // Stamped before the file is read: if it changes in between, the stored stamp is the older
        // one and the next call reads the sheet again.
        description = FlxGraphic::stamp(Assets::exists(xmlSource, AssetType::Text) ? Assets::getPath(xmlSource) : xmlSource);
        std::lock_guard<std::mutex> guard(sharedLock);
        auto it = shared.find(key);
        if (it != shared.end()) {
            // lock() takes shared ownership in one step, so the frames cannot vanish between the
            // test and the return.
            if (FlxFramesPtr frames = it->second.frames.lock(); frames && it->second.description == description)
                return frames;
            shared.erase(it);
        }
    }
    // Parsed without the lock, so a slow read does not hold up other sheets. Two threads may read
    // the same sheet at once; the later one replaces the entry and both results stay valid.
    FlxFramesPtr frames = readSparrow(graphic, xmlSource);
    // An empty result is not stored, so a sheet that failed is tried again at the next request.
    if (isFile && description.size >= 0 && !frames->frames.empty()) {
        std::lock_guard<std::mutex> guard(sharedLock);
        // Weak entries stay in the map after their frames have gone; sweeping at each insertion
        // keeps them from piling up.
        std::erase_if(shared, [](const auto& entry) { return entry.second.frames.expired(); });
        shared[key] = {frames, description};
    }
    return frames;
}

FlxFramesPtr fromSparrow(const std::string& imageSource, const std::string& xmlSource)
{
    // When the image cannot be read the graphic is null: the frames are still parsed, but not cut
    // to a texture.
    return fromSparrow(FlxG::bitmap.add(imageSource), xmlSource);
}

FlxFramesPtr fromSpriteSheetPacker(const std::string& imageSource, const std::string& textSource)
{
    FlxGraphic* g = FlxG::bitmap.add(imageSource);
    std::string text;
    if (!readDescription(textSource, text)) return std::make_shared<FlxFramesCollection>(g);
    return fromPackerText(g, text);
}

FlxFramesPtr fromGrid(FlxGraphic* graphic, int frameWidth, int frameHeight)
{
    // A null graphic measures 0 by 0, so unless a frame size is given too, the grid is empty.
    int w = graphic ? graphic->width() : 0, h = graphic ? graphic->height() : 0;
    return fromGrid(graphic, w, h, frameWidth, frameHeight);
}

FlxFramesPtr single(FlxGraphic* graphic)
{
    // Zero sizes select the full image, giving one frame named "0".
    return fromGrid(graphic, 0, 0);
}

}  // namespace FlxAtlasFrames
