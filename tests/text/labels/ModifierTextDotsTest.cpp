// The waiting dots after a label's text, and the tooltip label that narrows itself to its text.
#include "engine/text/labels/ModifierTextDots.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/text/labels/ToolTipLabel.h"
#include "tests/text/labels/LabelTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace Tovan2;

TEST(ModifierTextDots, OneMoreDotEvery300MsThenNoneAndTheBaseTextWhenFinished)
{
    SmartPtr<Label> label(new Label(0, 0, 0, 0, Label::WrapAutoWidth, labeltest::monoFont()));
    label->setText("Wait");
    std::shared_ptr<Modifier> dots = makeTextDotsModifier(*label, "T");
    ASSERT_NE(dots, nullptr);
    const char* expected[] = {"T.", "T..", "T...", "T", "T."};
    for (const char* text : expected)
    {
        EXPECT_EQ(dots->tick(300), -1) << "it runs for ever";
        EXPECT_EQ(label->getText().str(), text);
    }
    dots->finish();
    EXPECT_EQ(label->getText().str(), "T");
}

TEST(ModifierTextDots, OnlyALabelGetsDots)
{
    SmartPtr<GameNode> node(new GameNode());
    EXPECT_EQ(makeTextDotsModifier(*node, "T"), nullptr);
    // A client that is no label is refused, and ticking then touches nothing.
    ModifierTextDots dots("T");
    dots.setClient(node.get());
    EXPECT_EQ(dots.getClient().get(), nullptr);
    EXPECT_EQ(dots.tick(300), -1);
}

TEST(ModifierTextDots, ALabelGoneBeforeTheTickIsNoFault)
{
    std::shared_ptr<Modifier> dots;
    {
        SmartPtr<Label> label(new Label(0, 0, 0, 0, Label::WrapAutoWidth, labeltest::monoFont()));
        dots = makeTextDotsModifier(*label, "T");
    }
    EXPECT_EQ(dots->tick(300), -1);
    dots->finish();
}

TEST(ToolTipLabel, WrapsAtItsWidthThenNarrowsToTheWidestLine)
{
    SmartPtr<ToolTipLabel> tip(new ToolTipLabel());
    tip->setFont(labeltest::monoFont());
    EXPECT_EQ(tip->getPadStyle(), Label::PadNone);
    // No wrapping width: one line per paragraph.
    tip->showText("aaaa bbbb cccc dddd");
    EXPECT_EQ(labeltest::lineTexts(*tip), std::vector<std::string>{"aaaa bbbb cccc dddd"});

    // The reader's width: wraps at 150 and becomes as wide as the widest line.
    PropertyNode node;
    node.add(std::make_shared<PropertyValue>("maxwidth", 150.0f));
    tip->loadFromProperties(&node);
    EXPECT_FLOAT_EQ(tip->getTipMaxWidth(), 150.0f);
    tip->setTooltip("aaaa bbbb cccc dddd eeee");
    EXPECT_EQ(labeltest::lineTexts(*tip), (std::vector<std::string>{"aaaa bbbb cccc", "dddd eeee"}));
    EXPECT_FLOAT_EQ(tip->getMaxWidth(), 140.0f);
    EXPECT_FLOAT_EQ(tip->getWidth(), 140.0f);
}

} // namespace
