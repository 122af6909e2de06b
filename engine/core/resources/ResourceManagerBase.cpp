/*
 * Moves resources from queued section names through loading to completion. loadSection and
 * prefetchSection put names on two queues, pickNextResource takes one unloaded resource at a time
 * from them, and recordLoad passes the outcome to the completion list or the error list, which
 * completeLoaded and takeLoadErrors empty. The recursive member mutex guards the sections and the
 * queues; three smaller mutexes guard the resource in hand, the completion and error lists, and
 * the shared decoders. Where the member mutex and a smaller one are held together, the member
 * mutex is taken first.
 */
#include "engine/core/resources/ResourceManagerBase.h"

#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogName.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Tovan2
{

ResourceManagerBase::ResourceManagerBase(LuaState* luaState, ObjectFactory* factory, eLoaderMode mode)
    : m_luaState(luaState), m_objectFactory(factory), m_mode(mode),
      m_memberMutex(MutexStd::create("Tovan2::ResourceManager::m_MemberAccessMutex")),
      m_scriptLink(std::make_shared<ResourceManagerBase*>(this))
{
    publishLuaFunctions();
}

ResourceManagerBase::~ResourceManagerBase()
{
    *m_scriptLink = nullptr;
    // Joined here and not left to a base class: run() uses the members of this class, and they are
    // destroyed as soon as this body ends.
    stopAndJoin();
}

ResourceManagerBase::CallerLock::CallerLock(ResourceManagerBase& manager) : m_manager(manager)
{
    // The loader does not count itself: the counter tells run() that some other thread wants the
    // mutex.
    if (m_manager.isCurrentThread())
    {
        m_manager.m_memberMutex->lock();
        return;
    }
    // Counted only while waiting. Once the mutex is held it keeps the loader out by itself, so the
    // count can drop again at once.
    ++m_manager.m_waitingCallers;
    m_manager.m_memberMutex->lock();
    --m_manager.m_waitingCallers;
}

ResourceManagerBase::CallerLock::~CallerLock()
{
    m_manager.m_memberMutex->unlock();
}

void ResourceManagerBase::idle()
{
    setSleepTime(IDLE_SLEEP_MS);
}

void ResourceManagerBase::reloadSections()
{
    CallerLock lock(*this);
    readSectionFiles();
}

void ResourceManagerBase::addSectionFile(const std::string& path)
{
    CallerLock lock(*this);
    m_sectionFiles.push_back(path);
}

void ResourceManagerBase::readSectionFiles()
{
    CallerLock lock(*this);
    // Every file is read before any section is made, as the section stores of one reading.
    std::vector<std::unique_ptr<PropertyStore>> stores;
    for (const std::string& file : m_sectionFiles)
    {
        auto store = std::make_unique<PropertyStore>(file);
        store->setCondenseWhitespace(false);
        // A file that does not load is left out, and the sections of the other files are still
        // made.
        if (store->loadFiles())
            stores.push_back(std::move(store));
    }
    if (!m_objectFactory)
        return;
    for (const auto& store : stores)
    {
        const PropertyVectorPtr sections = store->getVector("Sections");
        if (!sections)
            continue;
        for (int32_t i = 0; i < sections->size(); ++i)
        {
            // An entry that gives no object, or an object that is not a section, casts to null and
            // is skipped.
            auto section = std::dynamic_pointer_cast<ResourceSection>(
                m_objectFactory->createObject(sections->getProperty(i)));
            if (section)
                addSection(section);
        }
    }
}

// The table is a vector searched from the front, which keeps the order of insertion; findResource
// by name alone depends on that order.
ResourceSectionPtr ResourceManagerBase::lookupSection(const std::string& name) const
{
    for (const auto& entry : m_sections)
        if (entry.first == name)
            return entry.second;
    return ResourceSectionPtr();
}

ResourceSectionPtr ResourceManagerBase::addSection(const ResourceSectionPtr& section)
{
    if (!section)
        return section;
    CallerLock lock(*this);
    ResourceSectionPtr known = lookupSection(section->getName());
    if (!known)
    {
        m_sections.emplace_back(section->getName(), section);
        return section;
    }
    // The section passed in is not kept here, so callers must go on with the returned one. A
    // merged resource that is not loaded yet makes a complete section incomplete again, and a
    // later loadSection then queues it anew.
    for (const auto& entry : section->getResources())
        known->store(entry.first, entry.second);
    return known;
}

bool ResourceManagerBase::loadSection(const std::string& name, bool answerForAbsent)
{
    {
        CallerLock lock(*this);
        ResourceSectionPtr section = lookupSection(name);
        if (!section)
            return answerForAbsent;
        if (isSectionLoaded(*section))
            return false;
        if (std::find(m_pending.begin(), m_pending.end(), name) != m_pending.end())
            return true;
        // Asked for now: it leaves the prefetch queue, where it was prepared already.
        const auto prefetched = std::find(m_prefetch.begin(), m_prefetch.end(), name);
        if (prefetched != m_prefetch.end())
            m_prefetch.erase(prefetched);
        else
            prepareSection(*section);
        // Waking before the name is in the queue does no harm: the loader needs the member mutex,
        // held here, before it can look.
        wake();
        m_pending.push_back(name);
        // The weights add up until clearLoadProgress. Sections of weight 3 and 5 make 8 here, and
        // firstPendingSection adds 3 and then 5 to the finished weight as it drops them from the
        // queue.
        m_queuedWeight += section->totalWeight();
    }
    ensureLoaderRunning(name);
    return true;
}

bool ResourceManagerBase::loadSectionNow(const std::string& name)
{
    CallerLock lock(*this);
    ResourceSectionPtr section = lookupSection(name);
    if (!section)
        return false;
    if (isSectionLoaded(*section))
        return true;
    // The section's resource in the loader's hands is let finish: it is loaded once, by the loader.
    if (holdsResourceInHand(*section))
        waitUntilHandEmpty();
    // The member mutex is held to the end, so the loader cannot pick anything more from this
    // section while it loads here. If the name is also queued, firstPendingSection finds the
    // section complete at its next look and drops it.
    section->prepare(this);
    const bool onLoaderThread = isCurrentThread();
    for (const auto& entry : section->getResources())
        if (entry.second && !entry.second->isLoaded())
            loadResource(entry.first, entry.second, onLoaderThread);
    // True also when single resources failed; those are found through takeLoadErrors.
    return true;
}

bool ResourceManagerBase::prefetchSection(const std::string& name)
{
    {
        CallerLock lock(*this);
        ResourceSectionPtr section = lookupSection(name);
        if (!section || isSectionLoaded(*section))
            return false;
        if (std::find(m_pending.begin(), m_pending.end(), name) != m_pending.end() ||
            std::find(m_prefetch.begin(), m_prefetch.end(), name) != m_prefetch.end())
            return true;
        prepareSection(*section);
        wake();
        m_prefetch.push_back(name);
    }
    ensureLoaderRunning(name);
    return true;
}

void ResourceManagerBase::cancelPrefetch(const std::string& name)
{
    CallerLock lock(*this);
    m_prefetch.erase(std::remove(m_prefetch.begin(), m_prefetch.end(), name), m_prefetch.end());
}

void ResourceManagerBase::ensureLoaderRunning(const std::string& sectionName)
{
    // Started outside the member mutex: the loader takes its thread mutex before the member mutex,
    // and so must everyone else.
    if (m_mode != eLoaderMode::THREADED || isRunning() || start())
        return;
    logPrintf("The resource loader thread could not start; section '%s' loads now.\n",
              logName(sectionName).c_str());
    CallerLock lock(*this);
    // Runs until neither queue has anything left to load, so prefetched sections are loaded here
    // too, not only the named one.
    while (runLoaderPass())
    {
    }
}

bool ResourceManagerBase::isLoadingDone()
{
    // In the synchronous form this call does the loading itself, one resource at a time. On the
    // loader thread it neither loads nor completes; it only wakes the loader and answers.
    if (m_mode == eLoaderMode::SYNCHRONOUS || isCurrentThread())
    {
        CallerLock lock(*this);
        if (m_mode == eLoaderMode::SYNCHRONOUS)
            runLoaderPass();
        else
            wake();
        if (!isCurrentThread())
            completeLoaded();
        return isQueueSettled();
    }
    wake();
    // Completing comes before the question, so the call that completes the last waiting resource
    // can already answer true.
    completeLoaded();
    // The loader holds the mutex only to pick its next resource; the one in hand counts as not
    // loaded, so a decode in progress means "not done" without a wait.
    CallerLock lock(*this);
    return isQueueSettled();
}

bool ResourceManagerBase::isQueueSettled()
{
    // Not a mere question: firstPendingSection also drops finished sections and counts their
    // weight. Both halves are needed, as a section can be fully loaded while some of its resources
    // still wait for the main thread.
    return !firstPendingSection() && !isCompletionDue();
}

bool ResourceManagerBase::isCompletionDue()
{
    std::lock_guard<std::mutex> guard(m_completionMutex);
    return std::any_of(m_awaitingCompletion.begin(), m_awaitingCompletion.end(),
                       [](const AwaitingCompletion& entry) { return !entry.prefetched; });
}

void ResourceManagerBase::finishLoading()
{
    const int64_t budget = m_completionBudgetUs;
    const int64_t bytes = m_completionBudgetBytes;
    // With both limits lifted, each isLoadingDone completes everything that waits at that moment;
    // the old budgets come back after the loop. Not for the loader thread, where isLoadingDone
    // loads nothing and the loop would wait for its own thread.
    m_completionBudgetUs = -1;
    m_completionBudgetBytes = -1;
    while (!isLoadingDone())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_completionBudgetUs = budget;
    m_completionBudgetBytes = bytes;
}

// Takes one entry at a time from the front and holds the completion mutex only for that, so the
// loader can record further loads while a resource is being completed.
void ResourceManagerBase::completeLoaded()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    uint64_t bytesSpent = 0;
    for (bool first = true;; first = false)
    {
        ResourcePtr resource;
        {
            std::lock_guard<std::mutex> guard(m_completionMutex);
            if (m_awaitingCompletion.empty())
                return;
            resource = m_awaitingCompletion.front().resource.lock();
            // The bytes are known before the work: a picture that would overrun the budget waits for
            // the next call instead of making this one long.
            const uint64_t bytes = resource && resource->isLoaded() ? resource->completionBytes() : 0;
            // The first entry is exempt, or a picture larger than the whole budget would never get
            // through. With a budget of 1048576 and three pictures of 400000 bytes, the first two
            // make 800000 and pass; the third would make 1200000 and stays at the front of the
            // list for the next call.
            if (!first && m_completionBudgetBytes >= 0 &&
                bytesSpent + bytes > uint64_t(m_completionBudgetBytes))
                return;
            bytesSpent += bytes;
            m_awaitingCompletion.pop_front();
        }
        // Only the main thread completes, and the loader never touches a loaded resource; a released
        // one left the list when it was released.
        if (resource && resource->isLoaded() && !resource->hasError())
            resource->complete(this);
        // Checked after the work, so a budget of 0 still handles one entry per call.
        if (m_completionBudgetUs >= 0 &&
            Clock::now() - start >= std::chrono::microseconds(m_completionBudgetUs))
            return;
    }
}

