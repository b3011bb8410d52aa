#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <string>
#include <vector>

#include "core/FlxGroup.h"

class FlxSprite;
class FlxText;
class FlxUIWidget;

// The plain parts every widget is made of, added to (and owned by) `g`: a solid box and a black
// label, both fixed on screen.
namespace FlxUIParts {
FlxSprite* box(FlxGroup& g, int w, int h, uint32_t color);
FlxText* label(FlxGroup& g, const std::string& text, double fieldWidth = 0, int size = 8);
}  // namespace FlxUIParts

// UI events raised by the widgets: "click_button", "click_check_box", "change_numeric_stepper",
// "click_dropdown", "click_radio_group". Setting a value or tick from code raises none.
using FlxUIEventHook = std::function<void(const std::string& id, FlxUIWidget& sender)>;

// A mouse-driven widget built from plain sprites and texts (owned as group members). Its
// position is local to its parent panel; `originX/originY` is where that panel sits on screen.
// Widgets are screen-fixed: hit tests use the mouse's game pixels.
//
// Each left press goes to exactly one widget, the one pressTarget names, and to nothing else:
// widgets overlapping on screen never both react to one click.
class FlxUIWidget : public FlxGroup
{
public:
    double x = 0, y = 0, width = 0, height = 0;
    double originX = 0, originY = 0;
    std::string name;
    // Called for every UI event of this widget; set by the panel it is added to.
    FlxUIEventHook eventHook;

    double screenX() const { return originX + x; }
    double screenY() const { return originY + y; }
    // Whether a press at these game pixels lands on the widget; its box by default.
    virtual bool hitTest(double gx, double gy) const;
    void update(double elapsed) override;

    // The widget that takes this update step's left press: an open drop-down list whenever
    // there is one (a press outside it only closes it); else the topmost widget under the
    // pointer (the one drawn last) inside the newest shown modal panel, or the panel itself;
    // else the topmost widget under the pointer in the current state and its sub-states. Null
    // when the button was not just pressed or no widget lies there: the press is then the
    // state's own. Worked out once per press; it also moves the keyboard focus.
    static FlxUIWidget* pressTarget();
    // While an open drop-down list or a shown modal panel holds the pointer, the wheel and the
    // keys, the state around them should leave those alone.
    static bool capturesInput();
    // The widget typed text goes to (a text field): given by the last press on a field, taken
    // away by a press elsewhere (presses inside a modal panel keep it), or set here.
    static FlxUIWidget* focus();
    static void setFocus(FlxUIWidget* w);

protected:
    // A modal widget is a panel that takes every press while it is shown.
    FlxUIWidget(double x, double y, bool modal = false);
    // Whether the mouse lies inside the rectangle given in screen pixels.
    static bool mouseIn(double sx, double sy, double w, double h);
    void raise(const std::string& id);
    // Places the members from the current position and state.
    virtual void layout() {}
    // The press pressTarget gave this widget, at the mouse position.
    virtual void clicked() {}
    // Whether a press on the widget moves the keyboard focus to it.
    virtual bool takesFocus() const { return false; }
};

class FlxButton : public FlxUIWidget
{
public:
    FlxButton(double x, double y, const std::string& label, std::function<void()> onClick = {});
    std::function<void()> onClick;
    const std::string& label() const;

protected:
    void layout() override;
    void clicked() override;

private:
    FlxSprite* bg;
    FlxText* text;
};

class FlxUICheckBox : public FlxUIWidget
{
public:
    FlxUICheckBox(double x, double y, const std::string& label, double labelWidth = 100);
    bool checked = false;
    std::function<void()> callback;
    const std::string& label() const;

protected:
    void layout() override;
    void clicked() override;

private:
    FlxSprite* box;
    FlxSprite* mark;
    FlxText* text;
};

