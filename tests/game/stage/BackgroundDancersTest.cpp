/*
 * Checks the poses of two background sprites against atlases made up for the test: how dance()
 * alternates, which frames each pose shows, and what getScared() changes. Frame names carry their
 * number, so shown() can turn an animation's indices into names that tell exactly which frames
 * were picked. The last test creates the sprites through createInstance and reflection, then again
 * with no assets to load.
 */
#include "stage/BackgroundDancer.h"
#include "stage/BackgroundGirls.h"
#include "game/stage/CharacterFixtures.h"

namespace {

struct BackgroundDancersTest : CharacterFixture
{
    HeadlessDriver driver;

    void SetUp() override
    {
        CharacterFixture::SetUp();
        // Thirty frames, 0000 to 0029, which the poses split in two: danceRight starts at 0015.
        addAtlas("week4", "images/limo/", "limoDancer", {{"bg dancer sketch PINK", 30}});
        addAtlas("week6", "images/weeb/", "bgFreaks", {{"BG girls group", 30}, {"BG fangirls dissuaded", 30}});
    }

    static std::vector<std::string> shown(const FlxSprite& s, const std::string& anim)
    {
        std::vector<std::string> out;
        // The animation must exist, as the pointer is used unchecked. Its entries are indices into
        // the sprite's frames.
        for (int i : s.animation.getByName(anim)->frames)
            out.push_back(s.frames()->frames[size_t(i)].name);
        return out;
    }
};

TEST_F(BackgroundDancersTest, DancerAlternatesFromTheRight)
{
    BackgroundDancer dancer(10, 20);
    EXPECT_EQ(dancer.animation.name(), "danceLeft");
    EXPECT_EQ(dancer.animation.getByName("danceLeft")->numFrames(), 15);
    EXPECT_EQ(shown(dancer, "danceRight").front(), "bg dancer sketch PINK0015");
    dancer.dance();
    EXPECT_EQ(dancer.animation.name(), "danceRight");
    dancer.dance();
    EXPECT_EQ(dancer.animation.name(), "danceLeft");

    // Forced: a step restarts the pose even when it is already playing.
    dancer.animation.curAnim->curFrame = 5;
    dancer.danceDir = true;
    dancer.dance();
    EXPECT_EQ(dancer.animation.curAnim->curFrame, 0);
}

TEST_F(BackgroundDancersTest, CrowdSkipsFrameFourteenAndGetsScared)
{
    BackgroundGirls crowd(0, 0);
    for (const char* pose : {"danceLeft", "danceRight"})
        for (const std::string& name : shown(crowd, pose))
            EXPECT_NE(name, "BG girls group0014");
    // One less than the dancer's 15, because 0014 is left out: 0000 to 0013.
    EXPECT_EQ(crowd.animation.getByName("danceLeft")->numFrames(), 14);

    crowd.getScared();
    EXPECT_TRUE(crowd.danceDir);
    EXPECT_EQ(crowd.animation.name(), "danceRight");
    // The pose keeps its place in the numbering; only the prefix changed, from the calm set to the
    // scared one.
    EXPECT_EQ(shown(crowd, "danceRight").front(), "BG fangirls dissuaded0015");
    crowd.dance();
    EXPECT_EQ(shown(crowd, "danceLeft").front(), "BG fangirls dissuaded0000");
    EXPECT_EQ(crowd.animation.frameName(), "BG fangirls dissuaded0000");
}

TEST_F(BackgroundDancersTest, ByNameAndWithoutAtlases)
{
    std::unique_ptr<BackgroundGirls> crowd(BackgroundGirls::createInstance({5, 6}));
    EXPECT_EQ(crowd->reflectTable().className(), "BackgroundGirls");
    Dynamic r;
    ASSERT_TRUE(crowd->callMethod("getScared", {}, r));
    ASSERT_TRUE(crowd->getProperty("danceDir", r));
    EXPECT_EQ(r, Dynamic(true));
    std::unique_ptr<BackgroundDancer> dancer(BackgroundDancer::createInstance({1, 2}));
    EXPECT_EQ(dancer->reflectTable().className(), "BackgroundDancer");
    // Arguments arrive in constructor order, so the second one is y.
    EXPECT_EQ(dancer->y, 2);
    ASSERT_TRUE(dancer->callMethod("dance", {}, r));

    // Starting Assets afresh drops the atlases added in SetUp. The calls below must get by with no
    // frames.
    Assets::init(cwd.path().string() + "/");  // no libraries at all
    BackgroundDancer bare(0, 0);
    BackgroundGirls bareCrowd(0, 0);
    bare.dance();
    bareCrowd.getScared();
    bare.update(0.1);
    bareCrowd.update(0.1);
    EXPECT_EQ(bare.numFrames(), 0);
}

}  // namespace
