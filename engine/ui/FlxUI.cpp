/*
 * Builds mouse-driven widgets out of plain sprites and texts, and decides which single widget
 * receives each left press. During its update a widget asks pressTarget whether the press is its
 * own; the first to ask works out the answer, and the others reuse it through state shared in this
 * file: the open drop-down, the modal panels, the focused widget and the routed press. A press
 * leads to clicked, which changes the widget's state and raises an event, and layout then moves
 * the parts to match. Events climb from a widget through its panel's hook, while positions flow
 * down from the tab menu through each panel's origin.
 */
#include "ui/FlxUI.h"

#include <algorithm>
#include <cmath>

#include "core/FlxG.h"
#include "core/FlxState.h"
#include "core/FlxSubState.h"
#include "graphics/FlxSprite.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"
#include "util/NumberText.h"

FlxSprite* FlxUIParts::box(FlxGroup& g, int w, int h, uint32_t color)
{
    auto* s = new FlxSprite();
    s->makeGraphic(std::max(1, w), std::max(1, h), color);
    // A zero scroll factor keeps the sprite still when the camera scrolls, so what is drawn stays
    // where the hit tests, which use game pixels, expect it.
    s->scrollFactor.set(0, 0);
    g.add(s);
    return s;
}

FlxText* FlxUIParts::label(FlxGroup& g, const std::string& text, double fieldWidth, int size)
{
    auto* t = new FlxText(0, 0, fieldWidth, text, size);
    t->color = 0x000000;
    t->scrollFactor.set(0, 0);
    g.add(t);
    return t;
}

namespace {

using FlxUIParts::box;
using FlxUIParts::label;

// A solid sprite drawn again only when its size changes (layout runs every frame).
void resize(FlxSprite* s, double w, double h, uint32_t color)
{
    // Sizes are cut to whole pixels and kept at 1 or more: a list with zero visible rows has
    // height 0, yet its background still needs a graphic.
    const int iw = std::max(1, int(w)), ih = std::max(1, int(h));
    if (s->frameWidth != iw || s->frameHeight != ih) s->makeGraphic(iw, ih, color);
}

// ---- press routing

// Modal widgets, newest last; entries go empty when their widget is destroyed.
std::vector<FlxWeak<FlxUIWidget>>& modals()
{
    // A function-local static is built on first use, so a widget constructed during static
    // initialisation elsewhere still finds the list ready.
    static std::vector<FlxWeak<FlxUIWidget>> list;
    return list;
}

// Weak handles, so a widget destroyed while open, focused or routed reads back as null instead of
// dangling.
FlxWeak<FlxUIDropDownMenu> openList;
FlxWeak<FlxUIWidget> focused;
FlxWeak<FlxUIWidget> routed;
// Since presses count from 1, the starting 0 matches no press and the first one is always routed.
unsigned long long routedPress = 0;  // presses count from 1

bool shown(const FlxUIWidget* w) { return w && w->exists && w->visible; }

FlxUIWidget* shownModal()
{
    // Dead entries are dropped here, on lookup; a modal that is merely hidden stays registered and
    // counts again once shown.
    auto& list = modals();
    list.erase(std::remove_if(list.begin(), list.end(), [](const FlxWeak<FlxUIWidget>& m) { return !m.get(); }),
               list.end());
    // Searched from the back, so the newest shown modal wins over older ones beneath it.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (shown(it->get())) return it->get();
    return nullptr;
}

FlxUIDropDownMenu* shownList()
{
    FlxUIDropDownMenu* d = openList.get();
    // A list whose menu was hidden while open does not count, otherwise an invisible menu would
    // swallow every press.
    return d && d->isOpen() && shown(d) ? d : nullptr;
}

// The last widget under the point in drawing order, within what is shown.
void topmostIn(const FlxBasic& b, double gx, double gy, const FlxUIWidget*& top)
{
    // Hidden groups are skipped with everything inside them, which is why widgets on an unselected
    // tab get no presses.
    if (!b.exists || !b.visible) return;
    // Each later hit overwrites the earlier one. A parent is tested before its members, so a
    // button on a panel beats the panel itself.
    if (auto* w = dynamic_cast<const FlxUIWidget*>(&b); w && w->hitTest(gx, gy)) top = w;
    b.anyMember([&](const FlxBasic& m) {
        topmostIn(m, gx, gy, top);
        return false;
    });
}

FlxUIWidget* route()
{
    // The open list comes first, even over a modal panel, and without a hit test: the menu must
    // also hear presses outside it in order to close.
    if (FlxUIDropDownMenu* d = shownList()) return d;
    const double gx = FlxG::mouse.gameX, gy = FlxG::mouse.gameY;
    const FlxUIWidget* top = nullptr;
    if (FlxUIWidget* modal = shownModal()) {
        topmostIn(*modal, gx, gy, top);
        // Falling back to the modal itself makes it absorb presses outside its box, so nothing
        // behind it reacts.
        return const_cast<FlxUIWidget*>(top ? top : modal);
    }
    // Goes from the current state to its innermost sub-state, so hits in a sub-state replace those
    // below. A state covered by a sub-state is searched only if it goes on being drawn.
    for (FlxState* s = FlxG::state; s; s = s->subState)
        if (s->persistentDraw || !s->subState) topmostIn(*s, gx, gy, top);
    return const_cast<FlxUIWidget*>(top);
}

}  // namespace

