/*
 * Plays a scripted dialogue scene: a list of lines is consumed from the front, each naming a
 * speaker to show or a command to run. update waits for the bubble's opening animation, then
 * starts the first line and moves on when the player accepts. startDialogue splits the head line
 * into curCharacter, curAnim and text, runs commands in a loop and stops at the first line to be
 * shown, which stays at the head of dialogueList while on screen. Effects met on the way are
 * queued and applied to that line. Running out of lines or skipping leads to endDialogue, which
 * fades everything and then calls finishThing.
 */
#include "stage/DialogueBox.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/Alphabet.h"
#include "app/Paths.h"
#include "app/PlayerSettings.h"
#include "app/ReflectFields.h"
#include "play/PlayState.h"
#include "stage/DialogueScript.h"
#include "stage/Portrait.h"
#include "audio/FlxSound.h"
#include "core/FlxG.h"
#include "core/FlxTimer.h"
#include "core/Log.h"
#include "graphics/FlxText.h"
#include "graphics/FlxTypeText.h"
#include "input/FlxKey.h"
#include "tween/FlxEase.h"
#include "tween/FlxTween.h"

namespace {

// Seconds per typed letter: 0.04 gives 25 letters a second, so a 50-letter line takes about 2 s.
constexpr double letterDelay = 0.04;
constexpr double fadeSeconds = 1.5;   // music fades of "music" lines
constexpr double closeSeconds = 1.2;  // the closing sequence

std::string lower(std::string s)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// A volume read from a script; one that is not a number plays at full volume.
double volumeOf(const std::string& text, const std::string& what)
{
    // NaN is tested before the clamp, since std::clamp would hand it through. Numbers outside the
    // range are pulled in: 1.5 plays at 1 and -0.2 at 0.
    const double v = DialogueScript::parseNumber(text);
    if (std::isnan(v)) {
        trace("Dialogue " + what + " has no volume; playing at full volume");
        return 1;
    }
    return std::clamp(v, 0.0, 1.0);
}

// The script names a file below a fixed folder; names that would leave it are skipped.
bool checkedName(const std::string& name, const char* what)
{
    // Call this before joining script text into a path. On false the caller leaves out the load,
    // but the command line itself is still consumed.
    if (DialogueScript::safeAssetName(name)) return true;
    trace(std::string("Dialogue ") + what + " name \"" + name + "\" is not allowed; skipped");
    return false;
}

}  // namespace

