#pragma once

#include <filesystem>

// A folder that reads like the game root at `root` and keeps what a run writes: every entry of
// the root is linked, except the replay folder (empty here) and the song data folders, which are
// real folders of links so that an offset file made for a song lands here. For the tools that
// play songs over the generated content without leaving files in it. Throws
// std::filesystem::filesystem_error when the folder cannot be made.
void shadowRoot(const std::filesystem::path& root, const std::filesystem::path& shadow);
