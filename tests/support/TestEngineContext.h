/*
 * Answers engine service queries from fields that a test can change at any time, since the getters
 * read them on every call. Raw pointers are only borrowed, so what they point to must outlive its
 * use through the context.
 */
#pragma once
// An engine context for the length of one test: installed when made, the previous one put back when
// it goes. Each service is a plain field the test fills; the rest keep the interface's defaults.
#include "engine/core/context/EngineContext.h"
#include "engine/core/files/FileSystem.h"

#include <functional>
#include <memory>
#include <string>

namespace testsupport
{

// Base must convert to iEngineContext, because the object installs itself as one; the scene
// context passes iSceneContext.
template <class Base> class TestEngineContextOf : public Base
{
public:
    // The previous context is read before this one replaces it, so contexts nest and must end in
    // reverse order: if A ended before a later B, B would reinstall the destroyed A.
    TestEngineContextOf() : m_previous(Tovan2::getEngineContext()) { Tovan2::setEngineContext(this); }
    ~TestEngineContextOf() override { Tovan2::setEngineContext(m_previous); }
    TestEngineContextOf(const TestEngineContextOf&) = delete;
    TestEngineContextOf& operator=(const TestEngineContextOf&) = delete;

    Tovan2::LuaState* getLuaState() const override { return luaState; }
    Tovan2::ObjectFactory* getObjectFactory() const override { return objectFactory; }
    void nodeDestroyed(Tovan2::GameNode* node) override
    {
        // Calling an empty std::function throws, so without a handler the notice is dropped.
        if (onNodeDestroyed)
            onNodeDestroyed(node);
    }
    Tovan2::iPlatformWindow* getAssertionWindow() const override { return assertionWindow; }
    platform::os::iDesktop* getDesktop() const override { return desktop; }
    std::shared_ptr<Tovan2::Random> getRandom() const override { return random; }
    std::string getSavedDataGameId() const override { return gameId; }
    bool lookupText(const std::string& id, std::string& out) override
    {
        // Without a lookup, every id counts as not found and out stays untouched.
        return textLookup ? textLookup(id, out) : false;
    }

    Tovan2::LuaState* luaState = nullptr;
    Tovan2::ObjectFactory* objectFactory = nullptr;
    std::function<void(Tovan2::GameNode*)> onNodeDestroyed;
    Tovan2::iPlatformWindow* assertionWindow = nullptr;
    platform::os::iDesktop* desktop = nullptr;
    std::shared_ptr<Tovan2::Random> random;
    std::string gameId = Tovan2::UNTITLED_GAME_ID;
    std::function<bool(const std::string& id, std::string& out)> textLookup;

private:
    Tovan2::iEngineContext* m_previous;
};

using TestEngineContext = TestEngineContextOf<Tovan2::iEngineContext>;

} // namespace testsupport
