/*
 * Turns particle files into ParticleFile objects and holds the device they draw through. Both ways
 * of loading gather the whole file in memory and meet in loadBytes, which parses it and decodes
 * every texture before a file object exists. Loaded files share one context with the kit, so init
 * and shutdown change the device for files loaded earlier too; loading itself needs no device.
 */
#include "platform/particles/ParticleKit.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/particles/EffectFile.h"
#include "platform/particles/FileReader.h"
#include "platform/particles/ParticleFile.h"
#include "platform/particles/TextureDecoder.h"

namespace platform::particles
{

namespace
{

constexpr size_t READ_CHUNK = 64 * 1024;

void setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

// Opens a regular file for reading, with its size. A folder, FIFO or device is refused at once:
// opening does not wait for a writer and nothing is read from it.
FILE* openRegularFile(const std::string& path, off_t& size, std::string* error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        setError(error, "File not found.");
        return nullptr;
    }
    // Examined through the descriptor rather than the path, so the file checked is the one read
    // even if the path is replaced meanwhile. O_NONBLOCK has served its purpose after the open and
    // is cleared for the reads.
    struct stat info;
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    {
        ::close(fd);
        setError(error, "Not a regular file.");
        return nullptr;
    }
    // On success the FILE owns the descriptor and fclose closes both; on failure it is still ours
    // to close.
    FILE* file = fdopen(fd, "rb");
    if (!file)
    {
        ::close(fd);
        setError(error, "Cannot read the file.");
        return nullptr;
    }
    size = info.st_size;
    return file;
}

} // namespace

ParticleKit::ParticleKit(int particlesPerBatch) : m_context(std::make_shared<KitContext>())
{
    m_context->particlesPerBatch = particlesPerBatch > 0 ? particlesPerBatch : DEFAULT_PARTICLES_PER_BATCH;
}

ParticleKit::~ParticleKit()
{
    shutdown();
}

int ParticleKit::init(iGraphicsDevice* device)
{
    // A failed init therefore leaves the kit without a device, not with the previous one.
    shutdown();
    if (!device)
        return 0;
    std::unique_ptr<iKitVertexBuffer> buffer;
    // Four vertices per particle quad: the default 512 particles take 2048.
    if (!device->createVertexBuffer(buffer, m_context->particlesPerBatch * 4, int(sizeof(KitVertex)),
                                    kit::FORMAT_KIT_VERTEX, 0) ||
        !buffer)
        return 0;
    m_context->device = device;
    m_context->vertexBuffer = std::move(buffer);
    return 1;
}

void ParticleKit::shutdown()
{
    // The buffer goes first, while its device is still set. The context lives on in loaded files,
    // which then see a null device.
    m_context->vertexBuffer.reset();
    m_context->device = nullptr;
}

std::shared_ptr<ParticleFile> ParticleKit::loadFile(iFileReader& reader, std::string* error)
{
    // Read to the end rather than trusting a size: the reader may not know its own.
    std::vector<uint8_t> bytes;
    for (;;)
    {
        const size_t at = bytes.size();
        if (at > fileformat::MAX_FILE_SIZE)
        {
            setError(error, "File too large.");
            return nullptr;
        }
        bytes.resize(at + READ_CHUNK);
        const int32_t got = reader.read(bytes.data() + at, int32_t(READ_CHUNK));
        // A negative result counts as nothing read, and a count above the chunk is cut to it. A
        // short read is taken as the end, so a reader must fill the chunk whenever more data
        // follows.
        const size_t taken = got > 0 ? std::min(size_t(got), READ_CHUNK) : 0;
        bytes.resize(at + taken);
        if (taken < READ_CHUNK)
            break;
    }
    return loadBytes(bytes.data(), bytes.size(), error);
}

std::shared_ptr<ParticleFile> ParticleKit::loadFile(const std::string& path, std::string* error)
{
    off_t size = 0;
    FILE* file = openRegularFile(path, size, error);
    if (!file)
        return nullptr;
    if (size < 0 || uint64_t(size) > fileformat::MAX_FILE_SIZE)
    {
        std::fclose(file);
        setError(error, "File too large.");
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // A file that shrank since its size was taken gives fewer bytes and is refused.
    const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    const bool failed = got != bytes.size() || std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
    {
        setError(error, "Cannot read the file.");
        return nullptr;
    }
    return loadBytes(bytes.data(), bytes.size(), error);
}

std::shared_ptr<ParticleFile> ParticleKit::loadBytes(const uint8_t* data, size_t size, std::string* error)
{
    EffectFileData parsed;
    std::string reason;
    if (!parseEffectFile(data, size, parsed, reason))
    {
        setError(error, reason);
        return nullptr;
    }
    std::vector<DecodedTexture> pictures(parsed.textures.size());
    for (size_t i = 0; i < parsed.textures.size(); ++i)
    {
        if (!decodeTexture(parsed.textures[i], pictures[i], reason))
        {
            setError(error, reason);
            return nullptr;
        }
    }
    return std::make_shared<ParticleFile>(m_context, std::move(parsed.emitters), std::move(pictures));
}

} // namespace platform::particles