// ---- FlxUIWidget

FlxUIWidget::FlxUIWidget(double x, double y, bool modal) : x(x), y(y)
{
    if (modal) modals().push_back(FlxWeak<FlxUIWidget>(this));
}

bool FlxUIWidget::hitTest(double gx, double gy) const
{
    // The right and bottom edges are excluded, so two widgets side by side never both contain the
    // pixel where they meet.
    return gx >= screenX() && gx < screenX() + width && gy >= screenY() && gy < screenY() + height;
}

FlxUIWidget* FlxUIWidget::pressTarget()
{
    if (!FlxG::mouse.justPressed()) return nullptr;
    const unsigned long long press = FlxG::mouse.pressCount();
    // Routing happens once per press, before any widget has reacted. If it were repeated for each
    // widget, a click that closed a list or hid a panel would let a widget updated later claim the
    // same press.
    if (press != routedPress) {
        routedPress = press;
        FlxUIWidget* target = route();
        routed = FlxWeak<FlxUIWidget>(target);
        // A press on a text field takes the focus. Any other press clears it, unless a modal panel
        // is shown, where pressing a button, say, leaves the field focused.
        if (target && target->takesFocus())
            focused = FlxWeak<FlxUIWidget>(target);
        else if (!shownModal() || !target)
            focused = FlxWeak<FlxUIWidget>();
    }
    return routed.get();
}

bool FlxUIWidget::capturesInput() { return shownList() || shownModal(); }

FlxUIWidget* FlxUIWidget::focus()
{
    FlxUIWidget* w = focused.get();
    // A hidden widget is reported as unfocused but the handle is kept, so it has the focus again
    // when shown, unless the focus moved meanwhile.
    return shown(w) ? w : nullptr;
}

void FlxUIWidget::setFocus(FlxUIWidget* w) { focused = FlxWeak<FlxUIWidget>(w); }

bool FlxUIWidget::mouseIn(double sx, double sy, double w, double h)
{
    double mx = FlxG::mouse.gameX, my = FlxG::mouse.gameY;
    return mx >= sx && mx < sx + w && my >= sy && my < sy + h;
}

void FlxUIWidget::raise(const std::string& id)
{
    if (eventHook) eventHook(id, *this);
}

void FlxUIWidget::update(double elapsed)
{
    // The press is handled before layout, so the change it makes is already in place when the
    // parts are positioned in this same step.
    if (pressTarget() == this) clicked();
    layout();
    FlxGroup::update(elapsed);
}

// ---- FlxButton

FlxButton::FlxButton(double x, double y, const std::string& text, std::function<void()> onClick)
    : FlxUIWidget(x, y), onClick(std::move(onClick))
{
    width = 80, height = 20;
    bg = box(*this, 80, 20, 0xFFCCCCCC);
    // The leading :: is needed because the class's own label() method hides the helper, and this->
    // because the parameter hides the member.
    this->text = ::label(*this, text, 80);
    this->text->setAlignment(FlxTextAlign::CENTER);
    layout();
}