void ResourceManagerBase::forgetUnloadedAwaiting()
{
    std::lock_guard<std::mutex> guard(m_completionMutex);
    m_awaitingCompletion.erase(std::remove_if(m_awaitingCompletion.begin(), m_awaitingCompletion.end(),
                                              [](const AwaitingCompletion& entry)
                                              {
                                                  const ResourcePtr resource = entry.resource.lock();
                                                  // An expired pointer is not the only case: somebody
                                                  // else may still hold a resource that has been
                                                  // unloaded, so its state is asked as well.
                                                  return !resource || !resource->isLoaded();
                                              }),
                               m_awaitingCompletion.end());
}

void ResourceManagerBase::clearLoadProgress()
{
    CallerLock lock(*this);
    m_queuedWeight = 0;
    m_finishedWeight = 0;
    // Only the sections asked for leave; the prefetch queue stays, and a resource in hand is
    // finished as usual. Resources of such a section that already wait for completion still keep
    // isLoadingDone at false.
    m_pending.clear();
}

void ResourceManagerBase::removePending(const std::string& name)
{
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), name), m_pending.end());
}

void ResourceManagerBase::releaseSection(const std::string& name)
{
    CallerLock lock(*this);
    // The name leaves both queues before anything is unloaded; otherwise the loader would find the
    // section unfinished and load it again.
    removePending(name);
    cancelPrefetch(name);
    ResourceSectionPtr section = lookupSection(name);
    if (!section)
        return;
    // A resource of the section in the loader's hands is let finish, then unloaded with the rest.
    if (holdsResourceInHand(*section))
        waitUntilHandEmpty();
    for (const auto& entry : section->getResources())
        if (entry.second && entry.second->isLoaded())
            entry.second->unload(this);
    // Else the loader could load one again while it still waits here to be completed.
    forgetUnloadedAwaiting();
}

