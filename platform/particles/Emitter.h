#pragma once
// One running instance of an emitter description. Each step the caller prepares it (the live
// particles age and move) and then moves it (the emitter goes to its new point and emits); render
// draws the particles through the kit's device. The same steps give the same particles: the
// random numbers are seeded from the description.
#include <memory>
#include <string>
#include <vector>

#include "platform/particles/EffectFile.h"
#include "platform/particles/KitRandom.h"

namespace platform::particles
{

class ParticleFile;

class Emitter
{
public:
    // variation 0 draws the description's own random numbers; another value draws a sequence of
    // its own, so that two effects started together at one point do not cover each other exactly.
    Emitter(std::shared_ptr<ParticleFile> file, const EmitterDesc& desc, uint32_t variation = 0);
    ~Emitter();

    // Advances the live particles by elapsed seconds and drops those whose life is over.
    void prepare(float time, float elapsed);
    // Moves the emitter to (x, y) and, while emitting, emits what the step's share of the emission
    // time asks for. time is the effect time at the end of the step. The first move emits the burst.
    void move(float time, float elapsed, float x, float y, float z, bool emitting);
    // Draws the particles; 1, or 0 when there is no device or it refused a draw.
    int render();

    const std::string& getName() const { return m_desc.name; }
    bool hasParticles() const { return !m_particles.empty(); }
    int getParticleCount() const { return int(m_particles.size()); }
    // Where the live particle of that index is; false when there is none.
    bool getParticlePosition(int index, float& x, float& y) const;

private:
    struct Particle
    {
        float x, y, z;
        float vx, vy;
        float age, life;
        float angle, spin;
    };

    void emit(float x, float y, float z);

    std::shared_ptr<ParticleFile> m_file;
    EmitterDesc m_desc;
    KitRandom m_random;
    std::vector<Particle> m_particles;
    std::vector<uint8_t> m_vertexBytes;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_pending = 0.0f;
    bool m_moved = false;
};

} // namespace platform::particles
