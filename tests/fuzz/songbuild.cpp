// Chart text as the play state gets it: parsed, built into notes and hold pieces by the play
// state's set-up, then a few frames played in bot play (notes spawned, moved and hit). Its
// CTest entry runs under a memory limit, so a chart that makes the set-up build without bound
// fails there.

#include <filesystem>

#include "app/VellocEngineData.h"
#include "charts/PlayStateChangeables.h"
#include "play/PlayState.h"
#include "ChartInput.h"
#include "FuzzSupport.h"
#include "assets/AssetManifest.h"
#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "save/FlxSave.h"
#include "util/OggWriter.h"

namespace {

constexpr const char* kInst = "assets/songs/fuzz/Inst.ogg";

void setUpGameRoot()
{
    // Two seconds of silence as the music: the song's end bounds what a chart may build.
    OggWriter::Options options;
    options.rate = 8000;
    const std::vector<float> silence(2 * 8000, 0.0f);
    const std::vector<uint8_t> ogg = OggWriter::encodeInterleaved(silence, 1, options);
    fuzz::writeFile(fuzz::scratchDir() + "/" + kInst, {reinterpret_cast<const char*>(ogg.data()), ogg.size()});
    Assets::init(fuzz::scratchDir() + "/");
    AssetManifest songs;
    songs.name = "songs";
    songs.assets.push_back({kInst, kInst, AssetType::Sound, -1});
    Assets::addLibrary(songs);
    FlxSave::setDataDirectory(fuzz::scratchDir() + "/save");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (setUpGameRoot(), true);
    (void)ready;
    TraceCapture quiet;
    Dynamic song = fuzz::chartOf(data, size);
    if (song.isNull()) return 0;
    // The title names folders the set-up writes to: kept fixed, so that inputs stay in the scratch
    // folder and the music is found.
    song.set("song", "Fuzz");
    fuzz::ScratchCwd inScratch;  // the offset file is made below the working directory
    FlxG::save.bind("fuzz", "songbuild");
    FlxG::save.data.clear();
    VellocEngineData::initSave();
    PlayState::SONG = song;
    PlayStateChangeables::botPlay = true;
    {
        HeadlessDriver driver(new PlayState());
        driver.step(1);
        // Through the countdown into the song, a twentieth of a second a frame.
        driver.step(60, 1.0 / 20);
    }
    PlayState::SONG = Dynamic();
    PlayStateChangeables::botPlay = false;
    return 0;
}
