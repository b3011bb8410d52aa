#pragma once

#include <memory>
#include <string>

#include "app/MusicBeatState.h"
#include "graphics/FlxText.h"

class FlxSprite;
class FlxTimer;

// The hidden command screen reached from the credits. Typing one of three phrases and ENTER
// plays the hidden song on hard; anything else clears the input; ESCAPE returns to the credits.
// The screen is built in the constructor; only its 0.1 s input delay starts in create.
class TestMenu : public MusicBeatState
{
public:
    // A one-line text entry: while focused it takes typed text up to maxLength characters and
    // BACKSPACE; it draws its caret-less text over a background colour.
    class InputText : public FlxText
    {
    public:
        InputText(double x, double y, double width, const std::string& text, int size);
        ~InputText() override;
        void update(double elapsed) override;
        bool hasFocus = false;
        size_t maxLength = 0;  // 0: no limit
        int lines = 1;
        uint32_t backgroundColor = 0xFFFFFFFF;
        uint32_t caretColor = 0xFF000000;
        size_t caretIndex = 0;

    private:
        int listener = 0;
    };

    static inline const std::string songId = "glassmere-stained-heart";
    static inline const std::string songFolderPath = "assets/songs/glassmere-stained-heart";
    static inline const std::string chartPath = "assets/data/glassmere-stained-heart/glassmere-stained-heart-hard.json";

    TestMenu();
    void create() override;
    void update(double elapsed) override;

    FlxSprite* blackBarThingie = nullptr;
    FlxText* prefix = nullptr;
    InputText* name = nullptr;
    bool cresselle = false;
    bool selectable = false;

private:
    std::shared_ptr<FlxTimer> readyTimer;
};
