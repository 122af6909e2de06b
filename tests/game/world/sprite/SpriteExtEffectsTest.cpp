// The world sprite's particle effect, sound samples, hearts and values through the level, the
// description's keys and placing a sprite at a target.
#include "engine/media/particles/ParticleEffect.h"
#include "tests/game/world/sprite/WorldSpriteTest.h"
#include "tests/support/game/TestParticles.h"
#include "tests/support/game/TestSounds.h"

#include <vector>

namespace gametest
{
namespace
{

// Drives a world sprite mostly through Lua snippets and checks what they leave behind in C++: the
// sprite's effect, the recorded sounds and the test level. The fixture first loads two particle
// libraries and two samples, so ids in the scripts can be resolved. A test makes its sprites,
// names them for Lua with global() or publish(), and only then runs script text that uses those
// names. Several tests walk a table of calls and expected results, and they clear or rebuild the
// shared recorder for each row so that one call's outcome is read alone.
class SpriteExtEffectsTest : public WorldSpriteTest
{
protected:
    void SetUp() override
    {
        WorldSpriteTest::SetUp();
        // Needed by descriptions with class = 'ParticleEffect': the first test passes such a table
        // as effectId, and the factory has to know the class by then.
        factory->addFactory("ParticleEffect", Tovan2::ParticleEffect::createFactory());
        ASSERT_TRUE(particles.isReady());
        // Both libraries carry the id SPARKS and differ only in section, so comparing getLibrary()
        // with these pointers shows which section an id was resolved in.
        effectsLibrary = particles.add("effects", "SPARKS");
        otherLibrary = particles.add("other", "SPARKS");
        ASSERT_NE(effectsLibrary, nullptr);
        ASSERT_NE(otherLibrary, nullptr);
        ASSERT_NE(sounds.add("sound", "SND_DING"), nullptr);
        ASSERT_NE(sounds.add("sound", "SND_HUM"), nullptr);
    }

    TestParticles particles{resources};
    TestSounds sounds{resources};
    std::shared_ptr<Tovan2::ParticleLibrary> effectsLibrary;
    std::shared_ptr<Tovan2::ParticleLibrary> otherLibrary;
};

TEST_F(SpriteExtEffectsTest, EffectsComeFromTextsTablesAndDescriptions)
{
    SpriteExt* lamp = sprite();
    global("lamp", lamp);
    run("lamp.effect = 'SPARKS:effects'");
    Tovan2::ParticleEffect* first = lamp->getEffect();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), lamp);
    EXPECT_NE(first->getEmitter(), nullptr) << "a text plays at once";
    EXPECT_TRUE(truth("lamp.effect ~= nil"));

    // The id has no section of its own here, so the section key completes it to SPARKS:other. The
    // emitter is chosen by name, and the array form of effectPos gives x 4 and y 5.
    run("lamp.effect = {effectId = 'SPARKS', section = 'other', effectName = 'second', "
        "removeEffectOnFinish = true, effectPos = {4, 5}}");
    Tovan2::ParticleEffect* second = lamp->getEffect();
    ASSERT_NE(second, nullptr);
    // The replaced effect is marked obsolete and still exists at this point, which is why the old
    // pointer can be read after the assignment.
    EXPECT_TRUE(first->isObsolete());
    EXPECT_EQ(second->getLibrary(), otherLibrary) << "the id is qualified by the section";
    EXPECT_EQ(second->getEmitterName(), "second");
    EXPECT_FLOAT_EQ(second->getX(), 4.0f);
    EXPECT_FLOAT_EQ(second->getY(), 5.0f);

    // Index 1 picks the same emitter that effectName = 'second' picked above, this time from the
    // library named in the id.
    run("lamp.effect = {effectId = 'SPARKS:effects', effectIdx = 1}");
    ASSERT_NE(lamp->getEffect(), nullptr);
    EXPECT_EQ(lamp->getEffect()->getEmitterName(), "second");
    EXPECT_EQ(lamp->getEffect()->getLibrary(), effectsLibrary);

