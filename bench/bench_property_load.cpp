// Loading large generated property files into a store, against TinyXML parsing the same bytes alone:
// time, and the peak of heap memory during one load as a multiple of the file's size. Three shapes
// of file, each at 1, 8 and 32 MB: many small entries, elements with many attributes, and ids that
// all come twice (the second time in the same order, so that every add replaces an early child);
// and the densest markup the reader accepts (one empty element per 8 bytes), its worst case for
// memory.
#include "engine/core/property/PropertyStore.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <string>

// Every allocation of the program goes through these, so the heap's high-water mark is known.
namespace
{
// Bytes in live heap blocks, by usable size and not by size asked for. It is constant-initialised,
// so allocations made before main already find it ready, and atomic because several threads may
// allocate.
std::atomic<int64_t> s_heapBytes{0};
// Only climbs during a load; each measured pass sets it back to the live total first.
std::atomic<int64_t> s_heapPeak{0};

void counted(void* block)
{
    if (!block)
        return;
    // The atomic add yields the total this very call produced, so no other thread's change slips
    // in between adding and comparing.
    const int64_t now = s_heapBytes += static_cast<int64_t>(malloc_usable_size(block));
    int64_t peak = s_heapPeak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this thread stored its total or
    // another stored one at least as high.
    while (now > peak && !s_heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed))
    {
    }
}

// Must run while the block is still allocated, since its size is read from the block itself. Using
// the same measure as counted() keeps the total balanced.
void uncounted(void* block)
{
    if (block)
        s_heapBytes -= static_cast<int64_t>(malloc_usable_size(block));
}
} // namespace

extern "C"
{
    // glibc's own entry points; calling malloc from the replacements below would recurse without
    // end.
    void* __libc_malloc(size_t);
    void* __libc_calloc(size_t, size_t);
    void* __libc_realloc(void*, size_t);
    void* __libc_memalign(size_t, size_t);
    void __libc_free(void*);

    void* malloc(size_t size)
    {
        void* block = __libc_malloc(size);
        counted(block);
        return block;
    }
    void* calloc(size_t count, size_t size)
    {
        void* block = __libc_calloc(count, size);
        counted(block);
        return block;
    }
    void* realloc(void* old, size_t size)
    {
        // Taken off first, because afterwards the old block may be gone.
        uncounted(old);
        void* block = __libc_realloc(old, size);
        // A null result with a nonzero size means the old block still lives, so it is counted
        // again. With size 0 it was freed and nothing is added.
        counted(block ? block : (size ? old : nullptr));
        return block;
    }
    void* memalign(size_t alignment, size_t size)
    {
        void* block = __libc_memalign(alignment, size);
        counted(block);
        return block;
    }
    void* aligned_alloc(size_t alignment, size_t size)
    {
        // Counted inside memalign(); a second count here would double it.
        return memalign(alignment, size);
    }
    int posix_memalign(void** out, size_t alignment, size_t size)
    {
        *out = memalign(alignment, size);
        // The error comes back as the result, not through errno.
        return *out ? 0 : 12;
    }
    void free(void* block)
    {
        uncounted(block);
        __libc_free(block);
    }
}

namespace
{

enum Shape
{
    // The values are passed as benchmark arguments, so a report shows this shape as 0 and Densest
    // as 3.
    Entries,
    Attributes,
    RepeatedIds,
    Densest,
};

std::string generate(Shape shape, size_t bytes)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<root>\n";
    xml.reserve(bytes + 4096);
    if (shape == Entries)
    {
        for (int i = 0; xml.size() < bytes; ++i)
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
    }
    else if (shape == Attributes)
    {
        for (int i = 0; xml.size() < bytes; ++i)
        {
            xml += "    <Sprite id=\"s" + std::to_string(i) + "\"";
            // A hundred attributes of at most 18 bytes keep an element under 2 KB, so the
            // overshoot past the target fits the reserve.
            for (int a = 0; a < 100; ++a)
                xml += " attribute" + std::to_string(a) + "=\"" + std::to_string(a * i % 1000) + "\"";
            xml += "/>\n";
        }
    }
    else if (shape == Densest)
    {
        xml += "<Vector id=\"v\">";
        while (xml.size() < bytes)
            xml += "<a/>    ";
        xml += "</Vector>";
    }
    else
    {
        // Each id twice, the second round in the first round's order.
        const size_t perEntry = 40;
        // 1 MB gives 1000000 / 40 / 2 = 12500 ids. Entry 12345 really takes 41 bytes in the first
        // round and 45 in the second, so the file ends somewhat above the target.
        const int ids = static_cast<int>(bytes / perEntry / 2);
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < ids; ++i)
                xml += "    <Integer id=\"entry" + std::to_string(i) + "\">" + std::to_string(round * i) +
                       "</Integer>\n";
    }
    return xml + "</root>\n";
}

const std::string& sample(Shape shape, int megabytes)
{
    static std::map<std::pair<int, int>, std::string> samples;
    // A new key starts as an empty string, which marks a text not made yet. Map nodes do not move,
    // so returned references survive later insertions.
    std::string& text = samples[{shape, megabytes}];
    if (text.empty())
        text = generate(shape, size_t(megabytes) * 1000 * 1000);
    return text;
}

void report(benchmark::State& state, const std::string& text, int64_t peak)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["file_MB"] = double(text.size()) / 1e6;
    state.counters["peak_MB"] = double(peak) / 1e6;
    // Divides by the real length, as the generated text is not exactly the size asked for.
    state.counters["peak_x_file"] = double(peak) / double(text.size());
}

void TinyXmlParseOnly(benchmark::State& state)
{
    // Fetched before the loop, so generating the text is not timed and its memory belongs to the
    // base.
    const std::string& text = sample(static_cast<Shape>(state.range(0)), static_cast<int>(state.range(1)));
    int64_t peak = 0;
    for (auto _ : state)
    {
        // With 40 MB live before and a high-water mark of 52 MB, this pass counts 12 MB. The inner
        // scope frees the document before the next pass takes its base, and that freeing is timed
        // too.
        const int64_t base = s_heapBytes.load();
        s_heapPeak = base;
        {
            TiXmlDocument document;
            document.Parse(text.c_str());
            benchmark::DoNotOptimize(document.Error());
        }
        peak = std::max(peak, s_heapPeak.load() - base);
    }
    report(state, text, peak);
}

void PropertyStoreLoad(benchmark::State& state)
{
    const std::string& text = sample(static_cast<Shape>(state.range(0)), static_cast<int>(state.range(1)));
    int64_t peak = 0;
    for (auto _ : state)
    {
        const int64_t base = s_heapBytes.load();
        s_heapPeak = base;
        {
            Tovan2::PropertyStore store;
            const bool loaded = store.parseText(text);
            benchmark::DoNotOptimize(loaded);
            // A load that failed or stored nothing would otherwise report flattering figures.
            if (!loaded || store.size() == 0)
                state.SkipWithError("the sample did not load");
        }
        peak = std::max(peak, s_heapPeak.load() - base);
    }
    report(state, text, peak);
}

void sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"shape", "MB"});
    // Argument order must match range(0) and range(1) in both benchmarks; four shapes by three
    // sizes make 12 runs each.
    for (int shape : {Entries, Attributes, RepeatedIds, Densest})
        for (int megabytes : {1, 8, 32})
            benchmark->Args({shape, megabytes});
    benchmark->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(TinyXmlParseOnly)->Apply(sizes);
BENCHMARK(PropertyStoreLoad)->Apply(sizes);

} // namespace