const std::string& FlxButton::label() const { return text->text(); }

void FlxButton::layout()
{
    bg->setPosition(screenX(), screenY());
    text->setPosition(screenX(), screenY() + 4);
}

void FlxButton::clicked()
{
    if (onClick) onClick();
    raise("click_button");
}

// ---- FlxUICheckBox

FlxUICheckBox::FlxUICheckBox(double x, double y, const std::string& text, double labelWidth)
    : FlxUIWidget(x, y)
{
    // The width covers the 14-pixel box, a 4-pixel gap and the label, so a press on the label
    // ticks the box too.
    width = 14 + 4 + labelWidth, height = 14;
    box = ::box(*this, 14, 14, 0xFFFFFFFF);
    mark = ::box(*this, 8, 8, 0xFF000000);
    this->text = ::label(*this, text, labelWidth);
    layout();
}

const std::string& FlxUICheckBox::label() const { return text->text(); }

void FlxUICheckBox::layout()
{
    box->setPosition(screenX(), screenY());
    mark->setPosition(screenX() + 3, screenY() + 3);
    mark->visible = checked;
    text->setPosition(screenX() + 18, screenY());
}

void FlxUICheckBox::clicked()
{
    // Flipped before the callback runs, so the callback reads the new state; the mark follows at
    // the next layout.
    checked = !checked;
    if (callback) callback();
    raise("click_check_box");
}

// ---- FlxUINumericStepper

FlxUINumericStepper::FlxUINumericStepper(double x, double y, double step, double value, double min,
                                         double max, int decimals)
    : FlxUIWidget(x, y), stepSize(step), min(min), max(max), decimals(decimals)
{
    width = FIELD_WIDTH + 2 * BUTTON, height = BUTTON;
    field = box(*this, int(FIELD_WIDTH), int(BUTTON), 0xFFFFFFFF);
    text = ::label(*this, "", FIELD_WIDTH);
    plus = box(*this, int(BUTTON), int(BUTTON), 0xFF88CC88);
    minus = box(*this, int(BUTTON), int(BUTTON), 0xFFCC8888);
    setValue(value);
    // Must come after all four parts exist, since layout moves each of them.
    layout();
}

void FlxUINumericStepper::setValue(double v)
{
    // NaN compares false with everything, so clamp would let it through. The clamp also needs min
    // to be no greater than max. The shown text changes at the next layout.
    if (std::isnan(v)) v = min;
    current = std::clamp(v, min, max);
}

void FlxUINumericStepper::layout()
{
    field->setPosition(screenX(), screenY());
    text->setPosition(screenX(), screenY());
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 15), current);
    text->setText(buf);
    plus->setPosition(screenX() + FIELD_WIDTH, screenY());
    minus->setPosition(screenX() + FIELD_WIDTH + BUTTON, screenY());
}

void FlxUINumericStepper::clicked()
{
    double dir = 0;
    // The two buttons sit side by side right of the number: plus covers x offsets 40 to 52, minus
    // 52 to 64. A press on the number field gives no direction and ends below without an event.
    if (mouseIn(screenX() + FIELD_WIDTH, screenY(), BUTTON, BUTTON)) dir = 1;
    else if (mouseIn(screenX() + FIELD_WIDTH + BUTTON, screenY(), BUTTON, BUTTON)) dir = -1;
    if (dir == 0) return;
    // Round to the shown decimals so repeated float steps do not drift (0.1 ten times is 1).
    double scale = std::pow(10.0, std::clamp(decimals, 0, 15));
    double next = current + dir * stepSize;
    double rounded = std::round(next * scale) / scale;
    // The rounded value is taken only when it differs by float noise. With one decimal, 0.2 + 0.1
    // gives 0.30000000000000004 and becomes 0.3; a step of 0.25 from 0 would round to 0.3, which
    // is too far off, so 0.25 is kept.
    setValue(std::abs(rounded - next) < 1e-9 * std::max(1.0, std::abs(next)) ? rounded : next);
    // Raised for every press on a button, including one that leaves the value at its limit.
    raise("change_numeric_stepper");
}

// ---- FlxUIList

