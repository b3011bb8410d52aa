#include "assets/Assets.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

// Stand-in until the libraries exist: ids map straight to files below the working directory.
static std::string pathOf(std::string_view id)
{
    auto colon = id.find(':');
    return std::string(colon == std::string_view::npos ? id : id.substr(colon + 1));
}

bool Assets::exists(std::string_view id, AssetType)
{
    std::ifstream f(pathOf(id));
    return f.good();
}

std::string Assets::getText(std::string_view id)
{
    std::ifstream f(pathOf(id), std::ios::binary);
    if (!f) throw std::runtime_error("There is no asset with an ID of \"" + std::string(id) + "\"");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::vector<uint8_t> Assets::getBytes(std::string_view id)
{
    auto s = getText(id);
    return {s.begin(), s.end()};
}

std::string Assets::getPath(std::string_view id)
{
    return pathOf(id);
}
