/*
 * Shows one folder at a time, takes a file name and writes the given text there. openFolder fills
 * listed and the rows from the same entries, so a row's index is also its index in listed. The
 * Save button, and ENTER unless a folder is highlighted, lead to save, which checks the field and
 * then opens a folder, asks through Question or calls write. A successful write and cancel both go
 * through finish, which sets done; save, cancel and update then return at once. The methods change
 * status and shownFolder, and layout copies those into the visible texts.
 */
#include "ui/FlxUISaveDialog.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>

#include "core/FlxG.h"
#include "core/FlxState.h"
#include "core/Log.h"
#include "graphics/FlxSprite.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"
#include "util/FileSystem.h"

namespace fs = std::filesystem;

namespace {

std::string lower(std::string s)
{
    // The unsigned char cast is needed because tolower is undefined for negative values, which
    // non-ASCII bytes have where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && lower(s.substr(s.size() - tail.size())) == lower(tail);
}

std::string trimmed(const std::string& s)
{
    const auto a = s.find_first_not_of(" \t");
    // Blank input must leave here, as substr throws when its start is npos. For "  a b " a is 2
    // and b is 4, so three characters are kept.
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

FlxText* caption(FlxGroup& g, const std::string& t, double fieldWidth, uint32_t rgb = 0x000000)
{
    FlxText* l = FlxUIParts::label(g, t, fieldWidth);
    l->color = rgb;
    return l;
}

// The last characters of a path that fit, with "..." in front when cut (never inside a UTF-8
// character).
std::string tail(const std::string& path, size_t chars)
{
    if (path.size() <= chars) return path;
    // chars counts bytes and must be at least 3, to make room for the dots. A path of 80 bytes
    // with chars 70 is cut at byte 13: 67 bytes and the dots make 70.
    size_t from = path.size() - (chars - 3);
    while (from < path.size() && (static_cast<unsigned char>(path[from]) & 0xC0) == 0x80) ++from;
    return "..." + path.substr(from);
}

}  // namespace

// The "replace?" question: a modal box of its own over the dialog, so that presses reach only
// its two buttons while it is up.
class FlxUISaveDialog::Question : public FlxUIWidget
{
public:
    static constexpr double W = 340, H = 90;
    explicit Question(FlxUISaveDialog& owner) : FlxUIWidget(0, 0, true)
    {
        width = W, height = H;
        bg = FlxUIParts::box(*this, int(W), int(H), 0xFFBBBBBB);
        line = caption(*this, "", W - 20);
        yes = add(new FlxButton(W - 180, H - 30, "Replace", [&owner] { owner.answer(true); }));
        no = add(new FlxButton(W - 90, H - 30, "Cancel", [&owner] { owner.answer(false); }));
        // exists doubles as the dialog's record that a question is open; asking() reads it.
        exists = visible = false;
    }
    bool hitTest(double, double) const override { return true; }
    void ask(const std::string& name)
    {
        line->setText("\"" + name + "\" already exists.\nReplace it?");
        exists = visible = true;
    }

protected:
    void layout() override
    {
        bg->setPosition(screenX(), screenY());
        line->setPosition(screenX() + 10, screenY() + 12);
        for (FlxButton* b : {yes, no}) b->originX = screenX(), b->originY = screenY();
    }

private:
    FlxSprite* bg;
    FlxText* line;
    FlxButton* yes;
    FlxButton* no;
};

FlxUISaveDialog::FlxUISaveDialog(const std::string& start, const std::string& proposedName, std::string data,
                                 std::string ext)
    : FlxUIWidget((FlxG::width - WIDTH) / 2, (FlxG::height - HEIGHT) / 2, true),
      contents(std::move(data)),
      extension(std::move(ext)),
      proposed(proposedName)
{
    width = WIDTH, height = HEIGHT;
    // Everything behind the dialog dimmed: it is out of reach until the dialog closes.
    dim = FlxUIParts::box(*this, FlxG::width, FlxG::height, 0xFF000000);
    dim->alpha = 0.4;
    bg = FlxUIParts::box(*this, int(WIDTH), int(HEIGHT), 0xFF999999);
    titleBar = FlxUIParts::box(*this, int(WIDTH), 20, 0xFFBBBBBB);
    title = caption(*this, "Save as", WIDTH - 20);
    folderText = caption(*this, "", WIDTH - 20);
    rows = add(new FlxUIList(10, 44, WIDTH - 20, LIST_ROWS));
    rows->onPick = [this](int i) { entryChosen(i, true); };
    rows->onHighlight = [this](int i) { entryChosen(i, false); };
    nameLabel = caption(*this, "File name:", 70);
    field = add(new FlxUIInputText(80, 336, WIDTH - 90, proposedName, 8));
    typedName = proposedName;
    statusText = caption(*this, "", WIDTH - 20, 0x990000);
    add(new FlxButton(WIDTH - 180, HEIGHT - 28, "Save", [this] { save(); }));
    add(new FlxButton(WIDTH - 90, HEIGHT - 28, "Cancel", [this] { cancel(); }));
    question = add(new Question(*this));
    question->x = (WIDTH - Question::W) / 2;
    question->y = (HEIGHT - Question::H) / 2;
    // Fills rows, so it has to come after the list is made. If it fails here, shownFolder is still
    // empty, which is what the next test looks for.
    openFolder(start);
    if (shownFolder.empty()) {
        // Said, and the working folder shown instead: the person can still choose one.
        const std::string why = status;
        openFolder(FileSystem::cwd());
        // openFolder clears status when it succeeds, so the first reason is put back afterwards.
        status = why;
    }
    setFocus(field);
    layout();
}

const std::vector<std::string>& FlxUISaveDialog::entries() const { return rows->labels(); }

void FlxUISaveDialog::openFolder(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::absolute(path, ec).lexically_normal();
    // A trailing slash has to go because the parent_path of "/home/me/" is "/home/me", and ".."
    // would then stay in the same folder. The root keeps its "/".
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    std::vector<Entry> found;
    // Entries are gathered in found first, so a folder that can't be read leaves the shown folder,
    // listed and the rows as they were.
    try {
        for (const std::string& n : FileSystem::readDirectory(s)) {
            if (n.empty() || n[0] == '.') continue;
            const bool dir = FileSystem::isDirectory(s + "/" + n);
            if (dir || endsWith(n, extension)) found.push_back({n, dir});
        }
    } catch (const std::exception& e) {
        status = std::string("Could not read the folder: ") + e.what();
        return;
    }
    shownFolder = s;
    status.clear();
    std::stable_sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        if (a.folder != b.folder) return a.folder;
        return lower(a.name) < lower(b.name);
    });
    listed.clear();
    // Put in after the sort so that ".." stays first. The root has no parent and gets no such row.
    if (shownFolder != "/") listed.push_back({"..", true});
    listed.insert(listed.end(), found.begin(), found.end());
    std::vector<std::string> labels;
    for (const Entry& e : listed) labels.push_back(e.folder ? e.name + "/" : e.name);
    rows->setLabels(std::move(labels));
}