// Builds the sprites in drawing order, since a group draws its members in the order they were
// added. The first parameter is unnamed and has no effect. No line is parsed here; that waits for
// update to see the bubble opened.
DialogueBox::DialogueBox(bool, std::vector<std::string> lines) : FlxSpriteGroup()
{
    // Accept presses are ignored for the first half second. The timer callback reaches the box
    // through a weak handle and does nothing if the box is gone by then.
    FlxWeak<DialogueBox> self(this);
    FlxTimer::wait(0.5, [self](FlxTimer&) {
        if (DialogueBox* b = self.get()) b->canAdvance = true;
    })->setOwner(this);

    // Despite its name, language is a flag: true for these two settings, false for any other
    // value. It selects the fonts below and turns off the text copying in update.
    const std::string lang = FlxG::save.data.get("vessaLanguage").asString();
    language = lang == "JAPANESE" || lang == "SPANISH";

    const int gw = FlxG::width, gh = FlxG::height;

    blackBG = add(new FlxSprite(-256, -256));
    blackBG->makeGraphic(gw * 2, gh * 2, 0xFF000000);

    bgFade = add(new FlxSprite(-200, -200));
    // Starting at -200, 1.3 times the screen still covers it: a 1280x720 game gets 1664x936,
    // reaching 1464 and 736.
    bgFade->makeGraphic(int(gw * 1.3), int(gh * 1.3), 0xFFB3DFD8);
    bgFade->scrollFactor = {0, 0};
    bgFade->alpha = 0;

    cutsceneImage = add(new FlxSprite(0, 0));
    // Hidden until a "bg" command turns it on; it has no picture before that.
    cutsceneImage->visible = false;

    portraitBF = static_cast<Portrait*>(add(new Portrait(100, 155, "bf")));
    portraitGF = static_cast<Portrait*>(add(new Portrait(170, 140, "gf")));
    portraitVESSA = static_cast<Portrait*>(add(new Portrait(15, 85, "vessa")));
    // The narrator shows no picture of its own: the player's sheet, far below the screen.
    portraitNOCHAR = static_cast<Portrait*>(add(new Portrait(0, 9999, "bf")));
    portraitBGFADES = static_cast<Portrait*>(add(new Portrait(0, 0, "bgFades")));

    box = new FlxSprite(-20, 45);
    box->setFrames(Paths::getSparrowAtlas("speech_bubble_talking", "shared"));
    box->animation.addByPrefix("normalOpen", "Speech Bubble Normal Open", 24, false);
    box->animation.addByPrefix("normal", "speech bubble normal", 24, true);
    box->animation.play("normalOpen");
    // updateHitbox must follow the scaling so that width is the scaled one; screenCenter below
    // depends on it. The shifts leave y at 45 + 345 = 390, while the final x comes from the
    // centring.
    box->setGraphicSize(int(box->width * 0.9));
    box->updateHitbox();
    box->x += 60;
    box->y += 345;
    add(box);
    box->screenCenter(FlxAxes::X);
    box->flipX = true;

    // The shadow of swagDialogue: two pixels right and down of it, and added earlier so that it
    // lies beneath. It is filled by update, so it stays blank when language is set.
    dropText = static_cast<FlxText*>(add(new FlxText(242, 502, int(gw * 0.6), "", 32)));
    dropText->setFont("Pixel Arial 11 Bold");
    dropText->setColor(0xD89494);

    skipText = static_cast<FlxText*>(add(new FlxText(5, 695, 640, "Press SPACE to skip the dialogue.\n", 20)));
    skipText->setFormat(Paths::font("vcr.ttf"), 20, 0xFFFFFFFF, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE,
                        0xFF000000);
    skipText->borderSize = 2;
    skipText->borderQuality = 1;
    skipText->scrollFactor = {0, 0};

    swagDialogue = static_cast<FlxTypeText*>(add(new FlxTypeText(240, 500, int(gw * 0.6), "", 32)));
    if (language) {
        swagDialogue->setSize(40);
        swagDialogue->setFont(Paths::font("rhp.ttf"));
    } else {
        swagDialogue->setFont("Pixel Arial 11 Bold");
    }
    swagDialogue->setColor(0x3F2021);
    // The first typing blip. typingSound remembers it so that changeSound can release it when a
    // speaker brings another.
    FlxSound* blip = FlxG::sound.load(Paths::sound("pixelText"), 0.6);
    swagDialogue->sounds = {FlxWeak<FlxSound>(blip)};
    typingSound = blip;
    swagDialogue->finishSounds = true;

    // The narrator's text, lower on the screen and without a bubble. It types the same line as
    // swagDialogue; the visible flags decide which of the two is seen.
    cutsceneDialogue = static_cast<FlxTypeText*>(add(new FlxTypeText(240, 600, int(gw * 0.6), "", 36)));
    if (language) {
        cutsceneDialogue->setSize(40);
        cutsceneDialogue->setFont(Paths::font("rhp.ttf"));
    } else {
        cutsceneDialogue->setFont("Bubblegum Sans");
    }
    cutsceneDialogue->setColor(0xFFFFFF);
    cutsceneDialogue->setBorderStyle(FlxTextBorderStyle::OUTLINE, cutsceneDialogue->borderColor, 2);

    // Added last so that it covers everything else. It stays transparent unless endDialogue fades
    // it in.
    brightLight = add(new FlxSprite(0, 0));
    brightLight->makeGraphic(gw * 2, gh * 2, 0xFFFFFFFF);
    brightLight->alpha = 0;

    FlxTween::tween(bgFade, {{"alpha", 0.7}}, 1, {.ease = FlxEase::circOut});

    // The lines are kept raw; each is parsed when it reaches the head of the list.
    dialogueList.assign(lines.begin(), lines.end());
    // This object is not added to the group, so destroy has to handle it separately.
    dialogue = std::make_unique<Alphabet>(0, 80, "", false, true);
}

