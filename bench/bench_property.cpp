// Loading a 1 MB typed property file into a store, against TinyXML parsing the same bytes alone:
// the difference is what building the tree costs on top of the parse.
#include "engine/core/property/PropertyStore.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <string>

namespace
{

// Definitions much like the game's: nodes with attributes and typed children, vectors of values.
const std::string& sampleFile()
{
    static const std::string text = []
    {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<root>\n";
        for (int i = 0; xml.size() < (1u << 20); ++i)
        {
            const std::string n = std::to_string(i);
            xml += "    <Sprite id=\"sprite" + n + "\" image=\"images/item" + n + "\" layer=\"3\">\n";
            xml += "        <Integer id=\"x\">" + std::to_string(i * 7 % 800) + "</Integer>\n";
            xml += "        <Float id=\"alpha\">0.75</Float>\n";
            xml += "        <Boolean id=\"visible\">true</Boolean>\n";
            xml += "        <String id=\"text\">Item number " + n + "</String>\n";
            xml +=
                "        <Vector id=\"frames\"><Integer>1</Integer><Integer>2</Integer><Integer>3</Integer>"
                "</Vector>\n";
            xml += "    </Sprite>\n";
        }
        return xml + "</root>\n";
    }();
    return text;
}

void TinyXmlParseOnly(benchmark::State& state)
{
    const std::string& text = sampleFile();
    for (auto _ : state)
    {
        TiXmlDocument document;
        document.Parse(text.c_str());
        benchmark::DoNotOptimize(document.Error());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(TinyXmlParseOnly)->Unit(benchmark::kMillisecond);

void PropertyStoreLoad(benchmark::State& state)
{
    const std::string& text = sampleFile();
    for (auto _ : state)
    {
        Tovan2::PropertyStore store;
        bool loaded = store.parseText(text);
        benchmark::DoNotOptimize(loaded);
        if (!loaded || store.size() == 0)
            state.SkipWithError("the sample did not load");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(PropertyStoreLoad)->Unit(benchmark::kMillisecond);

} // namespace