void FlxUISaveDialog::setName(const std::string& name)
{
    field->text = name;
    // Kept equal to the field so that update doesn't take this change for typing and drop the
    // highlight.
    typedName = name;
}

void FlxUISaveDialog::entryChosen(int index, bool open)
{
    if (index < 0 || index >= int(listed.size())) return;
    const Entry e = listed[size_t(index)];
    if (!e.folder) {
        setName(e.name);
    } else if (open) {
        openFolder(e.name == ".." ? fs::path(shownFolder).parent_path().string() : shownFolder + "/" + e.name);
    }
}

void FlxUISaveDialog::save()
{
    if (done || asking()) return;
    if (shownFolder.empty()) return;  // no folder could be read: nowhere to save
    const std::string name = trimmed(field->text);
    if (name.empty()) {
        status = "Type a file name.";
        return;
    }
    if (name == "." || name == ".." || name.find('/') != std::string::npos) {
        status = "\"" + name + "\" is not a file name.";
        return;
    }
    // Tested before the extension is added, so typing "songs" enters a folder of that name rather
    // than saving songs.json.
    if (FileSystem::isDirectory(shownFolder + "/" + name)) {
        // As in any save dialog: a folder's name opens it.
        openFolder(shownFolder + "/" + name);
        setName(proposed);
        return;
    }
    const std::string file = endsWith(name, extension) ? name : name + extension;
    const std::string path = shownFolder + "/" + file;
    if (FileSystem::isDirectory(path)) {
        status = "\"" + file + "\" is a folder.";
        return;
    }
    if (FileSystem::exists(path)) {
        pendingPath = path;
        // The keys answer the question; none of them types into the name meanwhile.
        setFocus(nullptr);
        question->ask(file);
        return;
    }
    write(path);
}

