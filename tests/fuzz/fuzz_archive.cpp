// fuzz-links: engine_core
// Feeds arbitrary bytes to the data archive as "data.dat" and reads every entry, both
// through the archive's cursor and through readFileToBuffer, plain and scrambled, and as a
// property file: its parse on a small stack (nesting beyond the limit crashes at once), the
// store's load on a stack made for the deepest tree allowed.
#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileArchive.h"
#include "engine/core/files/FileMode.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/XmlParsing.h"
#include "tests/core/property/SmallStack.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

std::string archivePath()
{
    static const std::string path = []
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/larkspur-fuzz-archive-XXXXXX";
        if (!mkdtemp(folder.data()))
            std::abort();
        static std::string s_folder = folder;
        std::atexit([] { rmdir(s_folder.c_str()); });
        return folder + "/data.dat";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = archivePath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    Tovan2::FileArchive archive(path, Tovan2::FILEMODE_ARCHIVE);
    std::vector<std::string> names;
    for (bool more = archive.firstEntry(); more && names.size() < 64; more = archive.nextEntry())
    {
        names.push_back(archive.entryName());
        if (archive.openCurrent())
        {
            Tovan2::MemoryBuffer_t<unsigned char> buffer;
            archive.readWhole(buffer);
            archive.closeCurrent();
        }
    }

    Tovan2::setRegisteredArchive(&archive);
    for (const std::string& name : names)
    {
        Tovan2::MemoryBuffer_t<unsigned char> buffer;
        Tovan2::readFileToBuffer(name, buffer, Tovan2::FILEMODE_ARCHIVE);
        Tovan2::readFileToBuffer(name, buffer, Tovan2::FILEMODE_ARCHIVE | Tovan2::FILEMODE_SCRAMBLED);
        if (Tovan2::readFileToBuffer(name, buffer, Tovan2::FILEMODE_ARCHIVE))
            Tovan2::test::runOnSmallStack(
                [&]
                {
                    TiXmlDocument document;
                    Tovan2::detail::XmlParseError error;
                    Tovan2::detail::parseXmlDocument(document, reinterpret_cast<const char*>(buffer.data()),
                                                     static_cast<size_t>(buffer.size()), true, error);
                });
        Tovan2::test::runOnTreeStack(
            [&]
            {
                Tovan2::PropertyStore store;
                store.loadFile(name, Tovan2::FILEMODE_ARCHIVE);
            });
    }
    Tovan2::setRegisteredArchive(nullptr);
    unlink(path.c_str());
    return 0;
}
