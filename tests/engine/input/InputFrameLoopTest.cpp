#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/FlxG.h"
#include "core/FlxGame.h"
#include "core/FlxState.h"
#include "core/HeadlessDriver.h"
#include "input/FlxAction.h"

// Input as game states see it through the real frame loop of the headless driver.
namespace {

// Records, per update step, what the step saw.
class ProbeState : public FlxState
{
public:
    std::function<std::string()> probe;
    std::vector<std::string> seen;

    void update(double elapsed) override
    {
        FlxState::update(elapsed);
        seen.push_back(probe());
    }
};

TEST(InputFrameLoop, JustPressedIsSeenByOneUpdateWhateverTheStepsPerFrame)
{
    auto* state = new ProbeState;
    state->probe = [] {
        std::string s = FlxG::keys.justPressed("SPACE") ? "J" : "-";
        s += FlxG::keys.pressed("SPACE") ? "P" : "-";
        s += FlxG::keys.justReleased("SPACE") ? "R" : "-";
        return s;
    };
    HeadlessDriver driver(state);
    driver.step();
    state->seen.clear();

    driver.keyDown(FlxKey::SPACE, ' ');
    driver.step(1, 1.0 / 60);  // two update steps in one frame
    EXPECT_EQ(state->seen, (std::vector<std::string>{"JP-", "-P-"}));

    state->seen.clear();
    driver.keyDown(FlxKey::SPACE, ' ', true);  // auto-repeat
    driver.step(1, 1.0 / 60);
    EXPECT_EQ(state->seen, (std::vector<std::string>{"-P-", "-P-"}));

    // A release in a frame with no update step is seen by the next step.
    state->seen.clear();
    driver.keyUp(FlxKey::SPACE);
    driver.step(1, 1.0 / 480);
    EXPECT_TRUE(state->seen.empty());
    driver.step(1, 1.0 / 120);
    EXPECT_EQ(state->seen, (std::vector<std::string>{"--R"}));
}

TEST(InputFrameLoop, WheelAndPadsThroughTheDriver)
{
    auto* state = new ProbeState;
    FlxActionDigital accept("accept");
    accept.addGamepad(FlxGamepadInputID::A, FlxInputState::JUST_PRESSED, 0);
    accept.addGamepad(FlxGamepadInputID::LEFT_STICK_DIGITAL_UP, FlxInputState::JUST_PRESSED, 0);
    state->probe = [&] {
        return std::to_string(FlxG::mouse.wheel) + (accept.check() ? "A" : "-");
    };
    HeadlessDriver driver(state);
    driver.padConnect(3);
    driver.step();
    ASSERT_NE(FlxG::gamepads.lastActive(), nullptr);
    EXPECT_EQ(FlxG::gamepads.lastActive()->id, 0);
    state->seen.clear();

    driver.mouseWheel(-1);
    driver.padButton(3, FlxGamepadInputID::A, true);
    driver.step(1, 1.0 / 60);
    EXPECT_EQ(state->seen, (std::vector<std::string>{"-1A", "0-"}));

    state->seen.clear();
    driver.padAxis(3, FlxGamepadInputID::LEFT_STICK_Y, -0.9);
    driver.step();
    EXPECT_EQ(state->seen, (std::vector<std::string>{"0A"}));
    FlxG::gamepads.clear();  // the driver leaves pads connected
}

// Every event carries when it arrived on the loop's clock: keys and buttons keep it as their press
// time, actions answer with their newest firing input's, listeners see it; an event given no
// moment reads as having come with the frame before its dispatch.
TEST(InputFrameLoop, EventsCarryTheMomentTheyArrived)
{
    auto* state = new ProbeState;
    state->probe = [] { return std::string(); };
    FlxActionDigital left("left");
    left.addKey(FlxKey::A, FlxInputState::JUST_PRESSED);
    left.addGamepad(FlxGamepadInputID::DPAD_LEFT, FlxInputState::JUST_PRESSED, 0);
    HeadlessDriver driver(state);
    driver.padConnect(1);
    driver.step();
    std::vector<double> heard;
    FlxG::stage.addEventListener("keyDown", [&](const KeyboardEvent& e) { heard.push_back(e.time); }, state);

    const double frame = FlxG::game->frameStartTime();
    driver.keyDown(FlxKey::A, 'a', false, 0.003);
    driver.padButton(1, FlxGamepadInputID::DPAD_LEFT, true, 0.005);
    driver.keyDown(FlxKey::B, 'b');
    driver.step();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_DOUBLE_EQ(heard[0], frame + 0.003);
    EXPECT_DOUBLE_EQ(heard[1], frame);
    EXPECT_DOUBLE_EQ(FlxG::keys.key(FlxKey::A).pressTime, frame + 0.003);
    EXPECT_DOUBLE_EQ(FlxG::gamepads.getByID(0)->button(FlxGamepadInputID::DPAD_LEFT).pressTime, frame + 0.005);
    EXPECT_DOUBLE_EQ(left.pressTime(), frame + 0.005);  // the newer of the two presses
    driver.step();
    EXPECT_EQ(left.pressTime(), -1);  // nothing fires any more
    FlxG::gamepads.clear();
}

}  // namespace
