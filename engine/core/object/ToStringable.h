#pragma once
// The debug-text face of nodes, modifiers and properties.
#include <string>

namespace Tovan2
{

class ToStringable
{
public:
    virtual ~ToStringable() = default;

    // "<class> 0x<address> ", the trailing blank included; subclasses append their own text.
    virtual std::string toString() const;
    // "<class> 0x<address>", without the trailing blank.
    virtual std::string toDebugString() const;

    // The run-time class name without a leading "class " and without the engine's namespace,
    // so that engine classes print as "GameNode" and game classes keep their own namespace.
    std::string getClassName() const;

protected:
    ToStringable() = default;
    ToStringable(const ToStringable&) = default;
    ToStringable& operator=(const ToStringable&) = default;

private:
    // The object's address as "0x" and at least eight upper-case hexadecimal digits.
    std::string addressText() const;
};

} // namespace Tovan2
