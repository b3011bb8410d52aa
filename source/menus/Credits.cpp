/*
 * Builds one screen whose content is all created up front and then shown or hidden by button
 * handlers. create() wires a table of labels and member functions into buttons, and a click
 * released over a button calls its handler. The content handlers change the logo's alpha first and
 * then ask contentLanguage() which texts to show, so the panels share one set of flags that each
 * handler must leave consistent. The music drives the logo: update() copies its time into
 * Conductor, and beatHit() restarts the bump animation. Two repeating timers keep the logo rocking
 * and the background colour moving.
 */
#include "menus/Credits.h"

#include "graphics/BitmapData.h"

#include "app/Conductor.h"
#include "app/Controls.h"
#include "app/Paths.h"
#include "menus/MainMenuState.h"
#include "menus/TestMenu.h"
#include "core/FlxG.h"
#include "core/FlxTimer.h"
#include "core/Log.h"
#include "graphics/FlxText.h"
#include "tween/FlxEase.h"
#include "tween/FlxTween.h"
#include "tween/FlxTweenManager.h"

// Each entry becomes one text in lineGroup; a "\n" puts the quote on a second line inside the same
// entry. With top and spacing both 75, the seven entries start at y 75, 150 and so on to 525, so
// an eighth would start at 600.
const std::vector<std::string> Credits::devTeam{
    "Marrowquill: Coded most of Vessa Week",
    "Tinsel: Coded the rest of the week\n\"Semicolons are a lifestyle.\"",
    "Pellory: Drew most of the week's assets",
    "Gravelfox: Drew the title logo from Pellory's design\n\"Make it bigger. No, bigger.\"",
    "HALVICK: Composed most of the week's music\n\"Every song is a love letter.\"",
    "Ondine: Composed the dialogue music",
    "Brisket: Moral support\n\"You can do it, I believe in you.\"",
};
const std::vector<std::string> Credits::devTeamES{
    "Marrowquill: Programó la mayor parte de la semana de Vessa",
    "Tinsel: Programó el resto de la semana\n\"Los punto y coma son un estilo de vida.\"",
    "Pellory: Dibujó la mayoría de los recursos de la semana",
    "Gravelfox: Dibujó el logo del título según el diseño de Pellory\n\"Más grande. No, más grande.\"",
    "HALVICK: Compuso la mayor parte de la música de la semana\n\"Cada canción es una carta de amor.\"",
    "Ondine: Compuso la música de los diálogos",
    "Brisket: Apoyo moral\n\"Tú puedes, creo en ti.\"",
};
// Laid out tighter than the team list, at 60 pixels per entry from y 60, so these entries have
// less room for a second line.
const std::vector<std::string> Credits::specialThanks{
    "Brindlewave Team: For making this possible",
    "The base game's team: For the game we all love",
    "Velloc: For the engine",
    "The Lanternfall Team: For their dialogue system",
    "Kumori: For the Japanese translated assets",
    "Nieve & Solano: For the Spanish translated assets and dialogue",
    "Lumen Stage: For everything we celebrate here",
};
const std::vector<std::string> Credits::specialThanksES{
    "Equipo de Brindlewave: Por hacer esto posible",
    "El equipo del juego base: Por el juego que todos amamos",
    "Velloc: Por el motor",
    "El equipo de Lanternfall: Por su sistema de diálogos",
    "Kumori: Por los recursos traducidos al japonés",
    "Nieve y Solano: Por los recursos y diálogos traducidos al español",
    "Lumen Stage: Por todo lo que celebramos aquí",
};
// Set line by line, each short enough for the field at size 28, two spaces in from the edge
// and one line down, clear of the frame-rate counter in the corner.
const std::string Credits::pelloryMessage =
    "\n"
    "  A message from Pellory, the artist of this week\n"
    "\n"
    "     Thank you so much for playing! This week is one of our greatest\n"
    "  passion projects.\n"
    "\n"
    "     It began as a joke in the community: everyone else had a week, so\n"
    "  why not Vessa as an opponent? It grew from one illustration into an\n"
    "  animation, then a character skin, and with the help of the Brindlewave\n"
    "  developers, into this mod.\n"
    "\n"
    "     Thank you to my fellow makers, the coders, our musician and our logo\n"
    "  maker, for two very special months.\n"
    "\n"
    "     Please support Brindlewave: its developers have worked hard for a\n"
    "  year and have so much planned. I hope we made a little cult classic.";
