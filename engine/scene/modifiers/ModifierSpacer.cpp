/*
 * A wait that counts its remaining milliseconds down and, on the tick that ends it, returns the
 * unused time.
 */
#include "engine/scene/modifiers/ModifierSpacer.h"

#include <algorithm>

namespace Tovan2
{

namespace
{

class Spacer : public Modifier
{
public:
    explicit Spacer(int ms) : m_remaining(std::max(ms, 0)) {}

    int tick(int ms) override
    {
        if (ms < m_remaining)
        {
            m_remaining -= ms;
            return -1;
        }
        // With 30 ms remaining, a tick of 50 returns 20.
        const int left = ms - m_remaining;
        m_remaining = 0;
        finish();
        return left;
    }

private:
    int m_remaining;
};

} // namespace

Modifier::Ptr makeSpacer(int ms)
{
    return std::make_shared<Spacer>(ms);
}

} // namespace Tovan2
