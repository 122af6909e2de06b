// The level's music: the most specific track for the music name, mood and room, cross-faded in by
// the tick with the fade times of the scripts; and the scripts' fades of the music that plays.
#include "tests/support/game/HeldResource.h"
#include "tests/support/game/LevelTest.h"
#include "tests/support/game/TestSounds.h"

#include <map>
#include <vector>

namespace gametest
{
namespace
{

// A level picks its music in its own tick, and a separate sound manager carries the fades out, so
// these tests move two clocks: step ticks the level, and the manager's update lets sound time
// pass. Tests that need tracks register the streams first, then make the level and start the
// manager. Wishes come from scripts or from music(), and the result is read from the manager's
// current and next streams and from the volume, step and target of the streams kept in tracks.
class LevelMusicTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        sounds = std::make_unique<TestSounds>(resources);
        // Six different times, so that a mixed-up pair shows in the checks. A stream's step is the
        // volume change divided by the time: a slow fade-in over 2000 gives 1 / 2000.
        run("musicFadeDelay_slow, musicFadeIn_slow, musicFadeOut_slow = 500, 2000, 1000\n"
            "musicFadeDelay_quick, musicFadeIn_quick, musicFadeOut_quick = 0, 200, 100");
    }

    void TearDown() override
    {
        // The reverse of SetUp: the level goes before the sounds, and the base fixture last.
        levels.reset();
        sounds.reset();
        LevelTest::TearDown();
    }

    // Music streams of the names, then a level that knows them.
    Level* makeLevelWithTracks(const std::vector<std::string>& names)
    {
        // The streams are kept so that tests can compare pointers and read the fade values
        // directly.
        for (const std::string& name : names)
            tracks[name] = sounds->addStream("music", name);
        return makeLevel();
    }

    // The stream coming in, else the one playing.
    std::shared_ptr<Tovan2::SoundStream> heard() const
    {
        // There is no manager until a test calls startManager, and then nothing is heard.
        Tovan2::SoundManager* manager = sounds->getSoundManager();
        if (!manager)
            return nullptr;
        return manager->isCrossFading() ? manager->getNext() : manager->getCurrent();
    }

    // Lets every fade run to its end.
    void settle()
    {
        // Ten updates of 1000 make 10000, well past the longest fade set here, 500 of delay and
        // 2000 of rise. The manager must have been started, since it is used without a check.
        for (int i = 0; i < 10; ++i)
            sounds->getSoundManager()->update(1000);
    }

    std::unique_ptr<TestSounds> sounds;
    std::map<std::string, std::shared_ptr<Tovan2::SoundStream>> tracks;
};

// The cases give the order of choice: name with mood and room, name with mood, name with room,
// then the bare name. For ALL, M and room 2 no track names room 2, so MUSIC_ALL_M plays.
TEST_F(LevelMusicTest, TheMostSpecificTrackPlays)
{
    struct Case
    {
        const char* music;
        const char* mood;
        int room; // 0: no current player
        const char* expected;
    };
    const Case cases[] = {
        // Each case changes the music or the mood: a new room alone asks for no new track.
        {"ALL", "M", 3, "MUSIC_ALL_M_3"},
        {"ALL", "", 3, "MUSIC_ALL_3"},
        {"ALL", "M", 2, "MUSIC_ALL_M"},
        {"ALL", "", 0, "MUSIC_ALL"},
        {"ALL", "M", 0, "MUSIC_ALL_M"},
        // The mood comes before the room.
        {"MOOD", "M", 3, "MUSIC_MOOD_M"},
        {"ROOM", "M", 3, "MUSIC_ROOM_3"},
        {"BASE", "M", 3, "MUSIC_BASE"},
    };
    // MUSIC_MOOD_3 and MUSIC_MOOD are there to lose: without them the MOOD case would not show
    // that mood beats room.
    makeLevelWithTracks({"MUSIC_ALL_M_3", "MUSIC_ALL_M", "MUSIC_ALL_3", "MUSIC_ALL", "MUSIC_MOOD_M",
                         "MUSIC_MOOD_3", "MUSIC_MOOD", "MUSIC_ROOM_3", "MUSIC_ROOM", "MUSIC_BASE"});
    Level* made = Level::getCurrent();
    ASSERT_NE(made, nullptr);
    sounds->startManager();
    for (const Case& c : cases)
    {
        // Player, music and mood are all set before the tick, which makes one choice from them
        // together.
        player->current = c.room != 0;
        player->roomId = c.room;
        made->music().setMusic(c.music);
        made->music().setMusicMood(c.mood);
        step(10);
        // Looking up a name missing from tracks gives null, so a null stream must be ruled out
        // before the comparison.
        ASSERT_NE(heard(), nullptr);
        EXPECT_EQ(heard(), tracks[c.expected]) << c.music << " " << c.mood << " " << c.room;
        // The level remembers the wish, not the parts the track matched: in the ROOM case the mood
        // reads M although MUSIC_ROOM_3 names none.
        EXPECT_EQ(made->music().getPlayingMusic(), c.music);
        EXPECT_EQ(made->music().getPlayingMood(), c.mood);
        // Ends the cross-fade, so that the next case starts from a single playing track.
        settle();
    }
}

