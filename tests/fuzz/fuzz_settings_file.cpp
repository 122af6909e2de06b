// fuzz-links: platform_registry
// Arbitrary bytes read as a settings file: reading must never crash, and whatever was read must be
// written as a file that reads back to the same keys and writes the same text again.
#include "platform/registry/SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace registry = platform::registry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    registry::SettingsKeys keys;
    std::string error;
    if (!registry::parseSettingsFile(std::string_view(reinterpret_cast<const char*>(data), size), keys,
                                     error))
    {
        if (error.empty() || !keys.empty())
            std::abort();
        return 0;
    }
    const std::string text = registry::formatSettingsFile(keys);
    registry::SettingsKeys again;
    if (!registry::parseSettingsFile(text, again, error) || again.size() != keys.size())
        std::abort();
    for (const auto& [folded, key] : keys)
    {
        auto other = again.find(folded);
        if (other == again.end() || other->second.path != key.path ||
            other->second.values.size() != key.values.size())
            std::abort();
        for (size_t i = 0; i < key.values.size(); ++i)
        {
            if (other->second.values[i].name != key.values[i].name ||
                other->second.values[i].text != key.values[i].text)
                std::abort();
        }
    }
    if (registry::formatSettingsFile(again) != text)
        std::abort();
    return 0;
}
