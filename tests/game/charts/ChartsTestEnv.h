/*
 * Isolates tests that touch files and global state. A fixture holds it as a member, and since
 * gtest builds a new fixture object per test, each test gets its own empty directory and reset
 * statics. Relative paths, such as those given to writeFile and readFile, then resolve inside that
 * directory.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/Conductor.h"
#include "charts/PlayStateChangeables.h"
#include "play/PlayState.h"
#include "core/FlxG.h"

// A fresh working directory below the system temp folder, entered for the test's lifetime, with
// the save record and the scoring statics back at their start values.
class ChartsTestEnv
{
public:
    ChartsTestEnv()
    {
        namespace fs = std::filesystem;
        previous = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "bw-charts-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, so it needs the string's writable buffer.
        dir = ::mkdtemp(pattern.data());
        fs::current_path(dir);
        resetStatics();
    }
    ~ChartsTestEnv()
    {
        namespace fs = std::filesystem;
        // The error_code overloads report failure without throwing, as an exception leaving a
        // destructor would end the process. The directory is left before it is removed.
        std::error_code ec;
        fs::current_path(previous, ec);
        fs::remove_all(dir, ec);
        resetStatics();
    }
    ChartsTestEnv(const ChartsTestEnv&) = delete;
    ChartsTestEnv& operator=(const ChartsTestEnv&) = delete;

    static void resetStatics()
    {
        FlxG::save.data.clear();
        PlayState::SONG = Dynamic();
        PlayState::storyDifficulty = 1;
        PlayState::misses = PlayState::shits = PlayState::bads = PlayState::goods = PlayState::sicks = 0;
        PlayState::loadRep = false;
        PlayState::isSM = false;
        PlayState::pathToSm.clear();
        PlayStateChangeables::botPlay = false;
        PlayState::rep.reset();
        PlayState::sm.reset();
        Conductor::reset();
    }

    static void writeFile(const std::string& path, const std::string& text)
    {
        std::filesystem::path p(path);
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string readFile(const std::string& path)
    {
        // A file that can't be opened reads as an empty string. Binary mode keeps line ends as
        // they are, so texts can be compared exactly.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path dir;

private:
    std::filesystem::path previous;
};