FlxUIList::FlxUIList(double x, double y, double w, int visibleRows, double rowHeight)
    : FlxUIWidget(x, y), shownRows(std::max(0, visibleRows)), rowH(rowHeight)
{
    width = w;
    bg = box(*this, 1, 1, 0xFFDDDDDD);
    track = box(*this, int(BAR_WIDTH), 1, 0xFFAAAAAA);
    thumb = box(*this, int(BAR_WIDTH) - 2, 1, 0xFF666666);
    // Creates the row sprites and lays everything out, so the background, track and thumb have to
    // exist by now.
    setVisibleRows(shownRows);
}

void FlxUIList::setLabels(std::vector<std::string> labels)
{
    entries = std::move(labels);
    first = 0;
    highlight = -1;
    layout();
}

void FlxUIList::setVisibleRows(int count)
{
    shownRows = std::max(0, count);
    height = rowH * shownRows;
    // Row sprites are only ever added; when the count shrinks, layout hides the surplus and a
    // later growth reuses them.
    while (int(rows.size()) < shownRows) {
        rows.push_back(box(*this, 1, 1, 0xFFFFFFFF));
        rowTexts.push_back(label(*this, "", 0));
        rowTexts.back()->setWordWrap(false);
    }
    // Setting the same top again clamps it for the new row count and runs layout.
    setTop(first);
}

double FlxUIList::rowsWidth() const { return scrolls() ? width - BAR_WIDTH : width; }

double FlxUIList::thumbHeight() const
{
    if (!scrolls()) return height;
    // The thumb is to the bar as the visible rows are to all entries: 10 rows of 20 pixels over 40
    // entries give 200 * 10 / 40 = 50 pixels. The floor of 8 keeps it large enough to grab in long
    // lists.
    return std::max(8.0, height * shownRows / double(entries.size()));
}

double FlxUIList::thumbY() const
{
    const int span = int(entries.size()) - shownRows;
    // The thumb travels over the height it leaves free. With that 50-pixel thumb, 30 scroll
    // positions and first at 15, it sits (200 - 50) * 15 / 30 = 75 pixels down. A span of zero or
    // less would not divide sensibly, hence the test.
    return screenY() + (span > 0 ? (height - thumbHeight()) * first / span : 0);
}

void FlxUIList::setTop(int index)
{
    // The last allowed top still fills the rows: 40 entries in 10 rows scroll from 0 to 30. Fewer
    // entries than rows leave only 0.
    first = std::clamp(index, 0, std::max(0, int(entries.size()) - shownRows));
    layout();
}

void FlxUIList::setHighlight(int index)
{
    highlight = index >= 0 && index < int(entries.size()) ? index : -1;
    // Scrolls by the least amount that brings the entry into view, to the top row when it lies
    // above and to the bottom row when below.
    if (highlight >= 0 && highlight < first) setTop(highlight);
    else if (highlight >= first + shownRows) setTop(highlight - shownRows + 1);
    // setTop has already laid out if it ran; this covers an entry that was in view and a cleared
    // highlight.
    layout();
}

void FlxUIList::moveHighlight(int delta)
{
    if (entries.empty()) return;
    // With nothing highlighted, moving down starts just before the first entry and moving up just
    // after the last, so a single step lands on an end of the list. The clamp below stops at the
    // ends instead of wrapping round.
    const int from = highlight < 0 ? (delta > 0 ? -1 : int(entries.size())) : highlight;
    setHighlight(std::clamp(from + delta, 0, int(entries.size()) - 1));
    if (onHighlight) onHighlight(highlight);
}

int FlxUIList::entryAt(double gy) const
{
    if (gy < screenY() || gy >= screenY() + height) return -1;
    // With first at 5 and rows of 20 pixels, a point 45 pixels down is in the third row, entry 5 +
    // 2 = 7. Rows below the last entry give -1.
    const int i = first + int(std::floor((gy - screenY()) / rowH));
    return i < int(entries.size()) ? i : -1;
}

double FlxUIList::entryY(int index) const { return screenY() + rowH * (index - first); }

