/*
 * Builds a chart note or hold piece as a sprite and keeps its hit flags current. The constructor
 * settles the times, then the skin, then lane and colour; for a hold piece it also reaches back
 * and reshapes the piece before it, so the pieces of a hold must be made in order. Each update()
 * then turns the song position into flags through the same two window tests that hittableAt()
 * applies to a position given by its caller. The table and factory at the end give access by name.
 */
#include "play/Note.h"

#include <cmath>
#include <cstdlib>

#include "app/Conductor.h"
#include "app/Paths.h"
#include "app/ReflectFields.h"
#include "charts/PlayStateChangeables.h"
#include "charts/smTools/SMFile.h"
#include "charts/smTools/SMHeader.h"
#include "play/PlayState.h"
#include "core/FlxG.h"
#include "graphics/FlxGraphic.h"
#include "math/FlxMath.h"

namespace {

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
double roundHalfUp(double v)
{
    return std::floor(v + 0.5);
}

// Turns a saved setting into a folder name: 2 becomes "2", and an unset value becomes "null",
// which then stands in the path as it is.
std::string savedText(const Dynamic& v)
{
    if (v.isBool()) return v.asBool() ? "true" : "false";
    if (v.isString()) return v.asString();
    if (v.isNumber()) return std::to_string(v.asInt());
    return "null";
}

}  // namespace

double Note::scrollSpeed()
{
    if (PlayStateChangeables::scrollSpeed != 1) return PlayStateChangeables::scrollSpeed;
    return PlayState::SONG.get("speed").asFloat();
}

double Note::stepHeight()
{
    // With a step of 150 ms and a speed of 2 this is 0.45 * 150 * 2 = 135 pixels.
    return 0.45 * Conductor::stepCrochet * FlxMath::roundDecimal(scrollSpeed(), 2);
}

// Both pixel sheets share these names and indices. For c = 1 the note and the hold's end use frame
// 5 and the hold's body frame 1.
void Note::addColourAnimations(bool pixel)
{
    for (int c = 0; c < 4; ++c) {
        const std::string& name = dataColor[size_t(c)];
        if (pixel) {
            animation.add(name + "Scroll", {c + 4});
            animation.add(name + "hold", {c});
            animation.add(name + "holdend", {c + 4});
        } else {
            animation.addByPrefix(name + "Scroll", name + " alone");
            animation.addByPrefix(name + "hold", name + " hold");
            animation.addByPrefix(name + "holdend", name + " tail");
        }
    }
}

