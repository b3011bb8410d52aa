#pragma once

// Defaults of the saved settings and their application to the running game.
class VellocEngineData
{
public:
    // Writes the default of every missing setting (null values only, with three special rules:
    // middlescroll always false, changedHit with its two coordinates, fpsCap range-checked),
    // then applies the settings: gamepad flag, hit window, player one's bindings, the watermark
    // flag and the frame-rate cap. Does not flush.
    static void initSave();
};
