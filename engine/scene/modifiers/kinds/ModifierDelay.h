#pragma once
// Waits for a time, or until another modifier is done, and hands the rest of the tick on: the
// plain spacer of sequences. Scripts create it by class name ("ModifierDelay").
#include "engine/scene/modifiers/Modifier.h"

#include <memory>
#include <string>

namespace Tovan2
{

class SharedFactory;

class ModifierDelay : public Modifier
{
public:
    // 0 ms: ends on its first tick with all of the time left over.
    ModifierDelay();
    // Negative times count as 0.
    explicit ModifierDelay(int durationMs);

    // The modifier's keys, then "duration|time"; only without it, "modifier" (a modifier's table)
    // becomes the target to wait for.
    void loadFromLua(const LuaVar& description) override;
    // Counting: ends when the time has passed, with the leftover. Waiting: ends, with all of ms,
    // in the first tick that finds the target done or gone.
    int tick(int ms) override;
    std::string toString() const override;

    // Negative while waiting for the target.
    int getRemaining() const { return m_remaining; }
    // Waits until the modifier is done or freed.
    void setTarget(const std::shared_ptr<Modifier>& target);

    // The class "ModifierDelay" (base "Modifier").
    static void registerLuaClass(LuaState& host);
    static std::shared_ptr<SharedFactory> createFactory();

private:
    int m_remaining = 0;
    std::weak_ptr<Modifier> m_target;
};

} // namespace Tovan2