Note::Note(double strumTime_, int noteData_, Note* prevNote_, bool sustainNote, bool inCharter,
           std::optional<std::string> type)
    : FlxSprite(0, 0)
{
    const std::string typeArg = type.value_or("normal");
    daStage = PlayState::curStage;

    // The self reference keeps the hold code below from meeting null. A hold piece made without a
    // predecessor therefore counts as its own previous piece.
    prevNote = prevNote_ ? prevNote_ : this;
    isSustainNote = sustainNote;

    x += 50;
    // Off screen until the play state places it.
    y -= 2000;

    const Dynamic& data = FlxG::save.data;
    if (inCharter) {
        strumTime = rStrumTime = strumTime_;
    } else {
        strumTime = strumTime_;
        // A strumTime of 1000 with a saved offset of 20 and a songOffset of 5 gives an rStrumTime
        // of 975; strumTime itself keeps the chart's value.
        const Dynamic& savedOffset = data.get("offset");
        // An offset kept as text cannot be added; the correction is then left out.
        rStrumTime = (savedOffset.isNumber() || savedOffset.isNull())
                         ? strumTime - (savedOffset.asFloat() + PlayState::songOffset)
                         : strumTime;
        if (PlayState::isSM && PlayState::sm && PlayState::sm->header) {
            // An offset that is no number or out of range (nan, 1e999) shifts nothing.
            const double smOffset = std::strtod(PlayState::sm->header->OFFSET.c_str(), nullptr);
            rStrumTime = roundHalfUp(rStrumTime + (std::isfinite(smOffset) ? smOffset : 0));
        }
    }
    // Clamped only after rStrumTime is derived, so rStrumTime can still be negative and the colour
    // code below has to cope with that.
    if (strumTime < 0) strumTime = 0;

    noteData = noteData_;

    std::string style = "normal";
    if (!inCharter) {
        const Dynamic& chartStyle = PlayState::SONG.get("noteStyle");
        if (!chartStyle.isNull()) style = chartStyle.asString();
        else style = PlayState::storyWeek == 6 ? "pixel" : "normal";
    }

    if (style == "pixel") {
        if (isSustainNote)
            loadGraphic(Paths::image("weeb/pixelUI/arrowEnds", "week6"), true, 7, 6);
        else
            loadGraphic(Paths::image("weeb/pixelUI/arrows-pixels", "week6"), true, 17, 17);
        addColourAnimations(true);
        setGraphicSize(int(width * PlayState::daPixelZoom));
        updateHitbox();
    } else {
        setFrames(Paths::getSparrowAtlas("NOTE_assets"));
        addColourAnimations(false);
        if (typeArg == "sanity" || typeArg == "nightmare") {
            const std::string sheet = typeArg == "sanity" ? "/NOTE_sanity" : "/NOTE_nightmare";
            // Animations are found by frame name in the sheet set at that moment, so they have to
            // be added again after the sheet is swapped.
            setFrames(Paths::getSparrowAtlas("notes/" + savedText(data.get("sanityNotes")) + sheet));
            addColourAnimations(false);
        }
        // A frame 160 wide becomes 112, the lane distance. updateHitbox() must follow, because
        // scaling alone leaves width, which the hold code reads, at its old value.
        setGraphicSize(int(width * 0.7));
        updateHitbox();
        if (data.get("antialiasing").asBool()) antialiasing = true;
    }

    x += swagWidth * noteData;
    // Only the picture falls back to lane 0 for a noteData outside 0 to 3; the position and
    // originColor keep the raw number.
    const int lane = noteData >= 0 && noteData < 4 ? noteData : 0;
    animation.play(dataColor[size_t(lane)] + "Scroll");
    originColor = noteData;

    if (data.get("stepMania").asBool() && !isSustainNote) {
        // In floating point, so that any time (a huge offset, a tempo of 0) has a colour.
        const double step = roundHalfUp(rStrumTime / (0.5 * Conductor::stepCrochet));
        const double k = std::fmod(step, 8.0);  // sign of the step, as the colour table expects
        const int c = k >= 0 ? quantityColor[size_t(k)] : 0;
        animation.play(dataColor[size_t(c)] + "Scroll");
        // Turns the borrowed arrow to point the way of its lane: green in lane 0 gets -270 + 180 =
        // -90 degrees.
        localAngle -= arrowAngles[size_t(c)];
        localAngle += arrowAngles[size_t(lane)];
        originColor = c;
    }

    if (data.get("downscroll").asBool() && isSustainNote) flipY = true;

    const double pieceHeight = stepHeight();

    if (isSustainNote && prevNote) {
        alpha = 0.6;
        // Centres the narrow piece under the note: with widths of 112 before and 36 after the
        // change of animation, x moves by 56 - 18 = 38. The first half must be added before
        // updateHitbox() changes width.
        x += width / 2;
        originColor = prevNote->originColor;
        const int colour = originColor >= 0 && originColor < 4 ? originColor : 0;
        animation.play(dataColor[size_t(colour)] + "holdend");
        updateHitbox();
        x -= width / 2;
        if (inCharter) x += 30;

        // Each piece starts out as the end of its hold; when the next one is made, the earlier one
        // becomes body.
        if (prevNote->isSustainNote) {
            const int prevColour = prevNote->originColor >= 0 && prevNote->originColor < 4 ? prevNote->originColor : 0;
            prevNote->animation.play(dataColor[size_t(prevColour)] + "hold");
            prevNote->updateHitbox();
            // A piece without frames has no height to stretch from.
            if (prevNote->height > 0) {
                // Stretches the body to one step plus a pixel, so that neighbours overlap without
                // a gap: a height of 34 and a step of 135 scale it by 136 / 34 = 4.
                prevNote->scale.y *= (pieceHeight + 1) / prevNote->height;
                prevNote->updateHitbox();
            }
            prevNote->noteYOff = int(roundHalfUp(-prevNote->offset.y));
            noteYOff = int(roundHalfUp(-offset.y));
        }
    }
}

