// A character's offsets file ("name x y" lines) read from the shared library as a character
// reads it when it is built.

#include "stage/Character.h"
#include "FuzzSupport.h"
#include "assets/AssetManifest.h"
#include "assets/Assets.h"
#include "core/Log.h"

namespace {

const char* const kId = "assets/shared/images/characters/fuzzOffsets.txt";

void setUpLibrary()
{
    Assets::init(fuzz::scratchDir() + "/");
    AssetManifest manifest;
    manifest.name = "shared";
    manifest.assets.push_back({kId, kId, AssetType::Text, -1});
    Assets::addLibrary(manifest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (setUpLibrary(), true);
    (void)ready;
    TraceCapture quiet;
    fuzz::writeFile(fuzz::scratchDir() + "/" + kId, fuzz::text(data, size));
    // An id outside the character table: no atlas, only the offsets.
    Character character(0, 0, "fuzz-nobody");
    character.loadOffsetFile("fuzz");
    for (const auto& [name, offset] : character.animOffsets)
        character.playAnim(name);
    return 0;
}
