// The game's own music fades, as its main script sets them: every change of track is a gradual
// cross-fade with the times the level reads (a misspelt name would read as no time, a cut), the
// usual change slower than the quick one.
#include "tests/support/SourceFiles.h"
#include "tests/support/game/LevelTest.h"
#include "tests/support/game/TestSounds.h"

#include <map>

namespace gametest
{
namespace
{

class LevelMusicDataTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        sounds = std::make_unique<TestSounds>(resources);
        host->doFile(testsupport::sourcePath("data/script/Main.lua"), 0);
    }

    void TearDown() override
    {
        levels.reset();
        sounds.reset();
        LevelTest::TearDown();
    }

    std::unique_ptr<TestSounds> sounds;
};

TEST_F(LevelMusicDataTest, EveryChangeCrossFadesAndTheQuickOneIsQuicker)
{
    std::map<std::string, std::shared_ptr<Tovan2::SoundStream>> tracks;
    for (const char* name : {"MUSIC_GAME", "MUSIC_CALM"})
        tracks[name] = sounds->addStream("music", name);
    ASSERT_NE(makeLevel(), nullptr);
    Tovan2::SoundManager& manager = sounds->startManager();
    // Volume steps per millisecond of the fades out and in, for the usual and the quick change.
    std::map<std::string, std::pair<float, float>> steps;
    for (const char* quick : {"false", "true"})
    {
        run("level.music = 'GAME'; level.quickFade = false");
        step(10);
        for (int i = 0; i < 10; ++i)
            manager.update(1000);
        ASSERT_EQ(manager.getCurrent(), tracks["MUSIC_GAME"]);
        run(std::string("level.music = 'CALM'; level.quickFade = ") + quick);
        step(10);
        ASSERT_TRUE(manager.isCrossFading()) << quick;
        EXPECT_FLOAT_EQ(tracks["MUSIC_CALM"]->volume, 0.0f) << quick << ": the new track starts silent";
        steps[quick] = {tracks["MUSIC_GAME"]->step, tracks["MUSIC_CALM"]->step};
        for (int i = 0; i < 10; ++i)
            manager.update(1000);
        EXPECT_FLOAT_EQ(tracks["MUSIC_CALM"]->volume, 1.0f) << quick;
    }
    for (const auto& [quick, fade] : steps)
    {
        // No fade shorter than a third of a second, which the ear hears as a cut.
        EXPECT_GT(fade.first, 0.0f) << quick;
        EXPECT_LT(fade.first, 1.0f / 300) << quick;
        EXPECT_GT(fade.second, 0.0f) << quick;
        EXPECT_LT(fade.second, 1.0f / 300) << quick;
    }
    EXPECT_LT(steps["false"].first, steps["true"].first);
    EXPECT_LT(steps["false"].second, steps["true"].second);
}

} // namespace
} // namespace gametest
