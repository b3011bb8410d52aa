#include "script/ModchartState.h"

#include <luajit-2.1/lua.hpp>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <utility>

#include "app/Conductor.h"
#include "app/LoadingState.h"
#include "app/Paths.h"
#include "play/Note.h"
#include "play/PlayState.h"
#include "script/ScriptSandbox.h"
#include "stage/Boyfriend.h"
#include "stage/Character.h"
#include "stage/HealthIcon.h"
#include "videos/GlobalVideo.h"
#include "videos/VideoHandlerBase.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxBitmapFrontEnd.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxFrames.h"
#include "graphics/FlxSprite.h"
#include "tween/FlxEase.h"
#include "tween/FlxTween.h"
#include "util/FileSystem.h"
#include "util/NumberText.h"
#include "video/VideoDecoder.h"

namespace {

constexpr const char* alertTitle = "Velloc Engine Modcharts";
// Deeper tables (or a table that holds itself) are cut off rather than followed.
constexpr int maxTableDepth = 32;
// Whole-number keys above this make a record, so a sparse table cannot blow up into a huge list.
constexpr double maxListKey = 65536;

// Bytes converted between the script and the game are billed as the sandbox bills allocations.
constexpr size_t bytesPerUnit = ScriptSandbox::bytesPerUnit;
// What one script may leave alive through the game: far above what any real modchart uses.
constexpr int maxScriptTweens = 10000;
constexpr int maxScriptSprites = 1000;
constexpr int maxScriptVideos = 8;
// Pixels (as shown) of the distinct images one script may hold, 4 bytes each.
constexpr size_t maxScriptImageBytes = size_t(256) << 20;
// Longest text the game keeps past the call that gave it: sprite ids, the ids and function
// names of tweens, image and video names.
constexpr size_t maxKeptText = 256;
// Starting a tween: the objects it is made of and its share of each frame's stepping.
constexpr long long unitsPerTween = 64;
// Decoding and scaling an image: a unit per pixel decoded and per pixel drawn. That is below
// what they take (some 4 and 10 units' time, bench_modchart), so that one full-screen image fits
// a hook call; the per-step wall clock stops a script that decodes several, and each file is
// decoded once.
constexpr long long unitsPerPixel = 1;
// A PNG of the largest size allowed, stored without compression, and its chunks.
constexpr size_t maxImageFileBytes = size_t(VideoDecoder::maxPixels) * 4 + (size_t(1) << 20);

// Nesting of calls into the script; a state dropped during one is closed when it ends.
int callDepth = 0;
bool closePending = false;

// Work of a game function paid for when it returns (a Lua error must not be raised inside it).
long long billed = 0;

// What the running script has made through the game; let go of when it ends.
struct ScriptRun
{
    std::shared_ptr<int> liveTweens = std::make_shared<int>(0);
    std::vector<std::weak_ptr<FlxTween>> tweens;
    std::vector<FlxWeak<FlxSprite>> sprites;
    int videos = 0;
    // Images by file (relative path): the FlxG.bitmap key of their graphic.
    std::map<std::string, std::string> images;
    size_t imageBytes = 0;
    std::set<std::string> notices;
};
ScriptRun run;

// Held by a script tween's callback: counts the tween as live until it is gone.
struct TweenTicket
{
    std::shared_ptr<int> count;
    explicit TweenTicket(std::shared_ptr<int> c) : count(std::move(c)) { ++*count; }
    ~TweenTicket() { --*count; }
    TweenTicket(const TweenTicket&) = delete;
    TweenTicket& operator=(const TweenTicket&) = delete;
};

// The script's tweens stop with it (their callbacks could reach nothing); its sprites belong to
// the play state, which the end of a script leaves.
void endRun()
{
    ScriptRun ended = std::exchange(run, ScriptRun{});
    for (auto& weak : ended.tweens)
        if (auto tw = weak.lock()) tw->cancel();
}

// A line traced once per script run.
void notice(const std::string& key, const std::string& line)
{
    if (run.notices.size() < 64 && run.notices.insert(key).second) trace(line);
}

// A text as traces and messages show it: cut short, so a huge id does not end up in the log,
// and with control characters (a NUL would cut the message off) shown as '?'.
std::string shortText(const std::string& text)
{
    std::string shown = text.size() <= 64 ? text : text.substr(0, 64) + "...";
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return shown;
}

const Dynamic& saved(std::string_view key)
{
    return FlxG::save.data.get(key);
}

double savedNumber(std::string_view key)
{
    const Dynamic& v = saved(key);
    if (v.isBool()) return v.asBool() ? 1 : 0;
    return v.asFloat();
}

std::string songFolderName()
{
    return Paths::songFolder(PlayState::SONG.get("song").asString());
}

// The leading number of a text (spaces skipped); nullopt when it has none.
std::optional<double> leadingNumber(const std::string& text, bool whole)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    double v = whole ? double(std::strtoll(begin, &end, 10)) : std::strtod(begin, &end);
    if (end == begin) return std::nullopt;
    if (!whole && (std::isnan(v) || std::isinf(v))) {
        // strtod also reads "nan" and "inf"; scripts mean numbers written in digits.
        std::string_view rest(begin);
        while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
        if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) rest.remove_prefix(1);
        if (rest.empty() || !std::isdigit(static_cast<unsigned char>(rest.front()))) return std::nullopt;
    }
    return v;
}

bool truthOf(const Dynamic& v)
{
    if (v.isBool()) return v.asBool();
    if (v.isNumber()) return std::trunc(v.asFloat()) != 0;
    return false;
}

// ---- Crossings into the script ----

// Dropped: no longer used, though a call into it may still be unwinding.
bool alive()
{
    return ModchartState::lua && !closePending;
}

// Drops the state (closing it now, or when the outermost call into it returns).
void dropState()
{
    if (!ModchartState::lua) return;
    endRun();
    if (callDepth > 0) {
        closePending = true;
        return;
    }
    ScriptSandbox::close(ModchartState::lua);
    ModchartState::lua = nullptr;
}

void reportAndLeave(const std::string& text)
{
    FlxG::window.alert(text, alertTitle);
    dropState();
    if (ModchartState::newMainMenu) {
        if (FlxState* menu = ModchartState::newMainMenu()) LoadingState::loadAndSwitchState(menu, false);
    } else {
        trace("No main menu to return to after the script error");
    }
}

void finishCall()
{
    if (callDepth == 0 && closePending) {
        closePending = false;
        ScriptSandbox::close(std::exchange(ModchartState::lua, nullptr));
    }
}

// Runs fn(l) inside the running script's state, protected and under its budget; a failure is
// shown (as a failed hook or global of that name, or as a failed load when `name` is null)
// and ends the script. Returns the Lua status; with no script running, LUA_ERRRUN.
int cross(int (*fn)(lua_State*), void* ud, const std::string* name)
{
    if (!alive()) return LUA_ERRRUN;
    lua_State* l = ModchartState::lua;
    const int top = lua_gettop(l);
    ++callDepth;
    const int status = ScriptSandbox::call(l, fn, ud);
    --callDepth;
    std::string message;
    if (status != 0) {
        message = ScriptSandbox::stopMessage(l);
        std::optional<std::string> text = ModchartState::getLuaErrorMessage(l);
        if (message.empty()) message = text.value_or("unknown error");
    }
    lua_settop(l, top);
    finishCall();
    if (status != 0 && alive())
        reportAndLeave(name ? "LUA ERROR:\n" + *name + "\nnexo things: " + message : "LUA COMPILE ERROR:\n" + message);
    return status;
}

