/*
 * Checks how groups keep, visit, sort and release their members. Small test objects carry an ID, a
 * count of their deletions or a record of their draws, and the results are compared as short
 * strings or counts. Ownership is the rule behind much of the cleanup: a group deletes what it
 * still holds when destroyed, while a removed object must be deleted by the caller.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/FlxGroup.h"

namespace {

// The optional counter goes up in the destructor, so a test can tell a real deletion from a mere
// removal. Null means not counted.
struct Item : FlxObject
{
    explicit Item(int id, double py = 0, int* deletions = nullptr) : deleted(deletions)
    {
        ID = id;
        y = py;
    }
    ~Item() override
    {
        if (deleted) ++*deleted;
    }
    int* deleted;
};

// An empty slot shows as "_", so "1_3" is a group of three slots with a hole in the middle.
std::string ids(const FlxTypedGroup<Item>& g)
{
    std::string s;
    for (Item* m : g.members) s += m ? std::to_string(m->ID) : std::string("_");
    return s;
}

TEST(FlxGroup, RemoveLeavesNullSlotsThatAddFillsFirst)
{
    FlxTypedGroup<Item> g;
    Item* a = g.add(new Item(1));
    Item* b = g.add(new Item(2));
    Item* c = g.add(new Item(3));
    EXPECT_EQ(g.remove(b), b);
    EXPECT_EQ(ids(g), "1_3");
    // The length counts slots, including the null one left by remove.
    EXPECT_EQ(g.length(), 3);
    g.add(new Item(4));
    EXPECT_EQ(ids(g), "143");
    // With true as second argument the slot itself goes, and later members move down by one.
    g.remove(a, true);
    EXPECT_EQ(ids(g), "43");
    EXPECT_EQ(g.length(), 2);
    // Adding a member twice does nothing.
    g.add(c);
    EXPECT_EQ(ids(g), "43");
    // Removed objects belong to the caller again.
    delete a;
    delete b;
}

TEST(FlxGroup, DestroyDeletesEveryMember)
{
    int deletions = 0;
    {
        FlxTypedGroup<Item> g;
        g.add(new Item(1, 0, &deletions));
        g.add(new Item(2, 0, &deletions));
        Item* first = g.remove(g.members[0]);
        // Item 3 fills the slot that item 1 left, so the members are now 3 and 2 and the next line
        // removes item 2.
        g.add(new Item(3, 0, &deletions));
        Item* kept = g.remove(g.members[1], true);
        g.destroy();
        EXPECT_EQ(deletions, 1);  // the one still held (3)
        EXPECT_EQ(g.length(), 0);
        delete kept;
        delete first;
    }
    EXPECT_EQ(deletions, 3);
}

TEST(FlxGroup, ForEachAliveSeesLengthChangesAsTheLoopGoes)
{
    // Splicing the current member skips the next one for this pass; appended members are
    // visited; killed members are not.
    FlxTypedGroup<Item> g;
    for (int i = 1; i <= 5; ++i) g.add(new Item(i));
    g.members[4]->kill();
    std::string visited;
    std::vector<Item*> removed;
    g.forEachAlive([&](Item* m) {
        visited += std::to_string(m->ID);
        if (m->ID == 2) removed.push_back(g.remove(m, true));
        if (m->ID == 4) g.add(new Item(6));
    });
    // Removing 2 moves 3 into its place, which the loop has already passed, so 4 comes next. It
    // appends 6, the killed 5 is skipped and 6 is visited.
    EXPECT_EQ(visited, "1246");
    // The killed item 5 is still a member; kill does not remove it.
    EXPECT_EQ(ids(g), "13456");
    for (Item* r : removed) delete r;

    // A member destroyed (and deleted) by the callback is never touched again.
    FlxTypedGroup<Item> h;
    for (int i = 1; i <= 3; ++i) h.add(new Item(i));
    visited.clear();
    h.forEachAlive([&](Item* m) {
        visited += std::to_string(m->ID);
        if (m->ID == 1) {
            Item* next = h.members[1];
            // Removed without splicing, so a null slot stays and item 3 keeps its index; the loop
            // passes over the hole and visits "13".
            h.remove(next);
            next->destroy();
            delete next;
        }
    });
    EXPECT_EQ(visited, "13");
}

TEST(FlxGroup, UpdateAndDrawSkipNullInactiveAndInvisibleMembers)
{
    struct Counting : FlxBasic
    {
        int updates = 0, draws = 0;
        void update(double) override { ++updates; }
        void draw() override { ++draws; }
    };
    FlxGroup g;
    auto* on = static_cast<Counting*>(g.add(new Counting()));
    auto* inactive = static_cast<Counting*>(g.add(new Counting()));
    auto* hidden = static_cast<Counting*>(g.add(new Counting()));
    auto* gone = static_cast<Counting*>(g.add(new Counting()));
    g.members.push_back(nullptr);
    inactive->active = false;
    hidden->visible = false;
    gone->exists = false;
    g.update(0.1);
    g.draw();
    // One update and one draw. Below, active blocks only the update, visible only the draw, and
    // exists blocks both.
    EXPECT_EQ(on->updates + on->draws, 2);
    EXPECT_EQ(inactive->updates, 0);
    EXPECT_EQ(inactive->draws, 1);
    EXPECT_EQ(hidden->updates, 1);
    EXPECT_EQ(hidden->draws, 0);
    EXPECT_EQ(gone->updates + gone->draws, 0);
}

TEST(FlxGroup, SortByYIsStableAndHonoursTheOrder)
{
    EXPECT_EQ(FlxSort::ASCENDING, -1);
    EXPECT_EQ(FlxSort::DESCENDING, 1);
    Item lo(0, 1), hi(0, 2);
    EXPECT_EQ(FlxSort::byY(FlxSort::ASCENDING, &lo, &hi), -1);
    EXPECT_EQ(FlxSort::byY(FlxSort::ASCENDING, &hi, &lo), 1);
    EXPECT_EQ(FlxSort::byY(FlxSort::DESCENDING, &lo, &hi), 1);
    EXPECT_EQ(FlxSort::byY(FlxSort::DESCENDING, &lo, &lo), 0);

    FlxTypedGroup<Item> g;
    const double ys[] = {30, 10, 20, 10, 30};
    for (int i = 0; i < 5; ++i) g.add(new Item(i + 1, ys[i]));
    // The hole starts in the middle to show that null slots end up last in both orders.
    g.members.insert(g.members.begin() + 2, nullptr);
    g.sort(FlxSort::byY, FlxSort::ASCENDING);
    // Items 2 and 4 share y 10, and 1 and 5 share y 30; each pair keeps its earlier order, in the
    // descending sort too.
    EXPECT_EQ(ids(g), "24315_");
    g.sort(FlxSort::byY, FlxSort::DESCENDING);
    EXPECT_EQ(ids(g), "15324_");
}

TEST(FlxGroup, OwnCamerasAreTheDefaultWhileMembersDraw)
{
    struct Probe : FlxBasic
    {
        std::vector<FlxCamera*> seen;
        // Copies the list during the draw, because the group puts the former default back
        // afterwards.
        void draw() override { seen = FlxCamera::defaultCameras; }
    };
    FlxCamera a, b;
    FlxCamera::defaultCameras = {&a};
    FlxGroup g;
    auto* probe = static_cast<Probe*>(g.add(new Probe()));
    g.draw();
    EXPECT_EQ(probe->seen, std::vector<FlxCamera*>{&a});
    g.cameras = {&b};
    g.draw();
    EXPECT_EQ(probe->seen, std::vector<FlxCamera*>{&b});
    EXPECT_EQ(FlxCamera::defaultCameras, std::vector<FlxCamera*>{&a});
    // The list is static and holds a pointer to a camera local to this test, so it must be emptied
    // before that camera goes.
    FlxCamera::defaultCameras.clear();
}

}  // namespace
