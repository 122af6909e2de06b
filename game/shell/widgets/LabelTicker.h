#pragma once
// A node from a property file that owns one label and one number spinner configured from its
// keys; it reports once through its widget callback when the spinner reaches its target.
#include "engine/core/node/GameNode.h"
#include "engine/scene/gui/iGuiMethod.h"

#include <memory>

namespace Tovan2
{
class ModifierNumberSpinner;
}

class LabelTicker : public Tovan2::GameNode, public Tovan2::iGuiMethod
{
public:
    LabelTicker();
    ~LabelTicker() override;

    // The node's keys, then "label", "type", "format", "sound"/"soundsection", "pre", "post",
    // "time", "mul", "add", "interval", "value" and "target".
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // Tickers are defined in property files only.
    void set(const Tovan2::LuaVar& description) override;
    // Gives the completion notice once the spinner has reached its target.
    void tick(int ms) override;

    Tovan2::ModifierNumberSpinner& getSpinner() const { return *m_spinner; }
    // Puts the spinner into the current scene's animations and arms the completion notice; while
    // it counts already, a further start does nothing.
    bool start();

    // The Lua class "LabelTicker" (base "GameNode").
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    std::shared_ptr<Tovan2::ModifierNumberSpinner> m_spinner;
    bool m_completionNotified = true;
};
