// The particle effects of the data folder: every library a section names loads with the kit, and
// its first emitter (the one the game plays) shows at once and ends by itself, since the game never
// tells a one-off burst to stop; and the libraries the game's code asks for by name are named.
#include "platform/particles/Emitter.h"
#include "platform/particles/ParticleFile.h"
#include "platform/particles/ParticleKit.h"
#include "tests/platform/particles/RecordingDevice.h"
#include "tests/support/SourceFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>

namespace
{

using namespace platform::particles;

// Id -> file of the <Particle> entries of every section file of the data folder.
std::map<std::string, std::string> particleEntries()
{
    std::map<std::string, std::string> entries;
    const std::regex entry("<Particle\\s+id=\"([^\"]+)\"\\s+file=\"([^\"]+)\"");
    for (const auto& file : std::filesystem::directory_iterator(testsupport::sourcePath("data/properties")))
    {
        const std::string name = file.path().filename().string();
        if (name.rfind("sections", 0) != 0 || file.path().extension() != ".xml")
            continue;
        const std::string text = testsupport::readSourceFile("data/properties/" + name);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator();
             ++it)
            EXPECT_TRUE(entries.emplace((*it)[1].str(), (*it)[2].str()).second) << (*it)[1] << " named twice";
    }
    return entries;
}

TEST(DataParticles, TheLibrariesTheGameAsksForAreNamed)
{
    const std::map<std::string, std::string> entries = particleEntries();
    for (const char* wanted :
         {"GOT_HEART", "GOT_GOLD", "DOUBLE_HEART", "HEART_SCORE", "GOLD_SCORE", "MINIGAME_GOOD"})
        EXPECT_EQ(entries.count(wanted), 1u) << wanted;
}

TEST(DataParticles, EveryLibraryLoadsAndItsFirstEmitterShowsAndEnds)
{
    const std::map<std::string, std::string> entries = particleEntries();
    ASSERT_FALSE(entries.empty());
    particletest::RecordingDevice device;
    ParticleKit kit;
    ASSERT_EQ(kit.init(&device), 1);
    constexpr float kStep = 0.02f;
    // Longer than any burst should last: a player waits for nothing, and nothing stays on screen.
    constexpr int kMostSteps = 150;
    for (const auto& [id, path] : entries)
    {
        std::string error;
        std::shared_ptr<ParticleFile> file = kit.loadFile(testsupport::sourcePath("data/" + path), &error);
        ASSERT_TRUE(file) << id << ": " << path << ": " << error;
        ASSERT_EQ(file->prepare(), 1) << id;
        ASSERT_GT(file->getEmitterCount(), 0) << id;
        const EmitterDesc* first = file->getEmitter(0);
        ASSERT_NE(first, nullptr) << id;
        std::unique_ptr<Emitter> emitter = file->createEmitter(first->name);
        ASSERT_TRUE(emitter) << id;

        float time = 0.0f;
        emitter->prepare(time, kStep);
        emitter->move(time, kStep, 0.0f, 0.0f, 0.0f, true);
        EXPECT_TRUE(emitter->hasParticles()) << id << " shows nothing on its first step";
        EXPECT_EQ(emitter->render(), 1) << id;
        int steps = 1;
        // Emitting stays asked for, as the game leaves it for an effect it starts and forgets.
        for (; steps < kMostSteps && emitter->hasParticles(); ++steps)
        {
            time += kStep;
            emitter->prepare(time, kStep);
            emitter->move(time, kStep, 0.0f, 0.0f, 0.0f, true);
        }
        EXPECT_FALSE(emitter->hasParticles()) << id << " still has particles after " << steps * kStep << " s";
    }
}

} // namespace
