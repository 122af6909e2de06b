#pragma once
// A node that runs one emitter of a particle library: it advances the emitter in seconds of
// effect time (scaled by speed), optionally places it at a point that follows another node, lets
// the kit draw it through the particle device, and ends when the emitter has had no particles for
// longer than lingerTime: stopped, the callback run, and the node marked obsolete when
// removeWhenFinished.
//
// While a follow node is set the particles live in its coordinate space: emitted ones move with it
// and new ones start at the effect's point expressed in that space.
#include "engine/core/containers/WeakRef.h"
#include "engine/scene/sprite/Sprite.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::particles
{
class Emitter;
}

namespace Tovan2
{

class ParticleLibrary;
class ParticleManager;

class ParticleEffect : public Sprite
{
public:
    // Runs when the effect ends (not when it is stopped).
    using Callback = std::function<void(ParticleEffect&)>;

    // Without a library: nothing runs until one is loaded from a description.
    explicit ParticleEffect(std::shared_ptr<ParticleLibrary> library = nullptr);
    ParticleEffect(std::shared_ptr<ParticleLibrary> library, int emitterIndex);
    ParticleEffect(std::shared_ptr<ParticleLibrary> library, const std::string& emitterName);
    ~ParticleEffect() override;

    // The sprite's keys; "library" in "section" and the emitter named by "default" (else index 0).
    void loadFromProperties(const PropertyNode* node) override;
    // The sprite's keys; "library", "section", "emitter|default" (a name or an index),
    // "removeWhenFinished", "play|start" (true starts).
    void set(const LuaVar& description) override;
    void tick(int ms) override;
    void draw(Graphics& graphics) override;
    // The sprite's text, then " Num:" and the particle count.
    std::string toString() const override;
    std::string toDebugString() const override { return toString(); }

    // Index within the file's emitters; anything else keeps the name.
    void selectEmitter(int index);
    // Kept only when the file has it.
    void selectEmitter(const std::string& name);
    // Stops, then makes an emitter instance of the selected name when there is one.
    void start();
    // Ends at once, without the callback.
    void stop();
    // Runs the effect ahead by ms in steps of at most 20 ms.
    void addInitialTime(int ms);
    // The advance of one step in seconds: the follow point, the emitter's prepare and move.
    void update(float seconds);

    void setFollow(GameNode* node);
    GameNode* getFollow() const;
    void setFollowOffset(float x, float y)
    {
        m_followOffsetX = x;
        m_followOffsetY = y;
    }
    void setCallback(Callback callback) { m_callback = std::move(callback); }
    void setSpeed(float speed) { m_speed = speed; }
    void setLingerTime(float seconds) { m_lingerTime = seconds; }
    void setRemoveWhenFinished(bool remove) { m_removeWhenFinished = remove; }
    void setEmitting(bool emitting) { m_emitting = emitting; }
    // Effects of one emitter started with different variations draw different particles.
    void setVariation(uint32_t variation) { m_variation = variation; }
    void setLibrary(std::shared_ptr<ParticleLibrary> library);

    bool isActive() const { return m_active; }
    float getTime() const { return m_time; }
    float getInitialTime() const { return m_initialTime; }
    float getLastAliveTime() const { return m_lastAliveTime; }
    const std::string& getEmitterName() const { return m_emitterName; }
    const std::shared_ptr<platform::particles::Emitter>& getEmitter() const { return m_emitter; }
    const std::shared_ptr<ParticleLibrary>& getLibrary() const { return m_library; }
    int getParticleCount() const;

    // The class "ParticleEffect" (base "Sprite", registered first when missing).
    static void registerLuaClass(LuaState& host);

    static std::shared_ptr<Factory> createFactory();

    // The library resource of that name in any section (the last in table order that has it),
    // through the engine's resources; null when there is none.
    static std::shared_ptr<ParticleLibrary> findLibrary(const std::string& name);

private:
    // The library resource of that name in that section, through the engine's resources.
    static std::shared_ptr<ParticleLibrary> findLibrary(const std::string& name, const std::string& section);
    // The nearest node that is an ancestor of both (each included); null when unrelated.
    static GameNode* commonAncestor(GameNode* a, GameNode* b);

    std::shared_ptr<platform::particles::Emitter> m_emitter;
    std::shared_ptr<ParticleLibrary> m_library;
    ParticleManager* m_manager = nullptr;
    std::string m_emitterName;
    uint32_t m_variation = 0;
    bool m_active = false;
    bool m_emitting = true;
    bool m_removeWhenFinished = true;
    float m_initialTime = 0.0f;
    float m_time = 0.0f;
    float m_lastAliveTime = -1.0f;
    float m_lingerTime = 0.1f;
    float m_speed = 1.0f;
    float m_followOffsetX = 0.0f;
    float m_followOffsetY = 0.0f;
    WeakRef<GameNode> m_follow;
    Callback m_callback;
};

} // namespace Tovan2