void ResourceManagerBase::unloadSection(const std::string& name)
{
    CallerLock lock(*this);
    removePending(name);
    cancelPrefetch(name);
    if (!lookupSection(name))
        return;
    // The member mutex stays held from here through the erase, so no other thread can queue the
    // section again between the two steps.
    releaseSection(name);
    m_sections.erase(std::remove_if(m_sections.begin(), m_sections.end(),
                                    [&name](const auto& entry) { return entry.first == name; }),
                     m_sections.end());
}

ResourceSectionPtr ResourceManagerBase::getSection(const std::string& name)
{
    CallerLock lock(*this);
    return lookupSection(name);
}

std::vector<ResourceSectionPtr> ResourceManagerBase::getSections()
{
    CallerLock lock(*this);
    // A copy of the pointers, so the caller can walk the list without the mutex while sections are
    // added or forgotten.
    std::vector<ResourceSectionPtr> sections;
    sections.reserve(m_sections.size());
    for (const auto& entry : m_sections)
        sections.push_back(entry.second);
    return sections;
}

bool ResourceManagerBase::hasResource(const std::string& name, const std::string& sectionName)
{
    CallerLock lock(*this);
    ResourceSectionPtr section = lookupSection(sectionName);
    return section && section->contains(name);
}

ResourcePtr ResourceManagerBase::findResource(const std::string& name)
{
    CallerLock lock(*this);
    const ResourceSection* holder = nullptr;
    // No early exit: a later section overwrites the holder, which makes the last one win.
    for (const auto& entry : m_sections)
        if (entry.second->contains(name))
            holder = entry.second.get();
    if (holder)
        return findResource(name, holder->getName());
    // Reached only when no section has the full name, so a resource with a colon in its own name
    // is found first. The split is at the first colon: "a:b:c" asks for the resource "a" in the
    // section "b:c".
    const size_t colon = name.find(':');
    if (colon != std::string::npos)
        return findResource(name.substr(0, colon), name.substr(colon + 1));
    return ResourcePtr();
}