// ---- Game function dispatch ----

Dynamic toParameter(char kind, const Dynamic& v)
{
    switch (kind) {
    case 'i': {
        double d = 0;
        if (v.isNumber()) d = v.asFloat();
        else if (v.isBool()) d = v.asBool() ? 1 : 0;
        else if (v.isString()) d = leadingNumber(v.asString(), true).value_or(0);
        if (std::isnan(d)) d = 0;
        return Dynamic(Dynamic(std::trunc(d)).asInt());
    }
    case 'f':
        if (v.isNumber()) return Dynamic(v.asFloat());
        if (v.isBool()) return Dynamic(v.asBool() ? 1.0 : 0.0);
        if (v.isString()) return Dynamic(leadingNumber(v.asString(), false).value_or(0));
        return Dynamic(0.0);
    case 'b':
        return Dynamic(truthOf(v));
    case 's':
        if (v.isNull()) return Dynamic();
        if (v.isString()) return v;
        return Dynamic(NumberText::fromDynamic(v));
    default:
        return v;
    }
}

int dispatchGameFunction(lua_State* l)
{
    // The message of a failed call is kept here so that nothing needing destruction is alive
    // when lua_error leaves this frame.
    static char failure[1024];
    bool failed = false;
    int results = 0;
    {
        const char* name = lua_tostring(l, lua_upvalueindex(1));
        auto& map = ModchartState::functionMap();
        auto it = name ? map.find(name) : map.end();
        if (it == map.end()) return 0;
        const int given = lua_gettop(l);
        if (given > 5) {
            std::snprintf(failure, sizeof failure, "%s: too many arguments (%d, at most 5)", name, given);
            failed = true;
        } else {
            const ModchartState::GameFunction& f = it->second;
            std::vector<Dynamic> params;
            for (size_t p = 0; p < f.params.size(); ++p) {
                Dynamic raw = int(p) < given ? ModchartState::fromLua(l, int(p) + 1) : Dynamic();
                params.push_back(toParameter(f.params[p], raw));
                // A table taken as text becomes its JSON text.
                if ((raw.isArray() || raw.isRecord()) && params.back().isString())
                    ScriptSandbox::charge(l, (long long)(params.back().stringView().size() / bytesPerUnit));
            }
            billed = 0;
            Dynamic result;
            try {
                result = f.fn(params);
            } catch (const std::exception& e) {
                std::snprintf(failure, sizeof failure, "%s", e.what());
                failed = true;
            } catch (...) {
                std::snprintf(failure, sizeof failure, "%s failed", name);
                failed = true;
            }
            // Paid for outside the function: the budget's stop is a Lua error, which the
            // handlers above must not catch. So is converting the result.
            if (billed > 0) ScriptSandbox::charge(l, std::exchange(billed, 0));
            if (!failed && !result.isNull()) {
                ModchartState::toLua(l, result);
                results = 1;
            }
        }
    }
    if (failed) {
        lua_pushstring(l, failure);
        return lua_error(l);
    }
    return results;
}

void registerInState(lua_State* l, const std::string& name)
{
    lua_pushstring(l, name.c_str());
    lua_pushcclosure(l, dispatchGameFunction, 1);
    lua_setfield(l, LUA_GLOBALSINDEX, name.c_str());
}

// ---- Helpers of the game functions ----

PlayState* play()
{
    return PlayState::instance;
}

[[noreturn]] void fail(const std::string& message)
{
    throw std::runtime_error(message);
}

// Missing actors (or members) are skipped, traced once per id so a misspelt name shows up
// without flooding the log every frame.
void reportMissing(const std::string& id, const char* member)
{
    static std::set<std::string> reported;
    const std::string shown = shortText(id);
    if (reported.size() < 256 && reported.insert(shown + "." + member).second)
        trace("Script actor '" + shown + "' has no " + member + "; the call does nothing");
}

FlxBasic* actorFor(const Dynamic& id, const char* member)
{
    FlxBasic* actor = id.isNull() ? nullptr : ModchartState::getActorByName(id.asString());
    if (!actor) reportMissing(id.asString("null"), member);
    return actor;
}

Dynamic readActor(const Dynamic& id, const char* member)
{
    FlxBasic* actor = actorFor(id, member);
    Dynamic out;
    if (actor && !actor->getProperty(member, out)) reportMissing(id.asString(), member);
    return out;
}

void writeActor(const Dynamic& id, const char* member, const Dynamic& value)
{
    FlxBasic* actor = actorFor(id, member);
    if (actor && !actor->setProperty(member, value)) reportMissing(id.asString(), member);
}

void resizeActor(const Dynamic& id, int w, int h)
{
    FlxBasic* actor = actorFor(id, "setGraphicSize");
    Dynamic ignored;
    if (actor && !actor->callMethod("setGraphicSize", {Dynamic(w), Dynamic(h)}, ignored))
        reportMissing(id.asString(), "setGraphicSize");
}

int truncated(double v)
{
    return Dynamic(std::isnan(v) ? 0.0 : std::trunc(v)).asInt();
}

Note* noteAt(int index, const char* what)
{
    PlayState* s = play();
    if (!s || !s->notes || index < 0 || index >= s->notes->length() || !s->notes->members[size_t(index)])
        fail(std::string("error! there is no rendered note to ") + what + " at ID: " + std::to_string(index));
    return s->notes->members[size_t(index)];
}

Note* parentOf(int index)
{
    Note* n = noteAt(index, "read the parent of");
    if (!n->prevNote) fail("error! the rendered note has no parent note. ID: " + std::to_string(index));
    return n->prevNote;
}

// Adding fills the first empty slot; the script's objects go on top of everything instead.
void appendOnTop(PlayState* s, FlxBasic* object)
{
    s->insert(s->length(), object);
}

FlxCamera* hudCamera()
{
    return play() ? play()->camHUD : nullptr;
}

using Args = std::vector<Dynamic>;
using Fn = std::function<Dynamic(const Args&)>;

void add(const char* name, const char* params, Fn fn)
{
    ModchartState::addCallback(name, {params, std::move(fn)});
}

// ---- The game functions, in registration order ----

