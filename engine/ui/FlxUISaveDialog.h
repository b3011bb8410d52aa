#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/FlxUI.h"

// The platform's save dialog, drawn by the UI kit as a modal panel in the middle of the screen:
// the folder being shown with its sub-folders and its files of one extension, a file-name field
// holding the proposed name, Save and Cancel. Saving over a file that exists asks first.
//
// Mouse: a folder row opens it ("../" goes up), a file row puts its name in the field. Keys:
// typing edits the name, UP and DOWN walk the list (a file puts its name in the field), ENTER
// opens the highlighted folder or else saves, ESCAPE cancels; while it asks, ENTER or Y
// replaces and ESCAPE or N goes back to the dialog.
//
// The text is written atomically (FileSystem::writeText) at the folder shown + the name, the
// extension added when the name lacks it. The dialog ends with exactly one of onComplete (the
// path written) and onCancel, and then hides itself (exists off) for its owner to remove. A
// failed write calls onError with the message it shows in the panel, and the dialog stays
// open so that another place or name can be tried.
class FlxUISaveDialog : public FlxUIWidget
{
public:
    FlxUISaveDialog(const std::string& folder, const std::string& proposedName, std::string text,
                    std::string extension = ".json");
    static constexpr double WIDTH = 480, HEIGHT = 400;
    static constexpr int LIST_ROWS = 14;

    std::function<void(const std::string& path)> onComplete;
    std::function<void()> onCancel;
    std::function<void(const std::string& message)> onError;

    // The folder shown, absolute.
    const std::string& folder() const { return shownFolder; }
    void openFolder(const std::string& path);
    // The rows' names: "../" first unless at the top, then sub-folders ("name/"), then files.
    const std::vector<std::string>& entries() const;
    FlxUIInputText* nameField() const { return field; }
    FlxUIList* list() const { return rows; }
    // What the Save button does.
    void save();
    void cancel();
    bool asking() const;
    // The answer to "replace?": true writes over the file, false goes back to the dialog.
    void answer(bool replace);
    // The line under the field: why the last save did not happen; empty otherwise.
    const std::string& message() const { return status; }
    bool ended() const { return done; }

    // The panel takes every press while it is shown, wherever it lands.
    bool hitTest(double, double) const override { return true; }
    void update(double elapsed) override;
    void draw() override;

protected:
    void layout() override;

private:
    struct Entry
    {
        std::string name;
        bool folder;
    };
    std::string contents;
    std::string extension;
    std::string proposed;
    std::string shownFolder;
    std::string status;
    std::string typedName;  // the field as last seen, to tell typing from our own changes
    std::vector<Entry> listed;
    bool done = false;
    bool liftPending = false;
    FlxSprite* dim;
    FlxSprite* bg;
    FlxSprite* titleBar;
    FlxText* title;
    FlxText* folderText;
    FlxText* nameLabel;
    FlxText* statusText;
    FlxUIList* rows;
    FlxUIInputText* field;
    class Question;
    Question* question;
    std::string pendingPath;

    void entryChosen(int index, bool open);
    void setName(const std::string& name);
    void write(const std::string& path);
    void finish();
};
