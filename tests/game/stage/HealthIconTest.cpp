/*
 * Tests the health icon on small generated images: which picture an id leads to, which face is
 * shown, how it changes, and how it follows another sprite. Two values run through the tests and
 * must not be mixed up: the id the icon was built with, which stays in char_, and the icon id
 * derived from it, which picks the image and names the animation. The last test reaches the same
 * fields and methods by name through reflection.
 */
#include "stage/HealthIcon.h"
#include "game/stage/CharacterFixtures.h"
#include "graphics/FlxGraphic.h"

namespace {

// Each image is 300 x 150, which makes two square faces of 150 side by side: frame 0 on the left,
// frame 1 on the right.
struct HealthIconTest : CharacterFixture
{
    HeadlessDriver driver;

    void SetUp() override
    {
        CharacterFixture::SetUp();
        for (const char* id : {"bf", "bf-old", "bf-pixel", "gf", "vessa", "vessaKnightP2", ""})
            addImage("default", std::string("assets/images/icons/icon-") + id + ".png", 300, 150);
    }

    // The graphic can be null, so it is checked before its key is read.
    static std::string shownImage(const HealthIcon& icon)
    {
        return icon.graphic() ? icon.graphic()->key : std::string();
    }
};

TEST_F(HealthIconTest, IconIdsAndTheirImages)
{
    struct Case
    {
        const char* character;
        const char* icon;
    };
    // An id is cut at its first dash, so "bf-scared" and "gf-sus" share the icons of "bf" and
    // "gf". "bf-pixel" and "bf-old" are kept whole because they have pictures of their own, while
    // "gf-pixel" falls back to "gf".
    for (const Case& c : {Case{"bf", "bf"}, {"bf-pixel", "bf-pixel"}, {"bf-old", "bf-old"}, {"bf-scared", "bf"},
                          {"gf-sus", "gf"}, {"gf-pixel", "gf"}, {"vessaKnightP2", "vessaKnightP2"},
                          {"-leading", ""}}) {
        SCOPED_TRACE(c.character);
        HealthIcon icon(c.character);
        EXPECT_EQ(HealthIcon::iconId(c.character), c.icon);
        EXPECT_EQ(shownImage(icon), std::string("assets/images/icons/icon-") + c.icon + ".png");
        EXPECT_EQ(icon.char_, c.character);
        EXPECT_EQ(icon.animation.name(), c.icon);
        EXPECT_EQ(icon.animation.frameIndex(), 0);
        EXPECT_EQ(icon.frameWidth, 150);
        EXPECT_EQ(icon.frameHeight, 150);
        EXPECT_EQ(icon.scrollFactor.x, 0);
        EXPECT_EQ(icon.scrollFactor.y, 0);
    }
}

TEST_F(HealthIconTest, FacesAreSetByTheUserAndStay)
{
    HealthIcon player("bf", true);
    HealthIcon opponent("bf");
    EXPECT_TRUE(player.drawnFlipX());
    EXPECT_FALSE(opponent.drawnFlipX());

    // The play state's rule: the player's losing face below 20 %, the opponent's above 80 %.
    for (double percent : {10.0, 50.0, 90.0}) {
        // The face is chosen by writing curFrame directly. At 10 the player shows frame 1 and the
        // opponent 0, at 50 both show 0, at 90 only the opponent shows 1. The 60 updates are one
        // second of play: an animation that advanced by itself would lose the chosen face.
        player.animation.curAnim->curFrame = percent < 20 ? 1 : 0;
        opponent.animation.curAnim->curFrame = percent > 80 ? 1 : 0;
        for (int i = 0; i < 60; ++i) {
            player.update(1.0 / 60);
            opponent.update(1.0 / 60);
        }
        EXPECT_EQ(player.animation.frameIndex(), percent < 20 ? 1 : 0) << percent;
        EXPECT_EQ(opponent.animation.frameIndex(), percent > 80 ? 1 : 0) << percent;
    }
}

TEST_F(HealthIconTest, ChangeAndSwapKeepTheBuiltId)
{
    HealthIcon icon("gf-sus", true);
    icon.changeIcon("vessa");
    EXPECT_EQ(shownImage(icon), "assets/images/icons/icon-vessa.png");
    EXPECT_TRUE(icon.drawnFlipX());  // the side stays
    EXPECT_EQ(icon.char_, "gf-sus");
    // Swapping back goes to the icon of the built id, not to the one shown before: "gf-sus" gives
    // "gf", and the "vessa" set by changeIcon is forgotten.
    icon.swapOldIcon();
    EXPECT_TRUE(icon.isOldIcon);
    EXPECT_EQ(shownImage(icon), "assets/images/icons/icon-bf-old.png");
    icon.swapOldIcon();
    EXPECT_FALSE(icon.isOldIcon);
    EXPECT_EQ(shownImage(icon), "assets/images/icons/icon-gf.png");
}

TEST_F(HealthIconTest, FollowsItsTracker)
{
    HealthIcon icon("bf");
    {
        auto tracker = std::make_unique<FlxSprite>(100, 200);
        tracker->makeGraphic(300, 40);
        icon.sprTracker = tracker.get();
        icon.update(1.0 / 60);
        // The icon sits 10 to the right of the tracker's edge and 30 above its top: 100 + 300 + 10
        // = 410 and 200 - 30 = 170. With the tracker at x 0 it is 310.
        EXPECT_EQ(icon.x, 410);
        EXPECT_EQ(icon.y, 170);
        tracker->x = 0;
        icon.update(1.0 / 60);
        EXPECT_EQ(icon.x, 310);
        // The tracker is freed at the end of this scope while the icon lives on, so the update
        // after it would touch a dead sprite if sprTracker still pointed there.
        tracker->destroy();
    }
    // A tracker that is gone is no longer followed.
    icon.update(1.0 / 60);
    EXPECT_EQ(icon.x, 310);
}

TEST_F(HealthIconTest, SmoothingFollowsTheSettingExceptForPixelArt)
{
    // A static shared by all sprites, so it is remembered here and put back at the end.
    const bool engineDefault = FlxSprite::defaultAntialiasing;
    FlxG::save.data.set("antialiasing", true);
    EXPECT_TRUE(HealthIcon("bf").antialiasing);
    EXPECT_TRUE(HealthIcon("gf-sus").antialiasing);
    for (const std::string& id : HealthIcon::pixelArtIds)
        EXPECT_FALSE(HealthIcon(id).antialiasing) << id;
    FlxG::save.data.set("antialiasing", false);
    // With the setting off, the icon keeps the engine default, even for a pixel-art id. The
    // default is raised to true so that this differs from a value forced to false.
    FlxSprite::defaultAntialiasing = true;
    EXPECT_TRUE(HealthIcon("bf-pixel").antialiasing);
    FlxSprite::defaultAntialiasing = engineDefault;
}

TEST_F(HealthIconTest, MissingImageAndReflection)
{
    // An icon without an image has no frames, yet it must survive an update and still be able to
    // swap to a picture that exists.
    HealthIcon missing("nobody");
    EXPECT_EQ(missing.numFrames(), 0);
    missing.update(1.0 / 60);
    missing.swapOldIcon();
    EXPECT_EQ(shownImage(missing), "assets/images/icons/icon-bf-old.png");

    // A null first argument falls back to "bf"; the second one sets the player side.
    std::unique_ptr<HealthIcon> icon(HealthIcon::createInstance({Dynamic(), true}));
    EXPECT_EQ(icon->reflectTable().className(), "HealthIcon");
    EXPECT_EQ(icon->char_, "bf");
    EXPECT_TRUE(icon->isPlayer);
    Dynamic v;
    // The reflected name is "char", while the C++ field needs the underscore because char is a
    // keyword.
    ASSERT_TRUE(icon->getProperty("char", v));
    EXPECT_EQ(v, Dynamic("bf"));
    ASSERT_TRUE(icon->callMethod("changeIcon", {"vessa"}, v));
    EXPECT_EQ(shownImage(*icon), "assets/images/icons/icon-vessa.png");
    ASSERT_TRUE(icon->callMethod("swapOldIcon", {}, v));
    EXPECT_TRUE(icon->isOldIcon);
    EXPECT_TRUE(icon->hasProperty("sprTracker"));
}

}  // namespace
