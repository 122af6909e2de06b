#pragma once
// The engine's pseudo-random generator: the 48-bit linear congruential generator of the drand48
// family, with the draws the game and the data-file scrambler take from it.
#include <cstdint>
#include <memory>

namespace Tovan2
{

class Rand
{
public:
    static constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
    static constexpr uint64_t kAddend = 0xBULL;
    static constexpr uint64_t kMask = (1ULL << 48) - 1;
    static constexpr int kFillBytesSize = 256;

    // Only the low 48 bits of the seed count.
    explicit Rand(uint64_t seed = 0) : m_state((seed ^ kMultiplier) & kMask) {}
    virtual ~Rand() = default;

    // One step; the 32 high bits of the 48-bit state as a signed value.
    int32_t nextInt();

    // A value from low towards high: in [low, high) when low < high, in (high, low] when high < low.
    // low == high returns low without advancing the generator.
    int32_t nextInt(int32_t low, int32_t high);
    // One step; low + (high − low) × (the top 24 of the 48 state bits ÷ 2^24): in [low, high).
    float nextFloat(float low, float high);

    // Fills exactly kFillBytesSize bytes, one step per four bytes, each draw lowest byte first.
    void fillBytes(unsigned char* out);

    uint64_t state() const { return m_state; }

private:
    uint64_t m_state;
};

class Random : public Rand
{
public:
    using Rand::Rand;
};

// The process-wide generator game code draws from; created on first use, seeded from the millisecond
// clock. Main thread only.
std::shared_ptr<Random> getRandom();

} // namespace Tovan2
