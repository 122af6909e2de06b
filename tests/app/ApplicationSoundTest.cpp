// Sound in the application: the kit behind sound and stream resources, the "soundmanager" command,
// the Lua loop functions, the sound modifiers of animation descriptions and the "SoundNode" class.
#include "tests/app/ApplicationTestSupport.h"

#include "engine/app/resources/ResourceManager.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/resources/ResourceSound.h"
#include "engine/media/sound/ModifierSound.h"
#include "engine/media/sound/Sound.h"
#include "engine/media/sound/SoundManager.h"
#include "engine/media/sound/SoundNode.h"
#include "engine/media/sound/SoundServices.h"
#include "engine/media/sound/SoundStream.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "platform/sound/SoundKit.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/support/WavFiles.h"

#include <gtest/gtest.h>

namespace Tovan2::test
{
namespace
{

// Fixture whose helper lays out a small data folder with one short sample, one stream and a
// section file naming both, and returns an application ready to load them. The helper leaves the
// sound manager out, so each test first registers the application with setApplication and then
// calls createSoundManager itself.
class ApplicationSoundTest : public ApplicationFolderTest
{
protected:
    std::unique_ptr<Application> makeApplication()
    {
        writeCoreLuaScript("data");
        // 4410 mono samples at 44100 Hz last 4410 / 44100 = 0.1 s, which is the length of 100 ms
        // that the first test expects. Change the count or the rate and that expectation has to
        // change too.
        const auto click = testsupport::makeWav16(1, 44100, testsupport::constantSamples(4410, 1000));
        writeFile("data/sounds/click.wav", std::string(click.begin(), click.end()));
        writeFile("data/sounds/music.ogg", testsupport::readSourceFile("data/sounds/music_loop.ogg"));
        // Three nodes, but the last one carries no value: the first test expects just two sync
        // points, 0 and 44100, so an empty node must not add an entry.
        writeFile("data/sounds/music.xml",
                  R"(<root><Vector id="SyncPoints"><Node><Integer id="value" value="0"/></Node>)"
                  R"(<Node><Integer id="value" value="44100"/></Node><Node/></Vector></root>)");
        // The volumes 0.5 and 0.75 are read back by the first test, and the ids "click" and
        // "music" with the section name "sfx" are the keys that all tests use.
        writeFile("data/sections.xml", R"(<root><Vector id="Sections">
            <Section name="sfx" ondemand="true">
              <Sound id="click" file="sounds/click.wav" volume="0.5"/>
              <Stream id="music" file="sounds/music.ogg" syncpointsfile="sounds/music.xml" volume="0.75"/>
            </Section></Vector></root>)");
        // Comes before the application is made because the paths from here on, such as
        // "sections.xml", are relative to the data folder.
        enter("data");
        auto app = std::make_unique<Application>("properties/application.xml");
        app->createObjectFactory();
        app->createResourceManager();
        // The section file has to be registered before reloadSections, which is what reads the
        // resource entries in.
        app->getResourceManager()->addSectionFile("sections.xml");
        app->getResourceManager()->reloadSections();
        return app;
    }
};

TEST_F(ApplicationSoundTest, SoundAndStreamResourcesLoadThroughTheKitOnceTheManagerSwitchesItOn)
{
    auto app = makeApplication();
    setApplication(app.get());
    app->createSoundManager();
    ASSERT_NE(app->getSoundManager(), nullptr);
    ASSERT_TRUE(app->getSoundManager()->isAvailable()) << "the dummy audio driver did not open";
    // Compares addresses after the cast to the interface, so it proves that the global sound
    // services are this application's own object and not merely an equal one.
    EXPECT_EQ(&getSoundServices(), static_cast<iSoundServices*>(&app->getServices()));

    ResourceManager& resources = *app->getResourceManager();
    auto sound = resources.getContentAs<Sound>("click", "sfx");
    ASSERT_NE(sound, nullptr);
    EXPECT_NE(sound->getSample(), 0);
    EXPECT_EQ(sound->getLengthMs(), 100);
    EXPECT_EQ(sound->getVolume(), 0.5f);
    EXPECT_EQ(app->getServices().getSoundLengthMs("click", "sfx"), 100);
    // An unknown sound gives length 0 rather than an error.
    EXPECT_EQ(app->getServices().getSoundLengthMs("nothing", "sfx"), 0);

    auto stream = resources.getContentAs<SoundStream>("music", "sfx");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->baseVolume, 0.75f);
    ASSERT_EQ(stream->syncPoints.size(), 2);
    EXPECT_EQ(stream->syncPoints[1], 44100);
    EXPECT_TRUE(app->getSoundManager()->playMusic(stream));
    setApplication(nullptr);
}

TEST_F(ApplicationSoundTest, ScriptsLoopAndStopSoundsByName)
{
    auto app = makeApplication();
    setApplication(app.get());
    app->createSoundManager();
    LuaState& lua = *app->getLuaState();
    lua.doString("tovan.loopSound('click:sfx')");
    SoundManager& manager = *app->getSoundManager();
    ASSERT_EQ(manager.getLoopTable().count("click:sfx"), 1u);
    // The channel number is kept in a local so that the same channel can be queried again after
    // stopLoop.
    const int channel = manager.getLoopTable().at("click:sfx").front();
    EXPECT_TRUE(manager.getKit()->isPlaying(channel));
    lua.doString("tovan.stopLoop('click:sfx')");
    EXPECT_FALSE(manager.getKit()->isPlaying(channel));
    lua.doString("tovan.loopSound('click:sfx') tovan.stopAllLoops()");
    // The table itself must be empty, so a name left behind with no channels would fail here.
    EXPECT_TRUE(manager.getLoopTable().empty());
    // A script that outlives the manager calls nothing.
    app->setSoundManager(nullptr);
    lua.doString("tovan.loopSound('click:sfx') tovan.stopAllLoops()");
    setApplication(nullptr);
}

TEST_F(ApplicationSoundTest, AnimationSoundsAndSoundNodesComeFromTheApplication)
{
    auto app = makeApplication();
    setApplication(app.get());
    app->createSoundManager();
    // Mode 3 goes in as a plain number and must come out as PLAY_LOOPED_WHILE_ALIVE. The cast
    // gives null if the services return another kind of modifier.
    auto modifier =
        std::dynamic_pointer_cast<ModifierSound>(app->getServices().makeSoundModifier("click", "sfx", 3));
    ASSERT_NE(modifier, nullptr);
    EXPECT_EQ(modifier->getMode(), ModifierSound::PLAY_LOOPED_WHILE_ALIVE);
    EXPECT_NE(modifier->getSound(), nullptr);

    LuaState& lua = *app->getLuaState();
    EXPECT_TRUE(lua.getClass("SoundNode").isTable());
    // Builds the node through the same factory path as any Lua description. The fractional
    // minStartInterval must not keep the node from being made; its stored value is not checked.
    SmartPtr<FactoryNode> created = app->getObjectFactory()->createFromLua(
        lua.doString("return {class = 'SoundNode', sound = 'click', section = 'sfx', volume = 0.25, "
                     "maxUsers = 3, minStartInterval = 50.7}"));
    SmartPtr<SoundNode> node(dynamic_cast<SoundNode*>(created.get()));
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node->getSound(), nullptr);
    EXPECT_EQ(node->getVolume(), 0.25f);
    EXPECT_NE(node->play(node->getVolume(), 0, 1, false), -1);
    setApplication(nullptr);
}

