#pragma once
// The resource machinery every layer may reach: section definitions read from files and Lua,
// whole sections loaded one resource per pass on a background thread in the order they were
// asked for, single resources loaded on demand on the calling thread, lookups by name and
// "name:section", load progress by weight, and the shared decoder registry. The application's
// ResourceManager adds the typed getters on top.
//
// Every public operation takes the member mutex (recursive). The loader thread holds it only to
// pick the next resource and marks that resource as in hand; the load itself (the decode) runs
// outside it, so a lookup of any other resource does not wait for the decode. A caller that needs
// the resource in hand waits for that one load, as does releasing (or loading now) the section it
// belongs to. A caller that loads another resource on demand does not wait: its load runs beside
// the loader's, and a decoder the two share (shareLoader) is used under its own lock. No load
// calls the manager but for shareLoader, which takes only the loaders' mutex; so the loader never
// takes the member mutex while a resource is in hand, and these waits cannot close a cycle.
//
// What a resource needs the main thread for (its textures) is done by the main thread's
// isLoadingDone calls, a few resources a call within a time budget, so that a section that has
// just loaded does not hold one frame up; a lookup still completes its resource at once.
// isLoadingDone never waits for the loader: it completes outside the member mutex (a loaded
// resource is not the loader's any more) and counts the resource in hand as not loaded, so a
// loading screen's frame is not held up by a decode.
//
// A prefetched section loads after every section asked for, and nobody waits for it: isLoadingDone
// and the load progress leave it out, so a fade or a loading screen is not held by pictures it
// did not ask for. Its resources are completed by completeLoaded (called each frame by whoever
// prefetches) or by their first lookup.
//
// The synchronous form never starts a thread: each isLoadingDone (or runLoaderPass) does one pass
// on the calling thread. The threaded form starts its thread with the first queued section; when
// the thread cannot start, queued sections load at once on the calling thread.
#include "engine/core/resources/Loader.h"
#include "engine/core/resources/ResourceSection.h"
#include "engine/core/threads/TovanThread.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tovan2
{

class LuaState;
class ObjectFactory;

class ResourceManagerBase : public TovanThread
{
public:
    enum class eLoaderMode
    {
        THREADED,
        SYNCHRONOUS,
    };
    // How long the loader idles between looks at an empty queue.
    static constexpr int64_t IDLE_SLEEP_MS = 10;

    // Publishes "clearLoadProgress", "startLoading" and "waitingFor" in the host's engine table
    // (none without a host). Either pointer may be null; neither is owned.
    ResourceManagerBase(LuaState* luaState, ObjectFactory* factory, eLoaderMode mode = eLoaderMode::THREADED);
    // Stops the loader after the resource in hand and joins it.
    ~ResourceManagerBase() override;

    // Sets the sleep time to IDLE_SLEEP_MS.
    virtual void idle();
    // Reads every section file again (sections already known are merged, not replaced).
    virtual void reloadSections();
    void readSectionFiles();
    void addSectionFile(const std::string& path);
    const std::vector<std::string>& getSectionFiles() const { return m_sectionFiles; }

    // Inserts the section, or merges its resources into the known section of its name (a resource
    // of the same name is replaced). The section now in the table.
    ResourceSectionPtr addSection(const ResourceSectionPtr& section);
    // Queues the section: false when it is already complete (an on-demand one always is), true
    // when queued now or before; the answer for an unknown name.
    bool loadSection(const std::string& name, bool answerForAbsent);
    // Loads the section's unloaded resources now on the calling thread, completing each at once, so
    // that a picture's decoded copy is gone before the next one is decoded (start-up, where the
    // caller would only wait for the loader). False when the section is unknown.
    bool loadSectionNow(const std::string& name);
    // Queues the section behind every section asked for with loadSection, which then ignores it:
    // false when it is unknown or complete (an on-demand one always is), true when queued now or
    // before. A later loadSection of it takes it over as asked for.
    bool prefetchSection(const std::string& name);
    // Off the prefetch queue (the resources loaded so far stay).
    void cancelPrefetch(const std::string& name);
    // Completes resources the loader thread has loaded, within the completion budget (at least
    // one); true when no queued section is unfinished and nothing loaded for one waits for
    // completion. Prefetched sections are left out.
    bool isLoadingDone();
    // Completes waiting resources, oldest first, until the completion budget is spent; one at least.
    // Both budgets count: the time spent, and the bytes handed to the device, which are checked
    // before a resource is started, so one big picture is not followed by another in the same call.
    void completeLoaded();
    // Waits until every queued section is loaded and completes all of it (start-up, before the
    // first frame, where no frame is there to spread the work over).
    void finishLoading();
    // The main-thread time one isLoadingDone may spend completing loaded resources; negative: no limit.
    static constexpr int64_t DEFAULT_COMPLETION_BUDGET_US = 500;
    void setCompletionBudgetUs(int64_t budget) { m_completionBudgetUs = budget; }
    // The bytes one call may hand to the device (four 256 x 256 pictures); negative: no limit.
    static constexpr int64_t DEFAULT_COMPLETION_BUDGET_BYTES = 1 << 20;
    void setCompletionBudgetBytes(int64_t budget) { m_completionBudgetBytes = budget; }
    // Both weights to 0 and the queue emptied: the loader takes no new section.
    virtual void clearLoadProgress();
    // Off the queue; the section's loaded resources unloaded; the section stays known.
    void releaseSection(const std::string& name);
    // releaseSection, then the section is forgotten.
    void unloadSection(const std::string& name);

    ResourceSectionPtr getSection(const std::string& name);
    // Every known section, in table order.
    std::vector<ResourceSectionPtr> getSections();
    bool hasResource(const std::string& name, const std::string& sectionName);
    // In every section (the last in table order that has it wins), else as "name:section".
    ResourcePtr findResource(const std::string& name);
    // Loads the resource now when it is not loaded yet; empty when absent or failed.
    ResourcePtr findResource(const std::string& name, const std::string& sectionName);
    std::shared_ptr<BaseObject> getResource(const std::string& name);
    std::shared_ptr<BaseObject> getResource(const std::string& name, const std::string& sectionName);
    // The content cast to T; empty when absent, failed or of another type.
    template <class T> std::shared_ptr<T> getContentAs(const std::string& name)
    {
        return std::dynamic_pointer_cast<T>(getResource(name));
    }
    template <class T>
    std::shared_ptr<T> getContentAs(const std::string& name, const std::string& sectionName)
    {
        return std::dynamic_pointer_cast<T>(getResource(name, sectionName));
    }

    // The live loader of the same file when there is one; otherwise the loader, now listed. Loads
    // call it on any thread: it takes only the loaders' own mutex.
    std::shared_ptr<Loader> shareLoader(const std::shared_ptr<Loader>& loader);

    // One loader pass on the calling thread: loads the next unloaded resource of the first
    // unfinished queued section (after the loader thread's resource in hand, if any). True when a
    // resource was loaded.
    bool runLoaderPass();

    // Texts of the loads that failed since the last call, for the main thread to report.
    std::vector<std::string> takeLoadErrors();

    int getQueuedWeight();
    int getFinishedWeight();
    int getPendingCount();
    int getPrefetchCount();
    eLoaderMode getLoaderMode() const { return m_mode; }
    ObjectFactory* getObjectFactory() const { return m_objectFactory; }
    Mutex* getMemberMutex() const { return m_memberMutex.get(); }

protected:
    int run() override;

private:
    // The member mutex, taken by a caller of a public operation. The loader steps aside before each
    // pass while callers wait: the mutex itself is not fair, and a loader that takes it again at
    // once could hold callers off for many passes.
    class CallerLock
    {
    public:
        explicit CallerLock(ResourceManagerBase& manager);
        ~CallerLock();
        CallerLock(const CallerLock&) = delete;
        CallerLock& operator=(const CallerLock&) = delete;

    private:
        ResourceManagerBase& m_manager;
    };

    // Under the member mutex: the next unloaded resource of the first unfinished queued section
    // (asked for first, then prefetched); false when there is none.
    bool pickNextResource(std::string& name, ResourcePtr& resource, bool& prefetched);
    // The loader thread's pass: picks under the member mutex, loads outside it with the resource in
    // hand. True when a resource was loaded.
    bool runThreadPass();
    // After a load (on any thread): the resource waits for completion when the loader thread
    // loaded it, or its failure is logged and kept for the report. Completion mutex only.
    void recordLoad(const std::string& name, const ResourcePtr& resource, bool awaitsCompletion,
                    bool prefetched);
    // The resource-in-hand checks and waits; the loader thread itself never waits. Under the member
    // mutex, so that the loader cannot take another resource meanwhile.
    bool isInHand(const ResourceObject* resource);
    bool holdsResourceInHand(const ResourceSection& section);
    void waitUntilNotInHand(const ResourceObject* resource);
    void waitUntilHandEmpty();
    // Loaded as the manager sees it: the section's isLoaded, with the resource in hand counted as
    // not loaded (its state is the loader's until the load ends).
    bool isSectionLoaded(const ResourceSection& section);
    // The section's resources prepared, except the one in hand (its load prepares what it needs).
    void prepareSection(const ResourceSection& section);
    ResourceSectionPtr firstPendingSection();
    // Drops the complete prefetched sections; the first unfinished one, or empty.
    ResourceSectionPtr firstPrefetchSection();
    // Under the member mutex: no section asked for is unfinished and none of its resources waits
    // for completion.
    bool isQueueSettled();
    // The loader thread started when it does not run yet; when it cannot start, the queues load
    // now on the calling thread.
    void ensureLoaderRunning(const std::string& sectionName);
    void removePending(const std::string& name);
    ResourceSectionPtr lookupSection(const std::string& name) const;
    // Under the member mutex, the resource not in hand: load and, off the loader thread, complete; the
    // failure is logged and kept for the report. prefetched: loaded for a prefetched section, whose
    // completion nobody waits for.
    void loadResource(const std::string& name, const ResourcePtr& resource, bool onLoaderThread,
                      bool prefetched = false);
    void dropExpiredLoaders();
    // A resource loaded for a section asked for waits for completion.
    bool isCompletionDue();
    // Forgets waiting resources that are no longer loaded (released), under the member mutex.
    void forgetUnloadedAwaiting();
    void publishLuaFunctions();

    LuaState* m_luaState;
    ObjectFactory* m_objectFactory;
    eLoaderMode m_mode;
    std::unique_ptr<Mutex> m_memberMutex;
    std::vector<std::pair<std::string, ResourceSectionPtr>> m_sections;
    std::vector<std::string> m_sectionFiles;
    std::vector<std::string> m_pending;
    std::vector<std::string> m_prefetch;
    // Its own mutex: loads share decoders through it outside the member mutex.
    std::vector<std::weak_ptr<Loader>> m_loaders;
    std::mutex m_loadersMutex;
    // Under the completion mutex, as the loader thread records failures outside the member mutex.
    std::vector<std::string> m_loadErrors;
    // Loaded on the loader thread, not completed yet; weak, as a section may be released first.
    // Guarded by its own mutex, so that the main thread completes without the member mutex.
    struct AwaitingCompletion
    {
        std::weak_ptr<ResourceObject> resource;
        bool prefetched = false;
    };
    std::deque<AwaitingCompletion> m_awaitingCompletion;
    std::mutex m_completionMutex;
    int64_t m_completionBudgetUs = DEFAULT_COMPLETION_BUDGET_US;
    int64_t m_completionBudgetBytes = DEFAULT_COMPLETION_BUDGET_BYTES;
    int m_queuedWeight = 0;
    int m_finishedWeight = 0;
    // Shared with the Lua functions, which scripts may call after the manager is gone.
    std::shared_ptr<ResourceManagerBase*> m_scriptLink;
    std::atomic<int> m_waitingCallers{0};
    // The resource the loader thread is loading outside the member mutex. Set under both mutexes,
    // cleared under the hand mutex alone once the load is recorded.
    ResourcePtr m_inHand;
    std::mutex m_handMutex;
    std::condition_variable m_handDone;
};

} // namespace Tovan2
