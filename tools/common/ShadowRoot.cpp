/*
 * Mirrors a content root as a tree of symbolic links, with real directories for assets, its data
 * folder and the folders directly inside that. Files newly created in those directories stay in
 * the shadow, while writing through a linked file reaches the original.
 */
#include "ShadowRoot.h"

namespace fs = std::filesystem;

namespace {

void linkEntries(const fs::path& from, const fs::path& to)
{
    // Link targets begin with the root path as given, so it should be absolute: a relative target
    // resolves from the link's own directory.
    for (const auto& entry : fs::directory_iterator(from))
        fs::create_symlink(entry.path(), to / entry.path().filename());
}

}  // namespace

void shadowRoot(const fs::path& root, const fs::path& shadow)
{
    // An existing shadow directory is accepted, but a link whose name is already taken throws.
    fs::create_directories(shadow);
    for (const auto& entry : fs::directory_iterator(root)) {
        const fs::path name = entry.path().filename();
        if (name != "assets" || !entry.is_directory()) {
            fs::create_symlink(entry.path(), shadow / name);
            continue;
        }
        fs::create_directory(shadow / "assets");
        for (const auto& a : fs::directory_iterator(entry.path())) {
            const fs::path aname = a.path().filename();
            // Starts empty: the root's own replays are not linked.
            if (aname == "replays") {
                fs::create_directory(shadow / "assets/replays");
            } else if (aname == "data" && a.is_directory()) {
                fs::create_directory(shadow / "assets/data");
                for (const auto& d : fs::directory_iterator(a.path())) {
                    const fs::path target = shadow / "assets/data" / d.path().filename();
                    if (d.is_directory()) {
                        fs::create_directory(target);
                        linkEntries(d.path(), target);
                    } else {
                        fs::create_symlink(d.path(), target);
                    }
                }
            } else {
                fs::create_symlink(a.path(), shadow / "assets" / aname);
            }
        }
    }
}
