// bench-links: engine_text
// Fonts: building the game's body font from its file (parse and glyph table), and laying out and
// measuring a line of text with it, the work every label does on each change of its text.
#include "engine/core/property/PropertyStore.h"
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/TextLayout.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{

std::string bodyFontText()
{
    // Run from the repository root, or with LARKSPUR_SOURCE_DIR set.
    const char* root = std::getenv("LARKSPUR_SOURCE_DIR");
    std::ifstream file(std::string(root ? root : ".") + "/data/fonts/body.xml", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::shared_ptr<Tovan2::BitmapFont> buildFont(const std::string& text)
{
    Tovan2::PropertyStore store;
    if (!store.parseText(text) || !store.getNode("font"))
        return nullptr;
    return std::make_shared<Tovan2::BitmapFont>(*store.getNode("font"), nullptr);
}

const char* const LINE = "Dr. Wåhlén’s patients wait — “Ward 3” opens at 7:45; don’t keep them waiting!";

void BM_BuildBodyFont(benchmark::State& state)
{
    const std::string text = bodyFontText();
    for (auto _ : state)
        benchmark::DoNotOptimize(buildFont(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_BuildBodyFont);

void BM_LayoutLine(benchmark::State& state)
{
    const auto font = buildFont(bodyFontText());
    const Tovan2::UTF8String line(LINE);
    for (auto _ : state)
    {
        Tovan2::TextLayout layout;
        font->layout(line, layout, 0.0f, 0, -1);
        benchmark::DoNotOptimize(layout.maxAdvance);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * line.length());
}
BENCHMARK(BM_LayoutLine);

void BM_MeasureLine(benchmark::State& state)
{
    const auto font = buildFont(bodyFontText());
    const Tovan2::UTF8String line(LINE);
    for (auto _ : state)
        benchmark::DoNotOptimize(font->measure(line, 0.0f, Tovan2::Font::MeasureAdvance, 0, -1));
    state.SetItemsProcessed(int64_t(state.iterations()) * line.length());
}
BENCHMARK(BM_MeasureLine);

} // namespace
