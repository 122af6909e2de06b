#pragma once
// The services the layers above install for the layers below, one per interface type. A lower
// layer that needs something of a higher one declares an interface of its own and reaches the
// installed implementation with findService<iInterface>(): typed, no cast of a shared context. The
// application installs its implementations once at start and withdraws them when it goes; a test
// installs what it exercises for its own length with ScopedService.
//
// Installing and finding are safe from any thread (the resource loader reads the engine context).
#include <cstddef>

namespace Tovan2
{

namespace services_detail
{
// Slots are numbered on first use of each interface type.
std::size_t nextSlot();
void* load(std::size_t slot);
void store(std::size_t slot, void* service);

template <class Service> std::size_t slotOf()
{
    static const std::size_t slot = nextSlot();
    return slot;
}
} // namespace services_detail

// The installed implementation of the interface, or null when none is installed.
template <class Service> Service* findService()
{
    return static_cast<Service*>(services_detail::load(services_detail::slotOf<Service>()));
}

// The caller keeps ownership and installs null (or what was there before) before the service dies.
template <class Service> void installService(Service* service)
{
    services_detail::store(services_detail::slotOf<Service>(), service);
}

// Installs a service for its own lifetime and puts back the one it replaced.
template <class Service> class ScopedService
{
public:
    explicit ScopedService(Service* service) : m_previous(findService<Service>()) { installService(service); }
    ~ScopedService() { installService(m_previous); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    Service* m_previous;
};

} // namespace Tovan2
