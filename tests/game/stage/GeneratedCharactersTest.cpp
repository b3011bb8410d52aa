/*
 * Builds each character of the table from the generated content, once as opponent and once as
 * player, and compares the live object with its table entry. For each animation it checks the
 * frame count, then plays it and checks that the sprite took the offsets loaded for that name. The
 * asset root is global state, so the test points it at the content first and resets it at the end.
 */
#include <filesystem>
#include <set>

#include "stage/Boyfriend.h"
#include "stage/Character.h"
#include "stage/HealthIcon.h"
#include "game/stage/CharacterFixtures.h"

namespace {

// Empty input is refused, so a frame named exactly like the prefix, with no number after it, does
// not count as part of the animation.
bool allDigits(std::string_view s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Every character of the table against the atlases and offsets files the content generator wrote.
TEST(GeneratedCharactersTest, EveryTableIdLoadsItsWholeSet)
{
    const std::filesystem::path root = BW_CONTENT_DIR;
    if (!std::filesystem::exists(root / "manifest" / "shared.json"))
        GTEST_SKIP() << "no generated content in " << root;
    HeadlessDriver driver;
    Assets::init(root.string() + "/");
    // The call returns how many libraries loaded; anything but 2 would make the later failures
    // meaningless, so the test stops here.
    ASSERT_EQ(Assets::preloadLibraries({"shared", "default"}), 2);
    Paths::currentLevel.reset();

    for (const std::string& id : Character::tableIds()) {
        for (bool player : {false, true}) {
            SCOPED_TRACE(id + (player ? " as the player" : " as the opponent"));
            std::unique_ptr<Character> c(player ? new Boyfriend(0, 0, id) : new Character(0, 0, id));
            // The entry is looked up with the player flag, since the expected animations may
            // depend on the side. The id comes from tableIds(), so an entry is expected to exist.
            const CharacterEntry entry = *Character::tableEntry(id, player);
            ASSERT_NE(c->graphic(), nullptr);
            ASSERT_GT(c->numFrames(), 0);

            std::set<std::string> names;
            for (const CharacterAnim& a : entry.animations) {
                SCOPED_TRACE(a.name);
                names.insert(a.name);
                const FlxAnimation* anim = c->animation.getByName(a.name);
                ASSERT_NE(anim, nullptr);
                if (a.indices) {
                    EXPECT_EQ(anim->numFrames(), int(a.indices->size()));
                } else {
                    // The prefix takes exactly the frames named prefix + digits.
                    int strict = 0;
                    // With a prefix "Up", "Up0003" counts but "Up miss0001" does not. If the atlas
                    // held both, a loader matching by prefix alone would find more frames than
                    // this count. The substr is reached only after starts_with succeeded, so it
                    // cannot start past the end of the name.
                    for (const FlxFrame& f : c->frames()->frames)
                        strict += f.name.starts_with(a.prefix) && allDigits(std::string_view(f.name).substr(a.prefix.size()));
                    EXPECT_EQ(anim->numFrames(), strict);
                    EXPECT_GT(strict, 0);
                }
                const bool sing = a.name.starts_with("sing") && !a.name.ends_with("miss");
                // At least 11 frames means that frame index 10 exists; the 13 for "firstDeath"
                // below likewise guarantees index 12.
                if (id.starts_with("bf") && (a.name == "idle" || sing)) {
                    EXPECT_GE(anim->numFrames(), 11);
                }
                if (a.name == "firstDeath") {
                    EXPECT_GE(anim->numFrames(), 13);
                }
                c->playAnim(a.name, true);
                EXPECT_EQ(c->animation.name(), a.name);
                auto off = c->animOffsets.find(a.name);
                ASSERT_NE(off, c->animOffsets.end()) << "no offsets line";
                EXPECT_EQ(c->offset.x, off->second[0]);
                EXPECT_EQ(c->offset.y, off->second[1]);
            }
            std::set<std::string> offsetNames;
            for (const auto& [name, xy] : c->animOffsets)
                offsetNames.insert(name);
            // The lookup above proves that each animation has offsets; comparing the sets also
            // catches an offsets line for an animation the table does not have.
            EXPECT_EQ(offsetNames, names);

            const std::string icon = Paths::image("icons/icon-" + HealthIcon::iconId(id));
            EXPECT_TRUE(Assets::exists(icon, AssetType::Image)) << icon;
        }
    }
    EXPECT_TRUE(Assets::exists(Paths::image("icons/icon-bf-old"), AssetType::Image));
    FlxG::bitmap.clearCache();
    Assets::init();
}

}  // namespace
