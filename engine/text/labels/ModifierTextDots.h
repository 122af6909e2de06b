#pragma once
// Animated "waiting" dots after a label's text: every 300 ms one more dot, up to three, then none
// again, for ever. Finishing puts the base text back; removing leaves the text as it last was.
#include "engine/core/text/UTF8String.h"
#include "engine/scene/modifiers/ModifierFraction.h"

#include <memory>

namespace Tovan2
{

class GameNode;
class Label;

class ModifierTextDots : public ModifierFraction
{
public:
    explicit ModifierTextDots(const UTF8String& text);

    // A modifier for the text with the label as its client.
    static std::shared_ptr<ModifierTextDots> create(Label* label, const UTF8String& text);

    // At each wrap: the base text followed by the next number of dots.
    void onCycle(bool final) override;
    // Done, and the label shows the base text again.
    void finish() override;
    // The client must be a label; any other node leaves the modifier without one.
    void setClient(GameNode* node) override;
    virtual void setLabel(Label* label);

    int getDots() const { return m_dots; }

private:
    Label* label() const;

    UTF8String m_baseText;
    UTF8String m_dotText = ".";
    int m_maxDots = 3;
    int m_dots = 0;
};

// Dots after the text when the node is a label; empty for any other node.
std::shared_ptr<Modifier> makeTextDotsModifier(GameNode& node, const UTF8String& text);

} // namespace Tovan2