class FlxUINumericStepper : public FlxUIWidget
{
public:
    FlxUINumericStepper(double x, double y, double step = 1, double value = 0, double min = -999,
                        double max = 999, int decimals = 0);
    static constexpr double FIELD_WIDTH = 40, BUTTON = 12;
    double stepSize, min, max;
    int decimals;
    double value() const { return current; }
    // Keeps the value inside min..max (a value outside becomes the nearer limit).
    void setValue(double v);

protected:
    void layout() override;
    void clicked() override;

private:
    double current = 0;
    FlxSprite* field;
    FlxText* text;
    FlxSprite* plus;
    FlxSprite* minus;
};

struct StrNameLabel
{
    std::string name;  // the entry's id
    std::string label;
};

// A column of rows shown `visibleRows` at a time, with a scroll bar beside them when there are
// more entries than rows: the wheel scrolls, a press on the bar's track pages, its thumb drags.
// While `keys` is on, UP and DOWN move the highlight, scrolling to keep it in view. A press on a
// row highlights it and calls onPick; what ENTER does is the owner's.
class FlxUIList : public FlxUIWidget
{
public:
    FlxUIList(double x, double y, double width, int visibleRows, double rowHeight = 20);
    static constexpr double BAR_WIDTH = 10;
    const std::vector<std::string>& labels() const { return entries; }
    // New entries: back to the top, nothing highlighted.
    void setLabels(std::vector<std::string> labels);
    void setVisibleRows(int rows);
    int visibleRows() const { return shownRows; }
    double rowHeight() const { return rowH; }
    bool scrolls() const { return int(entries.size()) > shownRows; }
    // First entry shown, kept so that the rows stay filled.
    int top() const { return first; }
    void setTop(int index);
    int highlighted() const { return highlight; }
    // -1 for none; scrolls the entry into view.
    void setHighlight(int index);
    void moveHighlight(int delta);
    // The entry under a screen y inside the rows, or -1.
    int entryAt(double gy) const;
    // Screen y of the row showing the entry (meaningful while it is in view).
    double entryY(int index) const;
    bool keys = true;
    std::function<void(int index)> onPick;
    std::function<void(int index)> onHighlight;  // the keys moved the highlight there
    void update(double elapsed) override;
    // A press handed on by the owner (a drop-down's open list is no member of any panel).
    void clicked() override;

protected:
    void layout() override;

private:
    std::vector<std::string> entries;
    int shownRows;
    double rowH;
    int first = 0;
    int highlight = -1;
    double dragOffset = -1;  // thumb being dragged: the press's offset into it
    FlxSprite* bg;
    FlxSprite* track;
    FlxSprite* thumb;
    std::vector<FlxSprite*> rows;
    std::vector<FlxText*> rowTexts;
    double rowsWidth() const;
    double thumbHeight() const;
    double thumbY() const;
};

// A header showing the picked entry; a press opens the list of entries below it, or above it
// when there is not room below. The open list is drawn above every other widget and takes every
// press until it closes: a press on an entry picks it, any other press just closes it. At most
// MAX_ROWS rows show at once; longer lists scroll (wheel, UP/DOWN, the scroll bar), ENTER picks
// the highlighted entry and ESCAPE closes.
class FlxUIDropDownMenu : public FlxUIWidget
{
public:
    FlxUIDropDownMenu(double x, double y, std::vector<StrNameLabel> entries,
                      std::function<void(const std::string& id)> callback = {});
    ~FlxUIDropDownMenu() override;
    // Entries from plain lines: label the line, id its zero-based index in decimal.
    static std::vector<StrNameLabel> makeStrIdLabelArray(const std::vector<std::string>& lines);
    std::vector<StrNameLabel> entries;
    std::function<void(const std::string& id)> callback;
    std::string selectedLabel() const { return shown; }
    void setSelectedLabel(const std::string& label);
    bool isOpen() const { return open; }
    void setOpen(bool open);
    // The open list (null while closed): its rows, scroll position and highlight.
    FlxUIList* list() const { return open ? rowList.get() : nullptr; }
    bool opensUpward() const { return upward; }
    static constexpr double ROW = 20;
    static constexpr int MAX_ROWS = 10;
    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

protected:
    void layout() override;
    void clicked() override;

private:
    std::string shown;
    bool open = false;
    bool upward = false;
    FlxSprite* header;
    FlxText* headerText;
    FlxSprite* arrow;
    FlxText* arrowText;
    std::unique_ptr<FlxUIList> rowList;
    void pick(int index);
};