    // A failed lookup does not keep the previous effect: the sprite had one from the step before
    // and now has none.
    run("lamp.effect = {effectId = 'NO_SUCH_EFFECT'}");
    EXPECT_EQ(lamp->getEffect(), nullptr);
    // The first assignment puts an effect in place so that nil has something to remove.
    run("lamp.effect = 'SPARKS:effects'; lamp.effect = nil");
    EXPECT_EQ(lamp->getEffect(), nullptr) << "nil removes the effect and makes none";
    run("lamp.effect = {effectId = {class = 'Sprite'}}");
    EXPECT_EQ(lamp->getEffect(), nullptr) << "a node that is no effect leaves none";
    run("lamp.effect = {effectId = {class = 'ParticleEffect', library = 'SPARKS', section = 'effects'}}");
    EXPECT_NE(lamp->getEffect(), nullptr) << "a table is made by the class factory";

    // The same keys work in the sprite's own description, where effectId and section stand beside
    // the class instead of inside an effect table.
    SpriteExt* torch = create<SpriteExt>("{class = 'SpriteExt', effectId = 'SPARKS', section = 'effects'}");
    ASSERT_NE(torch, nullptr);
    ASSERT_NE(torch->getEffect(), nullptr);
    EXPECT_EQ(torch->getEffect()->getParent(), torch);
}

TEST_F(SpriteExtEffectsTest, AnEffectWaitsForStartOrEnabling)
{
    SpriteExt* lamp = sprite();
    global("lamp", lamp);
    // Without auto play the effect is made and attached to the sprite but has no emitter. A null
    // emitter is how this test tells a waiting effect from a playing one; startEffect creates it
    // and stopEffect drops it.
    run("lamp.effect = {effectId = 'SPARKS:effects', autoPlayEffect = false}");
    Tovan2::ParticleEffect* effect = lamp->getEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getParent(), lamp);
    EXPECT_EQ(effect->getEmitter(), nullptr);
    run("lamp:startEffect()");
    EXPECT_NE(effect->getEmitter(), nullptr);
    run("lamp:stopEffect()");
    EXPECT_EQ(effect->getEmitter(), nullptr);

    run("lamp.effectEnabled = true");
    // Kept so that the later checks compare identity; a plain null check would also pass if
    // enabling had made a new emitter.
    auto emitter = effect->getEmitter();
    ASSERT_NE(emitter, nullptr);
    run("lamp.effectEnabled = false");
    EXPECT_EQ(effect->getEmitter(), emitter) << "disabling keeps the emitter";
    run("lamp.effectEnabled = true");
    EXPECT_EQ(effect->getEmitter(), emitter) << "enabling again does not re-create it";
}

TEST_F(SpriteExtEffectsTest, InitialTimeRunsTheEffectAhead)
{
    SpriteExt* lamp = sprite();
    global("lamp", lamp);
    // Scripts give the time in milliseconds and the effect holds seconds: 60 becomes 0.06.
    run("lamp.effect = {effectId = 'SPARKS:effects', initialTime = 60}");
    ASSERT_NE(lamp->getEffect(), nullptr);
    EXPECT_NEAR(lamp->getEffect()->getInitialTime(), 0.06f, 1e-5f);
    EXPECT_NE(lamp->getEffect()->getEmitter(), nullptr);
}

// One playSample call and the single sound it must start. Tables take sound, volume, pan and pitch
// by position or by key. Volume and pitch default to 1, an omitted pan comes from the sprite's x,
// and an id without a section is found as SND_HUM:sound.
struct SampleCase
{
    const char* call;
    const char* id;
    float volume;
    float pan;
    float pitch;
};

