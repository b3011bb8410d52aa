/*
 * Completes the save data with defaults, then applies the settings to timing, key binds, watermark
 * and frame rate. The defaults come first because the later steps read them back from the same
 * data. Running it again keeps stored choices, apart from the values it forces below.
 */
#include "app/VellocEngineData.h"

#include "app/Conductor.h"
#include "app/KeyBinds.h"
#include "app/Main.h"
#include "app/PlayerSettings.h"
#include "core/FlxG.h"

namespace {

// Only null counts as missing, so a stored false or 0 survives.
void fill(Dynamic& data, const char* key, Dynamic value)
{
    if (data.get(key).isNull())
        data.set(key, std::move(value));
}

}  // namespace

void VellocEngineData::initSave()
{
    Dynamic& data = FlxG::save.data;
    fill(data, "weekUnlocked", 7);
    fill(data, "newInput", true);
    fill(data, "downscroll", false);
    // A stored true is turned back to false as well, so this setting is off after each call.
    if (data.get("middlescroll").isNull() || data.get("middlescroll").asBool())
        data.set("middlescroll", false);
    fill(data, "antialiasing", true);
    fill(data, "missSounds", true);
    fill(data, "dfjk", false);
    fill(data, "accuracyDisplay", true);
    fill(data, "offset", 0);
    fill(data, "songPosition", false);
    fill(data, "fps", false);
    // changedHit stands for all three values: once it is present, the two positions are not filled
    // in.
    if (data.get("changedHit").isNull()) {
        data.set("changedHitX", -1);
        data.set("changedHitY", -1);
        data.set("changedHit", false);
    }
    fill(data, "fpsRain", false);
    fill(data, "fpsCap", 120);
    {
        const Dynamic& cap = data.get("fpsCap");
        // 60 and 285 themselves are kept; 30 or 300 becomes 120, not the nearest limit.
        if (!cap.isNull() && (cap.asFloat() > 285 || cap.asFloat() < 60))
            data.set("fpsCap", 120);
    }
    fill(data, "quenna", false);
    fill(data, "scrollSpeed", 1);
    fill(data, "npsDisplay", false);
    fill(data, "frames", 10);
    fill(data, "accuracyMod", 1);
    fill(data, "watermark", true);
    fill(data, "ghost", true);
    fill(data, "distractions", true);
    fill(data, "stepMania", false);
    fill(data, "flashing", true);
    fill(data, "resetButton", false);
    fill(data, "botplay", false);
    fill(data, "cpuStrums", true);
    fill(data, "strumline", false);
    fill(data, "customStrumLine", 0);
    fill(data, "camzoom", true);
    fill(data, "scoreScreen", true);
    fill(data, "volume", 0.5);
    fill(data, "inputShow", false);
    fill(data, "optimize", false);
    fill(data, "cacheImages", false);
    fill(data, "editor", true);
    fill(data, "sanityNotes", false);
    fill(data, "vessaLanguage", "ENGLISH");
    fill(data, "vessaHard", false);
    fill(data, "beatThornveil", false);
    fill(data, "beatMurkhollow", false);

    KeyBinds::gamepad = FlxG::gamepads.lastActive() != nullptr;
    Conductor::recalculateTimings();
    // Must come before the key binds are loaded, since the next statement dereferences player1.
    if (!PlayerSettings::player1)
        PlayerSettings::init();
    PlayerSettings::player1->controls.loadKeyBinds();
    KeyBinds::keyCheck();
    Main::watermarks = data.get("watermark").asBool();
    // Without a Main instance the cap and the counter setting stay in the save data and are not
    // applied here.
    if (Main::current) {
        Main::current->setFPSCap(data.get("fpsCap").asFloat());
        // The counter was made before this slot was bound; it follows the saved setting from here.
        Main::current->toggleFPS(data.get("fps").asBool());
    }
}