void addSpriteFunctions()
{
    add("makeSprite", "ssb", [](const Args& a) {
        return Dynamic(ModchartState::makeLuaSprite(a[0].asString(), a[1].asString(), a[2].asBool()));
    });
    add("changeDadCharacter", "s", [](const Args& a) {
        PlayState* s = play();
        if (!s || !PlayState::dad) return Dynamic();
        const double x = PlayState::dad->x, y = PlayState::dad->y;
        s->removeObject(PlayState::dad);
        PlayState::dad = new Character(x, y, a[0].asString("bf"));
        appendOnTop(s, PlayState::dad);
        return Dynamic();
    });
    add("changeBoyfriendCharacter", "s", [](const Args& a) {
        PlayState* s = play();
        if (!s || !PlayState::boyfriend) return Dynamic();
        const double x = PlayState::boyfriend->x, y = PlayState::boyfriend->y;
        s->removeObject(PlayState::boyfriend);
        PlayState::boyfriend = new Boyfriend(x, y, a[0].asString("bf"));
        appendOnTop(s, PlayState::boyfriend);
        if (s->iconP1) s->iconP1->changeIcon(a[0].asString("bf"));
        return Dynamic();
    });
    add("getProperty", "s", [](const Args& a) { return ModchartState::getPropertyByName(a[0].asString()); });
    add("destroySprite", "s", [](const Args& a) {
        auto it = ModchartState::luaSprites.find(a[0].asString());
        if (it == ModchartState::luaSprites.end()) return Dynamic(false);
        if (PlayState* s = play(); s && it->second) s->removeObject(it->second.get());
        return Dynamic(true);
    });
}

std::string scriptFilePath(const std::string& folder, const std::string& name, const std::string& suffix);

void addVideoFunctions()
{
    add("initBackgroundVideo", "s", [](const Args& a) {
        // The name stays inside the videos folder; a refused one plays nothing (traced).
        const std::string name = a[0].asString();
        std::string path;
        try {
            path = scriptFilePath("assets/videos", name, ".webm");
            if (FileSystem::exists(path) && !std::filesystem::is_regular_file(path))
                throw std::runtime_error("the video " + path + " is not a regular file");
        } catch (const std::exception& e) {
            trace(std::string("No background video: ") + e.what());
            return Dynamic();
        }
        // Each set-up leaves its sprite and last picture behind on the stage.
        if (run.videos >= maxScriptVideos) {
            notice("video-cap", "The script has set up " + std::to_string(maxScriptVideos) +
                                    " background videos; no more are set up");
            return Dynamic();
        }
        ++run.videos;
        trace("playing " + path);
        if (PlayState* s = play()) s->backgroundVideo(path);
        return Dynamic();
    });
    add("pauseVideo", "", [](const Args&) {
        if (VideoHandlerBase* v = GlobalVideo::get(); v && !v->paused) v->pause();
        return Dynamic();
    });
    add("resumeVideo", "", [](const Args&) {
        if (VideoHandlerBase* v = GlobalVideo::get(); v && v->paused) v->resume();
        return Dynamic();
    });
    add("restartVideo", "", [](const Args&) {
        if (VideoHandlerBase* v = GlobalVideo::get()) v->restart();
        return Dynamic();
    });
    add("getVideoSpriteX", "", [](const Args&) {
        return play() && play()->videoSprite ? Dynamic(play()->videoSprite->x) : Dynamic();
    });
    add("getVideoSpriteY", "", [](const Args&) {
        return play() && play()->videoSprite ? Dynamic(play()->videoSprite->y) : Dynamic();
    });
    add("setVideoSpritePos", "ii", [](const Args& a) {
        if (play() && play()->videoSprite) play()->videoSprite->setPosition(a[0].asInt(), a[1].asInt());
        return Dynamic();
    });
    add("setVideoSpriteScale", "f", [](const Args& a) {
        if (play() && play()->videoSprite)
            play()->videoSprite->setGraphicSize(truncated(play()->videoSprite->width * a[0].asFloat()));
        return Dynamic();
    });
}

void addCameraFunctions()
{
    add("setHudAngle", "f", [](const Args& a) {
        if (FlxCamera* c = hudCamera()) c->angle = a[0].asFloat();
        return Dynamic();
    });
    add("setHealth", "f", [](const Args& a) {
        if (play()) play()->health = a[0].asFloat();
        return Dynamic();
    });
    add("setHudPosition", "ii", [](const Args& a) {
        if (FlxCamera* c = hudCamera()) {
            c->x = a[0].asInt();
            c->y = a[1].asInt();
        }
        return Dynamic();
    });
    add("getHudX", "", [](const Args&) { return hudCamera() ? Dynamic(hudCamera()->x) : Dynamic(); });
    add("getHudY", "", [](const Args&) { return hudCamera() ? Dynamic(hudCamera()->y) : Dynamic(); });
    add("setCamPosition", "ii", [](const Args& a) {
        if (FlxG::camera) {
            FlxG::camera->x = a[0].asInt();
            FlxG::camera->y = a[1].asInt();
        }
        return Dynamic();
    });
    add("getCameraX", "", [](const Args&) { return FlxG::camera ? Dynamic(FlxG::camera->x) : Dynamic(); });
    add("getCameraY", "", [](const Args&) { return FlxG::camera ? Dynamic(FlxG::camera->y) : Dynamic(); });
    add("setCamZoom", "f", [](const Args& a) {
        if (FlxG::camera) FlxG::camera->setProperty("zoom", a[0]);
        return Dynamic();
    });
    add("setHudZoom", "f", [](const Args& a) {
        if (FlxCamera* c = hudCamera()) c->setProperty("zoom", a[0]);
        return Dynamic();
    });
    add("setStrumlineY", "f", [](const Args& a) {
        if (play() && play()->strumLine) play()->strumLine->y = a[0].asFloat();
        return Dynamic();
    });
}

