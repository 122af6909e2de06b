#pragma once
// Buttons that write the sounds they are asked to play into a log, and a native click handler that
// writes into another, for the button and switch tests.
#include "engine/widgets/buttons/Button.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <string>

namespace widgettest
{

// What native callbacks saw: "target <- widget;" per call, by node name ("nil" for none).
inline std::string& nativeLog()
{
    static std::string log;
    return log;
}

inline void recordNative(BaseObject* target, BaseObject* argument)
{
    auto* targetNode = dynamic_cast<GameNode*>(target);
    auto* widget = dynamic_cast<GameNode*>(argument);
    nativeLog() += std::string(targetNode ? targetNode->getName()
                               : target   ? "object"
                                          : "nil") +
                   " <- " + (widget ? widget->getName() : "nil") + ";";
}

// Every playSound request, as "id;" in order; the request is then played as usual.
template <class Base> class SoundLogging : public Base
{
public:
    using Base::Base;
    void playSound(const std::string& id) override
    {
        sounds += id + ";";
        Base::playSound(id);
    }
    std::string sounds;
};

using LoggingButton = SoundLogging<Button>;

// A button at (10, 10) with frames of 40 × 20: (20, 20) is inside, (100, 100) outside.
constexpr float kInX = 20.0f;
constexpr float kInY = 20.0f;
constexpr float kOutX = 100.0f;
constexpr float kOutY = 100.0f;

} // namespace widgettest
