#pragma once

#include <functional>
#include <type_traits>
#include <string>
#include <vector>

#include "core/FlxGroup.h"

class FlxSprite;
class FlxText;
class FlxUIWidget;

// UI events raised by the widgets: "click_button", "click_check_box", "change_numeric_stepper",
// "click_dropdown", "click_radio_group". Setting a value or tick from code raises none.
using FlxUIEventHook = std::function<void(const std::string& id, FlxUIWidget& sender)>;

// A mouse-driven widget built from plain sprites and texts (owned as group members). Its
// position is local to its parent panel; `originX/originY` is where that panel sits on screen.
// Widgets are screen-fixed: hit tests use the mouse's game pixels.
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
    void update(double elapsed) override;

protected:
    FlxUIWidget(double x, double y) : x(x), y(y) {}
    // Whether the mouse lies inside the rectangle given in the widget's local pixels.
    static bool mouseIn(double sx, double sy, double w, double h);
    void raise(const std::string& id);
    // Places the members from the current position and state.
    virtual void layout() {}
    // One left click this update, at the mouse position.
    virtual void clicked() {}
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

class FlxUIDropDownMenu : public FlxUIWidget
{
public:
    FlxUIDropDownMenu(double x, double y, std::vector<StrNameLabel> entries,
                      std::function<void(const std::string& id)> callback = {});
    // Entries from plain lines: label the line, id its zero-based index in decimal.
    static std::vector<StrNameLabel> makeStrIdLabelArray(const std::vector<std::string>& lines);
    std::vector<StrNameLabel> entries;
    std::function<void(const std::string& id)> callback;
    std::string selectedLabel() const { return shown; }
    void setSelectedLabel(const std::string& label);
    bool isOpen() const { return open; }
    static constexpr double ROW = 20;

protected:
    void layout() override;
    void clicked() override;

private:
    std::string shown;
    bool open = false;
    FlxSprite* header;
    FlxText* headerText;
    std::vector<FlxSprite*> rows;
    std::vector<FlxText*> rowTexts;
};

// A one-line text field: a click inside gives it focus, a click elsewhere takes it away; while
// focused it takes typed text from FlxG.stage's text input and BACKSPACE removes the last character.
class FlxUIInputText : public FlxUIWidget
{
public:
    FlxUIInputText(double x, double y, double width = 150, const std::string& text = "", int size = 8);
    ~FlxUIInputText() override;
    std::string text;
    bool hasFocus = false;
    void update(double elapsed) override;
    void destroy() override;

protected:
    void layout() override;
    void clicked() override;

private:
    int listener = 0;
    FlxSprite* field;
    FlxText* shownText;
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
    static constexpr double ROW = 25;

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
    void setOrigin(double ox, double oy);
    FlxUIEventHook eventHook;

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