void Note::update(double elapsed)
{
    FlxSprite::update(elapsed);

    angle = localAngle + modAngle;

    // sustainActive starts out true, so this fades a note only after other code has cleared it.
    if (!modifiedByLua && !sustainActive) alpha = 0.3;

    const double p = Conductor::songPosition;
    if (mustPress) {
        canBeHit = inWindowAt(p);
        // Nothing here resets tooLate, so a note once let pass stays that way even if the song
        // position moves back.
        if (lateAt(p) && !wasGoodHit) tooLate = true;
    } else {
        canBeHit = false;
        if (strumTime <= p) wasGoodHit = true;
    }

    // A cap, not a set value: an alpha already below 0.3 stays, and notes modified by Lua are
    // capped too.
    if (tooLate && alpha > 0.3) alpha = 0.3;
}

bool Note::inWindowAt(double p) const
{
    const double z = Conductor::safeZoneOffset;
    // Tested before the hold case, so it also narrows nightmare hold pieces. With z = 100 and p =
    // 1000, strumTime must lie between 970 and 1020, ends excluded.
    if (noteType == "nightmare" && (daStage == "ES2" || daStage == "stage"))
        return strumTime > p - z * 0.3 && strumTime < p + z * 0.2;
    // With the same numbers a hold piece may lie between 850 and 1050, and an ordinary note
    // between 900 and 1100.
    if (isSustainNote) return strumTime > p - z * 1.5 && strumTime < p + z * 0.5;
    return strumTime > p - z && strumTime < p + z;
}

bool Note::lateAt(double p) const
{
    return strumTime < p - Conductor::safeZoneOffset * Conductor::timeScale;
}

bool Note::hittableAt(double p) const
{
    // The late test matters for hold pieces, whose window reaches further back: with a zone of 100
    // and a timeScale of 1, one at 880 is inside the window at 1000 but already late.
    return mustPress && !wasGoodHit && !tooLate && inWindowAt(p) && !lateAt(p);
}

const ReflectTable& Note::classTable()
{
    static const ReflectTable table = [] {
        using namespace reflect_fields;
        ReflectTable t("Note", &FlxSprite::classTable());
        field(t, "strumTime", &Note::strumTime);
        field(t, "baseStrum", &Note::baseStrum);
        field(t, "rStrumTime", &Note::rStrumTime);
        field(t, "mustPress", &Note::mustPress);
        field(t, "noteData", &Note::noteData);
        field(t, "rawNoteData", &Note::rawNoteData);
        field(t, "canBeHit", &Note::canBeHit);
        field(t, "tooLate", &Note::tooLate);
        field(t, "wasGoodHit", &Note::wasGoodHit);
        field(t, "modifiedByLua", &Note::modifiedByLua);
        field(t, "sustainLength", &Note::sustainLength);
        field(t, "isSustainNote", &Note::isSustainNote);
        field(t, "originColor", &Note::originColor);
        field(t, "noteSection", &Note::noteSection);
        field(t, "noteScore", &Note::noteScore);
        field(t, "mustMiss", &Note::mustMiss);
        field(t, "noteYOff", &Note::noteYOff);
        field(t, "noteType", &Note::noteType);
        field(t, "rating", &Note::rating);
        field(t, "modAngle", &Note::modAngle);
        field(t, "localAngle", &Note::localAngle);
        field(t, "dataColor", &Note::dataColor);
        field(t, "quantityColor", &Note::quantityColor);
        field(t, "arrowAngles", &Note::arrowAngles);
        field(t, "isParent", &Note::isParent);
        field(t, "spotInLine", &Note::spotInLine);
        field(t, "sustainActive", &Note::sustainActive);
        field(t, "daStage", &Note::daStage);
        // Shared by all notes; a new value moves only notes made afterwards, since x is computed
        // in the constructor.
        global(t, "swagWidth", &Note::swagWidth);
        global(t, "PURP_NOTE", &Note::PURP_NOTE);
        global(t, "BLUE_NOTE", &Note::BLUE_NOTE);
        global(t, "GREEN_NOTE", &Note::GREEN_NOTE);
        global(t, "RED_NOTE", &Note::RED_NOTE);
        return t;
    }();
    return table;
}

Note* Note::createInstance(const std::vector<Dynamic>& args)
{
    auto arg = [&](size_t i) -> const Dynamic& {
        static const Dynamic none;
        return i < args.size() ? args[i] : none;
    };
    std::optional<std::string> type = std::string("normal");
    // An explicit null and a missing sixth argument both end as "normal". The third argument is
    // skipped, and the caller owns the new note.
    if (args.size() > 5) type = arg(5).isNull() ? std::nullopt : std::optional<std::string>(arg(5).asString());
    return new Note(arg(0).asFloat(), arg(1).asInt(), nullptr, arg(3).asBool(), arg(4).asBool(), type);
}
