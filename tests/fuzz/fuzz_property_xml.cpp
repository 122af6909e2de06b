// fuzz-links: engine_core
// Arbitrary bytes read as a property file, with each of the reader's settings (lists limited too): reading
// must never crash, and whatever was read must be written as a document that reads again. The guarded parse
// runs on a small stack first, so nesting beyond the reader's limit crashes at once; the store, whose
// own trees recurse with larger frames, runs on a stack made for the deepest tree allowed.
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/XmlParsing.h"
#include "tests/core/property/SmallStack.h"

#include <tinyxml.h>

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
    bool limitLists; // as saved files are read: every list cut after its first entries
};

void readAndWrite(const uint8_t* data, size_t size)
{
    static const Settings settings[] = {{true, true, false, false},
                                        {true, false, true, false},
                                        {false, true, false, false},
                                        {true, true, false, true}};
    for (const Settings& s : settings)
    {
        Tovan2::PropertyStore store;
        store.setTypedStyle(s.typed);
        store.setCondenseWhitespace(s.condense);
        store.setKeepComments(s.keepComments);
        if (s.limitLists)
            store.limitChildren({}, 2);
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
    for (bool condense : {true, false})
        Tovan2::test::runOnSmallStack(
            [&]
            {
                TiXmlDocument document;
                Tovan2::detail::XmlParseError error;
                Tovan2::detail::parseXmlDocument(document, reinterpret_cast<const char*>(data), size,
                                                 condense, error);
            });
    Tovan2::test::runOnTreeStack([&] { readAndWrite(data, size); });
    return 0;
}
