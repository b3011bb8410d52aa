#include "ui/FlxUI.h"

#include <algorithm>
#include <cmath>

#include "core/FlxG.h"
#include "graphics/FlxSprite.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"
#include "util/NumberText.h"

namespace {

FlxSprite* box(FlxGroup& g, int w, int h, uint32_t color)
{
    auto* s = new FlxSprite();
    s->makeGraphic(std::max(1, w), std::max(1, h), color);
    s->scrollFactor.set(0, 0);
    g.add(s);
    return s;
}

FlxText* label(FlxGroup& g, const std::string& text, double fieldWidth = 0, int size = 8)
{
    auto* t = new FlxText(0, 0, fieldWidth, text, size);
    t->color = 0x000000;
    t->scrollFactor.set(0, 0);
    g.add(t);
    return t;
}

}  // namespace

// ---- FlxUIWidget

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
    if (FlxG::mouse.justPressed()) clicked();
    layout();
    FlxGroup::update(elapsed);
}

// ---- FlxButton

FlxButton::FlxButton(double x, double y, const std::string& text, std::function<void()> onClick)
    : FlxUIWidget(x, y), onClick(std::move(onClick))
{
    width = 80, height = 20;
    bg = box(*this, 80, 20, 0xFFCCCCCC);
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
    if (!mouseIn(screenX(), screenY(), width, height)) return;
    if (onClick) onClick();
    raise("click_button");
}

// ---- FlxUICheckBox

FlxUICheckBox::FlxUICheckBox(double x, double y, const std::string& text, double labelWidth)
    : FlxUIWidget(x, y)
{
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
    if (!mouseIn(screenX(), screenY(), width, height)) return;
    checked = !checked;
    if (callback) callback();
    raise("click_check_box");
}

// ---- FlxUINumericStepper

FlxUINumericStepper::FlxUINumericStepper(double x, double y, double step, double value, double min,
                                         double max, int decimals)
    : FlxUIWidget(x, y), stepSize(step), min(min), max(max), decimals(decimals)
{
    width = 40 + 2 * 12, height = 12;
    field = box(*this, 40, 12, 0xFFFFFFFF);
    text = ::label(*this, "", 40);
    plus = box(*this, 12, 12, 0xFF88CC88);
    minus = box(*this, 12, 12, 0xFFCC8888);
    setValue(value);
    layout();
}

void FlxUINumericStepper::setValue(double v)
{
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
    plus->setPosition(screenX() + 40, screenY());
    minus->setPosition(screenX() + 52, screenY());
}

void FlxUINumericStepper::clicked()
{
    double dir = 0;
    if (mouseIn(screenX() + 40, screenY(), 12, 12)) dir = 1;
    else if (mouseIn(screenX() + 52, screenY(), 12, 12)) dir = -1;
    if (dir == 0) return;
    // Round to the shown decimals so repeated float steps do not drift (0.1 ten times is 1).
    double scale = std::pow(10.0, std::clamp(decimals, 0, 15));
    double next = current + dir * stepSize;
    double rounded = std::round(next * scale) / scale;
    setValue(std::abs(rounded - next) < 1e-9 * std::max(1.0, std::abs(next)) ? rounded : next);
    raise("change_numeric_stepper");
}

// ---- FlxUIDropDownMenu

FlxUIDropDownMenu::FlxUIDropDownMenu(double x, double y, std::vector<StrNameLabel> list,
                                     std::function<void(const std::string&)> callback)
    : FlxUIWidget(x, y), entries(std::move(list)), callback(std::move(callback))
{
    width = 120, height = ROW;
    header = box(*this, 120, int(ROW), 0xFFFFFFFF);
    headerText = ::label(*this, "", 120);
    for (auto& e : entries) {
        rows.push_back(box(*this, 120, int(ROW), 0xFFDDDDDD));
        rowTexts.push_back(label(*this, e.label, 120));
    }
    layout();
}

std::vector<StrNameLabel> FlxUIDropDownMenu::makeStrIdLabelArray(const std::vector<std::string>& lines)
{
    std::vector<StrNameLabel> out;
    for (size_t i = 0; i < lines.size(); ++i) out.push_back({std::to_string(i), lines[i]});
    return out;
}

void FlxUIDropDownMenu::setSelectedLabel(const std::string& label) { shown = label; }

