// Cost of one update step with 10,000 live objects in groups, per object, and the time the
// headless driver takes to run 10,000 frames of an empty state.
#include <chrono>
#include <cstdio>

#include "core/FlxG.h"
#include "core/FlxGame.h"
#include "core/FlxGroup.h"
#include "core/FlxState.h"
#include "core/HeadlessDriver.h"

namespace {

// Fills the state with 100 groups of 100 objects. The product must match the objects constant in
// main, which only divides the times and does not size the crowd.
class CrowdState : public FlxState
{
public:
    void create() override
    {
        for (int g = 0; g < 100; ++g) {
            auto* group = new FlxTypedGroup<FlxObject>();
            for (int i = 0; i < 100; ++i) {
                auto* o = new FlxObject(i * 3.0, g * 2.0, 10, 10);
                // Velocities run from -3 to 3 across and -2 to 2 down, and every third object also
                // accelerates, so the motion work varies within a group.
                o->velocity.set(i % 7 - 3, g % 5 - 2);
                o->acceleration.y = (i % 3 == 0) ? 9.8 : 0;
                o->drag.x = 1;
                group->add(o);
            }
            add(group);
        }
    }
};

double secondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main()
{
    const int objects = 10000;
    const int steps = 2000;
    {
        HeadlessDriver driver(new CrowdState());
        driver.step(10);  // create and warm up
        auto t0 = std::chrono::steady_clock::now();
        // Steps the game directly, leaving out the rest of the driver's frame, which the second
        // timing includes.
        for (int i = 0; i < steps; ++i) FlxG::game->step(1.0 / 120);
        double s = secondsSince(t0);
        // For example, 2 s over 2000 steps is 1000 us per step, or 100 ns for each of 10,000
        // objects.
        std::printf("update step, %d live objects in 100 groups: %.2f ns per object (%.1f us per step)\n", objects,
                    s / steps / objects * 1e9, s / steps * 1e6);

        auto t1 = std::chrono::steady_clock::now();
        driver.step(steps);
        double f = secondsSince(t1);
        std::printf("full frame (events, step, draw), same state: %.2f ns per object (%.1f us per frame)\n",
                    f / steps / objects * 1e9, f / steps * 1e6);
    }
    {
        // The block above has already destroyed the first driver. There is no warm-up here, so the
        // first frame's set-up counts.
        HeadlessDriver driver(new FlxState());
        auto t0 = std::chrono::steady_clock::now();
        driver.step(10000);
        std::printf("headless driver, 10000 frames of an empty state: %.1f ms\n", secondsSince(t0) * 1e3);
    }
    return 0;
}
