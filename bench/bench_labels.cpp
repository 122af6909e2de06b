// bench-links: engine_text
// Text nodes per frame, headless through the recording null back end: a 2,000-character word-wrapped
// label and a 500-word styled text (colours, fonts tags, line breaks). "layout" benchmarks change
// the text every iteration, so each one lays the text out anew; "draw" benchmarks draw a text that
// does not change, which only draws the stored lines: layout is cached between frames and redone
// only when the text, font or size change (the layouts counter shows it per frame).
#include <benchmark/benchmark.h>

#include "engine/core/containers/SmartPtr.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "engine/render/renderer/null/RendererNull.h"
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/FontLayer.h"
#include "engine/text/labels/Label.h"
#include "engine/text/labels/LabelStyle.h"

#include <malloc.h>
#include <string>

namespace
{

using namespace Tovan2;

const char* const kCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,-";

// A font of 7 × 12 cells over one mask texture, with an outline layer of padding 1.
std::shared_ptr<BitmapFont> makeFont(Renderer& renderer)
{
    std::string xml = "<root><Font id=\"font\" spacewidth=\"4\"><Vector id=\"chars\">";
    int i = 0;
    for (const char* p = kCharacters; *p; ++p, ++i)
        xml += "<Glyph c=\"" + std::string(1, *p) +
               "\" width=\"8\" sw=\"7\" sh=\"12\" bx=\"0\" by=\"0\" ix=\"" + std::to_string(i) +
               "\" iy=\"0\" sx=\"" + std::to_string(i * 7) + "\" sy=\"0\"/>";
    xml += "</Vector></Font></root>";
    PropertyStore store;
    if (!store.parseText(xml))
        return nullptr;
    auto font = std::make_shared<BitmapFont>(*store.getNode("font"), nullptr);
    auto imageOf = [&renderer](int width, int height)
    {
        std::shared_ptr<ImageData> data = renderer.createImageData("glyphs", width, height, true);
        data->setAlpha(true);
        data->setAlphaMask(true);
        return std::make_shared<Image>(std::vector<std::shared_ptr<ImageFrame>>{
            std::make_shared<ImageFrame>(Point_t<float>(), Rectangle_t<int>(0, 0, width, height), data)});
    };
    font->addLayer(std::make_shared<FontLayer>(imageOf(i * 7, 12), 0.0f, Color::WHITE));
    font->addLayer(std::make_shared<FontLayer>(imageOf(i * 9, 14), 1.0f, Color::BLACK));
    return font;
}

std::string wrappedText(int characters, const char* salt)
{
    static const char* const words[] = {"ward",  "patient", "treatment", "queue",
                                        "heart", "shift",   "doctor",    "x-ray"};
    std::string text = salt;
    for (int w = 0; int(text.size()) < characters; ++w)
        text += std::string(" ") + words[w % 8];
    return text.substr(0, size_t(characters));
}

std::string styledText(int wordCount, const char* salt)
{
    static const char* const words[] = {"ward",  "patient", "treatment", "queue",
                                        "heart", "shift",   "doctor",    "nurse"};
    std::string text = salt;
    for (int w = 0; w < wordCount; ++w)
    {
        if (w % 40 == 0)
            text += "[br]";
        if (w % 7 == 0)
            text += "[color=ff4040]" + std::string(words[w % 8]) + "[/color] ";
        else if (w % 11 == 0)
            text += "[color=40ff40,1]" + std::string(words[w % 8]) + "[/color] ";
        else
            text += std::string(words[w % 8]) + " ";
    }
    return text;
}

struct Scene
{
    Scene() : renderer(&images, &window)
    {
        renderer.init();
        renderer.setKeepGeometry(false);
        font = makeFont(renderer);
    }

    void frame(GameNode& node)
    {
        renderer.clearRecord();
        Graphics& g = *renderer.getMainContext();
        g.beginFrame();
        node.draw(g);
        g.endFrame();
    }

