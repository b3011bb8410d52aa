#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Difficulty names and the line readers for text assets.
class CoolUtil
{
public:
    static inline const std::vector<std::string> difficultyArray = {"Easy", "Normal", "Hard"};

    // The name of a difficulty index 0-2; none for another index.
    static std::optional<std::string> difficultyFromInt(int difficulty);
    // The lines of a text asset, each trimmed; throws as Assets::getText does when it is missing.
    static std::vector<std::string> coolTextFile(std::string_view path);
    // The lines of a text: trimmed as a whole, split at "\n", each line trimmed (empty lines stay).
    static std::vector<std::string> coolStringFile(std::string_view text);
    // min, min + 1, ..., max - 1.
    static std::vector<int> numberArray(int max, int min = 0);
};