TEST_F(ApplicationSoundTest, AnimationDescriptionsPlaySounds)
{
    auto app = makeApplication();
    setApplication(app.get());
    app->createSoundManager();
    auto tree = AnimTree::create();
    app->setAnimTree(tree);
    LuaState& lua = *app->getLuaState();
    // The modes add up: looping counts 1 and waiting counts 2, so playandwait with loop gives 2 +
    // 1 = 3. The rows also cover "play" and "sound" as keys for the same thing, and both spellings
    // of playAndWait.
    const struct
    {
        const char* description;
        int mode;
    } cases[] = {{"return {play = 'click:sfx'}", 0},
                 {"return {sound = 'click:sfx', loop = true}", 1},
                 {"return {playAndWait = 'click:sfx'}", 2},
                 {"return {playandwait = 'click:sfx', loop = true}", 3}};
    // One mixer serves all the cases, so its playing count carries over from one to the next
    // unless it is reset.
    platform::sound::Mixer& mixer = *app->getSoundManager()->getKit()->getMixer();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.description);
        SmartPtr<GameNode> node(new GameNode());
        // The sequence is opened before the description is parsed, and the parser hands the
        // resulting modifier back through out.
        tree->beginSequence(tree, "sounds");
        std::shared_ptr<Modifier> out;
        app->getServices().parseNodeAnimation(*node, out, tree.get(), lua.doString(c.description), 0);
        auto sound = std::dynamic_pointer_cast<ModifierSound>(out);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->getMode(), c.mode);
        // The modifier is driven by the tree, so the playing checks come only after a pass.
        tree->pass(10);
        EXPECT_TRUE(sound->isPlayStarted());
        EXPECT_EQ(mixer.getPlayingCount(), 1);
        // Resets the mixer for the next case: a sound still playing, such as a looped one, would
        // make the next count 2 instead of 1. The two calls after it clear the finished sequence
        // out of the tree.
        mixer.stopAll();
        tree->cancelChildren();
        AnimTree::purge(tree);
    }
    app->setAnimTree(nullptr);
    setApplication(nullptr);
}

} // namespace
} // namespace Tovan2::test