void FlxUIList::layout()
{
    bg->setPosition(screenX(), screenY());
    resize(bg, width, height, 0xFFDDDDDD);
    const double rw = rowsWidth();
    for (size_t r = 0; r < rows.size(); ++r) {
        // Sprites stay in place and change content: sprite r shows entry first + r, and is hidden
        // when beyond the visible count or the last entry.
        const int i = first + int(r);
        const bool used = int(r) < shownRows && i < int(entries.size());
        rows[r]->visible = rowTexts[r]->visible = used;
        if (!used) continue;
        resize(rows[r], rw, rowH, 0xFFFFFFFF);
        rows[r]->color = i == highlight ? 0xFFFFFF : 0xDDDDDD;
        rows[r]->setPosition(screenX(), entryY(i));
        rowTexts[r]->setFieldWidth(rw);
        rowTexts[r]->setText(entries[size_t(i)]);
        rowTexts[r]->setPosition(screenX() + 2, entryY(i) + (rowH - 12) / 2);
    }
    track->visible = thumb->visible = scrolls();
    if (scrolls()) {
        resize(track, BAR_WIDTH, height, 0xFFAAAAAA);
        track->setPosition(screenX() + rw, screenY());
        resize(thumb, BAR_WIDTH - 2, thumbHeight(), 0xFF666666);
        thumb->setPosition(screenX() + rw + 1, thumbY());
    }
}

void FlxUIList::clicked()
{
    const double mx = FlxG::mouse.gameX, my = FlxG::mouse.gameY;
    if (scrolls() && mx >= screenX() + rowsWidth()) {
        // Grabbing the thumb stores where in it the press landed, so it does not jump under the
        // pointer. A press above or below it moves by one page, and setTop clamps the result.
        if (my >= thumbY() && my < thumbY() + thumbHeight()) dragOffset = my - thumbY();
        else setTop(first + (my < thumbY() ? -shownRows : shownRows));
        return;
    }
    const int i = entryAt(my);
    if (i < 0) return;
    setHighlight(i);
    if (onPick) onPick(i);
}

void FlxUIList::update(double elapsed)
{
    if (dragOffset >= 0) {
        // The drag lasts until the button is released, even when the pointer leaves the bar.
        if (!FlxG::mouse.pressed()) {
            dragOffset = -1;
        } else {
            const int span = int(entries.size()) - shownRows;
            const double room = height - thumbHeight();
            // The inverse of thumbY: with 150 pixels of free travel and 30 positions, a thumb top
            // 75 pixels down gives 75 / 150 * 30 = 15. The room test avoids dividing by zero when
            // the thumb fills the bar.
            if (span > 0 && room > 0) setTop(int(std::lround((FlxG::mouse.gameY - dragOffset - screenY()) / room * span)));
        }
    }
    const int w = FlxG::mouse.wheel;
    if (w != 0) setTop(first - w);
    if (keys) {
        if (FlxG::keys.justPressed(FlxKey::UP)) moveHighlight(-1);
        if (FlxG::keys.justPressed(FlxKey::DOWN)) moveHighlight(1);
    }
    FlxUIWidget::update(elapsed);
}

// ---- FlxUIDropDownMenu

FlxUIDropDownMenu::FlxUIDropDownMenu(double x, double y, std::vector<StrNameLabel> list,
                                     std::function<void(const std::string&)> callback)
    : FlxUIWidget(x, y), entries(std::move(list)), callback(std::move(callback))
{
    width = 120, height = ROW;
    header = box(*this, 120, int(ROW), 0xFFFFFFFF);
    headerText = ::label(*this, "", 120 - ROW);
    arrow = box(*this, int(ROW) - 6, int(ROW) - 6, 0xFFBBBBBB);
    arrowText = ::label(*this, "\u25BC", ROW - 6);
    arrowText->setAlignment(FlxTextAlign::CENTER);
    // Held apart from the group members, so routing never finds the list and its updates, drawing,
    // presses and destruction must all be passed on by this menu.
    rowList = std::make_unique<FlxUIList>(0, 0, 120, 0, ROW);
    rowList->onPick = [this](int i) { pick(i); };
    layout();
}

FlxUIDropDownMenu::~FlxUIDropDownMenu() = default;

void FlxUIDropDownMenu::destroy()
{
    if (rowList) rowList->destroy();
    FlxUIWidget::destroy();
}

