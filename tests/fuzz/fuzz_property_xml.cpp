// fuzz-links: engine_core
// Arbitrary bytes read as a property file, with each of the reader's settings: reading must never
// crash, and whatever was read must be written as a document that reads again. Everything runs on a
// small stack, so nesting beyond the reader's limit crashes at once.
#include "engine/core/property/PropertyStore.h"
#include "tests/core/property/SmallStack.h"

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

void readAndWrite(const uint8_t* data, size_t size)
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
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Tovan2::test::runOnSmallStack([&] { readAndWrite(data, size); });
    return 0;
}
