#pragma once
// The Direct3D object: adapters (SDL's displays, or a simulated set for tests), their display
// modes and capabilities, and device creation.
#include "platform/d3d9/Device.h"
#include "platform/d3d9/RasterSettings.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::d3d9
{

// Identifies a monitor; 0 is none. Adapter i shows on monitor i + 1.
using Monitor = intptr_t;

class iDirect3D
{
public:
    virtual ~iDirect3D() = default;

    virtual uint32_t getAdapterCount() = 0;
    virtual Result getAdapterIdentifier(uint32_t adapter, uint32_t flags, AdapterIdentifier& identifier) = 0;
    // Modes are listed for X8R8G8B8 only; other formats have none.
    virtual uint32_t getAdapterModeCount(uint32_t adapter, Format format) = 0;
    virtual Result enumAdapterModes(uint32_t adapter, Format format, uint32_t mode,
                                    DisplayMode& displayMode) = 0;
    virtual Result getAdapterDisplayMode(uint32_t adapter, DisplayMode& displayMode) = 0;
    virtual Result checkDeviceType(uint32_t adapter, DeviceType type, Format displayFormat,
                                   Format backBufferFormat, bool windowed) = 0;
    virtual Result checkDeviceFormat(uint32_t adapter, DeviceType type, Format adapterFormat, uint32_t usage,
                                     ResourceType resourceType, Format checkFormat) = 0;
    // Fails (NotAvailable) for an adapter without a hardware device.
    virtual Result getDeviceCaps(uint32_t adapter, DeviceType type, Caps& caps) = 0;
    virtual Monitor getAdapterMonitor(uint32_t adapter) = 0;
    // `focusWindow` and the parameters' device window are SDL_Window pointers, or null for a
    // device that presents into memory only (windowed, with its back-buffer size given).
    virtual Result createDevice(uint32_t adapter, DeviceType type, void* focusWindow, uint32_t behaviourFlags,
                                PresentParameters& parameters, std::shared_ptr<iDevice>& device) = 0;
};

// One simulated adapter.
struct AdapterDesc
{
    std::string description = "Software adapter";
    std::vector<DisplayMode> modes;
    DisplayMode current;
    bool currentModeReadable = true;
    bool hardwareDevice = true;
    bool deviceCreationFails = false;
    Caps caps;
    uint64_t videoMemory = 512ull << 20;
    RasterSettings raster;

    // Faults a test can ask of this adapter and of each device made on it.
    // 32-bit ARGB render-target textures are offered (checkDeviceFormat).
    bool renderTargetTextures = true;
    // The first n texture creations of each device fail, by pool (default, managed, system memory).
    uint32_t failedTextureCreations[3] = {0, 0, 0};
    bool clearFails = false;
    bool updateTextureFails = false;
    bool renderTargetDataFails = false;
};

struct SystemDesc
{
    std::vector<AdapterDesc> adapters;
    bool creationFails = false; // the creation function returns null
    // What readPrimaryDisplay reports.
    bool displayReadable = true;
    std::string displayDeviceName = "Software display";
};

// A Direct3D object over SDL's displays (the SDL video subsystem is started while it lives), or
// over the simulated system when one is set. Null unless sdkVersion is SdkVersion.
iDirect3D* createDirect3D(uint32_t sdkVersion);
// Always over the given system.
std::unique_ptr<iDirect3D> createSimulatedDirect3D(const SystemDesc& system);

// Makes createDirect3D use a simulated system (tests of the renderer); nullopt goes back to SDL.
void setSimulatedSystem(std::optional<SystemDesc> system);

// The primary display as the desktop knows it: the name of its display driver and its mode.
struct PrimaryDisplay
{
    std::string deviceName;
    DisplayMode mode;
};

// False when the display settings cannot be read. From the simulated system when one is set
// (adapter 0's mode), else from SDL (the video driver's name and the first display's mode).
bool readPrimaryDisplay(PrimaryDisplay& display);

// The monitor showing most of an SDL window; 0 when unknown.
Monitor monitorFromWindow(void* window);

} // namespace platform::d3d9