ResourcePtr ResourceManagerBase::findResource(const std::string& name, const std::string& sectionName)
{
    CallerLock lock(*this);
    ResourceSectionPtr section = lookupSection(sectionName);
    ResourcePtr resource = section ? section->find(name) : ResourcePtr();
    if (!resource)
        return ResourcePtr();
    const bool onLoaderThread = isCurrentThread();
    // The resource in hand is the loader's until its load ends.
    waitUntilNotInHand(resource.get());
    // Loaded here, beside the loader's resource if there is one: a decoder they share is used
    // under its own lock.
    if (!resource->isLoaded())
        loadResource(name, resource, onLoaderThread);
    else if (!onLoaderThread && !resource->hasError())
        resource->complete(this);
    // A failed resource stays marked as loaded, so further lookups return empty without trying the
    // load again.
    return resource->hasError() ? ResourcePtr() : resource;
}

std::shared_ptr<BaseObject> ResourceManagerBase::getResource(const std::string& name)
{
    // Held over both steps, so that the resource cannot be released by another thread between the
    // lookup and the reading of its content.
    CallerLock lock(*this);
    ResourcePtr resource = findResource(name);
    return resource ? resource->getContent() : std::shared_ptr<BaseObject>();
}

std::shared_ptr<BaseObject> ResourceManagerBase::getResource(const std::string& name,
                                                             const std::string& sectionName)
{
    CallerLock lock(*this);
    ResourcePtr resource = findResource(name, sectionName);
    return resource ? resource->getContent() : std::shared_ptr<BaseObject>();
}

// The caller must go on with the returned loader, which may be another than the one passed in. The
// list holds weak references only, so a loader lives as long as somebody uses it.
std::shared_ptr<Loader> ResourceManagerBase::shareLoader(const std::shared_ptr<Loader>& loader)
{
    if (!loader)
        return loader;
    // Not the member mutex: a load in hand calls this, and callers holding the member mutex may
    // wait for that load.
    std::lock_guard<std::mutex> guard(m_loadersMutex);
    for (const auto& entry : m_loaders)
        if (std::shared_ptr<Loader> live = entry.lock())
            if (live->isSameFile(*loader))
                return live;
    m_loaders.push_back(loader);
    return loader;
}