// Broken by hand with the same indents as the English text, so a changed sentence needs its line
// breaks set again.
const std::string Credits::pelloryMessageES =
    "\n"
    "  Un mensaje de Pellory, la artista de esta semana\n"
    "\n"
    "     ¡Muchas gracias por jugar! Esta semana es uno de nuestros mayores\n"
    "  proyectos de pasión.\n"
    "\n"
    "     Empezó como una broma en la comunidad: todos los demás tenían una\n"
    "  semana, ¿por qué no Vessa como rival? Creció de una ilustración a una\n"
    "  animación, luego a un aspecto de personaje y, con la ayuda de los\n"
    "  desarrolladores de Brindlewave, a este mod.\n"
    "\n"
    "     Gracias a mis compañeros, los programadores, nuestro músico y quien\n"
    "  hizo el logo, por dos meses muy especiales.\n"
    "\n"
    "     Por favor, apoyad a Brindlewave: sus desarrolladores han trabajado\n"
    "  duro durante un año y tienen mucho planeado. Espero que hayamos hecho\n"
    "  un pequeño clásico de culto.";
const std::string Credits::brindlewaveURL = "https://mods.example.org/brindlewave";
const std::string Credits::ostURL = "https://music.example.org/halvick";
const std::string Credits::halvickURL = "https://tips.example.org/halvick";

Credits::Button::Button(double x, double y, const std::string& text, std::function<void()> onUp)
    : FlxSprite(x, y), onUp(std::move(onUp))
{
    // Dark letters on a light face with a dark rim, large enough to read at a glance; the
    // widest label ("Special Thanks") fits the face.
    makeGraphic(96, 24, 0xFF2A2A38, false, "credits-button");
    // Filling 92 x 20 at (2, 2) leaves a 2-pixel rim of the 96 x 24 graphic. The fill is the same
    // for each button, so repeating it on a bitmap shared under the key changes nothing.
    pixels()->fillRect(2, 2, 92, 20, 0xFFF0F0F4);
    label = new FlxText(x, y + 4, 96, text, 12);
    label->setFormat("VCR OSD Mono", 12, 0xFF14141C, FlxTextAlign::CENTER);
}

// The label is not a member of any group; the button owns it and has to update, draw, destroy and
// delete it itself.
Credits::Button::~Button()
{
    delete label;
}

void Credits::Button::update(double elapsed)
{
    FlxSprite::update(elapsed);
    // The label is placed anew each frame so that it follows a button that moves; the 4 matches
    // the offset used in the constructor.
    label->x = x;
    label->y = y + 4;
    label->update(elapsed);
    // The right and bottom edges are excluded. A button at x 100 and 96 wide takes 100 up to but
    // not including 196, which leaves a 4-pixel gap before the next one at 200.
    const bool over = FlxG::mouse.x >= x && FlxG::mouse.x < x + width && FlxG::mouse.y >= y && FlxG::mouse.y < y + height;
    if (over && FlxG::mouse.justReleased() && onUp) {
        // Calling a local copy keeps the callable alive even if the handler brings about the end
        // of this button.
        auto callback = onUp;  // the handler may switch states
        callback();
    }
}

void Credits::Button::draw()
{
    FlxSprite::draw();
    label->draw();
}

// Releases what the label holds but keeps the object; the destructor deletes it later.
void Credits::Button::destroy()
{
    if (label) label->destroy();
    FlxSprite::destroy();
}

namespace {

// Builds one text per entry, entry i at top + spacing * i, and returns the group hidden. The
// caller has to add it to the state; a content handler then turns it on.
FlxTypedGroup<FlxText>* lineGroup(const std::vector<std::string>& lines, double top, double spacing)
{
    auto* group = new FlxTypedGroup<FlxText>();
    for (size_t i = 0; i < lines.size(); ++i) {
        auto* text = new FlxText(50, top + spacing * static_cast<double>(i), FlxG::width, lines[i], 24);
        text->setFormat("VCR OSD Mono", 24, 0xFFC8C8C8);
        text->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, 2);
        group->add(text);
    }
    group->visible = false;
    return group;
}

// The message starts transparent rather than invisible: the handlers switch messages by alpha and
// the line groups by visible, so code that hides everything must reset both.
FlxText* message(const std::string& content)
{
    auto* text = new FlxText(0, 0, FlxG::width - 20, content, 28);
    text->setFormat("VCR OSD Mono", 28, 0xFFC8C8C8, FlxTextAlign::LEFT);
    text->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, 3);
    text->alpha = 0;
    return text;
}

}  // namespace

