#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MusicBeatState.h"
#include "menus/SetLanguage.h"
#include "graphics/FlxSprite.h"

class FlxText;
class FlxTimer;
class FlxTweenManager;

// The credits: a row of mouse buttons switches between the logo, the team lines, the special
// thanks and the artist's message, opens three web pages, sends a mascot across the screen and
// leads to the hidden test menu. ACCEPT or BACK returns to the main menu.
class Credits : public MusicBeatState
{
public:
    // A plain 80 x 20 text button: a click released over it calls onUp.
    class Button : public FlxSprite
    {
    public:
        Button(double x, double y, const std::string& label, std::function<void()> onUp);
        ~Button() override;
        void update(double elapsed) override;
        void draw() override;
        void destroy() override;
        FlxText* label = nullptr;
        std::function<void()> onUp;
    };

    Credits() = default;

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;

    void Logo();
    void DevTeam();
    void SpecialThanks();
    void Brindlewave();
    void Glorp();
    void FromPellory();
    void Ost();
    void Halvick();
    void Test();

    static const std::vector<std::string> devTeam, devTeamES, specialThanks, specialThanksES;
    static const std::string pelloryMessage, pelloryMessageES;
    static const std::string brindlewaveURL, ostURL, halvickURL;

    FlxSprite* bg = nullptr;
    FlxSprite* logoBl = nullptr;
    ColorCycle cycle;
    std::vector<Button*> buttons;
    FlxTypedGroup<FlxText>* devGroup = nullptr;
    FlxTypedGroup<FlxText>* devGroupES = nullptr;
    FlxTypedGroup<FlxText>* specialGroup = nullptr;
    FlxTypedGroup<FlxText>* specialGroupES = nullptr;
    FlxText* pelloryText = nullptr;
    FlxText* pelloryTextES = nullptr;
    FlxTweenManager* glorpTweens = nullptr;
    const std::vector<std::string> glorpColors{"Blue",  "BlueDark", "Cyan",   "Gold", "Green",
                                               "GreenLime", "LightPink", "Orange", "Pink", "Purple",
                                               "Red",   "RedPink", "Torquoise", "Violet", "Yellow"};

private:
    // The content buttons' language: 0 English texts, 1 Spanish, -1 an unknown saved language.
    int contentLanguage() const;
    std::shared_ptr<FlxTimer> rockTimer;
    std::shared_ptr<FlxTimer> colorTimer;
};