void ResourceManagerBase::dropExpiredLoaders()
{
    std::lock_guard<std::mutex> guard(m_loadersMutex);
    m_loaders.erase(std::remove_if(m_loaders.begin(), m_loaders.end(),
                                   [](const std::weak_ptr<Loader>& entry) { return entry.expired(); }),
                    m_loaders.end());
}

// A finished section is noticed here and not at its last load, so the finished weight moves when
// somebody next looks at the queue. A name whose section is no longer known is dropped without
// adding any weight.
ResourceSectionPtr ResourceManagerBase::firstPendingSection()
{
    while (!m_pending.empty())
    {
        ResourceSectionPtr section = lookupSection(m_pending.front());
        if (section && !isSectionLoaded(*section))
            return section;
        if (section)
            m_finishedWeight += section->totalWeight();
        m_pending.erase(m_pending.begin());
    }
    return ResourceSectionPtr();
}

ResourceSectionPtr ResourceManagerBase::firstPrefetchSection()
{
    while (!m_prefetch.empty())
    {
        ResourceSectionPtr section = lookupSection(m_prefetch.front());
        if (section && !isSectionLoaded(*section))
            return section;
        m_prefetch.erase(m_prefetch.begin());
    }
    return ResourceSectionPtr();
}

bool ResourceManagerBase::isInHand(const ResourceObject* resource)
{
    std::lock_guard<std::mutex> guard(m_handMutex);
    return resource && m_inHand.get() == resource;
}

bool ResourceManagerBase::holdsResourceInHand(const ResourceSection& section)
{
    std::lock_guard<std::mutex> guard(m_handMutex);
    if (!m_inHand)
        return false;
    // The hand is not empty at this point, so a null entry in the section cannot match it.
    for (const auto& entry : section.getResources())
        if (entry.second == m_inHand)
            return true;
    return false;
}

void ResourceManagerBase::waitUntilNotInHand(const ResourceObject* resource)
{
    // The loader empties the hand itself, so waiting here on its own thread would never end.
    if (isCurrentThread())
        return;
    std::unique_lock<std::mutex> guard(m_handMutex);
    // The wait gives up the hand mutex only. A member mutex held by the caller stays locked, which
    // works because the loader records its load and empties the hand without it.
    m_handDone.wait(guard, [this, resource] { return m_inHand.get() != resource; });
}

void ResourceManagerBase::waitUntilHandEmpty()
{
    if (isCurrentThread())
        return;
    std::unique_lock<std::mutex> guard(m_handMutex);
    m_handDone.wait(guard, [this] { return !m_inHand; });
}

bool ResourceManagerBase::isSectionLoaded(const ResourceSection& section)
{
    // An on-demand section counts as complete whatever its resources are, which keeps it out of
    // both queues.
    if (section.isOnDemand())
        return true;
    std::lock_guard<std::mutex> guard(m_handMutex);
    for (const auto& entry : section.getResources())
        if (entry.second && (entry.second == m_inHand || !entry.second->isLoaded()))
            return false;
    return true;
}

void ResourceManagerBase::prepareSection(const ResourceSection& section)
{
    for (const auto& entry : section.getResources())
        if (entry.second && !isInHand(entry.second.get()))
            entry.second->prepare(this);
}

void ResourceManagerBase::recordLoad(const std::string& name, const ResourcePtr& resource,
                                     bool awaitsCompletion, bool prefetched)
{
    std::string failure;
    {
        std::lock_guard<std::mutex> guard(m_completionMutex);
        // Only a load without an error can wait for completion; a failed one goes to the error
        // list instead.
        if (!resource->hasError())
        {
            if (awaitsCompletion)
                m_awaitingCompletion.push_back({resource, prefetched});
            return;
        }
        failure = "The resource '" + name + "' did not load: " + resource->describe();
        m_loadErrors.push_back(failure);
    }
    // Logged after the completion mutex is released, so the main thread and the loader do not wait
    // for the output.
    logPrintf("%s\n", failure.c_str());
}