// The expected pan is the distance from the middle of the window, scaled by 0.85: x 600 is 200 of
// 400 to the right, so 0.5 * 0.85 = 0.425. A pan given in the call replaces this and is not held
// to 0.85, as the row with -1 shows.
TEST_F(SpriteExtEffectsTest, SamplesArePannedByTheScreenX)
{
    // Window 800 wide: x 0 is hard left (−0.85), x 600 is 0.425.
    const std::vector<SampleCase> cases = {
        {"left:playSample('SND_DING:sound')", "SND_DING:sound", 1.0f, -0.85f, 1.0f},
        {"right:playSample{'SND_DING:sound', 0.5}", "SND_DING:sound", 0.5f, 0.425f, 1.0f},
        {"right:playSample{sound = 'SND_HUM', volume = 0.25, pan = -1, pitch = 2}", "SND_HUM:sound", 0.25f,
         -1.0f, 2.0f},
        {"left:playSample{'SND_HUM', 1, 0.5, 0.5}", "SND_HUM:sound", 1.0f, 0.5f, 0.5f},
    };
    SpriteExt* left = sprite(std::string(), "left");
    SpriteExt* right = sprite(std::string(), "right");
    right->setX(600.0f);
    global("left", left);
    global("right", right);
    for (const SampleCase& c : cases)
    {
        // A new recorder for each row, filled before the call, so that sounding() lists this row's
        // sound and none from earlier rows.
        TestSounds fresh(resources);
        fresh.add("sound", "SND_DING");
        fresh.add("sound", "SND_HUM");
        run(c.call);
        const std::vector<TestSounds::Play> plays = fresh.sounding();
        // Stops the test unless there is exactly one sound, because the checks below index
        // plays[0].
        ASSERT_EQ(plays.size(), 1u) << c.call;
        EXPECT_EQ(plays[0].id, c.id) << c.call;
        EXPECT_NEAR(plays[0].volume, c.volume, 0.01f) << c.call;
        EXPECT_NEAR(plays[0].pan, c.pan, 0.01f) << c.call;
        EXPECT_NEAR(plays[0].pitch, c.pitch, 0.01f) << c.call;
        EXPECT_FALSE(plays[0].loop) << c.call;
    }
    // None of these names a loaded sample: an empty text, an empty table, an unknown id and a
    // number. They must start nothing.
    run("left:playSample(''); left:playSample{}; left:playSample('SND_NOTHING'); left:playSample(3)");
    EXPECT_TRUE(sounds.sounding().empty());
}

TEST_F(SpriteExtEffectsTest, OneLoopPerNameUntilItIsStopped)
{
    SpriteExt* fridge = sprite();
    global("fridge", fridge);
    run("fridge:loopSample{'SND_HUM', 'hum', 0.5}");
    run("fridge:loopSample{sound = 'SND_HUM', loop = 'hum'}");
    std::vector<TestSounds::Play> plays = sounds.sounding();
    ASSERT_EQ(plays.size(), 1u) << "the same loop name leaves one running";
    EXPECT_TRUE(plays[0].loop);
    // The first call asked for 0.5 and the second gave no volume, so reading 1 shows that the
    // later call took effect and was not ignored as a duplicate.
    EXPECT_NEAR(plays[0].volume, 1.0f, 0.01f);
    // The same sample under another loop name runs beside the first, so loops are told apart by
    // name and not by sample alone.
    run("fridge:loopSample{'SND_HUM', 'buzz'}");
    EXPECT_EQ(sounds.sounding().size(), 2u);
    run("fridge:stopLoopSample{'SND_HUM', 'hum'}");
    EXPECT_EQ(sounds.sounding().size(), 1u);
    // Three calls that must change nothing: an unknown sample starts no loop, a loop without a
    // name is not started, and naming an unknown sample does not stop 'buzz' even though that loop
    // name is running.
    run("fridge:loopSample{'SND_NOTHING', 'x'}; fridge:loopSample('SND_HUM'); "
        "fridge:stopLoopSample{'SND_NOTHING', 'buzz'}");
    EXPECT_EQ(sounds.sounding().size(), 1u);
    run("fridge:stopLoopSample{sound = 'SND_HUM', loop = 'buzz'}");
    EXPECT_TRUE(sounds.sounding().empty());
}

// One script call and the hearts the level must receive from it.
struct HeartsCase
{
    const char* call;
    int count;
    bool gold;
    bool withFloater;
};

