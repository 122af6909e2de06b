/*
 * Counts waits by the lifetime of objects, in two atomics that the whole program shares.
 */
#include "engine/core/system/ModalWait.h"

#include <atomic>

namespace Tovan2
{
namespace
{
std::atomic<uint64_t> g_modalWaitsEnded{0};
std::atomic<int> g_modalWaitsOpen{0};
} // namespace

ModalWait::ModalWait()
{
    ++g_modalWaitsOpen;
}

ModalWait::~ModalWait()
{
    // Between these two steps a closing wait is in neither count.
    --g_modalWaitsOpen;
    ++g_modalWaitsEnded;
}

int ModalWait::openCount()
{
    return g_modalWaitsOpen.load(std::memory_order_relaxed);
}

uint64_t ModalWait::endedCount()
{
    return g_modalWaitsEnded.load(std::memory_order_relaxed);
}

} // namespace Tovan2