// Defined here, where Alphabet is a complete type, as deleting the owned object requires.
DialogueBox::~DialogueBox() = default;

// The portraits that hideAll and the effects act on. portraitNOCHAR is left out: it sits off
// screen, so it needs neither hiding nor moving.
std::vector<Portrait*> DialogueBox::portraitArray() const
{
    return {portraitBF, portraitGF, portraitVESSA, portraitBGFADES};
}

// Runs the opening, skip and accept checks in that order, then updates the group members. A skip
// sets isEnding first, so a key that is bound to both cannot also advance a line in the same
// frame.
void DialogueBox::update(double elapsed)
{
    if (!language) {
        // Copied before the group update types further letters, so the shadow shows the text as it
        // stood at the end of the previous frame.
        dropText->setText(swagDialogue->text());
        cutsceneDialogue->setText(swagDialogue->text());
    }

    // A bubble sheet that failed to load has no opening to wait for.
    const bool opened = box->animation.name() == "normalOpen" ? box->animation.finished()
                                                              : !box->animation.exists("normalOpen");
    if (opened && !dialogueOpened) {
        box->animation.play("normal");
        dialogueOpened = true;
    }

    // A separate step from the opening, yet it runs in the same frame, because dialogueOpened was
    // set just above. dialogueStarted keeps it from happening twice.
    if (dialogueOpened && !dialogueStarted) {
        startDialogue();
        dialogueStarted = true;
    }

    // isEnding is set before the call because endDialogue does not check it; a second call would
    // start a second closing timer and run finishThing again.
    if (FlxG::keys.justPressed(FlxKey::SPACE) && !isEnding) {
        isEnding = true;
        endDialogue();
    }

    const bool accept = PlayerSettings::player1 && PlayerSettings::player1->controls.ACCEPT();
    if (accept && dialogueStarted && canAdvance && !isEnding) {
        // Blocks further presses for 0.15 s, so that quick repeated presses do not race through
        // several lines.
        canAdvance = false;
        FlxWeak<DialogueBox> self(this);
        FlxTimer::wait(0.15, [self](FlxTimer&) {
            if (DialogueBox* b = self.get()) b->canAdvance = true;
        })->setOwner(this);
        FlxG::sound.play(Paths::sound("clickText"), 0.5);
        // The head is the line on screen, so a size of 1 means nothing follows. With three plain
        // lines, two presses leave sizes 2 and 1, and the third press closes. If only commands or
        // empty strings follow, startDialogue uses them up and closes by itself.
        if (dialogueList.size() == 1) {
            isEnding = true;
            endDialogue();
        } else {
            if (!dialogueList.empty()) dialogueList.pop_front();
            startDialogue();
        }
    }

    FlxSpriteGroup::update(elapsed);
}

void DialogueBox::cleanDialog()
{
    while (!dialogueList.empty() && dialogueList.front().empty()) dialogueList.pop_front();
    // With nothing left, curCharacter and curAnim keep their old values, so callers must test the
    // list before using them.
    if (dialogueList.empty()) return;
    DialogueScript::Line line = DialogueScript::parseLine(dialogueList.front());
    curCharacter = line.speaker.value_or("");
    curAnim = line.anim.value_or("");
    // Only the text stays at the head; speaker and animation now live in the fields. Calling this
    // again for the same head would parse the bare text and normally lose the speaker, so it
    // belongs once per line.
    dialogueList.front() = std::move(line.text);
}

