#include "engine/core/context/Services.h"

#include "engine/core/system/Assert.h"

#include <array>
#include <atomic>

namespace Tovan2::services_detail
{

namespace
{
// Each layer declares a handful of interfaces; the table is fixed so that finding stays lock-free.
constexpr std::size_t MAX_SERVICES = 32;
std::array<std::atomic<void*>, MAX_SERVICES> g_services{};
std::atomic<std::size_t> g_slotCount{0};
} // namespace

std::size_t nextSlot()
{
    const std::size_t slot = g_slotCount.fetch_add(1);
    TOVAN_ASSERT(slot < MAX_SERVICES, "More service interfaces than the service table holds.");
    return slot;
}

void* load(std::size_t slot)
{
    return slot < MAX_SERVICES ? g_services[slot].load(std::memory_order_acquire) : nullptr;
}

void store(std::size_t slot, void* service)
{
    if (slot < MAX_SERVICES)
        g_services[slot].store(service, std::memory_order_release);
}

} // namespace Tovan2::services_detail