TEST_F(LevelMusicTest, TheNewTrackCrossFadesWithTheScriptsTimes)
{
    struct Case
    {
        const char* quickFade;
        float fadeOutStep;
        float fadeInStep;
        int delay;
    };
    // With quickFade false the slow times apply, with true the quick ones.
    const Case cases[] = {
        {"false", 1.0f / 1000, 1.0f / 2000, 500},
        {"true", 1.0f / 100, 1.0f / 200, 0},
    };
    Level* made = makeLevelWithTracks({"MUSIC_GAME", "MUSIC_CALM"});
    ASSERT_NE(made, nullptr);
    Tovan2::SoundManager& manager = sounds->startManager();
    for (const Case& c : cases)
    {
        // Each round starts from GAME at full volume. In the second round this also fades away the
        // CALM that the first one left playing.
        run("level.music = 'GAME'; level.quickFade = false");
        step(10);
        settle();
        ASSERT_EQ(manager.getCurrent(), tracks["MUSIC_GAME"]);
        ASSERT_FLOAT_EQ(tracks["MUSIC_GAME"]->volume, 1.0f);
        run(std::string("level.music = 'CALM'; level.quickFade = ") + c.quickFade);
        step(10);
        ASSERT_TRUE(manager.isCrossFading());
        EXPECT_EQ(manager.getNext(), tracks["MUSIC_CALM"]);
        // Read before any manager update, so these are the values the tick itself has set.
        EXPECT_FLOAT_EQ(tracks["MUSIC_GAME"]->step, c.fadeOutStep) << c.quickFade;
        EXPECT_FLOAT_EQ(tracks["MUSIC_CALM"]->step, c.fadeInStep) << c.quickFade;
        EXPECT_FLOAT_EQ(tracks["MUSIC_CALM"]->target, 1.0f);
        // The new track waits silent through the delay, then rises.
        if (c.delay > 0)
        {
            // 499 of the 500, one short of the end of the delay.
            manager.update(c.delay - 1);
            EXPECT_FLOAT_EQ(tracks["MUSIC_CALM"]->volume, 0.0f) << c.quickFade;
        }
        // The first update uses up the delay and the second lets the volume rise, in the slow case
        // by about 10 / 2000 = 0.005.
        manager.update(1);
        manager.update(10);
        EXPECT_GT(tracks["MUSIC_CALM"]->volume, 0.0f) << c.quickFade;
        settle();
    }
}

