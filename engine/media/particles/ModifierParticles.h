#pragma once
// A modifier that spawns a particle effect at (x, y) at the end of each of its cycles: as a child
// of its client (so the point is relative to the client), or, with a coordinate node, placed in
// that node's space and then moved to the client keeping its screen position. Its fraction is not
// used; its time only decides when effects appear.
#include "engine/core/containers/SmartPtr.h"
#include "engine/scene/modifiers/ModifierFraction.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tovan2
{

class GameNode;
class ParticleLibrary;

class ModifierParticles : public ModifierFraction
{
public:
    // The library's first emitter, the linear pair.
    ModifierParticles(int repeatCount, int durationMs, float x, float y,
                      std::shared_ptr<ParticleLibrary> library);

    void onCycle(bool final) override;
    // The fraction modifier's text, then "Lib: ", the library's text, " Emitter: " and the name.
    std::string toString() const override;

    void setCoordinateNode(GameNode* node) { m_coordinateNode = node; }
    // Passed on to each effect it starts (ParticleEffect::setVariation).
    void setVariation(uint32_t variation) { m_variation = variation; }
    const std::string& getEmitterName() const { return m_emitterName; }

private:
    float m_x;
    float m_y;
    std::shared_ptr<ParticleLibrary> m_library;
    std::string m_emitterName;
    uint32_t m_variation = 0;
    SmartPtr<GameNode> m_coordinateNode;
};

} // namespace Tovan2
