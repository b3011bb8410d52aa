/*
 * Tests the wiggle effect in two steps. The first reads back the shader uniforms after each
 * setter, including setters reached by property name, and needs no graphics. The second draws a
 * two-coloured sprite through the shader and reads pixels from the frame, and is skipped without
 * offscreen GL. The effect and the sprite share one shader object, so a setter call changes the
 * next drawn frame with nothing to reassign.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "stage/WiggleEffect.h"
#include "core/FlxG.h"
#include "core/FlxState.h"
#include "core/HeadlessDriver.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxRenderer.h"
#include "graphics/FlxSprite.h"

namespace {

TEST(WiggleEffectTest, SettersWriteTheirUniformsAndTimeOnlyGrows)
{
    WiggleEffect w;
    EXPECT_EQ(w.effectType, WiggleEffectType::DREAMY);
    EXPECT_DOUBLE_EQ(w.shader->getFloat("uTime"), 0);

    // Setters return the value they were given; the enum reaches the shader as a plain integer, so
    // the order of its values must match the numbers the shader tests for.
    EXPECT_EQ(w.set_effectType(WiggleEffectType::FLAG), WiggleEffectType::FLAG);
    EXPECT_EQ(w.shader->getInt("effectType"), 4);
    w.set_effectType(WiggleEffectType::WAVY);
    EXPECT_EQ(w.shader->getInt("effectType"), 1);
    EXPECT_DOUBLE_EQ(w.set_waveSpeed(2), 2);
    EXPECT_DOUBLE_EQ(w.set_waveFrequency(10), 10);
    EXPECT_DOUBLE_EQ(w.set_waveAmplitude(0.01), 0.01);
    EXPECT_DOUBLE_EQ(w.shader->getFloat("uSpeed"), 2);
    EXPECT_DOUBLE_EQ(w.shader->getFloat("uFrequency"), 10);
    EXPECT_DOUBLE_EQ(w.shader->getFloat("uWaveAmplitude"), 0.01);

    w.update(500);  // one beat at 120 bpm, in milliseconds
    // Time is added up, not replaced: 500 + 0.25 = 500.25.
    w.update(0.25);
    EXPECT_DOUBLE_EQ(w.shader->getFloat("uTime"), 500.25);

    // By name, properties go through their setters.
    ASSERT_TRUE(w.setProperty("waveAmplitude", Dynamic(0.5)));
    EXPECT_DOUBLE_EQ(w.shader->getFloat("uWaveAmplitude"), 0.5);
    // By name, the effect type is given and read back as the text of its enum value, not as a
    // number.
    ASSERT_TRUE(w.setProperty("effectType", Dynamic(std::string("HEAT_WAVE_VERTICAL"))));
    EXPECT_EQ(w.shader->getInt("effectType"), 3);
    Dynamic v;
    ASSERT_TRUE(w.getProperty("effectType", v));
    EXPECT_EQ(v.asString(), "HEAT_WAVE_VERTICAL");
}

// A 64 x 64 sprite, red on its left half and blue on its right, drawn with the shader.
TEST(WiggleEffectTest, DreamyShiftsRowsSidewaysOnTheGpu)
{
    HeadlessDriver::Options options;
    options.width = 64;
    options.height = 64;
    options.offscreenGL = true;
    HeadlessDriver driver(new FlxState, options);
    driver.step();
    // Asked only after the driver is up, since the driver is what tries to create the offscreen
    // context.
    if (!FlxRenderer::hasGL()) GTEST_SKIP() << "no offscreen GL here";

    auto bitmap = std::make_shared<BitmapData>(64, 64, true, 0xFFFF0000);
    for (int y = 0; y < 64; ++y)
        for (int x = 32; x < 64; ++x) bitmap->setPixel32(x, y, 0xFF0000FF);
    auto* sprite = new FlxSprite(0, 0);
    sprite->loadGraphic(bitmap);
    // The colours expected below are pure red and blue; an applied alpha of 0.5 would darken or
    // blend them.
    sprite->alpha = 0.5;  // not applied by the shader
    driver.state()->add(sprite);

    WiggleEffect w;
    ASSERT_TRUE(w.shader->compile()) << w.shader->lastError();
    sprite->shader = w.shader;
    // Frequency 0: every row moves by amplitude x sin(time x speed) = 0.25 of the width.
    w.set_waveFrequency(0);
    w.set_waveSpeed(1);
    // sin(pi / 2 x 1) is 1, so the shift is at its full 0.25 x 64 = 16 pixels.
    w.update(M_PI / 2);
    w.set_waveAmplitude(0.25);

    BitmapData frame(64, 64);
    driver.step();
    ASSERT_TRUE(FlxRenderer::readFrame(frame));
    // The mask drops alpha and compares only the colour. Column 20 reads from 20 + 16 = 36, in the
    // blue half; column 4 reads from 20, still red. The two rows differ to show that the shift is
    // the same at different heights.
    EXPECT_EQ(frame.getPixel32(20, 10) & 0xFFFFFF, 0x0000FFu);  // samples x = 36
    EXPECT_EQ(frame.getPixel32(4, 50) & 0xFFFFFF, 0xFF0000u);   // samples x = 20

    w.set_waveAmplitude(0);
    driver.step();
    ASSERT_TRUE(FlxRenderer::readFrame(frame));
    // With amplitude 0, column 20 reads itself and turns red again, so the blue seen before came
    // from the shift.
    EXPECT_EQ(frame.getPixel32(20, 10) & 0xFFFFFF, 0xFF0000u);
}

}  // namespace
