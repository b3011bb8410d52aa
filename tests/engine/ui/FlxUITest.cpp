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
    EXPECT_TRUE(in->hasFocus());
    driver.textInput("or\xC3\xA9");
    driver.step();
    EXPECT_EQ(in->text, "tutor\xC3\xA9");
    driver.pressKey(FlxKey::BACKSPACE);
    EXPECT_EQ(in->text, "tutor");
    click(200, 200);
    EXPECT_FALSE(in->hasFocus());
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

// Presses at screen pixels, for widgets placed outside the tab's area.
struct ScreenClicks
{
    HeadlessDriver& driver;
    void press(double x, double y)
    {
        driver.mouseMove(x, y);
        driver.mouseButton(0, true);
        driver.step();
    }
    void release()
    {
        driver.mouseButton(0, false);
        driver.step();
    }
    void click(double x, double y)
    {
        press(x, y);
        release();
    }
};

TEST_F(Fixture, APressReachesOnlyTheTopmostWidgetUnderThePointer)
{
    auto* lower = tab->add(new FlxUICheckBox(10, 10, "Lower", 100));
    auto* upper = tab->add(new FlxUICheckBox(60, 10, "Upper", 100));  // over the lower one's label
    click(70, 15);
    EXPECT_TRUE(upper->checked);
    EXPECT_FALSE(lower->checked);
    click(20, 15);
    EXPECT_TRUE(lower->checked);
    EXPECT_TRUE(upper->checked);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].sender, upper);
    EXPECT_EQ(events[1].sender, lower);

    // The panel takes a press on its empty parts; outside every widget the press is the state's.
    ScreenClicks at{driver};
    at.press(100 + 250, 50 + 300);
    EXPECT_EQ(FlxUIWidget::pressTarget(), menu);
    at.release();
    at.press(5, 5);
    EXPECT_EQ(FlxUIWidget::pressTarget(), nullptr);
    at.release();
    EXPECT_EQ(FlxUIWidget::pressTarget(), nullptr);  // no press this step
}

TEST_F(Fixture, AnOpenListTakesEveryPressAndAPressOutsideOnlyClosesIt)
{
    std::string picked;
    auto* d = tab->add(new FlxUIDropDownMenu(10, 10, FlxUIDropDownMenu::makeStrIdLabelArray({"a", "b", "c", "d"}),
                                             [&](const std::string& id) { picked = id; }));
    // Added after the list, so drawn over where its rows open: the open list still wins.
    auto* under = tab->add(new FlxUICheckBox(10, 10 + 3 * FlxUIDropDownMenu::ROW + 3, "Under", 100));
    auto* beside = tab->add(new FlxUICheckBox(200, 10, "Beside", 60));
    click(20, 15);
    ASSERT_TRUE(d->isOpen());
    EXPECT_TRUE(FlxUIWidget::capturesInput());
    click(20, 10 + 3 * FlxUIDropDownMenu::ROW + 8);  // the third entry, over the box
    EXPECT_EQ(picked, "2");
    EXPECT_EQ(d->selectedLabel(), "c");
    EXPECT_FALSE(under->checked);
    EXPECT_FALSE(d->isOpen());
    EXPECT_FALSE(FlxUIWidget::capturesInput());

    click(20, 15);
    click(205, 15);  // outside the list: it closes, the box stays as it was
    EXPECT_FALSE(d->isOpen());
    EXPECT_FALSE(beside->checked);
    EXPECT_EQ(picked, "2");
    click(205, 15);
    EXPECT_TRUE(beside->checked);
    // A press on the header of the open list closes it too; ESCAPE as well.
    click(20, 15);
    click(20, 15);
    EXPECT_FALSE(d->isOpen());
    click(20, 15);
    driver.pressKey(FlxKey::ESCAPE);
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(picked, "2");
}

TEST_F(Fixture, LongListsShowTenRowsAndScrollByWheelKeysAndBar)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i) lines.push_back("entry " + std::to_string(i));
    std::string picked;
    auto* d = tab->add(new FlxUIDropDownMenu(10, 10, FlxUIDropDownMenu::makeStrIdLabelArray(lines),
                                             [&](const std::string& id) { picked = id; }));
    d->setSelectedLabel("entry 5");
    click(20, 15);
    FlxUIList* l = d->list();
    ASSERT_TRUE(l);
    EXPECT_FALSE(d->opensUpward());
    EXPECT_EQ(l->visibleRows(), FlxUIDropDownMenu::MAX_ROWS);
    EXPECT_TRUE(l->scrolls());
    EXPECT_EQ(l->highlighted(), 5);
    EXPECT_EQ(l->top(), 0);

    driver.mouseWheel(-3);  // towards the user: down the list
    driver.step();
    EXPECT_EQ(l->top(), 3);
    for (int i = 0; i < 8; ++i) driver.pressKey(FlxKey::DOWN);
    EXPECT_EQ(l->highlighted(), 13);
    EXPECT_EQ(l->top(), 4);  // scrolled to keep the highlight in view
    driver.pressKey(FlxKey::ENTER);
    EXPECT_EQ(picked, "13");
    EXPECT_FALSE(d->isOpen());

    // The bar: a press on the track below the thumb pages down, the thumb drags to the end.
    click(20, 15);
    l = d->list();
    ASSERT_TRUE(l);
    ScreenClicks at{driver};
    const double barX = l->screenX() + l->width - FlxUIList::BAR_WIDTH / 2;
    const int before = l->top();
    at.click(barX, l->screenY() + l->height - 2);
    EXPECT_EQ(l->top(), std::min(before + 10, 20));
    at.click(barX, l->screenY() + 2);  // above the thumb: back up a page
    EXPECT_EQ(l->top(), std::max(std::min(before + 10, 20) - 10, 0));
    at.click(barX, l->screenY() + 2);
    ASSERT_EQ(l->top(), 0);
    at.press(barX, l->screenY() + 5);  // on the thumb, now at the top
    driver.mouseMove(barX, l->screenY() + l->height + 50);
    driver.step();
    at.release();
    EXPECT_EQ(l->top(), 20);
    EXPECT_TRUE(d->isOpen());
    at.click(l->screenX() + 5, l->entryY(29) + 5);
    EXPECT_EQ(picked, "29");
}

TEST_F(Fixture, AListWithNoRoomBelowOpensUpward)
{
    std::string picked;
    // The header's bottom 10 px above the screen's bottom edge.
    auto* d = tab->add(new FlxUIDropDownMenu(10, 720 - 70 - 30, FlxUIDropDownMenu::makeStrIdLabelArray({"a", "b", "c"}),
                                             [&](const std::string& id) { picked = id; }));
    ScreenClicks at{driver};
    at.click(d->screenX() + 5, d->screenY() + 5);
    ASSERT_TRUE(d->list());
    EXPECT_TRUE(d->opensUpward());
    EXPECT_EQ(d->list()->visibleRows(), 3);
    EXPECT_EQ(d->list()->screenY() + d->list()->height, d->screenY());
    at.click(d->screenX() + 5, d->screenY() - FlxUIDropDownMenu::ROW + 5);  // the row right above
    EXPECT_EQ(picked, "2");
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