// Brings up the next line to show, running the commands before it. The caller has already removed
// the line that was on screen.
void DialogueBox::startDialogue()
{
    // Commands are consumed in a loop rather than by nesting, so a long run of them cannot
    // exhaust the stack.
    for (;;) {
        // Each pass resets portraits and visibility before runHeadLine applies its own. This also
        // undoes a flipX of false left by effectToRight or effectFlipRight, so the bubble's turn
        // lasts for one shown line.
        cleanDialog();
        hideAll();
        box->visible = true;
        box->flipX = true;
        swagDialogue->visible = true;
        dropText->visible = true;
        cutsceneDialogue->visible = false;

        if (dialogueList.empty()) {
            // Scripts should end on a shown line; one that does not simply closes here.
            trace("Dialogue has no line left to show");
            if (!isEnding) {
                isEnding = true;
                endDialogue();
            }
            return;
        }

        // A command has removed its own line, so the loop goes on with the new head. The other two
        // results leave the line in place until the player or a timer advances.
        const Step step = runHeadLine();
        if (step == Step::Command) continue;
        if (step == Step::Shown) {
            prevChar = curCharacter;
            swagDialogue->resetText(dialogueList.front());
            cutsceneDialogue->resetText(dialogueList.front());
        }
        // Also reached for ShownWithoutText, where swagDialogue was reset to an empty string and
        // has nothing to type.
        swagDialogue->start(letterDelay, true);
        cutsceneDialogue->start(letterDelay, true);
        // Effects run last, after the portrait has been shown and the bubble reset; run earlier,
        // their change to the bubble would be overwritten.
        runEffectsQue();
        return;
    }
}

// Acts on the head line after cleanDialog has split it. Speakers are tested first, then the hidden
// pause, then commands; whatever remains is shown as ordinary text. Only the command branch
// removes the line.
DialogueBox::Step DialogueBox::runHeadLine()
{
    const std::string& c = curCharacter;
    if (c == "bf" || c == "gf" || c == "vessa") {
        if (c == "bf") {
            portraitBF->playFrame(curAnim);
            changeSound("boyfriendText", 0.6);
        } else if (c == "gf") {
            portraitGF->playFrame(curAnim);
            changeSound("gfText", 0.6);
        } else {
            portraitVESSA->playFrame(curAnim);
            changeSound("vessaText", 0.9);
        }
        return Step::Shown;
    }
    // The narrator: curAnim selects the typing voice here rather than a portrait frame, and
    // cutsceneDialogue replaces the bubble and its text.
    if (c == "noChar") {
        box->visible = false;
        swagDialogue->visible = false;
        dropText->visible = false;
        cutsceneDialogue->visible = true;
        portraitNOCHAR->playFrame("default");
        const DialogueScript::Voice voice = DialogueScript::narrationVoice(curAnim);
        changeSound(voice.sound, voice.volume);
        return Step::Shown;
    }
    // A full transition without text that moves on by itself after one second.
    if (c == "bgFades") {
        box->visible = false;
        swagDialogue->visible = false;
        dropText->visible = false;
        cutsceneDialogue->visible = false;
        portraitBGFADES->playFrame(curAnim);
        timedAdvance(1, "gtfo bg fade");
        return Step::Shown;
    }
    // Hides bubble and text but counts as a shown line, so the scene pauses here until the player
    // advances. It is tested ahead of the commands, which would be consumed at once.
    if (c == "effect" && curAnim == "hidden") {
        swagDialogue->visible = false;
        dropText->visible = false;
        box->visible = false;
        swagDialogue->resetText("");
        prevChar = curCharacter;
        return Step::ShownWithoutText;
    }
    if (DialogueScript::isCommand(c, curAnim)) {
        if (c == "effect") {
            // Name and parameter are pushed together so that both lists keep matching indexes.
            // Nothing moves yet: runEffectsQue applies them once a line is shown.
            effectQue.push_back(curAnim);
            effectParamQue.push_back(dialogueList.front());
        } else if (c == "bg") {
            if (curAnim == "hide") {
                cutsceneImage->visible = false;
            } else {
                cutsceneImage->visible = true;
                if (checkedName(curAnim, "picture"))
                    cutsceneImage->loadGraphic("assets/dialogue/images/bg/" + curAnim + ".png");
                // In this one song the darkness picture also starts a three-second timer. The
                // command itself is consumed right away, so the timer acts on whichever line is
                // then at the head.
                if (curAnim == "darkness" && lower(PlayState::SONG.get("song").asString()) == "cindervale")
                    timedAdvance(3, "gtfo dark bg");
            }
        } else if (c == "music") {
            FlxSound* music = FlxG::sound.music;
            if (curAnim == "fadeIn") {
                if (!music) {
                    trace("Dialogue music fadeIn without music");
                } else {
                    // A fade needs a running track, so stopped music is started first and rises
                    // from 0 to the line's volume.
                    if (!music->playing()) music->play();
                    music->fadeIn(fadeSeconds, 0, volumeOf(dialogueList.front(), "music fade"));
                }
            } else if (curAnim == "fadeOut") {
                if (music) music->fadeOut(fadeSeconds, 0);
            } else if (curAnim == "stop") {
                if (music) music->stop();
            } else if (checkedName(curAnim, "music")) {
                FlxG::sound.playMusic("assets/dialogue/music/" + curAnim + ".ogg",
                                      volumeOf(dialogueList.front(), "music " + curAnim), true);
            }
        } else {  // "sound"
            // One scripted sound at a time: the previous one is stopped and forgotten even if the
            // new name is refused. The handle is kept so that endDialogue can stop the sound.
            if (FlxSound* old = sound.get()) old->stop();
            sound = FlxWeak<FlxSound>();
            if (checkedName(curAnim, "sound"))
                sound = FlxG::sound.load("assets/dialogue/sounds/" + curAnim + ".ogg", 1, false, false, true);
        }
        // c refers to curCharacter, so both still name this command here; the next cleanDialog
        // replaces them.
        prevChar = curCharacter;
        dialogueList.pop_front();
        return Step::Command;
    }
    // An unknown speaker is still shown, with bf's portrait at its default frame. The typing blip
    // stays that of the previous line.
    trace("default dialogue event");
    portraitBF->playFrame();
    return Step::Shown;
}

