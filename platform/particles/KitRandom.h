#pragma once
// The emitters' random numbers: a small generator of their own, seeded from the file, so that the
// same steps give the same particles on every machine and in every build.
#include <cstdint>

namespace platform::particles
{

class KitRandom
{
public:
    explicit KitRandom(uint32_t seed) : m_state(uint64_t(seed) * 0x9E3779B97F4A7C15ull + 1) {}

    // Uniform in [0, 1).
    float next()
    {
        // splitmix64, top 24 bits: exactly representable floats.
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return float(z >> 40) * (1.0f / 16777216.0f);
    }

    float between(float low, float high) { return low + (high - low) * next(); }

private:
    uint64_t m_state;
};

} // namespace platform::particles
