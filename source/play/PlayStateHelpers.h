#pragma once

// Small helpers shared by the play state's source files (not part of its interface).

#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "app/CoolUtil.h"
#include "app/HelperFunctions.h"
#include "play/SongNames.h"
#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "util/Dynamic.h"
#include "util/NumberText.h"

namespace playstate {

inline double roundHalfUp(double v)
{
    return std::floor(v + 0.5);
}

inline std::string lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline bool startsWith(std::string_view s, std::string_view p)
{
    return s.substr(0, p.size()) == p;
}

inline bool endsWith(std::string_view s, std::string_view p)
{
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

inline const Dynamic& saved(std::string_view key)
{
    return FlxG::save.data.get(key);
}

inline bool savedOn(std::string_view key)
{
    return saved(key).asBool();
}

inline std::string languageFolder()
{
    const std::string lang = saved("vessaLanguage").asString();
    if (lang == "ENGLISH") return "en/";
    if (lang == "JAPANESE") return "jp/";
    if (lang == "SPANISH") return "es/";
    return "";
}

inline std::string dialogueSuffix()
{
    const std::string lang = saved("vessaLanguage").asString();
    if (lang == "JAPANESE") return "JP";
    if (lang == "SPANISH") return "ES";
    return "";
}

// The lines of a text asset; a missing one reads as no lines, with a trace.
inline std::vector<std::string> textLines(const std::string& path)
{
    if (!Assets::exists(path)) {
        trace("No text file " + path);
        return {};
    }
    return CoolUtil::coolTextFile(path);
}

// How far the music and the song clock may part before the clock is set to the music.
constexpr double kResyncMs = 20;
// The time constant of the song clock's pull toward the music's time.
constexpr double kClockSlewSeconds = 0.25;

inline std::string truncated2(double v)
{
    return NumberText::fromFloat(HelperFunctions::truncateFloat(v, 2));
}

namespace songs {
using namespace SongNames;
inline const std::string murkhollow = SongNames::murkHollow;
inline const std::string glassmereLower = "glassmere stained heart";
}  // namespace songs

}  // namespace playstate
