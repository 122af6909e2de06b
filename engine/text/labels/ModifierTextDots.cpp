/*
 * Animates a label's text by appending a growing number of dot strings to a fixed base text, one
 * step per cycle, and puts the bare base text back when it finishes.
 */
#include "engine/text/labels/ModifierTextDots.h"

#include "engine/text/labels/Label.h"

namespace Tovan2
{

namespace
{

constexpr int kCycleMs = 300;

} // namespace

ModifierTextDots::ModifierTextDots(const UTF8String& text)
    : ModifierFraction(kCycleMs, -1, linearEasing()), m_baseText(text)
{
}

std::shared_ptr<ModifierTextDots> ModifierTextDots::create(Label* label, const UTF8String& text)
{
    auto modifier = std::make_shared<ModifierTextDots>(text);
    modifier->setLabel(label);
    return modifier;
}

Label* ModifierTextDots::label() const
{
    return dynamic_cast<Label*>(getClient().get());
}

void ModifierTextDots::setClient(GameNode* node)
{
    // A node that is no Label becomes a null client, which label() then reports as null.
    Modifier::setClient(dynamic_cast<Label*>(node));
}

void ModifierTextDots::setLabel(Label* label)
{
    Modifier::setClient(label);
}

void ModifierTextDots::onCycle(bool)
{
    // Wraps to zero after m_maxDots: with a maximum of 3 the count runs 1, 2, 3, 0.
    m_dots = (m_dots + 1) % (m_maxDots + 1);
    // Built anew from the base text each cycle, so dots never pile up.
    UTF8String text = m_baseText;
    for (int i = 0; i < m_dots; ++i)
        text.append(m_dotText);
    if (Label* target = label())
        target->setText(text);
}

void ModifierTextDots::finish()
{
    ModifierFraction::finish();
    if (Label* target = label())
        target->setText(m_baseText);
}

std::shared_ptr<Modifier> makeTextDotsModifier(GameNode& node, const UTF8String& text)
{
    auto* label = dynamic_cast<Label*>(&node);
    if (!label)
        return nullptr;
    return ModifierTextDots::create(label, text);
}

} // namespace Tovan2