void addNoteFunctions()
{
    add("getRenderedNotes", "", [](const Args&) {
        return Dynamic(play() && play()->notes ? play()->notes->length() : 0);
    });
    add("getRenderedNoteX", "i", [](const Args& a) { return Dynamic(noteAt(a[0].asInt(), "read")->x); });
    add("getRenderedNoteY", "i", [](const Args& a) { return Dynamic(noteAt(a[0].asInt(), "read")->y); });
    add("getRenderedNoteType", "i", [](const Args& a) { return Dynamic(noteAt(a[0].asInt(), "read")->noteData); });
    add("isSustain", "i", [](const Args& a) { return Dynamic(noteAt(a[0].asInt(), "read")->isSustainNote); });
    add("isParentSustain", "i", [](const Args& a) { return Dynamic(parentOf(a[0].asInt())->isSustainNote); });
    add("getRenderedNoteParentX", "i", [](const Args& a) { return Dynamic(parentOf(a[0].asInt())->x); });
    add("getRenderedNoteParentY", "i", [](const Args& a) { return Dynamic(parentOf(a[0].asInt())->y); });
    add("getRenderedNoteHit", "i", [](const Args& a) { return Dynamic(noteAt(a[0].asInt(), "read")->mustPress); });
    add("getRenderedNoteCalcX", "i", [](const Args& a) {
        Note* n = noteAt(a[0].asInt(), "read");
        const size_t lane = size_t(std::abs(n->noteData));
        PlayState::StrumGroup* group = n->mustPress ? PlayState::playerStrums : PlayState::strumLineNotes;
        if (!group || lane >= group->members.size() || !group->members[lane])
            fail("error! the rendered note has no receptor. ID: " + std::to_string(a[0].asInt()));
        return Dynamic(group->members[lane]->x);
    });
    add("anyNotes", "", [](const Args&) {
        return Dynamic(play() && play()->notes && !play()->notes->members.empty());
    });
    add("getRenderedNoteStrumtime", "i", [](const Args& a) { return Dynamic(noteAt(a[0].asInt(), "read")->strumTime); });
    add("getRenderedNoteScaleX", "i", [](const Args& a) { return Dynamic(noteAt(a[0].asInt(), "read")->scale.x); });
    add("setRenderedNotePos", "ffi", [](const Args& a) {
        const int index = a[2].asInt();
        PlayState* s = play();
        if (!s || !s->notes || index < 0 || index >= s->notes->length() || !s->notes->members[size_t(index)])
            fail("error! you cannot set a rendered notes position when it doesnt exist! ID: " + std::to_string(index));
        Note* n = s->notes->members[size_t(index)];
        n->modifiedByLua = true;
        n->x = a[0].asFloat();
        n->y = a[1].asFloat();
        return Dynamic();
    });
    add("setRenderedNoteAlpha", "fi", [](const Args& a) {
        Note* n = noteAt(a[1].asInt(), "change");
        n->modifiedByLua = true;
        n->setProperty("alpha", a[0]);
        return Dynamic();
    });
    add("setRenderedNoteScale", "iii", [](const Args& a) {
        Note* n = noteAt(a[2].asInt(), "change");
        n->modifiedByLua = true;
        n->setGraphicSize(a[0].asInt(), a[1].asInt());
        return Dynamic();
    });
    add("getRenderedNoteWidth", "i", [](const Args& a) { return Dynamic(noteAt(a[0].asInt(), "read")->width); });
    add("setRenderedNoteAngle", "fi", [](const Args& a) {
        Note* n = noteAt(a[1].asInt(), "change");
        n->modifiedByLua = true;
        n->angle = a[0].asFloat();
        return Dynamic();
    });
}

void addActorFunctions()
{
    auto setter = [](const char* name, const char* kind, const char* member) {
        add(name, kind, [member](const Args& a) {
            writeActor(a[1], member, a[0]);
            return Dynamic();
        });
    };
    setter("setActorX", "is", "x");
    setter("setActorAccelerationX", "is", "acceleration.x");
    setter("setActorDragX", "is", "drag.x");
    setter("setActorVelocityX", "is", "velocity.x");
    add("playActorAnimation", "ssbb", [](const Args& a) {
        FlxBasic* actor = actorFor(a[0], "playAnim");
        if (!actor) return Dynamic();
        Dynamic ignored;
        if (!actor->callMethod("playAnim", {a[1].isNull() ? Dynamic("") : a[1], a[2], a[3]}, ignored))
            fail("error! the actor " + a[0].asString() + " cannot play animations");
        return Dynamic();
    });
    setter("setActorAlpha", "fs", "alpha");
    setter("setActorY", "is", "y");
    setter("setActorAccelerationY", "is", "acceleration.y");
    setter("setActorDragY", "is", "drag.y");
    setter("setActorVelocityY", "is", "velocity.y");
    setter("setActorAngle", "is", "angle");
    add("setActorScale", "fs", [](const Args& a) {
        resizeActor(a[1], truncated(readActor(a[1], "width").asFloat() * a[0].asFloat()), 0);
        return Dynamic();
    });
    add("setActorScaleXY", "ffs", [](const Args& a) {
        const int w = truncated(readActor(a[2], "width").asFloat() * a[0].asFloat());
        const int h = truncated(readActor(a[2], "height").asFloat() * a[1].asFloat());
        resizeActor(a[2], w, h);
        return Dynamic();
    });
    setter("setActorFlipX", "bs", "flipX");
    setter("setActorFlipY", "bs", "flipY");
    auto getter = [](const char* name, const char* member) {
        add(name, "s", [member](const Args& a) { return readActor(a[0], member); });
    };
    getter("getActorWidth", "width");
    getter("getActorHeight", "height");
    getter("getActorAlpha", "alpha");
    getter("getActorAngle", "angle");
    getter("getActorX", "x");
    getter("getActorY", "y");
}

void addWindowFunctions()
{
    add("setWindowPos", "ii", [](const Args& a) {
        FlxG::window.setX(a[0].asInt());
        FlxG::window.setY(a[1].asInt());
        return Dynamic();
    });
    add("getWindowX", "", [](const Args&) { return Dynamic(FlxG::window.getX()); });
    add("getWindowY", "", [](const Args&) { return Dynamic(FlxG::window.getY()); });
    add("resizeWindow", "ii", [](const Args& a) {
        FlxG::window.resize(a[0].asInt(), a[1].asInt());
        return Dynamic();
    });
    add("getScreenWidth", "", [](const Args&) { return Dynamic(FlxG::window.displayWidth()); });
    add("getScreenHeight", "", [](const Args&) { return Dynamic(FlxG::window.displayHeight()); });
    add("getWindowWidth", "", [](const Args&) { return Dynamic(FlxG::window.getWidth()); });
    add("getWindowHeight", "", [](const Args&) { return Dynamic(FlxG::window.getHeight()); });
}

// ---- Tweens ----

enum class Target { Camera, Hud, Actor };

// Starts a script's tween, which calls the script's function `name` (when given) with
// `argument` at its end. A tween with texts too long to keep, or one past the cap of live tweens,
// is not started: the script cannot see its tweens, and a runaway one should not cost the song
// its whole modchart, so it is traced once and the song goes on.
void startTween(FlxBasic* target, TweenProperties values, double duration, EaseFunction ease,
                const Dynamic& nameValue, std::string argument)
{
    if (!target) return;
    std::string name = nameValue.asString();
    if (name.size() > maxKeptText || argument.size() > maxKeptText) {
        notice("tween-text", "A script tween's id or function name is longer than " + std::to_string(maxKeptText) +
                                 " bytes; the tween is not started");
        return;
    }
    if (*run.liveTweens >= maxScriptTweens) {
        notice("tween-cap", "The script has " + std::to_string(maxScriptTweens) +
                                " tweens running; no more start until some end");
        return;
    }
    billed += unitsPerTween;
    auto ticket = std::make_shared<TweenTicket>(run.liveTweens);
    TweenCallback done = [name = std::move(name), argument = std::move(argument), ticket](FlxTween&) {
        if (name.empty() || !ModchartState::lua) return;
        ModchartState::callLua(name, {Dynamic(argument)});
    };
    auto tw = FlxTween::tween(target, std::move(values), duration, {.ease = std::move(ease), .onComplete = std::move(done)});
    // Finished tweens leave their entries expired; they go once the list is twice the cap.
    if (run.tweens.size() >= size_t(2 * maxScriptTweens))
        std::erase_if(run.tweens, [](const std::weak_ptr<FlxTween>& w) { return w.expired(); });
    run.tweens.push_back(tw);
}

