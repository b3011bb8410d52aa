#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FlxG.h"
#include "core/FlxState.h"
#include "core/HeadlessDriver.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"
#include "ui/FlxUI.h"

namespace {

struct Event
{
    std::string id;
    FlxUIWidget* sender;
};

// A state holding one tab box at (100, 50) with a single tab whose content starts 20 px lower.
struct Fixture : testing::Test
{
    HeadlessDriver driver{new FlxState()};
    FlxUITabMenu* menu = nullptr;
    FlxUI* tab = nullptr;
    std::vector<Event> events;

    void SetUp() override
    {
        driver.step();
        menu = new FlxUITabMenu({{"A", "Tab A"}, {"B", "Tab B"}}, 300, 400);
        menu->x = 100, menu->y = 50;
        menu->groupEventHook = [this](const std::string& id, FlxUIWidget& w) { events.push_back({id, &w}); };
        tab = new FlxUI(menu);
        tab->name = "A";
        menu->addGroup(tab);
        driver.state()->add(menu);
        driver.step();
    }
    // A left click at a point local to the tab's content area.
    void click(double lx, double ly)
    {
        driver.mouseMove(100 + lx, 50 + FlxUITabMenu::TAB_HEIGHT + ly);
        driver.mouseButton(0, true);
        driver.step();
        driver.mouseButton(0, false);
        driver.step();
    }
};

TEST_F(Fixture, StepperStepsClampsAndReportsOnlyClicks)
{
    auto* s = tab->add(new FlxUINumericStepper(10, 10, 0.1, 0.95, 0.1, 1, 1));
    s->name = "vol";
    click(10 + 40 + 1, 11);  // plus
    EXPECT_DOUBLE_EQ(s->value(), 1.0);
    click(10 + 40 + 1, 11);  // at the maximum: stays
    EXPECT_DOUBLE_EQ(s->value(), 1.0);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].id, "change_numeric_stepper");
    EXPECT_EQ(events[0].sender, s);
    for (int i = 0; i < 10; ++i) click(10 + 52 + 1, 11);  // minus, down to the minimum
    EXPECT_DOUBLE_EQ(s->value(), 0.1);
    // Writing from code clamps and raises nothing.
    events.clear();
    s->setValue(-5);
    EXPECT_DOUBLE_EQ(s->value(), 0.1);
    s->setValue(50);
    EXPECT_DOUBLE_EQ(s->value(), 1.0);
    driver.step();
    EXPECT_TRUE(events.empty());
    // Ten steps of 0.1 land exactly on whole tenths.
    auto* t = tab->add(new FlxUINumericStepper(10, 100, 0.1, 0, 0, 10, 3));
    for (int i = 0; i < 10; ++i) click(10 + 41, 101);
    EXPECT_EQ(t->value(), 1.0);
}

TEST_F(Fixture, CheckBoxTogglesAndCallsBack)
{
    auto* c = tab->add(new FlxUICheckBox(10, 30, "Snap to grid", 100));
    int calls = 0;
    c->callback = [&] { ++calls; EXPECT_TRUE(c->checked); };
    click(15, 35);
    EXPECT_TRUE(c->checked);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, "click_check_box");
    c->callback = nullptr;
    click(80, 35);  // on the label
    EXPECT_FALSE(c->checked);
    click(200, 35);  // beyond the label width
    EXPECT_FALSE(c->checked);
}

TEST_F(Fixture, DropDownOpensPicksAndCloses)
{
    std::string picked;
    auto* d = tab->add(new FlxUIDropDownMenu(10, 50, FlxUIDropDownMenu::makeStrIdLabelArray({"bf", "dad", "gf"}),
                                             [&](const std::string& id) { picked = id; }));
    EXPECT_EQ(d->selectedLabel(), "");
    click(20, 50 + 2 * FlxUIDropDownMenu::ROW + 5);  // rows of a closed list do not react
    EXPECT_EQ(picked, "");
    click(20, 55);
    EXPECT_TRUE(d->isOpen());
    click(20, 50 + 2 * FlxUIDropDownMenu::ROW + 5);  // second entry
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(picked, "1");
    EXPECT_EQ(d->selectedLabel(), "dad");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().id, "click_dropdown");
}

TEST_F(Fixture, InputTextTakesTextOnlyWithFocus)
{
    auto* in = tab->add(new FlxUIInputText(10, 10, 70, "tut", 8));
    driver.textInput("x");
    driver.step();
    EXPECT_EQ(in->text, "tut");
    click(15, 12);
    EXPECT_TRUE(in->hasFocus);
    driver.textInput("or\xC3\xA9");
    driver.step();
    EXPECT_EQ(in->text, "tutor\xC3\xA9");
    driver.pressKey(FlxKey::BACKSPACE);
    EXPECT_EQ(in->text, "tutor");
    click(200, 200);
    EXPECT_FALSE(in->hasFocus);
    driver.textInput("z");
    driver.step();
    EXPECT_EQ(in->text, "tutor");
}

TEST_F(Fixture, RadioGroupSelectsById)
{
    auto* r = tab->add(new FlxUIRadioGroup(10, 60, {"noClaps", "allClaps"}, {"No Hitsounds", "Play Hitsounds"}));
    EXPECT_EQ(r->selectedId, "");
    click(20, 60 + FlxUIRadioGroup::ROW + 3);
    EXPECT_EQ(r->selectedId, "allClaps");
}

TEST_F(Fixture, ButtonAndTabsRouteClicksToTheShownTab)
{
    int a = 0, b = 0;
    tab->add(new FlxButton(10, 140, "Go", [&] { ++a; }));
    auto* other = new FlxUI(menu);
    other->name = "B";
    other->add(new FlxButton(10, 140, "Other", [&] { ++b; }));
    menu->addGroup(other);
    EXPECT_EQ(menu->selectedTab(), "A");
    click(15, 145);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    // Click tab B's header (right half of the tab row).
    driver.mouseMove(100 + 200, 50 + 5);
    driver.mouseButton(0, true);
    driver.step();
    driver.mouseButton(0, false);
    driver.step();
    EXPECT_EQ(menu->selectedTab(), "B");
    click(15, 145);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

}  // namespace

namespace {

TEST(FlxUIPanel, LabelsSitInsideThePanelAndStayOnScreen)
{
    FlxUI panel;
    panel.setOrigin(680, 20);
    auto* label = panel.add(new FlxText(10, 5, 0, "BPM"));
    EXPECT_EQ(label->x, 690);
    EXPECT_EQ(label->y, 25);
    EXPECT_EQ(label->scrollFactor.x, 0);
    EXPECT_EQ(label->scrollFactor.y, 0);
    panel.setOrigin(700, 40);
    EXPECT_EQ(label->x, 710);
    EXPECT_EQ(label->y, 45);
}

}  // namespace
