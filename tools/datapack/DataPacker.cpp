/*
 * Lists a folder's regular files, reads each one whole, scrambles it if asked and writes it as one
 * ZIP entry. The first failure ends the loop, but the archive is still closed and the temporary
 * file removed, and the first error message is the one reported.
 */
#include "tools/datapack/DataPacker.h"

#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileMode.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace datapack
{

namespace fs = std::filesystem;

namespace
{

// An empty file gives an empty buffer and true.
bool readWholeFile(const fs::path& path, std::vector<unsigned char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool addEntry(zipFile zip, const std::string& name, const std::vector<unsigned char>& bytes)
{
    // All zero, so no file time enters the archive and equal contents do not differ by date.
    zip_fileinfo info{};
    // The last argument asks for Zip64 sizes once the length no longer fits the 32-bit fields.
    if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, bytes.size() >= 0xFFFFFFFFu) != ZIP_OK)
        return false;
    bool ok = true;
    size_t offset = 0;
    // minizip takes at most an unsigned int per write.
    while (ok && offset < bytes.size())
    {
        // 2.5 GiB go out as writes of 1, 1 and 0.5 GiB; an empty file needs none and still becomes
        // an entry.
        const size_t chunk = std::min<size_t>(bytes.size() - offset, 1u << 30);
        ok = zipWriteInFileInZip(zip, bytes.data() + offset, static_cast<unsigned>(chunk)) == ZIP_OK;
        offset += chunk;
    }
    // The close stands first so that it also runs after a failed write.
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

} // namespace

PackResult packFolder(const std::string& folder, const std::string& archivePath, const PackOptions& options)
{
    PackResult result;
    std::error_code error;
    const fs::path root = fs::u8path(folder);
    if (!fs::is_directory(root, error))
    {
        result.error = "not a folder: " + folder;
        return result;
    }
    const fs::path target = fs::u8path(archivePath);
    // Canonical, so the archive is recognised however its path is spelled; weakly, because it may
    // not exist yet.
    const fs::path targetAbsolute = fs::weakly_canonical(target, error);

    // Sorted, so the same folder always gives the same archive.
    std::vector<fs::path> files;
    // A failed step ends the loop with error set, which gives a failed result below instead of an
    // archive short of files.
    for (fs::recursive_directory_iterator it(root, error), end; it != end && !error; it.increment(error))
        if (it->is_regular_file(error) && fs::weakly_canonical(it->path(), error) != targetAbsolute)
            files.push_back(it->path());
    if (error)
    {
        result.error = "cannot list " + folder + ": " + error.message();
        return result;
    }
    std::sort(files.begin(), files.end());

    const std::string temporary = archivePath + ".partial";
    zipFile zip = zipOpen64(temporary.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
    {
        result.error = "cannot create " + temporary;
        return result;
    }
    bool ok = true;
    for (const fs::path& file : files)
    {
        // For the root "data", the file "data/a/b.png" becomes "a/b.png", with forward slashes on
        // every platform.
        const std::string relative = file.lexically_relative(root).generic_u8string();
        if (std::find(options.excluded.begin(), options.excluded.end(), relative) != options.excluded.end())
            continue;
        std::vector<unsigned char> bytes;
        if (!readWholeFile(file, bytes))
        {
            result.error = "cannot read " + file.u8string();
            ok = false;
            break;
        }
        std::string name = relative;
        if (options.scrambled)
        {
            // The bytes change in place; the exclusion above was tested on the plain name.
            Tovan2::scrambleData(bytes.data(), static_cast<int64_t>(bytes.size()));
            name = Tovan2::scrambledFileName(relative, Tovan2::FILEMODE_SCRAMBLED);
        }
        if (!addEntry(zip, name, bytes))
        {
            result.error = "cannot write the entry " + name;
            ok = false;
            break;
        }
        ++result.entries;
    }
    // Called after a failure too, since it closes the file that is removed below.
    if (zipClose(zip, nullptr) != ZIP_OK && ok)
    {
        result.error = "cannot finish " + temporary;
        ok = false;
    }
    if (ok)
    {
        fs::rename(fs::u8path(temporary), target, error);
        if (error)
        {
            result.error = "cannot move the archive into place: " + error.message();
            ok = false;
        }
    }
    if (!ok)
        fs::remove(fs::u8path(temporary), error);
    result.ok = ok;
    return result;
}

} // namespace datapack
