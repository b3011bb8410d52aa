/*
 * Maps difficulty numbers to names, builds number ranges and splits text into trimmed lines;
 * coolTextFile only fetches the asset and hands it to coolStringFile.
 */
#include "app/CoolUtil.h"

#include "assets/Assets.h"

namespace {

std::string_view trim(std::string_view s)
{
    const char* blanks = " \t\r\n\v\f";
    size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // For " a b " the first and last non-blanks sit at 1 and 3, so 3 characters remain.
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::optional<std::string> CoolUtil::difficultyFromInt(int difficulty)
{
    if (difficulty < 0 || difficulty >= static_cast<int>(difficultyArray.size()))
        return std::nullopt;
    return difficultyArray[static_cast<size_t>(difficulty)];
}

std::vector<std::string> CoolUtil::coolTextFile(std::string_view path)
{
    return coolStringFile(Assets::getText(path));
}

// "a\n\n b " gives "a", "" and "b". Empty text still gives one empty line, since a line is added
// before the end is tested.
std::vector<std::string> CoolUtil::coolStringFile(std::string_view text)
{
    std::vector<std::string> lines;
    std::string_view rest = trim(text);
    for (;;) {
        size_t end = rest.find('\n');
        lines.emplace_back(trim(rest.substr(0, end)));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return lines;
}

std::vector<int> CoolUtil::numberArray(int max, int min)
{
    std::vector<int> numbers;
    for (int i = min; i < max; ++i)
        numbers.push_back(i);
    return numbers;
}