void FlxUIDropDownMenu::layout()
{
    header->setPosition(screenX(), screenY());
    headerText->setPosition(screenX() + 2, screenY() + 4);
    headerText->setText(shown);
    for (size_t i = 0; i < rows.size(); ++i) {
        double ry = screenY() + ROW * double(i + 1);
        rows[i]->setPosition(screenX(), ry);
        rowTexts[i]->setPosition(screenX() + 2, ry + 4);
        rows[i]->visible = rowTexts[i]->visible = open;
    }
}

void FlxUIDropDownMenu::clicked()
{
    if (mouseIn(screenX(), screenY(), width, ROW)) {
        open = !open;
        return;
    }
    if (!open) return;
    open = false;
    for (size_t i = 0; i < entries.size(); ++i)
        if (mouseIn(screenX(), screenY() + ROW * double(i + 1), width, ROW)) {
            shown = entries[i].label;
            if (callback) callback(entries[i].name);
            raise("click_dropdown");
            return;
        }
}

// ---- FlxUIInputText

FlxUIInputText::FlxUIInputText(double x, double y, double w, const std::string& initial, int size)
    : FlxUIWidget(x, y), text(initial)
{
    width = w, height = size + 6;
    field = box(*this, int(w), int(height), 0xFFFFFFFF);
    shownText = ::label(*this, text, w, size);
    listener = FlxG::stage.textInput.add([this](const std::string& typed) {
        if (hasFocus) text += typed;
    }, this);
    layout();
}

FlxUIInputText::~FlxUIInputText() { FlxG::stage.textInput.remove(listener); }

void FlxUIInputText::destroy()
{
    FlxG::stage.textInput.remove(listener);
    FlxUIWidget::destroy();
}

void FlxUIInputText::update(double elapsed)
{
    if (hasFocus && FlxG::keys.justPressed(FlxKey::BACKSPACE) && !text.empty()) {
        // Drop one whole UTF-8 character.
        size_t n = text.size() - 1;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
        text.erase(n);
    }
    FlxUIWidget::update(elapsed);
}

void FlxUIInputText::layout()
{
    field->setPosition(screenX(), screenY());
    shownText->setPosition(screenX(), screenY() + 1);
    shownText->setText(text);
}

void FlxUIInputText::clicked() { hasFocus = mouseIn(screenX(), screenY(), width, height); }

// ---- FlxUIRadioGroup

FlxUIRadioGroup::FlxUIRadioGroup(double x, double y, std::vector<std::string> idList,
                                 std::vector<std::string> labels,
                                 std::function<void(const std::string&)> callback)
    : FlxUIWidget(x, y), ids(std::move(idList)), callback(std::move(callback))
{
    width = 150, height = ROW * double(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        dots.push_back(box(*this, 12, 12, 0xFF000000));
        texts.push_back(label(*this, i < labels.size() ? labels[i] : ids[i], 130));
    }
    layout();
}

void FlxUIRadioGroup::layout()
{
    for (size_t i = 0; i < dots.size(); ++i) {
        double ry = screenY() + ROW * double(i);
        dots[i]->setPosition(screenX(), ry);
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
    w->eventHook = [this](const std::string& id, FlxUIWidget& sender) {
        if (eventHook) eventHook(id, sender);
    };
}

void FlxUI::place(FlxObject* o)
{
    placed.push_back({FlxWeak<FlxObject>(o), o->x, o->y});
    o->x += ox, o->y += oy;
    o->scrollFactor.set(0, 0);
}

void FlxUI::setOrigin(double nx, double ny)
{
    ox = nx, oy = ny;
    for (auto* m : members)
        if (auto* w = dynamic_cast<FlxUIWidget*>(m)) w->originX = ox, w->originY = oy;
    for (const Placed& p : placed)
        if (FlxObject* o = p.object.get()) o->x = ox + p.localX, o->y = oy + p.localY;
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
    if (!g->eventHook) g->eventHook = groupEventHook;
    groups.push_back(g);
    FlxGroup::add(g);
    if (selected.empty() && !tabs.empty()) selected = tabs.front().name;
    layout();
}

void FlxUITabMenu::selectTab(const std::string& n)
{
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
        g->active = g->visible = g->name == selected;
    }
}

void FlxUITabMenu::clicked()
{
    double tw = tabs.empty() ? width : width / double(tabs.size());
    for (size_t i = 0; i < tabs.size(); ++i)
        if (mouseIn(screenX() + tw * double(i), screenY(), tw, TAB_HEIGHT)) {
            selectTab(tabs[i].name);
            return;
        }
}
