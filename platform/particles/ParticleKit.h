#pragma once
// The particle kit: libraries of named emitters loaded from particle files (README.md), emitter
// instances moved in seconds with seeded random numbers, and drawn through the program's graphics
// device (KitGraphics.h).
//
// One ParticleKit serves the program. init hands it the device and takes one vertex buffer of
// particlesPerBatch quads; files loaded from it prepare their textures through the same device.
// shutdown (or destruction) lets go of the device: emitters still alive then draw nothing.
#include <memory>
#include <string>

#include "platform/particles/KitGraphics.h"

namespace platform::particles
{

class iFileReader;
class ParticleFile;

// What the kit's files and emitters share with it: the device and the one vertex buffer.
struct KitContext
{
    iGraphicsDevice* device = nullptr;
    std::unique_ptr<iKitVertexBuffer> vertexBuffer;
    int particlesPerBatch = 0;
};

class ParticleKit
{
public:
    static constexpr int DEFAULT_PARTICLES_PER_BATCH = 512;

    explicit ParticleKit(int particlesPerBatch = DEFAULT_PARTICLES_PER_BATCH);
    ~ParticleKit();
    ParticleKit(const ParticleKit&) = delete;
    ParticleKit& operator=(const ParticleKit&) = delete;

    // Reads the whole file through the reader (up to the format's size limit) and parses it. Null,
    // with the reason in error when given, for anything that is not a valid particle file.
    std::shared_ptr<ParticleFile> loadFile(iFileReader& reader, std::string* error = nullptr);
    // The same for a file on disk; only a regular file is read ("Not a regular file." otherwise).
    std::shared_ptr<ParticleFile> loadFile(const std::string& path, std::string* error = nullptr);
    // Keeps the device (not owned) and asks it for the vertex buffer; 1 on success, 0 when the
    // device is null or refuses.
    int init(iGraphicsDevice* device);
    // Releases the vertex buffer and forgets the device.
    void shutdown();

    iGraphicsDevice* getDevice() const { return m_context->device; }

private:
    std::shared_ptr<ParticleFile> loadBytes(const uint8_t* data, size_t size, std::string* error);

    std::shared_ptr<KitContext> m_context;
};

} // namespace platform::particles
