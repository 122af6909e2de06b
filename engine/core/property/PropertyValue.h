#pragma once
// A value (or comment) of a property tree. The content is kept as text, in whatever form it was
// written, and converted when read.
#include "engine/core/property/AbstractProperty.h"

#include <type_traits>

namespace Tovan2
{

class PropertyValue : public AbstractProperty
{
public:
    // A value of the given type keyword and text.
    PropertyValue(const std::string& name, const std::string& type, const std::string& text);
    // An "Integer" ("%d"), or an untyped value when untyped is set.
    PropertyValue(const std::string& name, int32_t value, bool untyped = false);
    // An untyped value: "%lf" without trailing zeros and a trailing "." (2.5 -> "2.5", 3.0 -> "3").
    PropertyValue(const std::string& name, float value);
    // A "String".
    PropertyValue(const std::string& name, const std::string& text);
    // A "String", or an untyped value when untyped is set. Only a real bool selects this form, so that
    // a text literal in the last place never reads as the flag.
    template <typename Flag, typename = std::enable_if_t<std::is_same_v<Flag, bool>>>
    PropertyValue(const std::string& name, const std::string& text, Flag untyped)
        : PropertyValue(name, untyped ? std::string() : std::string("String"), text)
    {
    }
    // A comment: name and text are both the comment's text.
    explicit PropertyValue(const std::string& comment);

    PropertyPtr clone() const override;
    // Also copies the text; other must be a value.
    void assign(const PropertyPtr& other) override;
    void applySetup(SetupResolver& resolver) override;
    std::string toString() const override;

    const std::string& getText() const { return m_text; }
    void setText(const std::string& text) { m_text = text; }

    // "#hex", "0xhex" or decimal; empty text gives 0.
    int32_t toInt() const;
    // The text read as a number; 0 for an empty or unreadable text.
    float toFloat() const;
    double toDouble() const;

private:
    std::string m_text;
};

// Property booleans: true when the text is not empty and not exactly "false".
bool propertyIsTrue(const std::string& text);
bool propertyIsTrue(const PropertyValue& value);

} // namespace Tovan2