TEST_F(LevelMusicTest, MissingFadeTimesAreNoTime)
{
    // Takes away the slow times that SetUp has set; the level has not been told to fade quickly,
    // so these are the ones it looks for.
    run("musicFadeDelay_slow, musicFadeIn_slow, musicFadeOut_slow = nil, nil, nil");
    Level* made = makeLevelWithTracks({"MUSIC_GAME"});
    ASSERT_NE(made, nullptr);
    Tovan2::SoundManager& manager = sounds->startManager();
    // No music was set: a new level asks for GAME by itself.
    step(10);
    ASSERT_EQ(heard(), tracks["MUSIC_GAME"]);
    // Two of the shortest updates are enough to reach full volume and end the cross-fade, as delay
    // and fades all count as 0.
    manager.update(1);
    manager.update(1);
    EXPECT_FLOAT_EQ(tracks["MUSIC_GAME"]->volume, 1.0f);
    EXPECT_FALSE(manager.isCrossFading());
}

TEST_F(LevelMusicTest, TheSameMusicAgainDoesNotRestartIt)
{
    Level* made = makeLevelWithTracks({"MUSIC_GAME", "MUSIC_CALM"});
    ASSERT_NE(made, nullptr);
    Tovan2::SoundManager& manager = sounds->startManager();
    step(10);
    settle();
    run("level.music = 'GAME'");
    step(10);
    // A wish changed and changed back before a tick is no change either.
    run("level.music = 'CALM'; level.music = 'GAME'");
    step(10);
    EXPECT_FALSE(manager.isCrossFading());
    EXPECT_EQ(manager.getCurrent(), tracks["MUSIC_GAME"]);
    EXPECT_FLOAT_EQ(tracks["MUSIC_GAME"]->volume, 1.0f);
    // A restart or fade-out begun by mistake would show here as a target below 1, even before the
    // volume had moved.
    EXPECT_FLOAT_EQ(tracks["MUSIC_GAME"]->target, 1.0f);
}

TEST_F(LevelMusicTest, AnUnknownTrackLeavesTheMusicAndIsAskedForAgain)
{
    Level* made = makeLevelWithTracks({"MUSIC_GAME"});
    ASSERT_NE(made, nullptr);
    Tovan2::SoundManager& manager = sounds->startManager();
    step(10);
    settle();
    made->music().setMusic("NOWHERE");
    // The playing name stays GAME while the wish is NOWHERE, so the two still differ on every tick
    // and the track is looked for again.
    for (int i = 0; i < 3; ++i)
    {
        step(10);
        EXPECT_EQ(made->music().getPlayingMusic(), "GAME");
        EXPECT_FALSE(manager.isCrossFading());
        EXPECT_EQ(manager.getCurrent(), tracks["MUSIC_GAME"]);
    }
}

TEST_F(LevelMusicTest, ATrackThatCannotBeHadLeavesTheMusicPlaying)
{
    // Listed in the music section, but no music stream.
    HeldResource::store(resources, "music", "MUSIC_BROKEN", nullptr);
    Level* made = makeLevelWithTracks({"MUSIC_GAME"});
    ASSERT_NE(made, nullptr);
    Tovan2::SoundManager& manager = sounds->startManager();
    step(10);
    settle();
    made->music().setMusic("BROKEN");
    // Both ticks fall into one capture, so a message repeated by the second would appear twice in
    // the log.
    testing::internal::CaptureStderr();
    step(10);
    step(10);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(manager.isCrossFading());
    EXPECT_EQ(manager.getCurrent(), tracks["MUSIC_GAME"]);
    // The old track must not be sent towards silence before the new one is really there.
    EXPECT_FLOAT_EQ(tracks["MUSIC_GAME"]->target, 1.0f);
    // Said once, not on every tick.
    EXPECT_EQ(log.find("MUSIC_BROKEN"), log.rfind("MUSIC_BROKEN"));
    // Needed beside the check above, which also holds when the name is not in the log at all.
    EXPECT_NE(log.find("MUSIC_BROKEN"), std::string::npos);
}

// The manager is never started here, so only the level's own record can be checked.
TEST_F(LevelMusicTest, WithoutASoundManagerTheChoiceIsStillMade)
{
    Level* made = makeLevelWithTracks({"MUSIC_GAME"});
    ASSERT_NE(made, nullptr);
    step(10);
    EXPECT_EQ(made->music().getPlayingMusic(), "GAME");
}