std::vector<StrNameLabel> FlxUIDropDownMenu::makeStrIdLabelArray(const std::vector<std::string>& lines)
{
    std::vector<StrNameLabel> out;
    for (size_t i = 0; i < lines.size(); ++i) out.push_back({std::to_string(i), lines[i]});
    return out;
}

void FlxUIDropDownMenu::setSelectedLabel(const std::string& label) { shown = label; }

void FlxUIDropDownMenu::setOpen(bool on)
{
    // An empty menu refuses to open; the row arithmetic below relies on at least one entry.
    if (on && entries.empty()) on = false;
    open = on;
    if (!open) {
        if (openList == this) openList = FlxWeak<FlxUIDropDownMenu>();
        return;
    }
    // Only one list may be open, because openList holds a single menu and every press goes to it.
    if (FlxUIDropDownMenu* other = openList.get(); other && other != this) other->setOpen(false);
    openList = FlxWeak<FlxUIDropDownMenu>(this);
    std::vector<std::string> labels;
    int current = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        labels.push_back(entries[i].label);
        // The first of several equal labels is highlighted; if none matches the header, nothing
        // is.
        if (entries[i].label == shown && current < 0) current = int(i);
    }
    // Below the header when the rows fit there, else above it when they fit there, else on
    // the roomier side with as many rows as fit.
    const int wanted = std::min(int(entries.size()), MAX_ROWS);
    // Example: on a 300-pixel-high screen with the header at y 150, below is 130 and above is 150.
    // Ten rows need 200 and fit neither side, so the list opens upward with floor(150 / 20) = 7
    // rows.
    const double below = FlxG::height - (screenY() + ROW), above = screenY();
    int rows = wanted;
    upward = false;
    if (wanted * ROW > below) {
        upward = wanted * ROW <= above || above > below;
        rows = std::clamp(int(std::floor((upward ? above : below) / ROW)), 1, wanted);
    }
    // The order matters: setLabels resets scroll and highlight, so setHighlight follows it, and it
    // needs the final row count and position to scroll and lay out correctly.
    rowList->setVisibleRows(rows);
    rowList->setLabels(std::move(labels));
    rowList->x = screenX();
    rowList->y = upward ? screenY() - rows * ROW : screenY() + ROW;
    rowList->setHighlight(current);
}

void FlxUIDropDownMenu::pick(int index)
{
    // Closed before the callback, so the callback may open this or another list without it being
    // shut again here. An index of -1, from ENTER with nothing highlighted, just closes.
    setOpen(false);
    if (index < 0 || index >= int(entries.size())) return;
    shown = entries[size_t(index)].label;
    if (callback) callback(entries[size_t(index)].name);
    raise("click_dropdown");
}

void FlxUIDropDownMenu::layout()
{
    header->setPosition(screenX(), screenY());
    headerText->setPosition(screenX() + 2, screenY() + 4);
    headerText->setText(shown);
    arrow->setPosition(screenX() + width - ROW + 3, screenY() + 3);
    arrowText->setPosition(screenX() + width - ROW + 3, screenY() + 3);
}

void FlxUIDropDownMenu::update(double elapsed)
{
    FlxUIWidget::update(elapsed);
    if (!open) return;
    rowList->update(elapsed);
    // Checked again because the list's update can run callbacks that close the menu; ENTER and
    // ESCAPE should then do nothing more.
    if (!open) return;
    if (FlxG::keys.justPressed(FlxKey::ESCAPE)) setOpen(false);
    else if (FlxG::keys.justPressed(FlxKey::ENTER)) pick(rowList->highlighted());
}

void FlxUIDropDownMenu::draw()
{
    FlxUIWidget::draw();
    if (open) FlxState::drawAbove(rowList.get());
}

void FlxUIDropDownMenu::clicked()
{
    if (!open) {
        setOpen(true);
        return;
    }
    // The open list takes this press whatever it lands on; only its rows and bar act on it.
    if (rowList->hitTest(FlxG::mouse.gameX, FlxG::mouse.gameY)) rowList->clicked();
    else setOpen(false);
}

// ---- FlxUIInputText

