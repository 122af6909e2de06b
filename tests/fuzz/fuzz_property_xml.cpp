// fuzz-links: engine_core
// Arbitrary bytes read as a property file, with each of the reader's settings: reading must never
// crash, and whatever was read must be written as a document that reads again.
#include "engine/core/property/PropertyStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

struct Settings
{
    bool typed;
    bool condense;
    bool keepComments;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Settings settings[] = {{true, true, false}, {true, false, true}, {false, true, false}};
    for (const Settings& s : settings)
    {
        Tovan2::PropertyStore store;
        store.setTypedStyle(s.typed);
        store.setCondenseWhitespace(s.condense);
        store.setKeepComments(s.keepComments);
        if (!store.parseText(reinterpret_cast<const char*>(data), size))
            continue;
        Tovan2::PropertyStore again;
        again.setTypedStyle(s.typed);
        again.setCondenseWhitespace(s.condense);
        again.setKeepComments(s.keepComments);
        if (!again.parseText(store.toXmlText()))
            std::abort();
    }
    return 0;
}