// A one-line text field. It takes typed text (FlxG.stage's text input) while it has the focus
// (FlxUIWidget::focus: a press on it gives it, a press elsewhere takes it away); BACKSPACE
// removes the last character.
class FlxUIInputText : public FlxUIWidget
{
public:
    FlxUIInputText(double x, double y, double width = 150, const std::string& text = "", int size = 8);
    ~FlxUIInputText() override;
    std::string text;
    bool hasFocus() const { return focus() == this; }
    void update(double elapsed) override;
    void destroy() override;

protected:
    void layout() override;
    bool takesFocus() const override { return true; }

private:
    int listener = 0;
    std::string shownFor;  // the text the field was last laid out for
    FlxSprite* field;
    FlxText* shownText;
    FlxSprite* caret;
};

class FlxUIRadioGroup : public FlxUIWidget
{
public:
    FlxUIRadioGroup(double x, double y, std::vector<std::string> ids, std::vector<std::string> labels,
                    std::function<void(const std::string& id)> callback = {});
    std::vector<std::string> ids;
    std::function<void(const std::string& id)> callback;
    // Empty while no entry is selected.
    std::string selectedId;
    static constexpr double ROW = 20;

protected:
    void layout() override;
    void clicked() override;

private:
    std::vector<FlxSprite*> dots;
    std::vector<FlxText*> texts;
};

class FlxUITabMenu;

// One tab's content: widgets (and labels) at positions inside the tab's area.
class FlxUI : public FlxGroup
{
public:
    explicit FlxUI(FlxUITabMenu* parent = nullptr) : parent(parent) {}
    std::string name;
    FlxUITabMenu* parent;
    // Adds a widget (owned), handing it this group's event hook and origin. Any other object
    // (a label, a picture) is placed by its coordinates inside the panel and fixed on screen too.
    template <class W>
    W* add(W* w)
    {
        FlxGroup::add(w);
        if constexpr (std::is_base_of_v<FlxUIWidget, W>)
            adopt(w);
        else if constexpr (std::is_base_of_v<FlxObject, W>)
            place(w);
        return w;
    }
    // A plain label at a position inside the panel, in the kit's own label look (dark, so that
    // it reads on the panel's grey).
    FlxText* addLabel(double x, double y, double fieldWidth, const std::string& text);
    void setOrigin(double ox, double oy);
    FlxUIEventHook eventHook;
    // The widgets of the panel, in the order added.
    std::vector<FlxUIWidget*> widgets() const;

private:
    struct Placed
    {
        FlxWeak<FlxObject> object;
        double localX, localY;
    };
    void adopt(FlxUIWidget* w);
    void place(FlxObject* o);
    double ox = 0, oy = 0;
    std::vector<Placed> placed;
};

struct FlxUITab
{
    std::string name;
    std::string label;
};

// A box with a row of tabs over its width; the selected tab's group is shown and updated.
class FlxUITabMenu : public FlxUIWidget
{
public:
    FlxUITabMenu(std::vector<FlxUITab> tabs, double width, double height);
    static constexpr double TAB_HEIGHT = 20;
    std::vector<FlxUITab> tabs;
    void addGroup(FlxUI* group);  // owned
    void selectTab(const std::string& name);
    const std::string& selectedTab() const { return selected; }
    FlxUI* group(const std::string& name) const;
    // The hook handed to groups added afterwards.
    FlxUIEventHook groupEventHook;
    void update(double elapsed) override;

protected:
    void layout() override;
    void clicked() override;

private:
    std::string selected;
    FlxSprite* bg;
    std::vector<FlxSprite*> tabButtons;
    std::vector<FlxText*> tabTexts;
    std::vector<FlxUI*> groups;
};
