/*
 * Answers adapter, mode, format and capability queries from a SystemDesc and creates software
 * devices for its adapters. createDirect3D takes the description from the simulated system when
 * one is set, and otherwise reads it from SDL once, so an existing object does not notice displays
 * that change later. An adapter number is the index into that description, and adapter i shows on
 * monitor i + 1. readPrimaryDisplay honours the same simulated system, so it has to be set before
 * either function is called.
 */
#include "platform/d3d9/Direct3D.h"

#include "platform/d3d9/SoftDevice.h"

#include <SDL.h>

#include <algorithm>
#include <new>

namespace platform::d3d9
{

namespace
{

// The static sits inside the function so that it is constructed on first use, whatever the order
// of static initialisation elsewhere. An empty optional means SDL.
std::optional<SystemDesc>& simulatedSystem()
{
    static std::optional<SystemDesc> system;
    return system;
}

// Compares size and refresh rate but not format: the modes passed in come from fromSdl, which
// gives them all one format, so SDL modes that differ only in pixel format collapse into one
// entry.
void addMode(std::vector<DisplayMode>& modes, const DisplayMode& mode)
{
    const bool listed = std::any_of(modes.begin(), modes.end(),
                                    [&](const DisplayMode& m) {
                                        return m.width == mode.width && m.height == mode.height &&
                                               m.refreshRate == mode.refreshRate;
                                    });
    if (!listed)
    {
        modes.push_back(mode);
    }
}

// Negative values become 0 before the cast; -1 would otherwise turn into 4294967295.
DisplayMode fromSdl(const SDL_DisplayMode& mode)
{
    // Every display is offered as 32-bit: the device renders and presents 32-bit pixels.
    return DisplayMode{uint32_t(std::max(mode.w, 0)), uint32_t(std::max(mode.h, 0)),
                       uint32_t(std::max(mode.refresh_rate, 0)), Format::X8R8G8B8};
}

// Needs SDL's video subsystem running. A negative display or mode count, SDL's sign of an error,
// simply skips the loop.
SystemDesc systemFromSdl()
{
    SystemDesc system;
    const int displays = SDL_GetNumVideoDisplays();
    for (int d = 0; d < displays; ++d)
    {
        AdapterDesc adapter;
        const char* name = SDL_GetDisplayName(d);
        adapter.description = name ? name : "Display " + std::to_string(d);
        SDL_DisplayMode current;
        if (SDL_GetDesktopDisplayMode(d, &current) == 0)
        {
            adapter.current = fromSdl(current);
        }
        else
        {
            // The display is still listed, which keeps adapter numbers equal to SDL's display
            // indices; getAdapterDisplayMode then refuses it.
            adapter.currentModeReadable = false;
        }
        const int count = SDL_GetNumDisplayModes(d);
        for (int i = 0; i < count; ++i)
        {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(d, i, &mode) == 0)
            {
                addMode(adapter.modes, fromSdl(mode));
            }
        }
        // SDL's list may lack the desktop mode, so it is added here unless already present; a
        // caller that enumerates the modes then finds the current one.
        if (adapter.currentModeReadable)
        {
            addMode(adapter.modes, adapter.current);
        }
        system.adapters.push_back(adapter);
    }
    return system;
}

// Works on its own copy of the system, which no method changes after construction.
class SoftDirect3D final : public iDirect3D
{
public:
    SoftDirect3D(SystemDesc system, bool ownsVideo) : m_system(std::move(system)), m_ownsVideo(ownsVideo) {}