void addTweenFamily(const std::string& suffix, EaseFunction ease)
{
    struct Base
    {
        const char* name;
        Target target;
        const char* params;  // the parameters after the id for actor tweens
        const char* first;
        const char* second;  // null: one member
    };
    static const Base bases[] = {
        {"tweenCameraPos", Target::Camera, "iifs", "x", "y"},
        {"tweenCameraAngle", Target::Camera, "ffs", "angle", nullptr},
        {"tweenCameraZoom", Target::Camera, "ffs", "zoom", nullptr},
        {"tweenHudPos", Target::Hud, "iifs", "x", "y"},
        {"tweenHudAngle", Target::Hud, "ffs", "angle", nullptr},
        {"tweenHudZoom", Target::Hud, "ffs", "zoom", nullptr},
        {"tweenPos", Target::Actor, "iifs", "x", "y"},
        {"tweenPosXAngle", Target::Actor, "iffs", "x", "angle"},
        {"tweenPosYAngle", Target::Actor, "iffs", "y", "angle"},
        {"tweenAngle", Target::Actor, "ifs", "angle", nullptr},
    };
    for (const Base& b : bases) {
        const bool actor = b.target == Target::Actor;
        const std::string params = (actor ? "s" : "") + std::string(b.params);
        add((b.name + suffix).c_str(), params.c_str(), [b, actor, ease](const Args& a) {
            const size_t o = actor ? 1 : 0;
            FlxBasic* target = b.target == Target::Camera ? static_cast<FlxBasic*>(FlxG::camera)
                             : b.target == Target::Hud    ? static_cast<FlxBasic*>(hudCamera())
                                                          : actorFor(a[0], "tween");
            TweenProperties values{{b.first, a[o].asFloat()}};
            if (b.second) values.emplace_back(b.second, a[o + 1].asFloat());
            const size_t durationAt = o + (b.second ? 2 : 1);
            startTween(target, std::move(values), a[durationAt].asFloat(), ease, a[durationAt + 1],
                       actor ? a[0].asString() : "camera");
            return Dynamic();
        });
    }
}

void addTweenFunctions()
{
    addTweenFamily("", FlxEase::linear);
    addTweenFamily("Out", FlxEase::cubeOut);
    addTweenFamily("In", FlxEase::cubeIn);
    auto fade = [](const char* name, EaseFunction ease) {
        add(name, "sffs", [ease](const Args& a) {
            startTween(actorFor(a[0], "alpha"), {{"alpha", a[1].asFloat()}}, a[2].asFloat(), ease, a[3],
                       a[0].asString());
            return Dynamic();
        });
    };
    fade("tweenFadeIn", FlxEase::circIn);
    fade("tweenFadeOut", FlxEase::circOut);
}

void registerGameFunctions()
{
    addSpriteFunctions();
    addVideoFunctions();
    addCameraFunctions();
    addNoteFunctions();
    addActorFunctions();
    addWindowFunctions();
    addTweenFunctions();
}

// The 103 names in the order scripts see them registered.
const std::vector<std::string>& gameFunctionOrder()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {
            "makeSprite", "changeDadCharacter", "changeBoyfriendCharacter", "getProperty", "destroySprite",
            "initBackgroundVideo", "pauseVideo", "resumeVideo", "restartVideo", "getVideoSpriteX",
            "getVideoSpriteY", "setVideoSpritePos", "setVideoSpriteScale", "setHudAngle", "setHealth",
            "setHudPosition", "getHudX", "getHudY", "setCamPosition", "getCameraX", "getCameraY", "setCamZoom",
            "setHudZoom", "setStrumlineY", "getRenderedNotes", "getRenderedNoteX", "getRenderedNoteY",
            "getRenderedNoteType", "isSustain", "isParentSustain", "getRenderedNoteParentX",
            "getRenderedNoteParentY", "getRenderedNoteHit", "getRenderedNoteCalcX", "anyNotes",
            "getRenderedNoteStrumtime", "getRenderedNoteScaleX", "setRenderedNotePos", "setRenderedNoteAlpha",
            "setRenderedNoteScale", "getRenderedNoteWidth", "setRenderedNoteAngle", "setActorX",
            "setActorAccelerationX", "setActorDragX", "setActorVelocityX", "playActorAnimation", "setActorAlpha",
            "setActorY", "setActorAccelerationY", "setActorDragY", "setActorVelocityY", "setActorAngle",
            "setActorScale", "setActorScaleXY", "setActorFlipX", "setActorFlipY", "getActorWidth",
            "getActorHeight", "getActorAlpha", "getActorAngle", "getActorX", "getActorY", "setWindowPos",
            "getWindowX", "getWindowY", "resizeWindow", "getScreenWidth", "getScreenHeight", "getWindowWidth",
            "getWindowHeight"};
        for (const char* suffix : {"", "Out", "In"})
            for (const char* base : {"tweenCameraPos", "tweenCameraAngle", "tweenCameraZoom", "tweenHudPos",
                                     "tweenHudAngle", "tweenHudZoom", "tweenPos", "tweenPosXAngle",
                                     "tweenPosYAngle", "tweenAngle"})
                n.push_back(std::string(base) + suffix);
        n.push_back("tweenFadeIn");
        n.push_back("tweenFadeOut");
        return n;
    }();
    return names;
}

// ---- Conversion helpers ----

Dynamic fromLuaAt(lua_State* l, int index, int depth);

Dynamic tableFromLua(lua_State* l, int index, int depth)
{
    if (depth > maxTableDepth || !lua_checkstack(l, 4)) {
        trace("A script table nests too deeply; it is read as nil");
        return Dynamic();
    }
    index = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(l) + index + 1 : index;
    bool isList = true;
    long long entries = 0;
    double span = 0;
    size_t keyBytes = 0;
    lua_pushnil(l);
    while (lua_next(l, index) != 0) {
        ++entries;
        if (lua_type(l, -2) != LUA_TNUMBER) {
            isList = false;
            if (lua_type(l, -2) == LUA_TSTRING) keyBytes += lua_objlen(l, -2);
        } else {
            const double k = lua_tonumber(l, -2);
            if (k != std::floor(k) || k < 1 || k > maxListKey) isList = false;
            else span = std::max(span, k);
        }
        lua_pop(l, 1);
    }
    // Paid for like the script's own work: a table that holds itself twice is 2^depth reads, and
    // a list is as long as its highest key, so {[65536] = 1} costs what 65536 entries do.
    ScriptSandbox::charge(l, (isList ? std::max(entries, (long long)span) : entries) + 1 +
                                 (long long)(keyBytes / bytesPerUnit));
    Dynamic out = isList ? Dynamic::array() : Dynamic::record();
    lua_pushnil(l);
    while (lua_next(l, index) != 0) {
        Dynamic value = fromLuaAt(l, -1, depth + 1);
        if (isList) {
            out.set(size_t(lua_tonumber(l, -2)) - 1, std::move(value));
        } else {
            std::optional<std::string> key;
            switch (lua_type(l, -2)) {
            case LUA_TSTRING: key = lua_tostring(l, -2); break;
            case LUA_TNUMBER: key = NumberText::fromFloat(lua_tonumber(l, -2)); break;
            case LUA_TBOOLEAN: key = lua_toboolean(l, -2) ? "true" : "false"; break;
            default: trace("A script table key of this kind cannot be read; it is skipped"); break;
            }
            if (key) out.set(std::string_view(*key), std::move(value));
        }
        lua_pop(l, 1);
    }
    return out;
}

