// Emitters moved and drawn through a recording device: bursts, emission over time, the particle
// cap, the end of an effect, reproducible runs, batches, states, and the kit's life with its device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/particles/Emitter.h"
#include "platform/particles/FileReader.h"
#include "platform/particles/ParticleFile.h"
#include "platform/particles/ParticleKit.h"
#include "tests/platform/particles/RecordingDevice.h"
#include "tests/support/ParticleFiles.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/SourceFiles.h"

namespace
{

using namespace platform::particles;
using particletest::burstEmitter;
using particletest::particleFile;
using particletest::RecordingDevice;
using particletest::TextureEntry;

// Reads a string in small pieces, as a reader over an archive would.
class StringReader : public iFileReader
{
public:
    // Takes the bytes by value and owns them, so a test can hand over a temporary file image.
    explicit StringReader(std::string bytes) : m_bytes(std::move(bytes)) {}
    int32_t read(void* destination, int32_t count) override
    {
        // The count is cut to what is left, so a read at the end returns 0 rather than an error.
        // With 10 bytes, m_at at 8 and a count of 4, it copies 2. Because m_at moves by n alone,
        // it cannot pass the size, and the subtraction cannot wrap round.
        const size_t n = std::min(size_t(count), m_bytes.size() - m_at);
        std::memcpy(destination, m_bytes.data() + m_at, n);
        m_at += n;
        return int32_t(n);
    }
    int32_t write(const void*, int32_t) override { return 0; }
    // Seeking fails and leaves the position alone, so a file loads through this reader only if the
    // loader can work from front to back.
    int32_t seek(int32_t, int) override { return -1; }
    int32_t tell() const override { return int32_t(m_at); }

private:
    std::string m_bytes;
    size_t m_at = 0;
};

// A fresh recording device and a kit with a batch of 4 for each test. The kit is not initialised
// here: a test calls init itself before it loads anything, which leaves the init test free to try
// devices of its own.
class Kit : public ::testing::Test
{
protected:
    // Builds the file image in memory and loads it through StringReader. A failed load is recorded
    // with the loader's message but does not stop the test, and the null pointer is returned to
    // the caller.
    std::shared_ptr<ParticleFile> load(const std::vector<EmitterDesc>& emitters,
                                       const std::vector<TextureEntry>& textures = {})
    {
        StringReader reader(particleFile(emitters, textures));
        std::string error;
        std::shared_ptr<ParticleFile> file = kit.loadFile(reader, &error);
        EXPECT_TRUE(file) << error;
        return file;
    }

    // Steps of `step` seconds up to `until`, as an effect runs them.
    static void run(Emitter& emitter, float& time, float until, float step, float x = 50.0f, float y = 50.0f)
    {
        // The small tolerance lets the last step run when the added-up float steps land slightly
        // above the limit. Since time is a reference, a second call goes on from where the first
        // one stopped.
        while (time + step <= until + 1e-6f)
        {
            // Time moves on before the step, so an emitter started at 0 with steps of 0.1 first
            // sees 0.1. prepare and then move get the same time and step.
            time += step;
            emitter.prepare(time, step);
            emitter.move(time, step, x, y, 0.0f, true);
        }
    }

