// A dialogue script, line by line as the dialogue box reads it: fields, commands and their
// numbers, voices, and the asset names a line may turn into paths.

#include <cstdlib>

#include "app/CoolUtil.h"
#include "stage/DialogueScript.h"
#include "FuzzSupport.h"

namespace {

// The promise safeAssetName makes before a name becomes part of a path.
void checkSafeName(std::string_view name)
{
    if (!DialogueScript::safeAssetName(name))
        return;
    const bool escapes = name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
                         name.find('\0') != std::string_view::npos || name == ".." ||
                         name.substr(0, 3) == "../" || name.find("/../") != std::string_view::npos ||
                         (name.size() >= 3 && name.substr(name.size() - 3) == "/..");
    if (escapes)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const std::string& text : CoolUtil::coolStringFile(fuzz::text(data, size))) {
        DialogueScript::Line line = DialogueScript::parseLine(text);
        const std::string speaker = line.speaker.value_or("");
        const std::string anim = line.anim.value_or("");
        (void)DialogueScript::isCommand(line);
        (void)DialogueScript::isKnownSpeaker(speaker);
        (void)DialogueScript::isKnownEffect(anim);
        (void)DialogueScript::narrationVoice(anim);
        (void)DialogueScript::parseNumber(line.text);
        checkSafeName(anim);
        checkSafeName(line.text);
    }
    return 0;
}
