/*
 * Passes global requests on to whatever serves them: full screen to the window, state switches to
 * the running game, web addresses to the backend. A reset makes a new state and then follows the
 * ordinary switch path, so the current state is never replaced here directly.
 */
#include "core/FlxG.h"

#include <algorithm>
#include <cctype>

#include "core/FlxGame.h"
#include "core/FlxState.h"
#include "core/Log.h"
#include "platform/Backend.h"

FlxFullscreenFlag::operator bool() const
{
    return FlxG::window.fullscreen();
}

FlxFullscreenFlag& FlxFullscreenFlag::operator=(bool on)
{
    FlxG::window.setFullscreen(on);
    return *this;
}

void FlxG::switchState(FlxState* next)
{
    if (!next) return;
    if (!game) {
        trace("switchState without a game; the state is dropped");
        // Ownership came with the call, so without a game to take the state it would leak.
        delete next;
        return;
    }
    game->requestSwitch(next);
}

void FlxG::resetState()
{
    FlxState* now = game ? game->state() : nullptr;
    if (!now) return;
    FlxState* fresh = now->newInstance();
    if (!fresh) {
        trace("resetState: this state cannot make a new instance of itself");
        return;
    }
    switchState(fresh);
}

namespace {
bool startsWithNoCase(const std::string& s, const char* prefix)
{
    size_t n = std::char_traits<char>::length(prefix);
    if (s.size() < n) return false;
    // Only `s` is folded, so `prefix` must be lower case.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

void FlxG::openURL(const std::string& url, const std::string&)
{
    bool web = (startsWithNoCase(url, "http://") && url.size() > 7) || (startsWithNoCase(url, "https://") && url.size() > 8);
    // Without the cast, UTF-8 bytes would be negative where char is signed, and count as control
    // characters.
    bool clean = std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    if (!web || !clean) {
        trace("openURL: not an http(s) address, not opened: " + url);
        return;
    }
    if (backend && backend->openURL(url)) return;
    trace("openURL: " + url);
}
