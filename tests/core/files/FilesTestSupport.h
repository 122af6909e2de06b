/*
 * Gives the tests raw files to write and read back, sample contents, and ZIP archives whose
 * directory may state a false size or CRC. writeZip sends honest entries through minizip's own
 * compression; for the others it packs the data with rawDeflate first and hands over the claimed
 * values. All functions are inline, so several test sources can include this header.
 */
#pragma once
// Byte files and small ZIP archives for the file-layer tests.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <minizip/zip.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace filestest
{

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened reads as an empty string, so this can't tell a missing file from an
// empty one.
inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Follows links. The mask drops the file type and keeps the permission and set-id bits; 0 also
// stands for a failed stat.
inline mode_t permissionsOf(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Bytes that exercise every value and still compress.
inline std::string sampleBytes(size_t size)
{
    std::string bytes(size, '\0');
    // Steps of 7 visit all 256 values in the first 256 bytes, as 7 and 256 share no factor. The i
    // / 300 term shifts the pattern slowly: byte 300 is 2101 & 0xFF = 53, not 52.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 300) & 0xFF);
    return bytes;
}

struct ZipEntry
{
    std::string name;
    std::string data;
    int method = Z_DEFLATED; // or 0, stored
    // When set, the directory claims these values instead of the true ones.
    bool lie = false;
    // The claims are read only when lie is set.
    uint64_t claimedSize = 0;
    uint32_t claimedCrc = 0;
};

inline std::string rawDeflate(const std::string& data)
{
    z_stream stream{};
    // Negative window bits give bare deflate data without the zlib header and checksum, which is
    // the form a ZIP entry holds.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the stream's settings, so it is asked for after the init call. A buffer
    // of that size lets one deflate call with Z_FINISH complete the job.
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

inline bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    // Failures are collected instead of returned at once, so zipClose is always reached and
    // releases the handle.
    bool ok = true;
    for (const ZipEntry& entry : entries)
    {
        zip_fileinfo info{};
        if (!entry.lie)
        {
            ok &= zipOpenNewFileInZip64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        entry.method, entry.method ? Z_BEST_COMPRESSION : 0, 0) == ZIP_OK;
            ok &= zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) ==
                  ZIP_OK;
            ok &= zipCloseFileInZip(zip) == ZIP_OK;
            continue;
        }
        // Raw mode writes the packed bytes as given and records the claimed size and CRC.
        std::string packed = entry.method ? rawDeflate(entry.data) : entry.data;
        // The final 1 selects raw mode, so minizip doesn't compress the packed bytes a second
        // time.
        ok &= zipOpenNewFileInZip2(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   entry.method, Z_BEST_COMPRESSION, 1) == ZIP_OK;
        ok &= zipWriteInFileInZip(zip, packed.data(), static_cast<unsigned>(packed.size())) == ZIP_OK;
        ok &= zipCloseFileInZipRaw64(zip, entry.claimedSize, entry.claimedCrc) == ZIP_OK;
    }
    // Closing writes the central directory, without which readers can't find the entries.
    ok &= zipClose(zip, nullptr) == ZIP_OK;
    return ok;
}

// Taken over the unpacked bytes, as ZIP does. Used as claimedCrc beside a wrong claimedSize, it
// makes an entry in which only the size is false.
inline uint32_t crcOf(const std::string& data)
{
    return static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

} // namespace filestest
