#pragma once
// One loaded particle file: the content of a particle resource, where effects take their emitters.
#include "engine/core/containers/MemoryBuffer.h"
#include "engine/core/object/BaseObject.h"
#include "engine/core/object/ToStringable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::particles
{
class Emitter;
class ParticleFile;
} // namespace platform::particles

namespace Tovan2
{

class ParticleManager;

class ParticleLibrary : public BaseObject, public ToStringable
{
public:
    // The manager is not owned and must outlive the library.
    explicit ParticleLibrary(ParticleManager* manager);
    // Gives the file's textures back through the manager's device.
    ~ParticleLibrary() override;

    // 0 when loaded, -1 when a file is already loaded, -2 without a manager, -3 when the kit gave
    // no file or the device refused one of its textures (the reason is logged and kept in
    // getLoadError). Mode 0 has the kit read the file by name; any other mode reads it through the
    // data layer with that file mode (the data folder or the archive, plain or scrambled) and loads
    // it from memory.
    int load(const std::string& fileName, int mode);
    // The same results for bytes already read; the name only goes to the log.
    int loadFromMemory(const MemoryBuffer_t<unsigned char>& data,
                       const std::string& fileName = std::string());
    // Why the last load gave -3; empty after a good one.
    const std::string& getLoadError() const { return m_loadError; }

    // A new emitter instance of that name, its random numbers varied by variation (0: the
    // description's own); empty without a file or such an emitter.
    std::shared_ptr<platform::particles::Emitter> getEmitter(const std::string& name,
                                                             uint32_t variation = 0) const;
    // The empty text without a file or for an index out of range.
    std::string getEmitterName(int index) const;
    int getEmitterCount() const;
    bool hasEmitter(const std::string& name) const;

    ParticleManager* getManager() const { return m_manager; }
    const std::shared_ptr<platform::particles::ParticleFile>& getFile() const { return m_file; }

    std::string toString() const override;

private:
    int adopt(const std::string& fileName, std::shared_ptr<platform::particles::ParticleFile> file,
              const std::string& reason);

    ParticleManager* m_manager;
    std::shared_ptr<platform::particles::ParticleFile> m_file;
    std::string m_loadError;
};

} // namespace Tovan2
