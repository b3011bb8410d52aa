/*
 * Bends a texture with sine waves in a fragment shader and lets C++ callers and by-name callers
 * change the waves. Each setter stores its value in the field and writes the same number to the
 * uniform, so the two agree only while changes go through the setters; the property writers in the
 * reflection table use them as well. Time has no field: it lives in the `uTime` uniform alone,
 * which `update` reads back and increases.
 */
#include "stage/WiggleEffect.h"

#include <string>

// The EFFECT_TYPE numbers must match `WiggleEffectType`, which reaches the shader as a plain int;
// a number with no branch leaves both offsets 0 and the picture unbent. Offsets are in texture
// coordinates, not pixels. DREAMY with frequency 10, speed 2, time 0.5 and amplitude 0.1 at pt.y =
// 0.2 gives 0.1 * sin(2 + 1), a shift of about 0.014 of the width.
const char* const WiggleShader::fragment = R"(
uniform float uTime;
uniform int effectType;
uniform float uSpeed;
uniform float uFrequency;
uniform float uWaveAmplitude;

const int EFFECT_TYPE_DREAMY = 0;
const int EFFECT_TYPE_WAVY = 1;
const int EFFECT_TYPE_HEAT_WAVE_HORIZONTAL = 2;
const int EFFECT_TYPE_HEAT_WAVE_VERTICAL = 3;
const int EFFECT_TYPE_FLAG = 4;

vec2 sineWave(vec2 pt)
{
    float x = 0.0;
    float y = 0.0;
    float phase = uTime * uSpeed;
    if (effectType == EFFECT_TYPE_DREAMY) {
        x = uWaveAmplitude * sin(pt.y * uFrequency + phase);
    } else if (effectType == EFFECT_TYPE_WAVY) {
        y = uWaveAmplitude * sin(pt.x * uFrequency + phase);
    } else if (effectType == EFFECT_TYPE_HEAT_WAVE_HORIZONTAL) {
        x = uWaveAmplitude * sin(pt.x * uFrequency + phase);
    } else if (effectType == EFFECT_TYPE_HEAT_WAVE_VERTICAL) {
        y = uWaveAmplitude * sin(pt.y * uFrequency + phase);
    } else if (effectType == EFFECT_TYPE_FLAG) {
        // Both waves from the unshifted point.
        x = uWaveAmplitude * sin(pt.x * uFrequency + 5.0 * pt.y + phase);
        y = uWaveAmplitude * sin(pt.y * uFrequency + 10.0 * pt.x + phase);
    }
    return vec2(pt.x + x, pt.y + y);
}

void main()
{
    fragColor = texture(bitmap, sineWave(texCoord));
}
)";

WiggleShader::WiggleShader() : FlxShader(fragment)
{
    setFloat("uTime", 0);
}

WiggleEffect::WiggleEffect() : shader(std::make_shared<WiggleShader>()) {}

void WiggleEffect::update(double elapsed)
{
    // The shader multiplies the whole accumulated time by the speed, so a speed change also moves
    // the phase: at time 10, going from speed 1 to 2 jumps it from 10 to 20.
    shader->setFloat("uTime", shader->getFloat("uTime") + elapsed);
}

WiggleEffectType WiggleEffect::set_effectType(WiggleEffectType value)
{
    effectType = value;
    shader->setInt("effectType", static_cast<int>(value));
    return value;
}

double WiggleEffect::set_waveSpeed(double value)
{
    waveSpeed = value;
    shader->setFloat("uSpeed", value);
    return value;
}

double WiggleEffect::set_waveFrequency(double value)
{
    waveFrequency = value;
    shader->setFloat("uFrequency", value);
    return value;
}

double WiggleEffect::set_waveAmplitude(double value)
{
    waveAmplitude = value;
    shader->setFloat("uWaveAmplitude", value);
    return value;
}

namespace {

// Indexed by the enum's number in both directions, so the order must follow `WiggleEffectType`.
const char* const typeNames[] = {"DREAMY", "WAVY", "HEAT_WAVE_HORIZONTAL", "HEAT_WAVE_VERTICAL", "FLAG"};

// By name the variant crosses as its name; a number is taken as its value.
WiggleEffectType typeFrom(const Dynamic& v)
{
    if (v.type() == Dynamic::Type::String) {
        // The match is exact, including case; an unknown name falls back to DREAMY.
        for (int i = 0; i < 5; ++i)
            if (v.asString() == typeNames[i]) return static_cast<WiggleEffectType>(i);
        return WiggleEffectType::DREAMY;
    }
    const int n = v.asInt();
    // The range check keeps the getter's lookup in `typeNames` within bounds: 4 becomes FLAG,
    // while 5 or -1 becomes DREAMY.
    return n >= 0 && n < 5 ? static_cast<WiggleEffectType>(n) : WiggleEffectType::DREAMY;
}

}  // namespace

const ReflectTable& WiggleEffect::classTable()
{
    static const ReflectTable table = [] {
        ReflectTable t("WiggleEffect", &Reflectable::classTable());
        auto self = [](const Reflectable& o) -> const WiggleEffect& { return static_cast<const WiggleEffect&>(o); };
        auto mut = [](Reflectable& o) -> WiggleEffect& { return static_cast<WiggleEffect&>(o); };
        t.property(
            "effectType",
            [=](const Reflectable& o) { return Dynamic(std::string(typeNames[static_cast<int>(self(o).effectType)])); },
            [=](Reflectable& o, const Dynamic& v) { mut(o).set_effectType(typeFrom(v)); });
        t.property(
            "waveSpeed", [=](const Reflectable& o) { return Dynamic(self(o).waveSpeed); },
            [=](Reflectable& o, const Dynamic& v) { mut(o).set_waveSpeed(v.asFloat()); });
        t.property(
            "waveFrequency", [=](const Reflectable& o) { return Dynamic(self(o).waveFrequency); },
            [=](Reflectable& o, const Dynamic& v) { mut(o).set_waveFrequency(v.asFloat()); });
        t.property(
            "waveAmplitude", [=](const Reflectable& o) { return Dynamic(self(o).waveAmplitude); },
            [=](Reflectable& o, const Dynamic& v) { mut(o).set_waveAmplitude(v.asFloat()); });
        t.method("update", [=](Reflectable& o, const std::vector<Dynamic>& a) {
            // A call without arguments adds 0 and leaves the time as it was.
            mut(o).update(a.empty() ? 0.0 : a[0].asFloat());
            return Dynamic();
        });
        return t;
    }();
    return table;
}