TEST_F(SpriteExtEffectsTest, HeartsLeaveFromTheSpritesScreenPoint)
{
    // The count is cut to a whole number, so 2.7 gives 2, and an empty table gives 1. Values
    // beyond int stop at its maximum, 0/0 is not a number and gives 0, and a negative count passes
    // through unchanged.
    const std::vector<HeartsCase> cases = {
        {"bed:heartsToBar(2.7)", 2, false, false},
        {"bed:heartsToBar{3, true}", 3, true, false},
        {"bed:heartsToBar{}", 1, false, false},
        {"bed:heartsToBar(1e20)", 2147483647, false, false},
        {"bed:heartsToBar(0/0)", 0, false, false},
        {"bed:addHeartsWithFloater(-1)", -1, false, true},
        {"bed:addHeartsWithFloater{4, true}", 4, true, true},
    };
    SpriteExt* bed = sprite();
    bed->setLocation(30.0f, 70.0f);
    // The sprite stands at y 70 and is lifted by 20, so the hearts must start at the drawn y, 50,
    // and not at the world y.
    bed->setWorldZ(20.0f);
    global("bed", bed);
    for (const HeartsCase& c : cases)
    {
        // The level appends each request to this list; clearing it keeps hearts[0] the request of
        // the current row.
        level.hearts.clear();
        run(c.call);
        ASSERT_EQ(level.hearts.size(), 1u) << c.call;
        EXPECT_EQ(level.hearts[0].count, c.count) << c.call;
        EXPECT_EQ(level.hearts[0].gold, c.gold) << c.call;
        EXPECT_EQ(level.hearts[0].withFloater, c.withFloater) << c.call;
        EXPECT_FLOAT_EQ(level.hearts[0].x, 30.0f) << c.call;
        EXPECT_FLOAT_EQ(level.hearts[0].y, 50.0f) << c.call;
    }
}

struct ValueCase
{
    const char* call;
    double expected;
};

TEST_F(SpriteExtEffectsTest, CalcValueTakesTextsAndTables)
{
    SpriteExt* desk = sprite();
    global("desk", desk);
    // Answers 3 only for this sprite and 'speed', otherwise ten times the default it was handed,
    // so a result reveals that default. A plain text passes 0, while a table without a default
    // passes 1 and gives 10. A table with default 5 but no id gives 0 and not 50, so the level's
    // answer is not used.
    level.values = [desk](const std::string& name, float defaultValue, SpriteExt* object)
    { return object == desk && name == "speed" ? 3.0f : defaultValue * 10.0f; };
    const std::vector<ValueCase> cases = {
        {"desk:calcValue('speed')", 3.0},     {"desk:calcValue('other')", 0.0},
        {"desk:calcValue{'other'}", 10.0},    {"desk:calcValue{id = 'other', default = 5}", 50.0},
        {"desk:calcValue{'other', 2}", 20.0}, {"desk:calcValue{default = 5}", 0.0},
        {"desk:calcValue(12)", 0.0},
    };
    for (const ValueCase& c : cases)
        EXPECT_DOUBLE_EQ(number(c.call), c.expected) << c.call;
    // With the level switched off the callback would still answer 3 for 'speed', so getting 4
    // shows that it is not asked.
    level.current = false;
    EXPECT_FLOAT_EQ(desk->calcValue("speed", 4.0f), 4.0f) << "without a level the default stands";
}

TEST_F(SpriteExtEffectsTest, LocationByTargetTakesNodesAndPoints)
{
    SpriteExt* patient = sprite(std::string(), "patient");
    SpriteExt* chair = sprite(std::string(), "chair");
    chair->setLocation(120.0f, 80.0f);
    global("patient", patient);
    global("chair", chair);
    // A node target hands over its own location; the assignments below give the point as named and
    // as positional coordinates.
    run("patient.locationByTarget = chair");
    EXPECT_FLOAT_EQ(patient->getX(), 120.0f);
    EXPECT_FLOAT_EQ(patient->getY(), 80.0f);
    run("patient.locationByTarget = {x = 7, y = 9}");
    EXPECT_FLOAT_EQ(patient->getX(), 7.0f);
    EXPECT_FLOAT_EQ(patient->getY(), 9.0f);
    run("patient.locationByTarget = {11, 13}");
    EXPECT_FLOAT_EQ(patient->getX(), 11.0f);
    // A text is no usable target and leaves the sprite where the previous assignment put it.
    run("patient.locationByTarget = 'nowhere'");
    EXPECT_FLOAT_EQ(patient->getX(), 11.0f);
}