TEST_F(LevelMusicTest, ScriptsSetMusicAndMoodTogether)
{
    struct Case
    {
        const char* value;
        const char* music;
        const char* mood;
        bool quickFade;
    };
    // A string is a mood alone. In a table, named fields win over positions, and a boolean in
    // second place is the quick fade, not a mood. Values of the wrong type change nothing from the
    // start values.
    const Case cases[] = {
        {"'SAD'", "GAME", "SAD", false},
        {"{music = 'CALM', mood = 'M', quickFade = true}", "CALM", "M", true},
        {"{'CALM', 'M', true}", "CALM", "M", true},
        {"{'CALM', true}", "CALM", "", true},
        {"{music = 'CALM', 'OTHER', mood = 'M', [2] = 'X'}", "CALM", "M", false},
        {"{quickFade = true, [3] = false}", "GAME", "", true},
        {"{music = 5, mood = false, quickFade = 'yes'}", "GAME", "", false},
        {"42", "GAME", "", false},
        {"nil", "GAME", "", false},
    };
    Level* made = makeLevel();
    ASSERT_NE(made, nullptr);
    for (const Case& c : cases)
    {
        // All cases share one level, so the wishes are set back before each call.
        run("level.music = 'GAME'; level.musicMood = ''; level.quickFade = false");
        run(std::string("level:setMusicAndMood(") + c.value + ")");
        EXPECT_EQ(made->music().getMusic(), c.music) << c.value;
        EXPECT_EQ(made->music().getMusicMood(), c.mood) << c.value;
        EXPECT_EQ(made->music().isQuickFade(), c.quickFade) << c.value;
    }
}

TEST_F(LevelMusicTest, ScriptsFadeTheMusicThatPlays)
{
    struct Case
    {
        const char* settings;
        float target;
        float step;
    };
    // The step is the distance from full volume over the duration: for volume 0.25 in 100 it is
    // 0.75 / 100. Without a usable number the volume is 0 and the duration 1000, and the string
    // '5' does not count as a number.
    const Case cases[] = {
        {"{0.5, 200}", 0.5f, 0.5f / 200},
        {"{volume = 0.25, duration = 100}", 0.25f, 0.75f / 100},
        {"{0.5, duration = 300}", 0.5f, 0.5f / 300},
        {"{}", 0.0f, 1.0f / 1000},
        {"{'loud', '5'}", 0.0f, 1.0f / 1000},
        // Beyond the volume range, or no number at all: the fade stays where a stream can go.
        {"{2, 100}", 1.0f, 0.0f},
        {"{0/0, 100}", 0.0f, 1.0f / 100},
        {"{0.5, 1/0}", 0.5f, 0.5f / 1000},
    };
    Level* made = makeLevelWithTracks({"MUSIC_GAME"});
    ASSERT_NE(made, nullptr);
    sounds->startManager();
    step(10);
    settle();
    const std::shared_ptr<Tovan2::SoundStream>& playing = tracks["MUSIC_GAME"];
    for (const Case& c : cases)
    {
        run(std::string("level:fadeMusic(") + c.settings + ")");
        EXPECT_FLOAT_EQ(playing->target, c.target) << c.settings;
        EXPECT_FLOAT_EQ(playing->step, c.step) << c.settings;
        // No manager update runs between the cases, so the volume stays at 1 and every step is
        // reckoned from there.
        EXPECT_FLOAT_EQ(playing->volume, 1.0f) << c.settings;
    }
}

TEST_F(LevelMusicTest, AFadeWithoutMusicDoesNothing)
{
    Level* made = makeLevel();
    ASSERT_NE(made, nullptr);
    // Once with no manager and once with a manager that has no stream: neither call may fail or
    // start anything.
    run("level:fadeMusic{0.5, 100}");
    Tovan2::SoundManager& manager = sounds->startManager();
    run("level:fadeMusic{0.5, 100}");
    EXPECT_EQ(manager.getCurrent(), nullptr);
    EXPECT_FALSE(manager.isCrossFading());
}

} // namespace
} // namespace gametest