Dynamic fromLuaAt(lua_State* l, int index, int depth)
{
    switch (lua_type(l, index)) {
    case LUA_TNIL:
    case LUA_TNONE: return Dynamic();
    case LUA_TBOOLEAN: return Dynamic(lua_toboolean(l, index) != 0);
    case LUA_TNUMBER: return Dynamic(double(lua_tonumber(l, index)));
    case LUA_TSTRING: {
        size_t size = 0;
        const char* s = lua_tolstring(l, index, &size);
        // Every read is a copy, so one string read back many times is paid each time.
        ScriptSandbox::charge(l, (long long)(size / bytesPerUnit));
        return Dynamic(std::string(s, size));
    }
    case LUA_TTABLE: return tableFromLua(l, index, depth);
    default:
        trace(std::string("A script value of type ") + lua_typename(l, lua_type(l, index)) + " cannot be read; it is nil");
        return Dynamic();
    }
}

bool toLuaAt(lua_State* l, const Dynamic& v, int depth)
{
    if (!lua_checkstack(l, 3) || depth > maxTableDepth) {
        trace("A value nests too deeply for the script; it is given as nil");
        lua_pushnil(l);
        return false;
    }
    switch (v.type()) {
    case Dynamic::Type::Null: lua_pushnil(l); return true;
    case Dynamic::Type::Bool: lua_pushboolean(l, v.asBool()); return true;
    case Dynamic::Type::Int: lua_pushinteger(l, v.asInt()); return true;
    case Dynamic::Type::Float: lua_pushnumber(l, v.asFloat()); return true;
    case Dynamic::Type::String: {
        const std::string_view s = v.stringView();
        ScriptSandbox::charge(l, (long long)(s.size() / bytesPerUnit));
        lua_pushlstring(l, s.data(), s.size());
        return true;
    }
    case Dynamic::Type::Array: {
        ScriptSandbox::charge(l, (long long)v.size() + 1);
        lua_createtable(l, int(v.size()), 0);
        for (size_t i = 0; i < v.size(); ++i) {
            lua_pushinteger(l, lua_Integer(i + 1));
            toLuaAt(l, v.at(i), depth + 1);
            lua_settable(l, -3);
        }
        return true;
    }
    case Dynamic::Type::Record: {
        ScriptSandbox::charge(l, (long long)v.members().size() + 1);
        lua_createtable(l, 0, int(v.members().size()));
        for (const auto& [key, value] : v.members()) {
            lua_pushlstring(l, key.data(), key.size());
            toLuaAt(l, value, depth + 1);
            lua_settable(l, -3);
        }
        return true;
    }
    }
    lua_pushnil(l);
    return false;
}

// ---- What the crossings run inside the state (their argument is the light userdata) ----

template <class T>
T& argument(lua_State* l)
{
    return *static_cast<T*>(lua_touserdata(l, 1));
}

struct Chunk
{
    const std::string& source;
    const std::string& name;
};

int runChunk(lua_State* l)
{
    const Chunk& c = argument<Chunk>(l);
    if (luaL_loadbufferx(l, c.source.data(), c.source.size(), c.name.c_str(), "t") != 0) return lua_error(l);
    lua_call(l, 0, LUA_MULTRET);
    return 0;
}

int registerFunctions(lua_State* l)
{
    for (const std::string& name : gameFunctionOrder()) registerInState(l, name);
    return 0;
}

struct HookCall
{
    const std::string& name;
    const std::vector<Dynamic>& args;
    bool missing = false;
};

int callHook(lua_State* l)
{
    HookCall& c = argument<HookCall>(l);
    lua_getfield(l, LUA_GLOBALSINDEX, c.name.c_str());
    // Scripts define only some hooks; every hook is called anyway, so a missing one is silent.
    if (!lua_isfunction(l, -1)) {
        c.missing = true;
        return 0;
    }
    luaL_checkstack(l, int(c.args.size()) + 1, "too many arguments");
    for (const Dynamic& a : c.args) ModchartState::toLua(l, a);
    lua_call(l, int(c.args.size()), 1);
    return 0;
}

struct GlobalWrite
{
    const std::string& name;
    double value;
};

int writeGlobal(lua_State* l)
{
    const GlobalWrite& w = argument<GlobalWrite>(l);
    lua_pushnumber(l, w.value);
    lua_setfield(l, LUA_GLOBALSINDEX, w.name.c_str());
    return 0;
}

struct GlobalRead
{
    const std::string& name;
    Dynamic value;
};

