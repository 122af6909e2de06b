// fuzz-links: platform_registry
// Arbitrary bytes read as a settings file: reading must never crash, a refused text leaves no key,
// and whatever was read must be written as a file that reads back cleanly to the same keys and
// writes the same text again.
#include "platform/registry/SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace registry = platform::registry;

namespace
{

// Same names, spellings, values and subkeys, all the way down.
bool sameKeys(const registry::SettingsKey& a, const registry::SettingsKey& b)
{
    if (a.getName() != b.getName() || a.getValues().size() != b.getValues().size() ||
        a.getSubkeys().size() != b.getSubkeys().size())
        return false;
    for (size_t i = 0; i < a.getValues().size(); ++i)
        if (a.getValues()[i].name != b.getValues()[i].name || a.getValues()[i].text != b.getValues()[i].text)
            return false;
    auto other = b.getSubkeys().begin();
    for (const auto& [folded, key] : a.getSubkeys())
    {
        if (other->first != folded || !sameKeys(*key, *other->second))
            return false;
        ++other;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    registry::SettingsTree tree;
    registry::SettingsReadReport report;
    if (!registry::parseSettingsFile(std::string_view(reinterpret_cast<const char*>(data), size), tree,
                                     report))
    {
        if (report.refusal.empty() || !tree.empty())
            std::abort();
        return 0;
    }
    if (report.skipped.size() !=
        std::min(report.skippedLines, registry::SettingsReadReport::MAX_REPORTED_LINES))
        std::abort();
    const std::string text = registry::formatSettingsFile(tree);
    registry::SettingsTree again;
    if (!registry::parseSettingsFile(text, again, report) || !report.isClean() ||
        again.getKeyCount() != tree.getKeyCount() || !sameKeys(tree.getRoot(), again.getRoot()))
        std::abort();
    if (registry::formatSettingsFile(again) != text)
        std::abort();
    return 0;
}
