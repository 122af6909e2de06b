/*
 * Steps a 48-bit state and shapes its high bits into integers, floats and bytes. The draws share
 * that one state, so an added or dropped draw shifts all later results. getRandom prefers the
 * engine context's generator and otherwise keeps one of its own.
 */
#include "engine/core/containers/Random.h"

#include "engine/core/context/EngineContext.h"
#include "platform/os/Os.h"

#include <utility>

namespace Tovan2
{

namespace
{
std::shared_ptr<Random>& currentRandom()
{
    static std::shared_ptr<Random> current;
    return current;
}
} // namespace

int32_t Rand::nextInt()
{
    m_state = (m_state * kMultiplier + kAddend) & kMask;
    return static_cast<int32_t>(static_cast<uint32_t>(m_state >> 16));
}

int32_t Rand::nextInt(int32_t low, int32_t high)
{
    // Equal bounds would make the span 0, and the remainder below would divide by it.
    if (low == high)
        return low;
    // 64-bit span so that ranges wider than INT32_MAX do not overflow.
    const int64_t span = static_cast<int64_t>(high) - low;
    int64_t r = nextInt() % span;
    // The remainder takes the sign of the draw, so it is moved to the side of the span: for 5 to
    // 8, a draw of -7 leaves -1, becomes 2 and returns 7.
    if (r != 0 && (r < 0) == (span > 0))
        r += span;
    return static_cast<int32_t>(low + r);
}

float Rand::nextFloat(float low, float high)
{
    m_state = (m_state * kMultiplier + kAddend) & kMask;
    const float unit = static_cast<float>(m_state >> 24) / static_cast<float>(1 << 24);
    return low + (high - low) * unit;
}

void Rand::fillBytes(unsigned char* out)
{
    for (int i = 0; i < kFillBytesSize; i += 4)
    {
        const uint32_t v = static_cast<uint32_t>(nextInt());
        out[i] = static_cast<unsigned char>(v);
        out[i + 1] = static_cast<unsigned char>(v >> 8);
        out[i + 2] = static_cast<unsigned char>(v >> 16);
        out[i + 3] = static_cast<unsigned char>(v >> 24);
    }
}

std::shared_ptr<Random> getRandom()
{
    if (iEngineContext* context = getEngineContext())
        if (std::shared_ptr<Random> random = context->getRandom())
            return random;
    std::shared_ptr<Random>& current = currentRandom();
    if (!current)
        current = std::make_shared<Random>(platform::os::timeMs());
    return current;
}

} // namespace Tovan2