TEST_F(SpriteExtEffectsTest, TheDescriptionSetsTheWorldSpritesKeys)
{
    // The images must be there before the description is read: baseAnimation WARD and
    // defaultAnimation BED are joined to the name WARD_BED, and the overhead is looked up by its
    // id.
    image("WARD_BED", 2);
    ASSERT_NE(addImage("icons", "BALLOON", 16, 12), nullptr);
    SpriteExt* bed = create<SpriteExt>(
        "{class = 'SpriteExt', baseAnimation = 'WARD', defaultAnimation = 'BED', defaultSection = 'objects', "
        "defaultFrameTime = 80, floor = 12, levelId = 4, overheadFrameTime = 90, overheadId = 'BALLOON', "
        "overheadPosition = {3, -20}, initialVisible = false, cycles = 2, "
        "calcImageName = 'function(self, name) return \"custom\" .. name end', note = 'kept'}");
    ASSERT_NE(bed, nullptr);
    EXPECT_EQ(bed->getCurrentImageName(), "WARD_BED");
    EXPECT_EQ(bed->getCycles(), 2);
    EXPECT_EQ(bed->getCurrentFrameTime(), 80);
    EXPECT_FLOAT_EQ(bed->getFloor(), 12.0f);
    EXPECT_EQ(bed->getLevelId(), 4);
    EXPECT_EQ(bed->getOverheadFrameTime(), 90);
    ASSERT_NE(bed->getOverhead(), nullptr);
    EXPECT_FALSE(bed->isVisible());
    // The setup copy runs the property's setter, which makes the description's y explicit.
    EXPECT_TRUE(bed->getSpriteFlags() & SpriteExt::FLAG_OVERHEAD_Y_SET);
    EXPECT_FLOAT_EQ(bed->getOverheadPositionX(), 3.0f);
    // Places the overhead from the stored position; the explicit y of -20 is then used as given.
    bed->updateOverheadPosition();
    EXPECT_FLOAT_EQ(bed->getOverhead()->getY(), -20.0f);
    publish("bed", bed);
    EXPECT_EQ(text("bed.note"), "kept") << "the description is copied into the table";
    EXPECT_EQ(text("bed:calcImageName('X')"), "customX") << "the scripts' image names win for Lua callers";
    // The C++ call does not go through the description's Lua function and builds the name from the
    // base animation.
    EXPECT_EQ(bed->calcImageName("X"), "WARD#X");
    EXPECT_EQ(text("bed.defaultSection"), "objects");
    EXPECT_EQ(number("bed.defaultFrameTime"), 80.0);
}

TEST_F(SpriteExtEffectsTest, ADescriptionNamingMissingResourcesLogsEachAndGoesOn)
{
    testing::internal::CaptureStderr();
    SpriteExt* ghost = create<SpriteExt>("{class = 'SpriteExt', name = 'ghost', baseAnimation = 'GHOST', "
                                         "overheadId = 'NO_BALLOON', effectId = 'NO_SPARKS', "
                                         "hitmask = 'NO_MASK', floor = 9, levelId = 3}");
    // The messages may arrive on stderr or in the script output, so both are searched. Ending the
    // capture here also matters for the second one below, since GoogleTest allows one stderr
    // capture at a time.
    const std::string logged = testing::internal::GetCapturedStderr() + lastOutput;
    ASSERT_NE(ghost, nullptr);
    for (const char* name : {"GHOST", "NO_BALLOON", "NO_SPARKS", "NO_MASK"})
        EXPECT_NE(logged.find(name), std::string::npos) << name << " in: " << logged;
    EXPECT_EQ(ghost->getImage(), nullptr);
    EXPECT_EQ(ghost->getOverhead(), nullptr);
    EXPECT_EQ(ghost->getEffect(), nullptr);
    // Floor and level id are still applied, so the failed lookups do not cut the setup short.
    EXPECT_FLOAT_EQ(ghost->getFloor(), 9.0f);
    EXPECT_EQ(ghost->getLevelId(), 3);
    // The scripts' effect property stays quiet about a missing library.
    publish("ghost", ghost);
    testing::internal::CaptureStderr();
    run("ghost.effect = 'NO_SPARKS'");
    const std::string quiet = testing::internal::GetCapturedStderr() + lastOutput;
    EXPECT_EQ(quiet.find("NO_SPARKS"), std::string::npos) << quiet;
}

} // namespace
} // namespace gametest
