#pragma once
// The message box as a test double: installed for its own lifetime in place of the platform's
// native box, it counts the boxes shown and keeps their texts, and answers OK.
#include "engine/core/context/Services.h"
#include "engine/core/system/PlatformHelpers.h"

#include <string>
#include <vector>

namespace testsupport
{

class CountingMessageBoxes : public Tovan2::iMessageBoxDisplay
{
public:
    int show(const std::string& text, const std::string& caption) override
    {
        shown.push_back("[" + caption + "] " + text);
        return 0;
    }

    // "[caption] text" of each box shown, in order.
    std::vector<std::string> shown;

private:
    Tovan2::ScopedService<Tovan2::iMessageBoxDisplay> m_installed{this};
};

} // namespace testsupport
