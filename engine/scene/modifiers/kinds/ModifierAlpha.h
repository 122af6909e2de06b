#pragma once
// Fades the alpha of its client's drawing settings over a fixed time. The only property modifier
// that scripts can create by class name ("ModifierAlpha").
#include "engine/scene/modifiers/ModifierFraction.h"
#include "engine/scene/modifiers/kinds/GraphicsClient.h"

#include <memory>
#include <string>

namespace Tovan2
{

class LuaState;
class SharedFactory;

class ModifierAlpha : public GraphicsClientModifier<ModifierFraction>
{
public:
    // Duration 0, alpha 1 to 1.
    ModifierAlpha();
    // Linear, once, from start to end.
    ModifierAlpha(int durationMs, float startAlpha, float endAlpha);
    // Linear, once, from the client's alpha at start to end.
    ModifierAlpha(int durationMs, float endAlpha);

    // The timed keys, then "endAlpha|alpha"; only with it "startAlpha", whose absence makes the
    // fade start from the client's alpha.
    void loadFromLua(const LuaVar& description) override;
    // Inherits an enclosing group's client, then takes the client's alpha with kind flag 4.
    void onStart() override;
    int tick(int ms) override;
    // Also shows the end alpha.
    void finish() override;
    std::string toString() const override;

    float getStartAlpha() const { return m_startAlpha; }
    void setStartAlpha(float alpha) { m_startAlpha = alpha; }
    float getEndAlpha() const { return m_endAlpha; }
    void setEndAlpha(float alpha) { m_endAlpha = alpha; }
    // The end value with the relative rule applied.
    float getTargetAlpha() const;

    // The class "ModifierAlpha" (base "ModifierFraction") with its getters and setters.
    static void registerLuaClass(LuaState& host);
    static std::shared_ptr<SharedFactory> createFactory();

private:
    void apply(float alpha);

    float m_startAlpha = 1.0f;
    float m_endAlpha = 1.0f;
};

// A fade of the settings to alpha over the duration, from the alpha they have when it starts. The
// client is the node the settings belong to, none when they belong to no node.
std::shared_ptr<ModifierAlpha> newModifierAlpha(GraphicsSettings* graphics, float alpha, int durationMs);

} // namespace Tovan2