int readGlobal(lua_State* l)
{
    GlobalRead& r = argument<GlobalRead>(l);
    lua_getfield(l, LUA_GLOBALSINDEX, r.name.c_str());
    r.value = ModchartState::fromLua(l, -1);
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle

ModchartState* ModchartState::createModchartState()
{
    // A restart leaves the earlier song's state behind: it is never used again.
    if (lua && callDepth == 0) {
        ScriptSandbox::close(lua);
        lua = nullptr;
        closePending = false;
    }
    delete std::exchange(PlayState::luaModchart, nullptr);
    endRun();
    auto* state = new ModchartState();

    lua = ScriptSandbox::open();
    if (!lua) {
        reportAndLeave("LUA COMPILE ERROR:\nnot enough memory to start the script");
        return state;
    }
    trace(std::string("Lua version: ") + LUA_VERSION);
    trace(std::string("LuaJIT version: ") + LUAJIT_VERSION);

    const std::string path = Paths::lua(songFolderName() + "/modchart");
    std::string source;
    try {
        source = FileSystem::readText(path);
    } catch (const std::exception& e) {
        reportAndLeave("LUA COMPILE ERROR:\ncannot open " + path + ": " + e.what());
        return state;
    }
    const std::string chunkName = "@" + path;
    Chunk chunk{source, chunkName};
    int ran = 0;
    {
        ScriptSandbox::SetUp setUp;  // the top level sets the song up
        ran = cross(runChunk, &chunk, nullptr);
    }
    if (ran != 0 || !alive()) return state;

    PlayState* s = PlayState::instance;
    FlxCamera* hud = s ? s->camHUD : nullptr;
    FlxCamera* game = FlxG::camera;
    const double savedSpeed = savedNumber("scrollSpeed");
    state->setVar("difficulty", PlayState::storyDifficulty);
    state->setVar("bpm", Conductor::bpm);
    state->setVar("scrollspeed", savedSpeed != 1 ? savedSpeed : PlayState::SONG.get("speed").asFloat());
    state->setVar("fpsCap", savedNumber("fpsCap"));
    state->setVar("downscroll", saved("downscroll").asBool());
    state->setVar("flashing", saved("flashing").asBool());
    state->setVar("distractions", saved("distractions").asBool());
    state->setVar("curStep", 0);
    state->setVar("curBeat", 0);
    state->setVar("crochet", Conductor::stepCrochet);
    state->setVar("safeZoneOffset", Conductor::safeZoneOffset);
    state->setVar("hudZoom", hud ? hud->zoom : 1.0);
    state->setVar("cameraZoom", game ? game->zoom : 1.0);
    state->setVar("cameraAngle", game ? game->angle : 0.0);
    state->setVar("camHudAngle", hud ? hud->angle : 0.0);
    state->setVar("followXOffset", 0);
    state->setVar("followYOffset", 0);
    state->setVar("showOnlyStrums", false);
    state->setVar("strumLine1Visible", true);
    state->setVar("strumLine2Visible", true);
    state->setVar("screenWidth", FlxG::width);
    state->setVar("screenHeight", FlxG::height);
    state->setVar("windowWidth", FlxG::width);
    state->setVar("windowHeight", FlxG::height);
    state->setVar("hudWidth", hud ? hud->width : FlxG::width);
    state->setVar("hudHeight", hud ? hud->height : FlxG::height);
    state->setVar("mustHit", false);
    state->setVar("strumLineY", s && s->strumLine ? s->strumLine->y : 0.0);

    if (functionMap().empty()) registerGameFunctions();
    static const std::string registration = "game functions";
    cross(registerFunctions, nullptr, &registration);

    if (PlayState::strumLineNotes) {
        const auto& members = PlayState::strumLineNotes->members;
        for (size_t i = 0; i < members.size(); ++i) {
            if (!members[i]) continue;
            const std::string base = "defaultStrum" + std::to_string(i);
            state->setVar(base + "X", std::floor(members[i]->x));
            state->setVar(base + "Y", std::floor(members[i]->y));
            state->setVar(base + "Angle", std::floor(members[i]->angle));
        }
    }
    return state;
}

void ModchartState::die()
{
    dropState();
}

// ---------------------------------------------------------------------------------------------
// Bridge

Dynamic ModchartState::executeState(const std::string& name, const std::vector<Dynamic>& args)
{
    return callLua(name, args);
}

Dynamic ModchartState::callLua(const std::string& name, const std::vector<Dynamic>& args, const std::string& type)
{
    if (!alive()) return Dynamic();
    HookCall call{name, args};
    const int status = cross(callHook, &call, &name);
    return convert(Dynamic(call.missing ? LUA_ERRRUN : status), type);
}

void ModchartState::setVar(const std::string& name, const Dynamic& value)
{
    double n = 0;
    if (value.isBool()) n = value.asBool() ? 1 : 0;
    else if (value.isNumber()) n = value.asFloat();
    GlobalWrite write{name, n};
    cross(writeGlobal, &write, &name);
}

Dynamic ModchartState::getVar(const std::string& name, const std::string& type)
{
    GlobalRead read{name, Dynamic()};
    if (cross(readGlobal, &read, &name) != 0 || read.value.isNull()) return Dynamic();
    // The play state takes a flag as a truth value; a number counts by its whole part.
    if (type == "bool" && !read.value.isString()) return Dynamic(truthOf(read.value));
    return convert(read.value, type);
}

Dynamic ModchartState::convert(const Dynamic& value, const std::string& type)
{
    if (!value.isString()) return value;
    const std::string text = value.asString();
    if (type == "float") return Dynamic(leadingNumber(text, false).value_or(std::nan("")));
    if (type == "int") {
        auto n = leadingNumber(text, true);
        return n ? Dynamic(Dynamic(*n).asInt()) : Dynamic();
    }
    if (type == "bool") return Dynamic(text == "true");
    return value;
}

Dynamic ModchartState::fromLua(lua_State* l, int index)
{
    return fromLuaAt(l, index, 0);
}

bool ModchartState::toLua(lua_State* l, const Dynamic& value)
{
    return toLuaAt(l, value, 0);
}

std::optional<std::string> ModchartState::getLuaErrorMessage(lua_State* l)
{
    // Read without converting in the state: a failed state may have no memory left.
    std::optional<std::string> text;
    const int t = lua_type(l, -1);
    if (t == LUA_TSTRING) {
        size_t size = 0;
        const char* s = lua_tolstring(l, -1, &size);
        text = std::string(s, size);
    } else if (t == LUA_TNUMBER) {
        char number[64];
        std::snprintf(number, sizeof number, "%.14g", lua_tonumber(l, -1));
        text = number;
    }
    if (lua_gettop(l) > 0) lua_pop(l, 1);
    return text;
}

void ModchartState::getReturnValues(lua_State* l)
{
    lua_settop(l, 0);
}

void ModchartState::addCallback(const std::string& name, GameFunction function)
{
    if (function.params.size() > 5) function.params.resize(5);
    functionMap()[name] = std::move(function);
}

std::map<std::string, ModchartState::GameFunction>& ModchartState::functionMap()
{
    static std::map<std::string, GameFunction> map;
    return map;
}

// ---------------------------------------------------------------------------------------------
// Actors and script sprites

FlxBasic* ModchartState::getActorByName(const std::string& id)
{
    if (id == "boyfriend") return PlayState::boyfriend;
    if (id == "dad") return PlayState::dad;
    if (id == "girlfriend") return PlayState::gf;
    if (auto it = luaSprites.find(id); it != luaSprites.end()) return it->second.get();
    if (auto n = leadingNumber(id, true)) {
        const auto* group = PlayState::strumLineNotes;
        if (!group || *n < 0 || *n >= double(group->members.size())) return nullptr;
        return group->members[size_t(*n)];
    }
    PlayState* s = PlayState::instance;
    if (!s) return nullptr;
    if (FlxBasic* member = s->memberObject(id)) return member;
    if (id == "camHUD") return s->camHUD;
    if (id == "camGame") return s->camGame;
    if (id == "camDialogue") return s->camDialogue;
    if (id == "vignetteCamera") return s->vignetteCamera;
    return nullptr;
}

namespace {

// The relative path of a file that a script names, inside `folder`: refused (with a message
// that names only what the script gave) when the name could lead elsewhere or be cut short.
std::string scriptFilePath(const std::string& folder, const std::string& name, const std::string& suffix)
{
    const std::string shown = shortText(name) + suffix;
    if (name.empty() || name.size() > maxKeptText) throw std::runtime_error("the file name " + shown + " is empty or too long");
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) throw std::runtime_error("the file name " + shown + " holds a control character");
    // Not repeated: it could hold the user's folders.
    if (name.front() == '/') throw std::runtime_error("a file name that is absolute is refused");
    for (size_t at = 0; at <= name.size();) {
        const size_t slash = std::min(name.find('/', at), name.size());
        if (name.compare(at, slash - at, "..") == 0) throw std::runtime_error("the file name " + shown + " leads out of its folder");
        at = slash + 1;
    }
    // Links are followed: one leading out of the folder is refused too.
    std::optional<std::string> inside = FileSystem::pathInside(folder, name + suffix);
    if (!inside) throw std::runtime_error("the file name " + shown + " leads out of its folder");
    return *inside;
}

std::string songDataFolder()
{
    const std::string folder = songFolderName();
    if (!FileSystem::pathInside("assets/data", folder)) throw std::runtime_error("the song's folder name leads out of assets/data");
    return "assets/data/" + folder;
}

// Width and height from a PNG's header, or nullopt when the bytes are no PNG.
std::optional<std::pair<uint32_t, uint32_t>> pngSize(const std::vector<uint8_t>& bytes)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), signature, 8) != 0 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    auto word = [&](size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    return std::pair{word(16), word(20)};
}