void ResourceManagerBase::loadResource(const std::string& name, const ResourcePtr& resource,
                                       bool onLoaderThread, bool prefetched)
{
    resource->load(this);
    // The contract: a load always ends loaded, whatever its outcome.
    resource->markLoaded();
    // Completed before it is recorded, so an error that complete leaves on the resource is
    // reported along with those of the load.
    if (!onLoaderThread && !resource->hasError())
        resource->complete(this);
    recordLoad(name, resource, onLoaderThread, prefetched);
}

bool ResourceManagerBase::pickNextResource(std::string& name, ResourcePtr& resource, bool& prefetched)
{
    // What is asked for goes first; a prefetched section only fills the time left.
    ResourceSectionPtr section = firstPendingSection();
    prefetched = !section;
    if (prefetched)
        section = firstPrefetchSection();
    if (!section)
        return false;
    // Both callers come with an empty hand, so an unfinished section has an unloaded resource to
    // offer. They go in the order of the section's own list, one per call.
    for (const auto& entry : section->getResources())
        if (entry.second && !entry.second->isLoaded())
        {
            name = entry.first;
            resource = entry.second;
            return true;
        }
    return false;
}

bool ResourceManagerBase::runLoaderPass()
{
    CallerLock lock(*this);
    // The resource in hand still counts as not loaded, so picking before it is finished could load
    // the same one twice.
    waitUntilHandEmpty();
    std::string name;
    ResourcePtr resource;
    bool prefetched = false;
    if (!pickNextResource(name, resource, prefetched))
        return false;
    loadResource(name, resource, isCurrentThread(), prefetched);
    return true;
}

bool ResourceManagerBase::runThreadPass()
{
    std::string name;
    ResourcePtr resource;
    bool prefetched = false;
    {
        CallerLock lock(*this);
        if (!pickNextResource(name, resource, prefetched))
        {
            dropExpiredLoaders();
            // Under the member mutex, so that a section queued meanwhile wakes the loader after it.
            idle();
            return false;
        }
        std::lock_guard<std::mutex> guard(m_handMutex);
        // Set while the member mutex is still held: once that is released, other threads already
        // see the resource as taken and will not load or unload it.
        m_inHand = resource;
    }
    // The slow part, run with neither the member mutex nor the hand mutex, though run() still
    // holds the thread mutex. complete is not called here; recordLoad leaves that to the main
    // thread.
    resource->load(this);
    resource->markLoaded();
    // Recorded before the hand is emptied, so that the section never looks loaded with the
    // resource neither in hand nor waiting for completion.
    recordLoad(name, resource, true, prefetched);
    {
        std::lock_guard<std::mutex> guard(m_handMutex);
        m_inHand.reset();
    }
    // Told to all waiters, as some wait for one resource and others for an empty hand; each checks
    // its own condition again.
    m_handDone.notify_all();
    return true;
}

int ResourceManagerBase::run()
{
    while (!isStopRequested())
    {
        // Steps aside until the waiting callers have the member mutex. The stop request is checked
        // here too, so a steady stream of callers cannot hold up the shutdown.
        while (m_waitingCallers.load() > 0 && !isStopRequested())
            std::this_thread::yield();
        {
            MutexLock threadLock(getThreadMutex());
            runThreadPass();
        }
        // Outside the block above, so that the thread mutex is free while the loader sleeps.
        sleepWhileIdle();
    }
    return 0;
}

std::vector<std::string> ResourceManagerBase::takeLoadErrors()
{
    std::lock_guard<std::mutex> guard(m_completionMutex);
    std::vector<std::string> errors;
    // The swap leaves the member list empty, so each failure is handed out once.
    errors.swap(m_loadErrors);
    return errors;
}

int ResourceManagerBase::getQueuedWeight()
{
    CallerLock lock(*this);
    return m_queuedWeight;
}

int ResourceManagerBase::getFinishedWeight()
{
    CallerLock lock(*this);
    return m_finishedWeight;
}

int ResourceManagerBase::getPendingCount()
{
    CallerLock lock(*this);
    // May still include sections that are complete already, as these are dropped only when
    // firstPendingSection next looks at the queue.
    return static_cast<int>(m_pending.size());
}

int ResourceManagerBase::getPrefetchCount()
{
    CallerLock lock(*this);
    // As with the pending count, complete sections stay in it until firstPrefetchSection reaches
    // them.
    return static_cast<int>(m_prefetch.size());
}

} // namespace Tovan2
