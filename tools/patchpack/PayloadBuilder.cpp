/*
 * Builds two payloads from one list of game paths: one with the patched files and a marker, one
 * with the game's original files. readManifest supplies the list, buildPayloads collects both sets
 * of bytes, buildArchive zips each set in memory, and PatchPayload::pack wraps the result. The zip
 * library reaches the memory buffer through the small callbacks at the top, which share one
 * MemoryOutput per archive. Errors travel back as a false result with a text in error.
 */
#include "tools/patchpack/PayloadBuilder.h"

#include "patcher/EntryName.h"
#include "patcher/PatchPayload.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace patchpack
{

namespace
{

// minizip writes through these into a growing buffer instead of a file.
struct MemoryOutput
{
    std::vector<unsigned char> bytes;
    // May lie before the end, when written bytes are replaced, or beyond it after a seek.
    std::uint64_t position = 0;
};

// The opaque pointer is the MemoryOutput that buildArchive set up; returning it makes it the
// stream that the other callbacks receive.
voidpf ZCALLBACK openOutput(voidpf opaque, const void*, int)
{
    return opaque;
}

uLong ZCALLBACK readOutput(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* out = static_cast<MemoryOutput*>(stream);
    // At or past the end nothing is read; this also keeps the subtraction below from wrapping
    // around.
    if (out->position >= out->bytes.size())
        return 0;
    const std::uint64_t count = std::min<std::uint64_t>(size, out->bytes.size() - out->position);
    std::memcpy(buffer, out->bytes.data() + out->position, count);
    out->position += count;
    return static_cast<uLong>(count);
}

uLong ZCALLBACK writeOutput(voidpf, voidpf stream, const void* buffer, uLong size)
{
    auto* out = static_cast<MemoryOutput*>(stream);
    // Grows only by what reaches past the end, because minizip seeks back to fill in an entry's
    // checksum and sizes. With 10 bytes held, 8 bytes written at position 6 replace four and grow
    // the buffer to 14.
    if (out->position + size > out->bytes.size())
        out->bytes.resize(out->position + size);
    std::memcpy(out->bytes.data() + out->position, buffer, size);
    out->position += size;
    return size;
}

ZPOS64_T ZCALLBACK tellOutput(voidpf, voidpf stream)
{
    return static_cast<MemoryOutput*>(stream)->position;
}

long ZCALLBACK seekOutput(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* out = static_cast<MemoryOutput*>(stream);
    std::uint64_t base = origin == ZLIB_FILEFUNC_SEEK_CUR   ? out->position
                         : origin == ZLIB_FILEFUNC_SEEK_END ? out->bytes.size()
                                                            : 0;
    // The position may pass the end; the next write then fills the gap with zeros through resize.
    out->position = base + offset;
    return 0;
}

// Nothing is freed here: the buffer belongs to buildArchive, which takes the bytes after the
// archive is closed.
int ZCALLBACK closeOutput(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK errorOutput(voidpf, voidpf)
{
    return 0;
}

// The high byte names the host system, 3 for Unix, which tells a reader how to understand the
// external attributes of an entry.
constexpr unsigned long kMadeByUnix = (3u << 8) | 20u;
constexpr unsigned long kUtf8Names = 0x800;

bool readFile(const std::string& path, std::vector<unsigned char>& data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

// The entries keep the order of files. archive is changed only on success; on failure it keeps its
// earlier content and error says why.
bool buildArchive(const std::vector<PayloadFile>& files, std::vector<unsigned char>& archive,
                  std::string& error)
{
    MemoryOutput output;
    zlib_filefunc64_def functions{openOutput, readOutput,  writeOutput, tellOutput,
                                  seekOutput, closeOutput, errorOutput, &output};
    zipFile zip = zipOpen2_64("payload.zip", APPEND_STATUS_CREATE, nullptr, &functions);
    // The comma operator sets the error and then yields false as the result, a form used
    // throughout these functions.
    if (!zip)
        return error = "cannot start the archive", false;
    bool ok = true;
    for (const PayloadFile& file : files)
    {
        zip_fileinfo info{};
        info.tmz_date = {0, 0, 0, 1, 0, 2000}; // a fixed date keeps the payload reproducible
        info.external_fa = file.externalAttributes;
        // The ordinary 32-bit size field cannot state such a size, so the entry asks for the zip64
        // form.
        const bool large = file.data.size() >= 0xffffffffu;
        ok = zipOpenNewFileInZip4_64(zip, file.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, 9, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                     kMadeByUnix, kUtf8Names, large ? 1 : 0) == ZIP_OK;
        // minizip takes the length as an unsigned int, so the data goes in by pieces of at most 1
        // MiB: 2.5 MiB takes three writes. An empty file skips the loop and still becomes an
        // entry.
        for (std::size_t done = 0; ok && done < file.data.size();)
        {
            const unsigned chunk =
                static_cast<unsigned>(std::min<std::size_t>(file.data.size() - done, 1u << 20));
            ok = zipWriteInFileInZip(zip, file.data.data() + done, chunk) == ZIP_OK;
            done += chunk;
        }
        // The close stands before "&& ok" so that it also runs after a failed write.
        ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
        if (!ok)
        {
            error = "cannot add " + file.name + " to the archive";
            break;
        }
    }
    // zipClose runs on the failure path too, since it releases the zip handle. Its own error is
    // reported only if no earlier one is already in error.
    if (zipClose(zip, nullptr) != ZIP_OK && ok)
        return error = "cannot finish the archive", false;
    if (ok)
        archive = std::move(output.bytes);
    return ok;
}

bool readManifest(const std::string& path, std::vector<ManifestLine>& lines, std::string& error)
{
    std::ifstream in(path);
    if (!in)
        return error = path + ": cannot be read", false;
    lines.clear();
    std::string text;
    // Counts blank and comment lines too, so the number in an error is the one an editor shows.
    for (int number = 1; std::getline(in, text); ++number)
    {
        // A "#" starts a comment anywhere in the line, so neither path can contain one.
        const std::size_t comment = text.find('#');
        if (comment != std::string::npos)
            text.resize(comment);
        std::istringstream fields(text);
        ManifestLine line;
        std::string extra;
        // Nothing left after the comment is cut off: the line is skipped.
        if (!(fields >> line.gamePath))
            continue;
        // Fields are split at white space, so a path with a space in it becomes a third field and
        // is refused.
        if (!(fields >> line.source) || (fields >> extra))
            return error = path + ":" + std::to_string(number) + ": expected \"<game path> <source>\"", false;
        lines.push_back(line);
    }
    return true;
}

bool buildPayloads(const PayloadInputs& inputs, std::vector<unsigned char>& installPayload,
                   std::vector<unsigned char>& uninstallPayload, std::string& error)
{
    std::vector<PayloadFile> install;
    std::vector<PayloadFile> uninstall;
    // Starting with the marker's path makes a manifest line for that path fail like a duplicate,
    // so no file can collide with the marker.
    std::set<std::string> seen{inputs.markerPath};
    for (const ManifestLine& line : inputs.lines)
    {
        std::vector<std::string> parts;
        std::string reason;
        // The name must split into valid parts, and one ending in a slash would mean a folder,
        // which has no bytes to pack.
        if (!patcher::splitEntryName(line.gamePath, parts, reason) || line.gamePath.back() == '/')
            return error = line.gamePath + ": not a plain file path (" + reason + ")", false;
        if (!seen.insert(line.gamePath).second)
            return error = line.gamePath + ": named twice, or the marker's path", false;
        PayloadFile patched{line.gamePath, {}};
        if (!readFile(inputs.sourceRoot + "/" + line.source, patched.data))
            return error = line.source + ": cannot be read", false;
        PayloadFile original{line.gamePath, {}};
        // The original is required even though only the uninstall payload uses it, so a patch
        // cannot add a file the game lacks.
        if (!readFile(inputs.gameFolder + "/" + line.gamePath, original.data))
            return error = line.gamePath + ": no original in " + inputs.gameFolder +
                           ", so no uninstall could take it out",
                   false;
        install.push_back(std::move(patched));
        uninstall.push_back(std::move(original));
    }
    // Only the install list gets the marker; it is appended last, after the files of the manifest.
    const std::string markerText = "larkpatch zh-CN\n";
    install.push_back({inputs.markerPath, std::vector<unsigned char>(markerText.begin(), markerText.end())});

    std::vector<unsigned char> archive;
    if (!buildArchive(install, archive, error))
        return false;
    patcher::PatchStatus status = patcher::PatchPayload::pack(archive, false, installPayload);
    // Three outcomes: both steps succeed and status becomes that of the second pack; the archive
    // fails and the next branch returns with error already set; or the first pack failed and its
    // detail is reported below. In the last two cases uninstallPayload is not written.
    if (status.ok() && buildArchive(uninstall, archive, error))
        status = patcher::PatchPayload::pack(archive, false, uninstallPayload);
    else if (status.ok())
        return false;
    if (!status.ok())
        return error = status.detail, false;
    return true;
}

} // namespace patchpack