bool FlxUISaveDialog::asking() const { return question->exists; }

void FlxUISaveDialog::answer(bool replace)
{
    if (!asking()) return;
    // Closed before writing, so asking() is already false when write runs the callbacks.
    question->exists = question->visible = false;
    if (replace) write(pendingPath);
    pendingPath.clear();
    // After Cancel or a failed write the dialog is still open, and typing goes back to the name.
    if (!done) setFocus(field);
}

void FlxUISaveDialog::write(const std::string& path)
{
    try {
        FileSystem::writeText(path, contents);
    } catch (const std::exception& e) {
        status = "Could not save \"" + fs::path(path).filename().string() + "\": " + e.what();
        trace(status);
        if (onError) onError(status);
        return;
    }
    // Ended before the callback, so ended() is true and the panel hidden by the time onComplete
    // runs.
    finish();
    if (onComplete) onComplete(path);
}

void FlxUISaveDialog::cancel()
{
    if (done) return;
    finish();
    if (onCancel) onCancel();
}

void FlxUISaveDialog::finish()
{
    done = true;
    exists = visible = false;
    question->exists = question->visible = false;
    if (focus() == field) setFocus(nullptr);
}

void FlxUISaveDialog::update(double elapsed)
{
    if (done) return;
    if (field->text != typedName) {
        // Typing makes ENTER save the typed name rather than open a highlighted folder.
        typedName = field->text;
        rows->setHighlight(-1);
    }
    // Set before the widgets are updated below, so that the list doesn't take keys behind the
    // question.
    rows->keys = !asking();
    FlxUIWidget::update(elapsed);
    // A button pressed during the update above may have ended the dialog, and the keys must not
    // act after that.
    if (done) return;
    if (asking()) {
        if (FlxG::keys.justPressed(FlxKey::ENTER) || FlxG::keys.justPressed(FlxKey::Y)) answer(true);
        else if (FlxG::keys.justPressed(FlxKey::ESCAPE) || FlxG::keys.justPressed(FlxKey::N)) answer(false);
        // Leaving here keeps one ESCAPE from both answering the question and cancelling the
        // dialog.
        return;
    }
    if (FlxG::keys.justPressed(FlxKey::ESCAPE)) {
        cancel();
    } else if (FlxG::keys.justPressed(FlxKey::ENTER)) {
        // A highlighted file goes on to save, since highlighting it already put its name in the
        // field.
        const int h = rows->highlighted();
        if (h >= 0 && h < int(listed.size()) && listed[size_t(h)].folder) entryChosen(h, true);
        else save();
    }
}

void FlxUISaveDialog::layout()
{
    bg->setPosition(screenX(), screenY());
    titleBar->setPosition(screenX(), screenY());
    title->setPosition(screenX() + 4, screenY() + 4);
    folderText->setText("Folder: " + tail(shownFolder, 70));
    folderText->setPosition(screenX() + 10, screenY() + 26);
    // Widgets keep positions relative to the panel and are given its corner as their origin; the
    // plain sprites and texts are placed in screen coordinates instead.
    for (FlxBasic* m : members)
        if (auto* w = dynamic_cast<FlxUIWidget*>(m)) w->originX = screenX(), w->originY = screenY();
    nameLabel->setPosition(screenX() + 10, screenY() + 337);
    statusText->setText(status);
    statusText->setPosition(screenX() + 10, screenY() + 352);
}

void FlxUISaveDialog::draw()
{
    // Lifted above everything the state draws: the first call asks for the lift, the lifted
    // call draws.
    if (liftPending) {
        // Cleared so that the next frame's first call asks for the lift again.
        liftPending = false;
        FlxUIWidget::draw();
        return;
    }
    liftPending = true;
    FlxState::drawAbove(this);
}