    // Declared before the kit so that it is destroyed after it: the kit works with a plain pointer
    // to this device.
    RecordingDevice device;
    ParticleKit kit{4};
};

TEST_F(Kit, InitAsksForOneVertexBufferOfTheBatchInKitVertices)
{
    // The fixture's kit has a batch of 4, so the default size needs a kit built without an
    // argument.
    ParticleKit standard;
    ASSERT_EQ(standard.init(&device), 1);
    ASSERT_EQ(device.vertexRequests.size(), 1u);
    // Four vertices for each of the 512 particles in a batch make 2048 vertices of 28 bytes.
    EXPECT_EQ(device.vertexRequests[0].count, 512 * 4);
    EXPECT_EQ(device.vertexRequests[0].size, 28);

    RecordingDevice refusing;
    refusing.refuseBuffers = true;
    // The same kit is initialised again, now with a device that creates no vertex buffer. init has
    // to pass that failure on, as it has to turn down a null device.
    EXPECT_EQ(standard.init(&refusing), 0);
    EXPECT_EQ(standard.init(nullptr), 0);
}

TEST_F(Kit, FilesReadThroughAReaderNameTheirEmitters)
{
    ASSERT_EQ(kit.init(&device), 1);
    std::shared_ptr<ParticleFile> file = load({burstEmitter("spark"), burstEmitter("puff")});
    ASSERT_TRUE(file);
    EXPECT_EQ(file->getEmitterCount(), 2);
    EXPECT_TRUE(file->hasEmitter("puff"));
    EXPECT_FALSE(file->hasEmitter("smoke"));
    EXPECT_EQ(file->getEmitter(1)->name, "puff");
    // With two emitters the valid indexes are 0 and 1. One past the end and a negative index both
    // give null.
    EXPECT_EQ(file->getEmitter(2), nullptr);
    EXPECT_EQ(file->getEmitter(-1), nullptr);
    // A name the file does not hold gives null, not an emitter without particles.
    EXPECT_EQ(file->createEmitter("smoke"), nullptr);
    std::unique_ptr<Emitter> emitter = file->createEmitter("spark");
    ASSERT_TRUE(emitter);
    EXPECT_EQ(emitter->getName(), "spark");
    // Creating an emitter releases nothing yet; the burst waits for the first move.
    EXPECT_FALSE(emitter->hasParticles());
}

TEST_F(Kit, ABurstLivesItsLifeAndThenTheEmitterIsEmpty)
{
    ASSERT_EQ(kit.init(&device), 1);
    // The file pointer is dropped at the end of this statement, so the emitter has to work without
    // its caller holding on to the file.
    std::unique_ptr<Emitter> emitter = load({burstEmitter("b", 6, 0.5f)})->createEmitter("b");
    float time = 0.0f;
    // One step is enough for the burst. The six particles appear at 0.1, are about 0.3 s old at
    // 0.4, and have used up their 0.5 s at 0.6.
    run(*emitter, time, 0.1f, 0.1f);
    EXPECT_EQ(emitter->getParticleCount(), 6);
    run(*emitter, time, 0.4f, 0.1f);
    EXPECT_EQ(emitter->getParticleCount(), 6);
    run(*emitter, time, 0.6f, 0.1f);
    EXPECT_FALSE(emitter->hasParticles());
    EXPECT_EQ(emitter->getParticleCount(), 0);
}

// The count to expect is the rate times the emitting time, cut to the cap. At 10 per second for 1
// s that is 10, and running on to 3 s adds none without the loop flag. With the flag 3 s give 30,
// or 25 when the cap is 25.
TEST_F(Kit, EmissionFollowsTheRateForItsDurationAndUpToTheCap)
{
    struct Case
    {
        float rate;
        float duration;
        bool loop;
        int maxParticles;
        float until;
        int expected;
    };
    // Particles live 10 s here, so every one emitted is still counted.
    const Case cases[] = {
        {10.0f, 1.0f, false, 100, 1.0f, 10}, {10.0f, 1.0f, false, 100, 3.0f, 10},
        {10.0f, 1.0f, true, 100, 3.0f, 30},  {10.0f, 1.0f, true, 25, 3.0f, 25},
        {25.0f, 0.5f, false, 100, 2.0f, 12}, // 12.5 particles: the half stays pending
    };
    ASSERT_EQ(kit.init(&device), 1);
    for (const Case& c : cases)
    {
        // A burst of 0 leaves the rate as the one source of particles.
        EmitterDesc desc = burstEmitter("e", 0, 10.0f);
        desc.maxParticles = c.maxParticles;
        desc.rate = c.rate;
        desc.duration = c.duration;
        desc.flags =
            c.loop ? EmitterDesc::FLAG_ALPHA_BLEND | EmitterDesc::FLAG_LOOP : EmitterDesc::FLAG_ALPHA_BLEND;
        std::unique_ptr<Emitter> emitter = load({desc})->createEmitter("e");
        float time = 0.0f;
        // A step of 0.125 is exact in binary, so the times add up without rounding: 8 steps make
        // exactly 1.0 and 4 make 0.5. With a step such as 0.1, rounding could shift a particle
        // across the end of the duration.
        run(*emitter, time, c.until, 0.125f);
        EXPECT_EQ(emitter->getParticleCount(), c.expected) << "rate " << c.rate << " loop " << c.loop;
    }
}

TEST_F(Kit, NotEmittingLetsTheParticlesDieOut)
{
    ASSERT_EQ(kit.init(&device), 1);
    EmitterDesc desc = burstEmitter("e", 0, 0.2f);
    desc.maxParticles = 50;
    desc.rate = 100.0f;
    // The loop flag keeps the end of the duration out of this test, so emission stops because move
    // is told so and for no other reason.
    desc.flags |= EmitterDesc::FLAG_LOOP;
    std::unique_ptr<Emitter> emitter = load({desc})->createEmitter("e");
    emitter->move(0.0f, 0.1f, 0.0f, 0.0f, 0.0f, false);
    EXPECT_FALSE(emitter->hasParticles()) << "no burst or emission while not emitting";
    // At 100 per second a step of 0.1 s gives 10 particles. A count of 20 would mean that the step
    // spent without emitting had been saved up and made good here.
    emitter->move(0.1f, 0.1f, 0.0f, 0.0f, 0.0f, true);
    EXPECT_EQ(emitter->getParticleCount(), 10);
    // The particles came out at 0.1 and live 0.2 s, so steps up to about 0.5 leave them ample time
    // to die while nothing replaces them.
    for (float t = 0.2f; t < 0.6f; t += 0.1f)
    {
        emitter->prepare(t, 0.1f);
        emitter->move(t, 0.1f, 0.0f, 0.0f, 0.0f, false);
    }
    EXPECT_FALSE(emitter->hasParticles());
}

TEST_F(Kit, TheSameStepsDrawTheSameParticlesUnlessTheVariationDiffers)
{
    ASSERT_EQ(kit.init(&device), 1);
    EmitterDesc desc = burstEmitter("e", 5, 2.0f);
    desc.rate = 20.0f;
    // The radius and the spin range give the random numbers something to change in the vertices;
    // otherwise two variations could look more alike than they are.
    desc.radius = 10.0f;
    desc.spinMax = 90.0f;
    std::shared_ptr<ParticleFile> file = load({desc});
    // What a run of the emitter with that variation draws.
    auto drawn = [&](uint32_t variation)
    {
        // The device collects draws across runs, so the list is emptied first and holds this run
        // alone.
        device.draws.clear();
        // A new emitter for each run, so neither particles nor the state of the random numbers
        // carry over from the run before.
        std::unique_ptr<Emitter> emitter = file->createEmitter("e", variation);
        float time = 0.0f;
        run(*emitter, time, 0.5f, 0.02f, 10.0f, 20.0f);
        EXPECT_EQ(emitter->render(), 1);
        std::vector<KitVertex> all;
        for (const auto& draw : device.draws)
            all.insert(all.end(), draw.vertices.begin(), draw.vertices.end());
        return all;
    };
    const std::vector<KitVertex> first = drawn(0);
    ASSERT_FALSE(first.empty());
    // Variation 0 is run a second time and must repeat itself; 1 and 2 must each differ from it.
    const struct
    {
        uint32_t variation;
        bool same;
    } cases[] = {{0, true}, {1, false}, {2, false}};
    for (const auto& c : cases)
    {
        const std::vector<KitVertex> again = drawn(c.variation);
        // The sizes must match before the bytes are compared, as memcmp reads the length of the
        // first run from both. It also shows that the variation changes how particles look, not
        // how many there are.
        ASSERT_EQ(again.size(), first.size()) << c.variation;
        // Compares bytes rather than values within a tolerance, so a difference in the last bit of
        // one coordinate counts as a difference.
        EXPECT_EQ(std::memcmp(again.data(), first.data(), first.size() * sizeof(KitVertex)) == 0, c.same)
            << c.variation;
    }
}

TEST_F(Kit, RenderDrawsInBatchesWithTheEmittersStates)
{
    ASSERT_EQ(kit.init(&device), 1);
    EmitterDesc desc = burstEmitter("e", 10, 1.0f);
    desc.texture = 0;
    desc.blend = BlendKind::Additive;
    // No speed, one size and one colour from start to end take chance and ageing out of the
    // picture, so the vertices can be worked out by hand.
    desc.speedMin = desc.speedMax = 0.0f;
    desc.sizeStart = desc.sizeEnd = 4.0f;
    desc.colorStart = desc.colorEnd = 0x80102030u;
    std::shared_ptr<ParticleFile> file = load(
        {desc}, {TextureEntry{1, picturetest::pngFromArgb(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu))}});
    ASSERT_EQ(file->prepare(), 1);
    std::unique_ptr<Emitter> emitter = file->createEmitter("e");
    // A step of length 0 still releases the burst, and the particles have had no time to move away
    // from (30, 40).
    emitter->move(0.0f, 0.0f, 30.0f, 40.0f, 0.0f, true);
    ASSERT_EQ(emitter->render(), 1);

