#pragma once
// A resource kind for the manager tests: it counts its loads, may fail with a given code, and may
// take a while, so that the loader can be caught in the middle of a section.
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/resources/ResourceObject.h"
#include "engine/core/resources/ResourceSection.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace resourcetest
{

class CountingResource : public Tovan2::ResourceObject
{
public:
    explicit CountingResource(int failWith = ERROR_NONE, int loadMs = 0)
        : m_failWith(failWith), m_loadMs(loadMs)
    {
    }

    void load(Tovan2::ResourceManagerBase* /*manager*/) override
    {
        ++starts;
        if (m_loadMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_loadMs));
        ++loads;
        if (m_failWith != ERROR_NONE)
            setError(m_failWith);
        markLoaded();
    }
    void complete(Tovan2::ResourceManagerBase* /*manager*/) override { ++completions; }
    uint64_t completionBytes() const override { return bytes; }
    std::shared_ptr<Tovan2::BaseObject> getContent() override { return shared_from_this(); }

    // What completion would hand to the device, as a picture says.
    uint64_t bytes = 0;
    std::atomic<int> starts{0};
    std::atomic<int> loads{0};
    std::atomic<int> completions{0};

private:
    int m_failWith;
    int m_loadMs;
};

inline std::shared_ptr<CountingResource> addCounting(Tovan2::ResourceSection& section,
                                                     const std::string& name,
                                                     int failWith = Tovan2::ResourceObject::ERROR_NONE,
                                                     int loadMs = 0)
{
    auto resource = std::make_shared<CountingResource>(failWith, loadMs);
    section.store(name, resource);
    return resource;
}

inline std::shared_ptr<Tovan2::ResourceSection> makeSection(const std::string& name, bool onDemand = false)
{
    auto section = std::make_shared<Tovan2::ResourceSection>(name);
    section->setOnDemand(onDemand);
    return section;
}

} // namespace resourcetest
