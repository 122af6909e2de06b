// Reading data files from the data folder and from a ZIP archive of many entries, the
// way the resource loader does: every entry looked up by name, read whole, unscrambled.
#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileArchive.h"
#include "engine/core/files/FileMode.h"
#include "engine/core/files/FileSystem.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <minizip/zip.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Number of good entries, each written both loose and packed. One pass over them reads 2000 * 4096
// = 8,192,000 bytes.
constexpr int ENTRY_COUNT = 2000;
constexpr size_t ENTRY_SIZE = 4096;

// Spreads the files over 20 section folders and keeps each name unique by its index: 43 gives
// "images/section3/picture_43.png".
std::string entryName(int i)
{
    return "images/section" + std::to_string(i % 20) + "/picture_" + std::to_string(i) + ".png";
}

// A data folder with every file both loose and packed into "data.dat"; made once.
const std::string& dataFolder()
{
    // The lambda runs on the first call only; later calls get the same path back.
    static const std::string folder = []
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "larkspur-bench-files-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so from here on the pattern holds the real path.
        if (!mkdtemp(pattern.data()))
            std::abort();
        std::string content(ENTRY_SIZE, '\0');
        // i * 31 alone would repeat every 256 bytes; the XOR with i >> 5 makes those blocks
        // differ. For i = 33 it is 1023 ^ 1 = 1022, stored as the byte 0xFE.
        for (size_t i = 0; i < content.size(); ++i)
            content[i] = static_cast<char>((i * 31) ^ (i >> 5));
        zipFile zip = zipOpen64((pattern + "/data.dat").c_str(), APPEND_STATUS_CREATE);
        for (int i = 0; i < ENTRY_COUNT; ++i)
        {
            const std::string name = entryName(i);
            zip_fileinfo info{};
            // Deflate (method 8) at level 6, so reading the entry includes inflating it.
            zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 8, 6, 0);
            zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
            zipCloseFileInZip(zip);
            // An ofstream does not create missing folders, so the section folder has to exist
            // first; repeating this for an existing one does no harm.
            std::filesystem::create_directories(pattern + "/" + Tovan2::getDirectoryPart(name));
            std::ofstream(pattern + "/" + name, std::ios::binary).write(content.data(), content.size());
        }
        // Closing writes the ZIP's central directory, which readers need to find the entries.
        zipClose(zip, nullptr);
        // atexit takes a plain function, so its lambda can capture nothing and needs a static.
        // This one is complete before the handler is registered and so outlives it, while "folder"
        // is destroyed before the handler runs.
        static const std::string s_created = pattern;
        std::atexit(
            []
            {
                std::error_code ignored;
                // The benchmarks change into the data folder, so the process steps out of it
                // before it is deleted.
                std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
                std::filesystem::remove_all(s_created, ignored);
            });
        return pattern;
    }();
    return folder;
}

void readAll(benchmark::State& state, uint32_t mode)
{
    // Entry names are relative, so the loose files are found only from inside the data folder.
    std::filesystem::current_path(dataFolder());
    Tovan2::FileArchive archive("", 0);
    Tovan2::setRegisteredArchive(&archive);
    Tovan2::MemoryBuffer_t<unsigned char> buffer;
    for (auto _ : state)
    {
        for (int i = 0; i < ENTRY_COUNT; ++i)
            benchmark::DoNotOptimize(Tovan2::readFileToBuffer(entryName(i), buffer, mode));
    }
    state.SetItemsProcessed(state.iterations() * ENTRY_COUNT);
    state.SetBytesProcessed(state.iterations() * ENTRY_COUNT * static_cast<int64_t>(ENTRY_SIZE));
    // The registered pointer refers to a local, so it is cleared before the archive goes out of
    // scope.
    Tovan2::setRegisteredArchive(nullptr);
}

void BM_ReadFromFolder(benchmark::State& state)
{
    readAll(state, 0);
}
BENCHMARK(BM_ReadFromFolder)->Unit(benchmark::kMillisecond);

void BM_ReadFromArchive(benchmark::State& state)
{
    readAll(state, Tovan2::FILEMODE_ARCHIVE);
}
BENCHMARK(BM_ReadFromArchive)->Unit(benchmark::kMillisecond);

// An archive whose every entry fails its CRC: each failed read closes the archive, and the next
// lookup opens it again (without walking its directory again).
void BM_ReadDamagedEntries(benchmark::State& state)
{
    constexpr int DAMAGED_COUNT = 4000;
    const std::string path = dataFolder() + "/damaged.dat";
    // The library may call this function several times while it settles the iteration count; only
    // the first call builds the archive.
    if (!std::filesystem::exists(path))
    {
        const std::string content = "damaged entry content";
        zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        for (int i = 0; i < DAMAGED_COUNT; ++i)
        {
            zip_fileinfo info{};
            // Stored without compression and opened as raw, which lets the close call below supply
            // the CRC.
            zipOpenNewFileInZip2(zip, entryName(i).c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1);
            zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
            // A raw close records the size and CRC it is given instead of computing them from the
            // content.
            zipCloseFileInZipRaw64(zip, content.size(), 0x12345678);
        }
        zipClose(zip, nullptr);
    }
    std::filesystem::current_path(dataFolder());
    Tovan2::FileArchive archive("damaged.dat", Tovan2::FILEMODE_ARCHIVE);
    Tovan2::setRegisteredArchive(&archive);
    Tovan2::MemoryBuffer_t<unsigned char> buffer;
    // Each failure writes a line to the log (stderr): silenced for the run.
    const int savedStderr = dup(STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    // Redirecting the descriptor itself silences everything the process writes to stderr,
    // whichever stream it uses.
    dup2(devNull, STDERR_FILENO);
    for (auto _ : state)
        for (int i = 0; i < DAMAGED_COUNT; ++i)
            benchmark::DoNotOptimize(
                Tovan2::readFileToBuffer(entryName(i), buffer, Tovan2::FILEMODE_ARCHIVE));
    // stderr is restored before the saved copy is closed, as that copy is the only way back to it.
    dup2(savedStderr, STDERR_FILENO);
    close(devNull);
    close(savedStderr);
    state.SetItemsProcessed(state.iterations() * DAMAGED_COUNT);
    Tovan2::setRegisteredArchive(nullptr);
}
BENCHMARK(BM_ReadDamagedEntries)->Unit(benchmark::kMillisecond);

void BM_Scramble(benchmark::State& state)
{
    std::vector<unsigned char> bytes(static_cast<size_t>(state.range(0)), 0x41);
    for (auto _ : state)
    {
        // The same buffer is passed each time without a refill, so no copying is timed.
        Tovan2::scrambleData(bytes.data(), static_cast<int64_t>(bytes.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Scramble)->Arg(1 << 20);

} // namespace
