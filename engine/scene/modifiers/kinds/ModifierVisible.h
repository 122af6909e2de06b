#pragma once
// Hides, shows or flips the visibility of its client once, at its first tick, and hands the whole
// tick on. Without a client of its own it acts on its nearest enclosing group's client.
#include "engine/scene/modifiers/Modifier.h"

#include <string>

namespace Tovan2
{

class ModifierVisible : public Modifier
{
public:
    enum eMode
    {
        Hide = 0,
        Show = 1,
        Flip = 2,
    };

    explicit ModifierVisible(int mode);

    // Acts once and hands all of ms on.
    int tick(int ms) override;
    // Acts on the client; a second finish does nothing, so a flip happens once.
    void finish() override;
    std::string toString() const override;

    int getMode() const { return m_mode; }

private:
    int m_mode;
};

} // namespace Tovan2