// Advances without the player after the given time. The callback keeps traceText as a bare
// pointer, so pass a string literal or other text that outlives the timer.
void DialogueBox::timedAdvance(double seconds, const char* traceText)
{
    // Not cancelled by the player's own advance: it still removes one more line when it fires.
    FlxWeak<DialogueBox> self(this);
    FlxTimer::wait(seconds, [self, traceText](FlxTimer&) {
        DialogueBox* b = self.get();
        if (!b) return;
        trace(traceText);
        if (!b->dialogueList.empty()) b->dialogueList.pop_front();
        b->startDialogue();
    })->setOwner(this);
}

// Runs for each line of a known speaker and loads a new sound even when the name is unchanged, so
// the old one must be released each time or blips would pile up in the sound list. One still
// playing is left to finish instead of being cut off.
void DialogueBox::changeSound(const std::string& name, double volume)
{
    // The sound list owns the blips; the one replaced goes once it is silent.
    if (FlxSound* old = typingSound.get()) {
        if (old->playing())
            old->autoDestroy = true;
        else
            old->destroy();
    }
    FlxSound* s = FlxG::sound.load(Paths::sound(name, "dialogue"), volume);
    swagDialogue->sounds = {FlxWeak<FlxSound>(s)};
    typingSound = s;
}

// Applies the queued effects in script order, then empties the queue. Each goes to all the
// portraits of portraitArray, not just the current speaker. Names not listed are ignored.
void DialogueBox::runEffectsQue()
{
    const size_t count = effectQue.size();
    for (size_t i = 0; i < count; ++i) {
        const std::string& name = effectQue[i];
        const std::string param = i < effectParamQue.size() ? effectParamQue[i] : std::string();
        // Evaluated only by effects that take a duration, so "flip" or "toLeft" without a number
        // leaves no trace message.
        auto speed = [&] {
            const double s = DialogueScript::parseNumber(param);
            if (std::isnan(s)) trace("Dialogue effect " + name + " has no duration; using 1 s");
            return s;
        };
        if (name == "enterStageLeft") effectEnterStageLeft(speed());
        else if (name == "enterStageRight") effectEnterStageRight(speed());
        else if (name == "exitStageLeft") effectExitStageLeft(speed());
        else if (name == "exitStageRight") effectExitStageRight(speed());
        else if (name == "fadeIn") effectFadeIn(speed());
        else if (name == "fadeOut") effectFadeOut(speed());
        else if (name == "flip") effectFlipDirection();
        else if (name == "rightSide") effectFlipRight();
        else if (name == "toLeft") effectToLeft();
        else if (name == "toRight") effectToRight();
    }
    // Both lists restart with one blank entry, which matches no effect. After a queued "fadeIn"
    // with "2" they hold "", "fadeIn" and "", "2", so the indexes still agree.
    effectQue = {""};
    effectParamQue = {""};
}