FlxUIInputText::FlxUIInputText(double x, double y, double w, const std::string& initial, int size)
    : FlxUIWidget(x, y), text(initial)
{
    width = w, height = size + 6;
    field = box(*this, int(w), int(height), 0xFFFFFFFF);
    shownText = ::label(*this, text, w, size);
    shownText->setWordWrap(false);
    caret = box(*this, 1, int(height) - 4, 0xFF000000);
    listener = FlxG::stage.textInput.add([this](const std::string& typed) {
        if (!hasFocus()) return;
        for (char c : typed)
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) text += c;
    }, this);
    layout();
}

FlxUIInputText::~FlxUIInputText() { FlxG::stage.textInput.remove(listener); }

void FlxUIInputText::destroy()
{
    // The listener captures this, so it has to go before the field is torn down; the destructor
    // covers a field deleted without destroy().
    FlxG::stage.textInput.remove(listener);
    FlxUIWidget::destroy();
}

void FlxUIInputText::update(double elapsed)
{
    if (hasFocus() && FlxG::keys.justPressed(FlxKey::BACKSPACE) && !text.empty()) {
        // Drop one whole UTF-8 character.
        size_t n = text.size() - 1;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
        // Continuation bytes have the form 10xxxxxx, so the scan back stops at the lead byte. For
        // "aé" (61 C3 A9) it stops at index 1 and leaves "a".
        text.erase(n);
    }
    FlxUIWidget::update(elapsed);
}

void FlxUIInputText::layout()
{
    field->setPosition(screenX(), screenY());
    shownText->setPosition(screenX(), screenY() + 1);
    // The fitting below measures the text repeatedly, so it runs only when the text has changed.
    if (text != shownFor) {
        // A text longer than the field shows its end, where typing goes on.
        shownFor = text;
        size_t from = 0;
        shownText->setText(text);
        // Drops whole characters from the front, never part of a UTF-8 sequence, until the rest
        // fits; the full text stays in the text member.
        while (from < text.size() && shownText->textWidth() > width - 6) {
            do ++from;
            while (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80);
            shownText->setText(text.substr(from));
        }
    }
    caret->visible = hasFocus();
    caret->setPosition(std::min(screenX() + width - 2, screenX() + 2 + shownText->textWidth()), screenY() + 2);
}

// ---- FlxUIRadioGroup

FlxUIRadioGroup::FlxUIRadioGroup(double x, double y, std::vector<std::string> idList,
                                 std::vector<std::string> labels,
                                 std::function<void(const std::string&)> callback)
    : FlxUIWidget(x, y), ids(std::move(idList)), callback(std::move(callback))
{
    width = 150, height = ROW * double(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        dots.push_back(box(*this, 12, 12, 0xFF000000));
        // An id without a matching label shows the id itself.
        texts.push_back(label(*this, i < labels.size() ? labels[i] : ids[i], 130));
    }
    layout();
}

void FlxUIRadioGroup::layout()
{
    for (size_t i = 0; i < dots.size(); ++i) {
        double ry = screenY() + ROW * double(i);
        dots[i]->setPosition(screenX(), ry);
        // Indexes ids by dot, so ids must keep at least the entries it had at construction. An id
        // that matches no entry leaves every dot dim.
        dots[i]->alpha = ids[i] == selectedId ? 1.0 : 0.25;
        texts[i]->setPosition(screenX() + 16, ry);
    }
}

void FlxUIRadioGroup::clicked()
{
    for (size_t i = 0; i < ids.size(); ++i)
        if (mouseIn(screenX(), screenY() + ROW * double(i), width, ROW)) {
            selectedId = ids[i];
            if (callback) callback(selectedId);
            raise("click_radio_group");
            return;
        }
}

// ---- FlxUI

void FlxUI::adopt(FlxUIWidget* w)
{
    w->originX = ox, w->originY = oy;
    // The panel's hook is looked up when the event fires, so one set on the panel after its
    // widgets were added still gets their events. Any hook the widget had is replaced.
    w->eventHook = [this](const std::string& id, FlxUIWidget& sender) {
        if (eventHook) eventHook(id, sender);
    };
}