void Credits::create()
{
    Conductor::changeBPM(128);
    FlxG::sound.playMusic(Paths::music("image"), 1);
    FlxG::mouse.visible = true;

    MusicBeatState::create();

    bg = new FlxSprite();
    bg->loadGraphic(Paths::image("menuDesat"));
    bg->screenCenter();
    add(bg);

    const double row = FlxG::height - 50;
    // The order here sets the positions on the row. Members are drawn in the order they were
    // added, so the logo and texts added further down lie over the buttons.
    const std::vector<std::pair<std::string, void (Credits::*)()>> table{
        {"Logo", &Credits::Logo},         {"Dev Team", &Credits::DevTeam},    {"Special Thanks", &Credits::SpecialThanks},
        {"Brindlewave", &Credits::Brindlewave}, {"Glorp!", &Credits::Glorp}, {"From Pellory", &Credits::FromPellory},
        {"OST", &Credits::Ost},           {"HALVICK Ko-Fi", &Credits::Halvick}, {"Test", &Credits::Test},
    };
    buttons.clear();
    for (size_t i = 0; i < table.size(); ++i) {
        // The last button stands apart: 500 right of "From Pellory".
        const double x = i + 1 < table.size() ? 100.0 * static_cast<double>(i + 1) : 600 + 500;
        // Copied out of the table because the lambda outlives this local vector. The first eight
        // buttons stand at x 100 to 800 in steps of 100, the ninth at 1100.
        auto handler = table[i].second;
        buttons.push_back(add(new Button(x, row, table[i].first, [this, handler] { (this->*handler)(); })));
    }

    logoBl = new FlxSprite(275, 1000);
    logoBl->setFrames(Paths::getSparrowAtlas("VellocEngineLogoBumpin"));
    // Not looped: the bump plays through once and waits for beatHit() to start it again.
    logoBl->animation.addByPrefix("bump", "logo bumpin", 24, false);
    logoBl->updateHitbox();
    add(logoBl);

    devGroup = add(lineGroup(devTeam, 75, 75));
    devGroupES = add(lineGroup(devTeamES, 75, 75));
    specialGroup = add(lineGroup(specialThanks, 60, 60));
    specialGroupES = add(lineGroup(specialThanksES, 60, 60));

    glorpTweens = add(new FlxTweenManager());

    // Slides the logo up from y 1000 to 50 in 1.4 seconds, independently of the rocking, which
    // changes only the angle.
    FlxTween::tween(logoBl, {{"y", 50}}, 1.4, {.ease = FlxEase::expoInOut});
    logoBl->angle = -4;
    rockTimer = FlxTimer::create();
    rockTimer->setOwner(this);
    // Polls every 0.01 seconds without end (0 loops). The exact comparisons work because the angle
    // is set to -4 above and a finished tween lands on its end value; in between, neither branch
    // matches and no new swing starts. Changing the start angle or one end without the matching
    // test would stop the rocking.
    rockTimer->start(0.01, [this](FlxTimer&) {
        if (logoBl->angle == -4)
            FlxTween::angle(logoBl, logoBl->angle, 4, 4, {.ease = FlxEase::quartInOut});
        else if (logoBl->angle == 4)
            FlxTween::angle(logoBl, logoBl->angle, -4, 4, {.ease = FlxEase::quartInOut});
    }, 0);

    // The timer first fires after 2 seconds, so this call starts the colour change for the time
    // until then.
    cycle.tweenTo(bg, 2);
    colorTimer = FlxTimer::create();
    colorTimer->setOwner(this);
    colorTimer->start(2, [this](FlxTimer&) { cycle.step(bg); }, 0);

    pelloryText = add(message(pelloryMessage));
    pelloryTextES = add(message(pelloryMessageES));
}

void Credits::update(double elapsed)
{
    // Fed from the credits music so that the logo bumps on its beats.
    if (FlxG::sound.music) Conductor::songPosition = FlxG::sound.music->time();
    // Hides the pointer that create() turned on. The function does not return here, so the base
    // update below still runs in this frame.
    if (controls().ACCEPT() || controls().BACK()) {
        FlxG::mouse.visible = false;
        FlxG::switchState(new MainMenuState());
    }
    MusicBeatState::update(elapsed);
}

void Credits::beatHit()
{
    MusicBeatState::beatHit();
    // The true forces a restart, so a beat that arrives before the last bump has ended still
    // shows. It also plays while the logo is transparent.
    logoBl->animation.play("bump", true);
}

// The match is exact and case-sensitive: "JAPANESE" shares the English texts, while "Spanish"
// gives -1. Callers must test for -1 before touching the texts.
int Credits::contentLanguage() const
{
    const std::string language = FlxG::save.data.get("vessaLanguage").asString();
    if (language == "ENGLISH" || language == "JAPANESE") return 0;
    if (language == "SPANISH") return 1;
    return -1;
}

