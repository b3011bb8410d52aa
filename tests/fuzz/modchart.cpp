// Any text as a song's modchart, through the bridge the play state uses: loaded and run, its
// hooks called for a few frames with the globals written and read between them, then closed.
// Budgets are small so that each input costs little; whatever the script does, it must end
// with its state closed and nothing escaping the bridge.

#include <cstdlib>

#include "play/PlayState.h"
#include "script/ModchartState.h"
#include "script/ScriptSandbox.h"
#include "FuzzSupport.h"
#include "core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ScriptSandbox::limits.callBudget = 20'000;
    ScriptSandbox::limits.frameBudget = 200'000;  // no game runs, so every call counts as one step
    ScriptSandbox::limits.memoryLimit = size_t(16) << 20;
    Dynamic song = Dynamic::record();
    song.set("song", "Fuzz");
    song.set("speed", 1.0);
    PlayState::SONG = song;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TraceCapture quiet;
    fuzz::writeFile(fuzz::scratchDir() + "/assets/data/fuzz/modchart.lua", fuzz::text(data, size));
    fuzz::ScratchCwd inScratch;  // the script is read below the working directory
    ModchartState* state = ModchartState::createModchartState();
    state->executeState("start", {Dynamic("fuzz")});
    for (int frame = 0; frame < 3; ++frame) {
        state->setVar("songPos", frame * 8.3);
        state->executeState("update", {Dynamic(1.0 / 120)});
        (void)state->getVar("cameraAngle", "float");
        (void)state->getVar("showOnlyStrums", "bool");
        (void)state->getVar("followXOffset", "int");
        state->setVar("curBeat", frame);
        state->executeState("beatHit", {Dynamic(frame)});
        state->executeState("stepHit", {Dynamic(frame * 4)});
        state->executeState("keyPressed", {Dynamic("left")});
        state->executeState("playerOneSing", {Dynamic(frame), Dynamic(frame * 8.3)});
    }
    state->die();
    delete state;
    if (ModchartState::lua || ScriptSandbox::openStates() != 0) std::abort();  // a state left open
    return 0;
}