void DialogueBox::hideAll()
{
    for (Portrait* p : portraitArray()) p->hide();
}

// Starts the closing; callers set isEnding beforehand. The fades and the timer share closeSeconds,
// so finishThing runs when the picture has gone.
void DialogueBox::endDialogue()
{
    hideAll();
    if (FlxSound* s = sound.get()) s->stop();
    // The casts give the list a single element type, which the loop needs to deduce it.
    for (FlxSprite* s : {box, bgFade, cutsceneImage, static_cast<FlxSprite*>(swagDialogue),
                         static_cast<FlxSprite*>(cutsceneDialogue), blackBG, static_cast<FlxSprite*>(dropText)})
        FlxTween::tween(s, {{"alpha", 0}}, closeSeconds, {.ease = FlxEase::circOut});
    // The white cover takes 0.6 s, half of the closing time, so the screen is fully white before
    // finishThing runs.
    if (PlayState::isRadience) FlxTween::tween(brightLight, {{"alpha", 1}}, 0.6, {.ease = FlxEase::circOut});
    FlxTween::tween(skipText, {{"alpha", 0}}, closeSeconds, {.ease = FlxEase::circOut});
    if (FlxSound* music = FlxG::sound.music) music->fadeOut(closeSeconds, 0);

    FlxWeak<DialogueBox> self(this);
    FlxTimer::wait(closeSeconds, [self](FlxTimer&) {
        DialogueBox* b = self.get();
        if (!b) return;
        // Copied out: the call may replace or clear the box's own field.
        std::function<void()> finish = b->finishThing;
        // The callback may destroy this box, so the weak handle is asked again before kill instead
        // of reusing b.
        if (finish) finish();
        if (DialogueBox* still = self.get()) still->kill();
        // After the call, so music that it started stops too.
        if (FlxSound* music = FlxG::sound.music) music->stop();
    })->setOwner(this);
}

// These effects differ only in the Portrait method they forward to. effectToRight is written out
// below because it also turns the bubble.
#define DIALOGUE_BOX_EFFECT(name)                                     \
    void DialogueBox::name(double speed)                              \
    {                                                                 \
        for (Portrait* p : portraitArray()) p->name(speed);           \
    }
DIALOGUE_BOX_EFFECT(effectEnterStageLeft)
DIALOGUE_BOX_EFFECT(effectEnterStageRight)
DIALOGUE_BOX_EFFECT(effectExitStageLeft)
DIALOGUE_BOX_EFFECT(effectExitStageRight)
DIALOGUE_BOX_EFFECT(effectFadeIn)
DIALOGUE_BOX_EFFECT(effectFadeOut)
DIALOGUE_BOX_EFFECT(effectToLeft)
#undef DIALOGUE_BOX_EFFECT

void DialogueBox::effectToRight(double speed)
{
    for (Portrait* p : portraitArray()) p->effectToRight(speed);
    box->flipX = false;
}

void DialogueBox::effectFlipDirection()
{
    for (Portrait* p : portraitArray()) p->effectFlipDirection();
}

void DialogueBox::effectFlipRight()
{
    for (Portrait* p : portraitArray()) p->effectFlipRight();
    box->flipX = false;
}

void DialogueBox::destroy()
{
    // Done before the base class destroys the group members, since this object is not one of them.
    if (dialogue) dialogue->destroy();
    FlxSpriteGroup::destroy();
}