    // Ten particles split into 4, 4 and 2. At four vertices each, the draws hold 16, 16 and 8.
    ASSERT_EQ(device.draws.size(), 3u) << "10 particles in batches of 4";
    EXPECT_EQ(device.draws[0].vertices.size(), 16u);
    EXPECT_EQ(device.draws[2].vertices.size(), 8u);
    const auto& draw = device.draws[0];
    EXPECT_EQ(draw.alphaBlend, 1);
    EXPECT_EQ(draw.blendType, kit::BLEND_ADDITIVE);
    EXPECT_EQ(draw.blendValue, 1);
    EXPECT_EQ(draw.texture, file->getTexture(0));
    // A square of side 4 around the emitter's point, whatever its angle; colour red in the low byte.
    const KitVertex& v = draw.vertices[0];
    // The emitter's colour 0x80102030 has alpha 80, red 10, green 20 and blue 30. The vertex swaps
    // red and blue and keeps alpha and green, which gives 0x80302010.
    EXPECT_EQ(v.color, 0x80302010u);
    float cx = 0.0f, cy = 0.0f;
    // The mean of the four corners is the centre of the square however it is turned, so the test
    // need not know the angle.
    for (int k = 0; k < 4; ++k)
    {
        cx += draw.vertices[size_t(k)].x / 4.0f;
        cy += draw.vertices[size_t(k)].y / 4.0f;
    }
    EXPECT_NEAR(cx, 30.0f, 1e-3f);
    EXPECT_NEAR(cy, 40.0f, 1e-3f);
    // A corner lies 2 across and 2 up from the centre, so its distance is the root of 4 + 4, about
    // 2.83.
    EXPECT_NEAR(std::hypot(v.x - cx, v.y - cy), std::sqrt(8.0f), 1e-3f);
    EXPECT_EQ(draw.vertices[2].u, 1.0f);
    EXPECT_EQ(draw.vertices[2].v, 1.0f);
}