// The graphic of a script image: "assets/data/<song folder>/<image>.png", read and decoded once
// per script run (shrunk to fit the screen when `fitScreen`). Throws with the relative path.
FlxGraphic* scriptImage(const std::string& image, bool fitScreen)
{
    const std::string path = scriptFilePath(songDataFolder(), image, ".png");
    const std::string cacheKey = (fitScreen ? "fit:" : "full:") + path;
    if (auto it = run.images.find(cacheKey); it != run.images.end())
        if (FlxGraphic* cached = FlxG::bitmap.get(it->second)) return cached;

    std::vector<uint8_t> bytes;
    try {
        bytes = FileSystem::readRegularFile(path, maxImageFileBytes);
    } catch (const std::exception& e) {
        // The reader's message names the same relative path.
        throw std::runtime_error(std::string("cannot read the image: ") + e.what());
    }
    auto size = pngSize(bytes);
    if (!size) throw std::runtime_error("cannot read the image " + path + ": not a PNG file");
    const auto [width, height] = *size;
    // Refused before decoding: the decoded pixels are what would cost the memory and the time.
    if (width == 0 || height == 0 || width > uint32_t(VideoDecoder::maxSide) || height > uint32_t(VideoDecoder::maxSide) ||
        (long long)width * height > VideoDecoder::maxPixels)
        throw std::runtime_error("cannot read the image " + path + ": " + std::to_string(width) + " x " +
                                 std::to_string(height) + " is larger than images may be (" +
                                 std::to_string(VideoDecoder::maxSide) + " x " +
                                 std::to_string(VideoDecoder::maxPixels / VideoDecoder::maxSide) + ")");
    const double scale = fitScreen ? std::min({1.0, double(FlxG::width) / width, double(FlxG::height) / height}) : 1.0;
    const int w = std::max(1, int(width * scale));
    const int h = std::max(1, int(height * scale));
    const size_t shownBytes = size_t(w) * size_t(h) * 4;
    if (run.imageBytes + shownBytes > maxScriptImageBytes)
        throw std::runtime_error("cannot show the image " + path + ": the script's images would take more than " +
                                 std::to_string(maxScriptImageBytes >> 20) + " MB");
    billed += ((long long)width * height + (scale < 1 ? (long long)w * h : 0)) * unitsPerPixel;

    auto bitmap = BitmapData::fromBytes(bytes.data(), bytes.size(), path);
    if (!bitmap || bitmap->empty()) throw std::runtime_error("cannot read the image " + path + ": not a readable PNG file");
    bytes = {};
    // At scale 1 the drawn copy would be the image itself.
    if (fitScreen && scale < 1) {
        auto pixels = std::make_shared<BitmapData>(w, h, true, 0);
        FlxMatrix matrix;
        matrix.scale(scale, scale);
        pixels->draw(*bitmap, matrix, true);
        bitmap = std::move(pixels);
    }
    const std::string key = FlxG::bitmap.getUniqueKey("modchart:" + path);
    FlxGraphic* graphic = FlxG::bitmap.add(std::move(bitmap), key);
    run.images[cacheKey] = key;
    run.imageBytes += shownBytes;
    return graphic;
}

// Script sprites count against the cap until they are gone (they stay alive off the stage).
void checkSpriteRoom(const std::string& id)
{
    if (id.size() > maxKeptText)
        throw std::runtime_error("the sprite id " + shortText(id) + " is longer than " + std::to_string(maxKeptText) + " bytes");
    std::erase_if(run.sprites, [](const FlxWeak<FlxSprite>& s) { return !s; });
    if (run.sprites.size() >= size_t(maxScriptSprites))
        throw std::runtime_error("the script has made " + std::to_string(maxScriptSprites) + " sprites; no more can be made");
}

void registerSprite(const std::string& id, FlxSprite* sprite)
{
    run.sprites.emplace_back(sprite);
    // Entries whose sprite has gone with an earlier song resolve to nothing; past a bound they go,
    // so that the registry cannot grow song after song.
    if (ModchartState::luaSprites.size() >= size_t(2 * maxScriptSprites))
        std::erase_if(ModchartState::luaSprites, [](const auto& entry) { return !entry.second; });
    ModchartState::luaSprites[id] = FlxWeak<FlxSprite>(sprite);
}

void putOnStage(FlxSprite* sprite, bool behind)
{
    PlayState* s = PlayState::instance;
    if (!s) {
        delete sprite;
        throw std::runtime_error("no song is playing");
    }
    if (!behind) {
        appendOnTop(s, sprite);
        return;
    }
    // The characters go back on top, in their usual order, above the new sprite.
    std::vector<FlxBasic*> characters;
    for (FlxBasic* c : {static_cast<FlxBasic*>(PlayState::gf), static_cast<FlxBasic*>(PlayState::boyfriend),
                        static_cast<FlxBasic*>(PlayState::dad)})
        if (c && s->contains(c)) {
            s->remove(c, true);
            characters.push_back(c);
        }
    appendOnTop(s, sprite);
    for (FlxBasic* c : characters) appendOnTop(s, c);
}

}  // namespace

std::string ModchartState::makeLuaSprite(const std::string& image, const std::string& id, bool behind)
{
    checkSpriteRoom(id);
    FlxGraphic* graphic = scriptImage(image, true);
    auto* sprite = new FlxSprite(0, 0);
    sprite->loadGraphic(graphic);
    putOnStage(sprite, behind);
    registerSprite(id, sprite);
    return id;
}

std::string ModchartState::makeAnimatedLuaSprite(const std::string& image, const std::vector<std::string>& names,
                                                 const std::vector<std::string>& prefixes,
                                                 const std::string& startAnim, const std::string& id)
{
    checkSpriteRoom(id);
    FlxGraphic* graphic = scriptImage(image, false);
    const std::string description = scriptFilePath(songDataFolder(), image, ".xml");
    const std::vector<uint8_t> xml = FileSystem::readRegularFile(description, maxImageFileBytes);
    auto* sprite = new FlxSprite(0, 0);
    sprite->loadGraphic(graphic);
    sprite->setFrames(FlxAtlasFrames::fromSparrowText(sprite->graphic(), std::string_view(reinterpret_cast<const char*>(xml.data()), xml.size())));
    trace("Frames of " + shortText(id) + ": " + std::to_string(sprite->numFrames()));
    for (size_t p = 0; p < names.size() && p < prefixes.size(); ++p)
        sprite->animation.addByPrefix(names[p], prefixes[p], 24, false);
    putOnStage(sprite, false);
    registerSprite(id, sprite);
    sprite->animation.play(startAnim);
    return id;
}

Dynamic ModchartState::getPropertyByName(const std::string& name)
{
    Dynamic out;
    if (PlayState::instance) PlayState::instance->getProperty(name, out);
    return out;
}