void FlxUI::place(FlxObject* o)
{
    // The local position is saved before the origin is added; setOrigin computes from it each
    // time, so repeated calls do not add up: local 10 goes to 110 at origin 100 and to 160 at
    // origin 150.
    placed.push_back({FlxWeak<FlxObject>(o), o->x, o->y});
    o->x += ox, o->y += oy;
    o->scrollFactor.set(0, 0);
}

FlxText* FlxUI::addLabel(double x, double y, double fieldWidth, const std::string& text)
{
    // This helper adds the text straight to the group without placing it, so place is called here
    // once the local position is set.
    FlxText* t = FlxUIParts::label(*this, text, fieldWidth);
    t->setPosition(x, y);
    place(t);
    return t;
}

void FlxUI::setOrigin(double nx, double ny)
{
    ox = nx, oy = ny;
    for (auto* m : members)
        if (auto* w = dynamic_cast<FlxUIWidget*>(m)) w->originX = ox, w->originY = oy;
    for (const Placed& p : placed)
        if (FlxObject* o = p.object.get()) o->x = ox + p.localX, o->y = oy + p.localY;
}

std::vector<FlxUIWidget*> FlxUI::widgets() const
{
    std::vector<FlxUIWidget*> out;
    for (auto* m : members)
        if (auto* w = dynamic_cast<FlxUIWidget*>(m)) out.push_back(w);
    return out;
}

// ---- FlxUITabMenu

FlxUITabMenu::FlxUITabMenu(std::vector<FlxUITab> list, double w, double h)
    : FlxUIWidget(0, 0), tabs(std::move(list))
{
    width = w, height = h;
    bg = box(*this, int(w), int(h), 0xFF999999);
    double tw = tabs.empty() ? w : w / double(tabs.size());
    for (auto& t : tabs) {
        tabButtons.push_back(box(*this, int(tw), int(TAB_HEIGHT), 0xFFBBBBBB));
        tabTexts.push_back(label(*this, t.label, tw));
    }
    layout();
}

void FlxUITabMenu::addGroup(FlxUI* g)
{
    g->parent = this;
    // A hook the group already has is kept. Widgets in the group forward to whichever is set here.
    if (!g->eventHook) g->eventHook = groupEventHook;
    groups.push_back(g);
    FlxGroup::add(g);
    // The first group added selects the first tab, whichever tab the group itself belongs to.
    if (selected.empty() && !tabs.empty()) selected = tabs.front().name;
    layout();
}

void FlxUITabMenu::selectTab(const std::string& n)
{
    // A list left open would go on taking every press from a tab no longer shown.
    if (FlxUIDropDownMenu* d = shownList(); d && n != selected) d->setOpen(false);
    selected = n;
    layout();
}

FlxUI* FlxUITabMenu::group(const std::string& n) const
{
    for (auto* g : groups)
        if (g->name == n) return g;
    return nullptr;
}

void FlxUITabMenu::update(double elapsed)
{
    // The base update handles the press before its own layout, so this earlier pass brings panel
    // origins and visibility up to date for the hit tests.
    layout();
    FlxUIWidget::update(elapsed);
}

void FlxUITabMenu::layout()
{
    bg->setPosition(screenX(), screenY());
    double tw = tabs.empty() ? width : width / double(tabs.size());
    for (size_t i = 0; i < tabButtons.size(); ++i) {
        tabButtons[i]->setPosition(screenX() + tw * double(i), screenY());
        tabButtons[i]->alpha = tabs[i].name == selected ? 1.0 : 0.6;
        tabTexts[i]->setPosition(screenX() + tw * double(i) + 2, screenY() + 4);
    }
    for (auto* g : groups) {
        g->setOrigin(screenX(), screenY() + TAB_HEIGHT);
        // Clearing active as well as visible stops the widgets of unselected tabs from updating
        // and from being drawn or pressed.
        g->active = g->visible = g->name == selected;
    }
}

void FlxUITabMenu::clicked()
{
    double tw = tabs.empty() ? width : width / double(tabs.size());
    // Only the tab strip reacts; a press elsewhere on the menu's own background is taken and does
    // nothing.
    for (size_t i = 0; i < tabs.size(); ++i)
        if (mouseIn(screenX() + tw * double(i), screenY(), tw, TAB_HEIGHT)) {
            selectTab(tabs[i].name);
            return;
        }
}
