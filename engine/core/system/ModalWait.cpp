#include "engine/core/system/ModalWait.h"

#include <atomic>

namespace Tovan2
{
namespace
{
std::atomic<uint64_t> g_modalWaitsEnded{0};
}

ModalWait::~ModalWait()
{
    ++g_modalWaitsEnded;
}

uint64_t ModalWait::endedCount()
{
    return g_modalWaitsEnded.load(std::memory_order_relaxed);
}

} // namespace Tovan2
