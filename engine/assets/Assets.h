#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class AssetType { Binary, Text, Image, Sound, Music, Font };

// The asset libraries. Ids come in two forms: "lib:assets/lib/file" and "assets/file".
// (Being built: see assets/ owner.)
class Assets
{
public:
    static bool exists(std::string_view id, AssetType type = AssetType::Binary);
    // Raises std::runtime_error naming the id when it is missing.
    static std::string getText(std::string_view id);
    static std::vector<uint8_t> getBytes(std::string_view id);
    // The file an id maps to (mod overlay first).
    static std::string getPath(std::string_view id);
};