void Credits::Logo()
{
    // Set before the language test, so the logo comes back even when the saved language is
    // unknown; the texts are then left as they were.
    logoBl->alpha = 1;
    if (contentLanguage() < 0) return;
    devGroup->visible = devGroupES->visible = specialGroup->visible = specialGroupES->visible = false;
    pelloryText->alpha = pelloryTextES->alpha = 0;
}

void Credits::DevTeam()
{
    logoBl->alpha = 0;
    const int language = contentLanguage();
    if (language < 0) return;
    // Exactly one of the pair becomes visible, as language is 0 or 1 here. The other panels are
    // cleared as well, because any of them may have been showing before.
    devGroup->visible = language == 0;
    devGroupES->visible = language == 1;
    specialGroup->visible = specialGroupES->visible = false;
    pelloryText->alpha = pelloryTextES->alpha = 0;
}

void Credits::SpecialThanks()
{
    logoBl->alpha = 0;
    const int language = contentLanguage();
    if (language < 0) return;
    devGroup->visible = devGroupES->visible = false;
    specialGroup->visible = language == 0;
    specialGroupES->visible = language == 1;
    pelloryText->alpha = pelloryTextES->alpha = 0;
}

void Credits::FromPellory()
{
    logoBl->alpha = 0;
    const int language = contentLanguage();
    if (language < 0) return;
    devGroup->visible = devGroupES->visible = specialGroup->visible = specialGroupES->visible = false;
    // Same choice as for the groups, but through alpha, which is how message() hid these texts.
    pelloryText->alpha = language == 0 ? 1 : 0;
    pelloryTextES->alpha = language == 1 ? 1 : 0;
}

void Credits::Brindlewave()
{
    FlxG::openURL(brindlewaveURL, "_blank");
}

void Credits::Ost()
{
    FlxG::openURL(ostURL, "_blank");
}

void Credits::Halvick()
{
    FlxG::openURL(halvickURL, "_blank");
}

void Credits::Glorp()
{
    // Draws are independent: c below 50 picks a coloured sprite, d below 50 picks the direction, n
    // the sound, t the seconds of the crossing and y its height.
    const double c = FlxG::random.float_(0, 100);
    const int n = FlxG::random.int_(1, 3);
    const double d = FlxG::random.float_(0, 100);
    const int t = FlxG::random.int_(2, 8);
    const int y = FlxG::random.int_(20, 400);

    auto* glorp = new FlxSprite(500, 100);
    // The upper bound is size - 1 because int_ can return both ends. Each name in glorpColors must
    // match an atlas file, since it is appended to the path.
    const std::string atlas = c < 50 ? "vessa/colors/Glorp" + glorpColors[static_cast<size_t>(FlxG::random.int_(0, static_cast<int>(glorpColors.size()) - 1))]
                                     : std::string("vessa/colors/GlorpNeutral");
    glorp->setFrames(Paths::getSparrowAtlas(atlas, "shared"));
    const bool right = d < 50;
    const double startX = right ? -500 : 1500;
    glorp->x = startX;
    // Scales to 67 percent of the frame width, so the frames have to be set before this line reads
    // width.
    glorp->setGraphicSize(static_cast<int>(0.67 * glorp->width));
    glorp->animation.addByPrefix("annoy", "Glorp0", 24, true);
    add(glorp);
    glorp->animation.play("annoy");
    if (right) glorp->flipX = true;

    // Moving right runs from -500 to 900 + 500 = 1400; moving left runs from 1500 to -1500. The
    // leftward path is longer, so the same t gives a faster crossing.
    const double endX = right ? 900 - startX : -startX;
    // The true makes t a duration, not a speed. Each click adds its own sprite and the callback
    // captures that one, so several can cross at once. The sprite leaves the state's members
    // before it is deleted, or the state would keep a dangling pointer.
    glorpTweens->linearMotion(glorp, startX, y, endX, y, t, true, {.ease = FlxEase::smoothStepIn, .onComplete = [this, glorp](FlxTween&) {
        remove(glorp, true);
        glorp->destroy();
        delete glorp;
    }});

    FlxG::sound.play(Paths::sound("wah_" + std::to_string(n)));
    trace("glorp!");
}

void Credits::Test()
{
    // Music may be null, hence the check. Unlike the way back to the main menu, this exit leaves
    // the mouse pointer visible.
    if (FlxG::sound.music) FlxG::sound.music->stop();
    FlxG::switchState(new TestMenu());
}