    ~SoftDirect3D() override
    {
        // SDL counts starts of a subsystem, so this undoes just the start made in createDirect3D.
        // Video started by the program itself is left running.
        if (m_ownsVideo)
        {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    uint32_t getAdapterCount() override { return uint32_t(m_system.adapters.size()); }

    Result getAdapterIdentifier(uint32_t adapter, uint32_t /*flags*/, AdapterIdentifier& identifier) override
    {
        const AdapterDesc* a = find(adapter);
        if (!a)
        {
            return Result::InvalidCall;
        }
        // Clears what an earlier call left in the caller's record; the vendor, device and revision
        // numbers therefore read 0.
        identifier = AdapterIdentifier();
        identifier.driver = "platform_d3d9";
        identifier.description = a->description;
        // The escapes yield \\.\DISPLAY1 for adapter 0.
        identifier.deviceName = "\\\\.\\DISPLAY" + std::to_string(adapter + 1);
        identifier.deviceIdentifier[0] = uint8_t(adapter + 1);
        return Result::Ok;
    }

    uint32_t getAdapterModeCount(uint32_t adapter, Format format) override
    {
        const AdapterDesc* a = find(adapter);
        if (!a)
        {
            return 0;
        }
        // The result is the bound for enumAdapterModes: with the same format, mode numbers from 0
        // to count - 1 succeed there.
        return uint32_t(std::count_if(a->modes.begin(), a->modes.end(),
                                      [&](const DisplayMode& m) { return m.format == format; }));
    }

    Result enumAdapterModes(uint32_t adapter, Format format, uint32_t mode, DisplayMode& displayMode) override
    {
        const AdapterDesc* a = find(adapter);
        if (!a)
        {
            return Result::InvalidCall;
        }
        uint32_t seen = 0;
        for (const DisplayMode& m : a->modes)
        {
            // The counter advances only on a matching format, because && stops before seen++
            // otherwise. `mode` is thus an index among the matches: with formats X8R8G8B8,
            // another, X8R8G8B8, mode 1 is the third entry.
            if (m.format == format && seen++ == mode)
            {
                displayMode = m;
                return Result::Ok;
            }
        }
        return Result::InvalidCall;
    }

    Result getAdapterDisplayMode(uint32_t adapter, DisplayMode& displayMode) override
    {
        const AdapterDesc* a = find(adapter);
        if (!a || !a->currentModeReadable)
        {
            return Result::InvalidCall;
        }
        displayMode = a->current;
        return Result::Ok;
    }

    Result checkDeviceType(uint32_t adapter, DeviceType type, Format displayFormat, Format backBufferFormat,
                           bool windowed) override
    {
        const AdapterDesc* a = find(adapter);
        if (!a)
        {
            return Result::InvalidCall;
        }
        // An Unknown back buffer stands for the display format, which is accepted in a window
        // only; full screen must name a colour format.
        const bool backBufferOk =
            isColourFormat(backBufferFormat) || (windowed && backBufferFormat == Format::Unknown);
        if (type != DeviceType::Hal || !a->hardwareDevice || displayFormat != Format::X8R8G8B8 ||
            !backBufferOk)
        {
            return Result::NotAvailable;
        }
        return Result::Ok;
    }

    Result checkDeviceFormat(uint32_t adapter, DeviceType type, Format adapterFormat, uint32_t use,
                             ResourceType resourceType, Format checkFormat) override
    {
        const AdapterDesc* a = find(adapter);
        if (!a)
        {
            return Result::InvalidCall;
        }
        if (type != DeviceType::Hal || !a->hardwareDevice || adapterFormat != Format::X8R8G8B8)
        {
            return Result::NotAvailable;
        }
        // Concerns textures alone: a render-target surface goes on to the ordinary format check
        // below.
        if ((use & usage::RenderTarget) && resourceType == ResourceType::Texture && !a->renderTargetTextures)
        {
            return Result::NotAvailable;
        }
        const bool surfaceLike =
            resourceType == ResourceType::Surface || resourceType == ResourceType::Texture;
        // The depth-stencil flag decides which family of formats counts, so a colour format asked
        // for with this flag is not available.
        if (use & usage::DepthStencil)
        {
            return surfaceLike && isDepthFormat(checkFormat) ? Result::Ok : Result::NotAvailable;
        }
        return surfaceLike && isColourFormat(checkFormat) ? Result::Ok : Result::NotAvailable;
    }

    Result getDeviceCaps(uint32_t adapter, DeviceType type, Caps& caps) override
    {
        const AdapterDesc* a = find(adapter);
        if (!a)
        {
            return Result::InvalidCall;
        }
        if (type != DeviceType::Hal || !a->hardwareDevice)
        {
            return Result::NotAvailable;
        }
        caps = a->caps;
        // Overrides whatever ordinal the description carries, so the value always matches the
        // adapter asked about.
        caps.adapterOrdinal = adapter;
        return Result::Ok;
    }

    Monitor getAdapterMonitor(uint32_t adapter) override { return find(adapter) ? Monitor(adapter) + 1 : 0; }

    Result createDevice(uint32_t adapter, DeviceType type, void* focusWindow, uint32_t behaviourFlags,
                        PresentParameters& parameters, std::shared_ptr<iDevice>& device) override
    {
        // Cleared first, so a failed call leaves the caller with null and not with an earlier
        // device.
        device.reset();
        const AdapterDesc* a = find(adapter);
        if (!a)
        {
            return Result::InvalidCall;
        }
        // Validation works on a copy: when it refuses, the caller's parameters stay as they were.
        // Once it accepts, the checked values are written back, even if the allocation below then
        // fails.
        PresentParameters checked = parameters;
        const Result valid = SoftDevice::validate(*a, type, focusWindow, behaviourFlags, checked);
        if (valid != Result::Ok)
        {
            return valid;
        }
        parameters = checked;
        try
        {
            device = std::make_shared<SoftDevice>(*a, adapter, focusWindow, checked);
        }
        catch (const std::bad_alloc&)
        {
            return Result::OutOfMemory;
        }
        return Result::Ok;
    }

private:
    // The pointer leads into m_system and is valid as long as this object lives; null means the
    // number is out of range.
    const AdapterDesc* find(uint32_t adapter) const
    {
        return adapter < m_system.adapters.size() ? &m_system.adapters[adapter] : nullptr;
    }

    SystemDesc m_system;
    bool m_ownsVideo;
};

} // namespace

// The caller owns the returned object and deletes it.
iDirect3D* createDirect3D(uint32_t sdkVersion)
{
    if (sdkVersion != SdkVersion)
    {
        return nullptr;
    }
    // A simulated system bypasses SDL entirely, so video is neither started here nor stopped by
    // the object.
    if (const auto& simulated = simulatedSystem())
    {
        return simulated->creationFails ? nullptr : new SoftDirect3D(*simulated, false);
    }
    // Without a video driver there are no adapters; the object still exists and says so.
    bool ownsVideo = false;
    // Video is started only if it is not yet running, and ownsVideo becomes true only if that
    // start succeeded, so the destructor never stops what was not started here.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        ownsVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    // Asked again because the start may have failed; the empty description then gives an adapter
    // count of 0.
    return new SoftDirect3D(SDL_WasInit(SDL_INIT_VIDEO) ? systemFromSdl() : SystemDesc(), ownsVideo);
}

// Ignores creationFails and leaves the system used by createDirect3D untouched.
std::unique_ptr<iDirect3D> createSimulatedDirect3D(const SystemDesc& system)
{
    return std::make_unique<SoftDirect3D>(system, false);
}

// Affects later calls only: objects already created hold their own copy.
void setSimulatedSystem(std::optional<SystemDesc> system)
{
    simulatedSystem() = std::move(system);
}

bool readPrimaryDisplay(PrimaryDisplay& display)
{
    if (const auto& simulated = simulatedSystem())
    {
        if (!simulated->displayReadable)
        {
            return false;
        }
        display.deviceName = simulated->displayDeviceName;
        // Without adapters the mode is all zeros, yet the call still succeeds.
        display.mode = simulated->adapters.empty() ? DisplayMode{} : simulated->adapters[0].current;
        return true;
    }
    // True only when this call itself started video, which is then stopped again before returning.
    // When video was already running, && skips the start.
    const bool started = SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_DisplayMode mode;
    const bool readable = SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDesktopDisplayMode(0, &mode) == 0;
    if (readable)
    {
        // Name and mode are copied into `display` before video is stopped, as SDL's string need
        // not outlive the subsystem.
        const char* driver = SDL_GetCurrentVideoDriver();
        display.deviceName = driver ? driver : "";
        display.mode = fromSdl(mode);
    }
    if (started)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return readable;
}

Monitor monitorFromWindow(void* window)
{
    if (!window || SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        return 0;
    }
    // SDL numbers displays from 0 and reports failure as a negative value. Adding 1 keeps 0 free
    // for "none" and matches getAdapterMonitor: display 0 is monitor 1.
    const int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window));
    return display < 0 ? 0 : Monitor(display) + 1;
}

} // namespace platform::d3d9
