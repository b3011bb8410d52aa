#pragma once

#include <memory>

#include "graphics/FlxShader.h"
#include "util/Reflect.h"

// The five wave variants; the number is what the shader's `effectType` receives.
enum class WiggleEffectType { DREAMY = 0, WAVY = 1, HEAT_WAVE_HORIZONTAL = 2, HEAT_WAVE_VERTICAL = 3, FLAG = 4 };

// Shifts every pixel's texture coordinate by sine waves of time `uTime`, speed `uSpeed`,
// frequency `uFrequency` and amplitude `uWaveAmplitude`, and samples the texture there as it is
// (the sprite's alpha and colour transform are not applied). Shifted coordinates outside the
// texture are clamped to its edge.
class WiggleShader : public FlxShader
{
public:
    WiggleShader();
    static const char* const fragment;
};

// Owns a wiggle shader, keeps its parameters and advances its time. The property setters write
// the matching uniform; the constructor does not, so until a setter runs the uniforms keep 0
// (which is also DREAMY).
class WiggleEffect : public Reflectable
{
public:
    WiggleEffect();

    std::shared_ptr<WiggleShader> shader;
    WiggleEffectType effectType = WiggleEffectType::DREAMY;
    double waveSpeed = 0;
    double waveFrequency = 0;
    double waveAmplitude = 0;

    // Adds `elapsed` to the shader's time, in whatever unit the caller counts.
    void update(double elapsed);
    WiggleEffectType set_effectType(WiggleEffectType value);
    double set_waveSpeed(double value);
    double set_waveFrequency(double value);
    double set_waveAmplitude(double value);

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }
};
