#pragma once

#include <optional>
#include <string>
#include <string_view>

// The grammar and vocabulary of dialogue script lines (":" SPEAKER ":" ANIM ":" TEXT). Scripts
// are outside files: every line parses to something (unknown speakers are shown lines), nothing
// here throws, and asset names taken from a line are checked before they become paths.
class DialogueScript
{
public:
    struct Line
    {
        std::optional<std::string> speaker;  // second ":" field; absent when the line has none
        std::optional<std::string> anim;     // third field
        std::string text;
    };

    // Fields are split at every ":"; TEXT starts at character (code point) position
    // length(SPEAKER) + length(ANIM) + 3, absent fields counting 0, and is trimmed. So text
    // ahead of the first colon shifts TEXT, which scripts on disk rely on being kept as is.
    static Line parseLine(std::string_view line);

    // Lines the box executes at once; every other line is shown and waits for the player.
    static bool isCommand(const Line& line);
    static bool isCommand(const std::string& speaker, const std::string& anim);

    // A leading decimal number ("0.5", "-2", "1e3", "3 s"); NaN when the text does not start
    // with one.
    static double parseNumber(std::string_view text);

    // The blip sound and volume of a narration voice (ANIM of a "noChar" line).
    struct Voice
    {
        const char* sound;
        double volume;
    };
    static Voice narrationVoice(const std::string& anim);

    // The effect names the box acts on; others are queued and do nothing.
    static bool isKnownEffect(const std::string& name);
    static bool isKnownSpeaker(const std::string& speaker);

    // A picture, music or sound name that stays inside its asset folder: not empty, no ".."
    // part, no absolute path, no backslash or NUL.
    static bool safeAssetName(std::string_view name);
};
