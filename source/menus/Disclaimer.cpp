/*
 * Shows a notice in the language saved under "vessaLanguage" over a background whose colour keeps
 * changing. create() builds all three translations hidden and reveals the one that matches, while
 * a repeating timer drives the colour cycle. update() waits for ACCEPT and then switches to the
 * main menu.
 */
#include "menus/Disclaimer.h"

#include "app/Controls.h"
#include "app/Paths.h"
#include "menus/MainMenuState.h"
#include "core/FlxG.h"
#include "core/FlxTimer.h"
#include "core/Log.h"
#include "graphics/FlxSprite.h"
#include "graphics/FlxText.h"

const std::string Disclaimer::englishText =
    "Brindlewave is not endorsed by, nor officially affiliated with, Lumen Stage, its company or its talents.\n"
    "\n"
    "Brindlewave is first and foremost a fan-made modification, made out of passion and love for Lumen Stage "
    "and for the game it builds on. Its continuity is separate from both, so events may deviate from real life "
    "and from what is established in canon.\n"
    "\n"
    "VESSA WEEK IS NOT CANON IN THE LORE OF BRINDLEWAVE.\n"
    "\n"
    "Vessa Week was developed by a team separate from the main Brindlewave team.\n"
    "\n"
    "One of the songs takes a few minutes to load. Please be patient.\n"
    "\n"
    "Press SPACE or ENTER to continue.\n"
    "\n";

const std::string Disclaimer::japaneseText =
    "Brindlewaveは、Lumen Stage、その運営会社およびタレントによって承認されたものではなく、公式とは一切関係ありません。\n"
    "\n"
    "Brindlewaveは何よりもまず、Lumen Stageと元のゲームへの情熱と愛から生まれたファンメイドの改造作品です。\n"
    "\n"
    "その世界観はどちらの作品とも別のものです。\n"
    "\n"
    "そのため、出来事は現実や公式の設定と異なる場合があります。\n"
    "\n"
    "\n"
    "VessaウィークはBrindlewaveの物語において公式ではありません。\n"
    "\n"
    "Vessaウィークは、Brindlewaveのメインチームとは別のチームによって開発されました。\n"
    "\n"
    "一部の曲は読み込みに数分かかります。しばらくお待ちください。\n"
    "\n"
    "SPACE_ か ENTER↲を押して続ける...\n";

const std::string Disclaimer::spanishText =
    "Brindlewave no está respaldado por Lumen Stage, su compañía ni sus talentos, ni está afiliado oficialmente "
    "con ellos.\n"
    "\n"
    "Brindlewave es ante todo una modificación hecha por fans, impulsada por la pasión y el amor por Lumen Stage "
    "y por el juego en el que se basa. Su continuidad es independiente de ambos, por lo que los eventos pueden "
    "diferir de la vida real y de lo establecido en el canon.\n"
    "\n"
    "LA SEMANA DE VESSA NO ES CANON EN LA HISTORIA DE BRINDLEWAVE.\n"
    "\n"
    "La semana de Vessa fue desarrollada por un equipo distinto del equipo principal de Brindlewave.\n"
    "\n"
    "Una de las canciones tarda unos minutos en cargar. Por favor, ten paciencia.\n"
    "\n"
    "Presiona ESPACIO o ENTER para continuar.\n";

Disclaimer::Disclaimer(std::shared_ptr<TransitionData> transIn, std::shared_ptr<TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut))
{
}

namespace {

// The notice wraps 40 px inside each side of the screen: its lines never run to the edges.
constexpr double fieldWidth = 1280 - 2 * 40;

// Builds one hidden, centred text block. The caller must add it to the state and raise its alpha
// to show it.
FlxText* block(const std::string& text, const std::string& font)
{
    auto* field = new FlxText(0, 0, fieldWidth, text, 32);
    field->setFormat(font, 32, 0xFFC8C8C8, FlxTextAlign::CENTER, FlxTextBorderStyle::OUTLINE, 0xFF000000);
    field->borderSize = 3;
    // Centring comes after the font, size and border are set, because those decide how large the
    // wrapped text is.
    field->screenCenter();
    field->alpha = 0;
    return field;
}

}  // namespace

void Disclaimer::create()
{
    MusicBeatState::create();

    bg = new FlxSprite();
    bg->loadGraphic(Paths::image("menuDesat"));
    bg->screenCenter();
    add(bg);

    // The three blocks overlap in the middle of the screen, so no more than one may be made
    // visible.
    english = add(block(englishText, "VCR OSD Mono"));
    japanese = add(block(japaneseText, Paths::font("rhp.ttf")));
    spanish = add(block(spanishText, Paths::font("rhp.ttf")));

    const Dynamic& saved = FlxG::save.data.get("vessaLanguage");
    // Anything but a string is treated as empty and falls through to the last branch. The
    // comparisons are exact, so "English" would not match.
    const std::string language = saved.isString() ? saved.asString() : "";
    if (language == "ENGLISH") english->alpha = 1;
    else if (language == "JAPANESE") japanese->alpha = 1;
    else if (language == "SPANISH") spanish->alpha = 1;
    else {
        // No language matched: the saved value is logged and all three texts stay hidden, but
        // ACCEPT still leads on to the menu.
        trace(saved.isString() ? saved.asString() : std::string(saved.isNull() ? "null" : "(not a text)"));
        trace("im sorry what");
    }

    // The first colour change starts at once; the timer's first call comes only after two seconds,
    // just as this tween ends.
    cycle.tweenTo(bg, 2);
    colorTimer = FlxTimer::create();
    colorTimer->setOwner(this);
    // A loop count of 0 repeats without end. The callback captures this state, which is also set
    // as the timer's owner.
    colorTimer->start(2, [this](FlxTimer&) { cycle.step(bg); }, 0);
}

void Disclaimer::update(double elapsed)
{
    // Checked ahead of the base update, which still runs in the frame that requests the switch.
    if (controls().ACCEPT())
        FlxG::switchState(new MainMenuState());
    MusicBeatState::update(elapsed);
}
