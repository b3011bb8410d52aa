/*
 * Gives each test an asset root of its own in a temporary directory and fills it with files made
 * on the spot. Adding a file writes it to disk, appends it to its library's manifest and registers
 * that manifest again, so it can be loaded at once. Assets, paths, caches, save data and the
 * conductor are shared by the whole process, which is why SetUp and TearDown reset them.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/Caching.h"
#include "app/Conductor.h"
#include "app/Paths.h"
#include "assets/AssetManifest.h"
#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/HeadlessDriver.h"
#include "graphics/BitmapData.h"

// A temporary root with asset libraries written file by file, and tiny atlases whose frames
// are named as the content generator names them (prefix + four digits).
struct CharacterFixture : ::testing::Test
{
    TempCwd cwd;
    // Kept between calls because a library is registered as a whole: each addition passes on the
    // earlier entries too.
    std::map<std::string, AssetManifest> libraries;

    // A fixture that overrides this must call it before adding files, since it points Assets at
    // the temporary root.
    void SetUp() override
    {
        Assets::init(cwd.path().string() + "/");
        Paths::currentLevel.reset();
        Conductor::reset();
    }

    void TearDown() override
    {
        // Settings a test may have saved and bitmaps it loaded would otherwise be seen by the next
        // test, whose files can have the same ids.
        FlxG::save.data.remove("antialiasing");
        FlxG::save.data.remove("cacheImages");
        Caching::bitmapData.clear();
        FlxG::bitmap.clearCache();
        Conductor::reset();
        Assets::init();
    }

    // Writes a file below the root and lists it in its library ("default" for bare ids).
    void addFile(const std::string& library, const std::string& id, const std::string& bytes)
    {
        std::filesystem::path file = cwd.path() / id;
        std::filesystem::create_directories(file.parent_path());
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before its library is registered. Binary mode keeps line ends as given.
        std::ofstream(file, std::ios::binary) << bytes;
        AssetManifest& m = libraries[library];
        m.name = library;
        m.assets.push_back({id, id, Assets::typeForPath(id), -1});
        Assets::addLibrary(m);
    }

    void addImage(const std::string& library, const std::string& id, int w, int h)
    {
        std::filesystem::path file = cwd.path() / id;
        std::filesystem::create_directories(file.parent_path());
        BitmapData pixels(w, h, true, 0xFF808080);
        // ASSERT returns from this function only, which must therefore be void; the caller goes
        // on.
        ASSERT_TRUE(pixels.savePNG(file.string()));
        AssetManifest& m = libraries[library];
        m.name = library;
        m.assets.push_back({id, id, AssetType::Image, -1});
        Assets::addLibrary(m);
    }

    struct Run
    {
        std::string prefix;
        int count;
        // Left out, numbering starts at 0: {"BG girls group", 30} gives 0000 to 0029.
        int first = 0;
    };

    static std::string frameName(const std::string& prefix, int i)
    {
        char digits[8];
        // Pads to four digits, so 14 becomes "0014". The buffer has room for seven characters and
        // the terminator.
        std::snprintf(digits, sizeof digits, "%04d", i);
        return prefix + digits;
    }

    // An atlas "<dir>/<key>.png/.xml" in `library`: every frame a 4x4 cell of one 8x8 image.
    void addAtlas(const std::string& library, const std::string& dir, const std::string& key,
                  const std::vector<Run>& runs)
    {
        // All cells lie at the same place in the image, so frames differ by name alone.
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" + key + ".png\">\n";
        for (const Run& r : runs)
            for (int i = r.first; i < r.first + r.count; ++i)
                xml += "  <SubTexture name=\"" + frameName(r.prefix, i) + "\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/>\n";
        xml += "</TextureAtlas>\n";
        // The default library has no folder of its own. For week4 the base is
        // "assets/week4/images/limo/limoDancer", and both files share it.
        const std::string base = "assets/" + (library == "default" ? std::string() : library + "/") + dir + key;
        addImage(library, base + ".png", 8, 8);
        addFile(library, base + ".xml", xml);
    }

    void addCharacterAtlas(const std::string& key, const std::vector<Run>& runs)
    {
        addAtlas("shared", "images/characters/", key, runs);
    }

    void addOffsets(const std::string& id, const std::string& text)
    {
        addFile("shared", "assets/shared/images/characters/" + id + "Offsets.txt", text);
    }
};