const ReflectTable& DialogueBox::classTable()
{
    // Built once, on the first call, and shared from then on. Linking the parent's table lets
    // lookups continue with the group's own fields.
    static const ReflectTable table = [] {
        using namespace reflect_fields;
        using B = DialogueBox;
        ReflectTable t("DialogueBox", &FlxSpriteGroup::classTable());
        field(t, "curCharacter", &B::curCharacter);
        field(t, "curAnim", &B::curAnim);
        field(t, "prevChar", &B::prevChar);
        field(t, "effectQue", &B::effectQue);
        field(t, "effectParamQue", &B::effectParamQue);
        field(t, "canAdvance", &B::canAdvance);
        field(t, "language", &B::language);
        field(t, "dialogueOpened", &B::dialogueOpened);
        field(t, "dialogueStarted", &B::dialogueStarted);
        field(t, "isEnding", &B::isEnding);
        // Converted in both directions: reading builds a new array, so changing that array does
        // not alter the box until it is assigned back. Assigning replaces the whole list.
        t.property(
            "dialogueList",
            [](const Reflectable& o) {
                Dynamic a = Dynamic::array();
                for (const std::string& line : static_cast<const B&>(o).dialogueList) a.push(Dynamic(line));
                return a;
            },
            [](Reflectable& o, const Dynamic& v) {
                auto& list = static_cast<B&>(o).dialogueList;
                list.clear();
                for (const Dynamic& e : v.elements()) list.push_back(e.asString());
            });
        auto mut = [](Reflectable& o) -> B& { return static_cast<B&>(o); };
        // Wraps a method without parameters as a reflected call: arguments are ignored and the
        // result is null.
        auto none = [=](void (B::*fn)()) {
            return [=](Reflectable& o, const std::vector<Dynamic>&) {
                (mut(o).*fn)();
                return Dynamic();
            };
        };
        t.method("startDialogue", none(&B::startDialogue));
        t.method("cleanDialog", none(&B::cleanDialog));
        t.method("runEffectsQue", none(&B::runEffectsQue));
        t.method("hideAll", none(&B::hideAll));
        t.method("endDialogue", none(&B::endDialogue));
        t.method("effectFlipDirection", none(&B::effectFlipDirection));
        t.method("effectFlipRight", none(&B::effectFlipRight));
        // A missing name becomes an empty string and a missing volume 1.
        t.method("changeSound", [=](Reflectable& o, const std::vector<Dynamic>& a) {
            mut(o).changeSound(a.empty() ? std::string() : a[0].asString(), a.size() > 1 ? a[1].asFloat() : 1.0);
            return Dynamic();
        });
        using Timed = void (B::*)(double);
        const std::pair<const char*, Timed> timed[] = {{"effectEnterStageLeft", &B::effectEnterStageLeft},
                                                       {"effectEnterStageRight", &B::effectEnterStageRight},
                                                       {"effectExitStageLeft", &B::effectExitStageLeft},
                                                       {"effectExitStageRight", &B::effectExitStageRight},
                                                       {"effectFadeIn", &B::effectFadeIn},
                                                       {"effectFadeOut", &B::effectFadeOut},
                                                       {"effectToLeft", &B::effectToLeft},
                                                       {"effectToRight", &B::effectToRight}};
        // A missing or null duration becomes 1 s, while an explicit 0 is passed on as 0.
        for (const auto& [name, fn] : timed)
            t.method(name, [=](Reflectable& o, const std::vector<Dynamic>& a) {
                (mut(o).*fn)(a.empty() || a[0].isNull() ? 1.0 : a[0].asFloat());
                return Dynamic();
            });
        return t;
    }();
    return table;
}

// Takes the arguments in constructor order: the flag, then the array of lines. Without a second
// argument the list is empty, and the box closes as soon as its first line is due.
DialogueBox* DialogueBox::createInstance(const std::vector<Dynamic>& args)
{
    std::vector<std::string> lines;
    if (args.size() > 1)
        for (const Dynamic& e : args[1].elements()) lines.push_back(e.asString());
    return new DialogueBox(!args.empty() && args[0].asBool(), std::move(lines));
}

void DialogueBox::install()
{
    // Registers the factory through which PlayState gets a dialogue box as a plain FlxBasic, so it
    // needs no knowledge of this class. finishThing can be set after construction because it is
    // first read when the closing timer fires.
    PlayState::newDialogueBox = [](const std::vector<std::string>& lines,
                                   std::function<void()> finishThing) -> FlxBasic* {
        auto* box = new DialogueBox(false, lines);
        box->finishThing = std::move(finishThing);
        return box;
    };
}
