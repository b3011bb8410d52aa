#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/MusicBeatState.h"

class FlxSprite;
class FlxText;
class FlxTimer;

// The background both pre-menu screens share: a desaturated picture whose tint moves to the next
// of four colours on every cycle step.
struct ColorCycle
{
    const std::vector<std::string> bgColors{"#314d7f", "#4e7093", "#70526e", "#594465"};
    int colorRotation = 1;

    // Tweens `bg` to the colour at colorRotation over `duration` seconds.
    void tweenTo(FlxSprite* bg, double duration) const;
    // tweenTo over 2 s, then colorRotation moves on (from 3 back to 0).
    void step(FlxSprite* bg);
    // "#rrggbb" as an opaque colour; anything else is white.
    static uint32_t parse(const std::string& text);
};

// The language choice: English, Japanese, Spanish side by side; ACCEPT saves the choice
// (vessaLanguage and languageINT together) and opens the disclaimer.
class SetLanguage : public MusicBeatState
{
public:
    explicit SetLanguage(std::shared_ptr<TransitionData> transIn = nullptr,
                         std::shared_ptr<TransitionData> transOut = nullptr);

    void create() override;
    void update(double elapsed) override;
    void changeSelection(int change = 0);

    ColorCycle cycle;
    const std::vector<std::string> languageItems{"English", "日本語", "Español"};
    int curSelected = 0;
    FlxSprite* bg = nullptr;
    FlxTypedGroup<FlxText>* grpLanguage = nullptr;
    const std::vector<std::string> select{"Please select your preferred language.", "ご希望の言語をお選びください。",
                                          "Selecciona tu idioma preferido."};
    FlxTypedGroup<FlxText>* selectGroup = nullptr;
    const std::vector<std::string> option{"You can choose this again in Options → Appearance",
                                          "「Options」→「Appearance」で再度選択することができます。",
                                          "Puede elegir esto nuevamente en Opciones → Apariencia"};
    FlxTypedGroup<FlxText>* optionGroup = nullptr;
    int textRotate = 2;

private:
    std::shared_ptr<FlxTimer> colorTimer;
    std::shared_ptr<FlxTimer> textTimer;
};