TEST_F(Kit, TexturesComeAndGoWithPrepareAndRelease)
{
    ASSERT_EQ(kit.init(&device), 1);
    // One half-transparent red pixel: 0x80FF0000 in the picture becomes 0x800000FF on the device,
    // with red moved to the low byte.
    const std::string png = picturetest::pngFromArgb(1, 1, {0x80FF0000u});
    std::shared_ptr<ParticleFile> file =
        load({burstEmitter("e")}, {TextureEntry{1, png}, TextureEntry{1, png}});
    // Loading the file creates no textures; they are missing until prepare.
    EXPECT_EQ(file->getTexture(0), nullptr);
    ASSERT_EQ(file->prepare(), 1);
    // Two entries with the same picture still make two textures.
    EXPECT_EQ(device.liveTextures, 2);
    EXPECT_EQ(device.firstPixels[0], 0x800000FFu) << "bitmaps reach the device in the kit's layout";
    ASSERT_EQ(file->prepare(), 1);
    EXPECT_EQ(device.liveTextures, 2) << "prepared once";
    file->release();
    EXPECT_EQ(device.liveTextures, 0);
    EXPECT_EQ(file->getTexture(0), nullptr);

    device.refuseTextures = true;
    // release has put the file back to its unprepared state, so prepare asks the device again and
    // reports the refusal.
    EXPECT_EQ(file->prepare(), 0);
}

TEST_F(Kit, AfterShutdownEmittersDrawNothing)
{
    ASSERT_EQ(kit.init(&device), 1);
    std::unique_ptr<Emitter> emitter = load({burstEmitter("e")})->createEmitter("e");
    // The emitter is given particles before the shutdown, so the 0 from render comes from the lost
    // device and not from having nothing to draw.
    emitter->move(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, true);
    kit.shutdown();
    EXPECT_EQ(emitter->render(), 0);
    EXPECT_TRUE(device.draws.empty());
    EXPECT_EQ(kit.getDevice(), nullptr);
}

} // namespace

namespace
{

// The game's own effects, as make_effects.py writes them, load and play out.
TEST(GameEffects, LoadAndEveryEmitterRunsToItsEnd)
{
    // Must outlive the kit and the file: each texture counts itself down in this device when it is
    // destroyed.
    RecordingDevice device;
    ParticleKit kit;
    ASSERT_EQ(kit.init(&device), 1);
    std::string error;
    std::shared_ptr<ParticleFile> file =
        kit.loadFile(testsupport::sourcePath("data/particles/effects.lkpx"), &error);
    ASSERT_TRUE(file) << error;
    ASSERT_EQ(file->prepare(), 1);
    for (const char* name : {"sparkle", "smoke_puff"})
    {
        std::unique_ptr<Emitter> emitter = file->createEmitter(name);
        ASSERT_TRUE(emitter) << name;
        float time = 0.0f;
        // Thirty steps of 0.02 s, so both effects must still show particles after about 0.6 s.
        for (int i = 0; i < 30; ++i, time += 0.02f)
        {
            emitter->prepare(time, 0.02f);
            emitter->move(time, 0.02f, 0.0f, 0.0f, 0.0f, true);
        }
        EXPECT_TRUE(emitter->hasParticles()) << name;
        EXPECT_EQ(emitter->render(), 1);
        // At most 200 more steps, or 4 s. The limit turns an effect without an end into a failed
        // check instead of a test that hangs.
        for (int i = 0; i < 200 && emitter->hasParticles(); ++i, time += 0.02f)
        {
            emitter->prepare(time, 0.02f);
            emitter->move(time, 0.02f, 0.0f, 0.0f, 0.0f, true);
        }
        EXPECT_FALSE(emitter->hasParticles()) << name << " ends";
    }
}

} // namespace