    ImageManager images;
    RenderWindowFixed window{800, 600};
    RendererNull renderer;
    std::shared_ptr<BitmapFont> font;
};

// The heap the label holds after laying out the text, per byte of text (glibc's count of bytes in
// use, taken before the label is made and after its last layout).
size_t heapInUse()
{
    return mallinfo2().uordblks;
}

void reportHeap(benchmark::State& state, size_t before, int characters)
{
    const double held = double(heapInUse()) - double(before);
    state.counters["heap_per_text_byte"] = held / double(characters);
}

void reportLayouts(benchmark::State& state, uint32_t layouts)
{
    state.counters["layouts_per_frame"] =
        benchmark::Counter(double(layouts), benchmark::Counter::kAvgIterations);
}

void BM_WrappedLabelLayoutAndDraw(benchmark::State& state)
{
    Scene scene;
    SmartPtr<Label> label(new Label(0, 0, 600, 0, Label::WrapWordWrap, scene.font));
    const UTF8String texts[2] = {wrappedText(2000, "a"), wrappedText(2000, "b")};
    const uint32_t before = label->getLayoutCount();
    int k = 0;
    for (auto _ : state)
    {
        label->setText(texts[k++ & 1]);
        scene.frame(*label);
    }
    reportLayouts(state, label->getLayoutCount() - before);
}
BENCHMARK(BM_WrappedLabelLayoutAndDraw)->Unit(benchmark::kMillisecond);

void BM_WrappedLabelDraw(benchmark::State& state)
{
    Scene scene;
    SmartPtr<Label> label(new Label(0, 0, 600, 0, Label::WrapWordWrap, scene.font));
    label->setText(wrappedText(2000, "a"));
    const uint32_t before = label->getLayoutCount();
    for (auto _ : state)
        scene.frame(*label);
    reportLayouts(state, label->getLayoutCount() - before);
}
BENCHMARK(BM_WrappedLabelDraw)->Unit(benchmark::kMillisecond);

// Breaking a long text into lines costs time in proportion to the text: 16 KiB to 64 KiB of words
// (the most a label lays out) wrapped at 600 pixels, laid out without drawing.
void BM_WrappedLabelLongLayout(benchmark::State& state)
{
    Scene scene;
    const int characters = int(state.range(0));
    const UTF8String texts[2] = {wrappedText(characters, "a"), wrappedText(characters, "b")};
    const size_t heapBefore = heapInUse();
    SmartPtr<Label> label(new Label(0, 0, 600, 0, Label::WrapWordWrap, scene.font));
    int k = 0;
    for (auto _ : state)
        label->setText(texts[k++ & 1]);
    state.SetBytesProcessed(int64_t(state.iterations()) * characters);
    reportHeap(state, heapBefore, characters);
    state.counters["lines"] = double(label->getTextLines().lines.size());
}
BENCHMARK(BM_WrappedLabelLongLayout)
    ->Arg(16 << 10)
    ->Arg(32 << 10)
    ->Arg(64 << 10)
    ->Unit(benchmark::kMillisecond);

// The same for a styled text of words with a colour tag every seventh word, set on a word-wrapped
// styled label: its layout is to cost about what the plain label's does for the same amount of
// text (the runs counter is how many stretches of one style it keeps).
void BM_StyledLabelLongLayout(benchmark::State& state)
{
    Scene scene;
    const int characters = int(state.range(0));
    auto cut = [characters](std::string text)
    {
        // At a word's end, so that no tag is cut open.
        const size_t end = text.rfind(' ', size_t(characters));
        return text.substr(0, end);
    };
    const UTF8String texts[2] = {cut(styledText(characters / 4, "a ")),
                                 cut(styledText(characters / 4, "b "))};
    const size_t heapBefore = heapInUse();
    SmartPtr<LabelStyle> label(new LabelStyle(scene.font, 0, 0, 600, 0, 1));
    int k = 0;
    for (auto _ : state)
        label->setText(texts[k++ & 1]);
    state.SetBytesProcessed(int64_t(state.iterations()) * characters);
    reportHeap(state, heapBefore, characters);
    size_t runs = 0;
    for (const auto& line : label->getLines())
        runs += line.size();
    state.counters["runs"] = double(runs);
    state.counters["lines"] = double(label->getLines().size());
}
BENCHMARK(BM_StyledLabelLongLayout)
    ->Arg(16 << 10)
    ->Arg(32 << 10)
    ->Arg(64 << 10)
    ->Unit(benchmark::kMillisecond);

// Escaped brackets ("\[") against plain letters in the same words, 64 KiB of text on a word-wrapped
// styled label: the scan reads each character once either way, so the escaped text is to cost
// about what the plain one does, within twice its time (argument 0 plain, 1 escaped).
void BM_StyledLabelEscapedBrackets(benchmark::State& state)
{
    Scene scene;
    const bool escaped = state.range(0) != 0;
    const size_t characters = 64 << 10;
    std::string texts[2];
    for (int k = 0; k < 2; ++k)
    {
        texts[k] = k ? "b " : "a ";
        while (texts[k].size() + 9 <= characters)
            texts[k] += escaped ? "a\\[b\\[c] " : "abbbbbbb ";
    }
    const UTF8String utf8[2] = {texts[0], texts[1]};
    SmartPtr<LabelStyle> label(new LabelStyle(scene.font, 0, 0, 600, 0, 1));
    int k = 0;
    for (auto _ : state)
        label->setText(utf8[k++ & 1]);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(characters));
}
BENCHMARK(BM_StyledLabelEscapedBrackets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StyledTextLayoutAndDraw(benchmark::State& state)
{
    Scene scene;
    SmartPtr<LabelStyle> label(new LabelStyle(scene.font, 0, 0, 600, 0, 1));
    const UTF8String texts[2] = {styledText(500, "a "), styledText(500, "b ")};
    const uint32_t before = label->getLayoutCount();
    int k = 0;
    for (auto _ : state)
    {
        label->setText(texts[k++ & 1]);
        scene.frame(*label);
    }
    reportLayouts(state, label->getLayoutCount() - before);
}
BENCHMARK(BM_StyledTextLayoutAndDraw)->Unit(benchmark::kMillisecond);

void BM_StyledTextDraw(benchmark::State& state)
{
    Scene scene;
    SmartPtr<LabelStyle> label(new LabelStyle(scene.font, 0, 0, 600, 0, 1));
    label->setText(styledText(500, "a "));
    const uint32_t before = label->getLayoutCount();
    for (auto _ : state)
        scene.frame(*label);
    reportLayouts(state, label->getLayoutCount() - before);
}
BENCHMARK(BM_StyledTextDraw)->Unit(benchmark::kMillisecond);

} // namespace
