#pragma once
// The start-up check that the machine can run the game: a real display driver, the Direct3D 9
// library, an adapter whose hardware device is fit for the engine (32-bit display modes,
// 1024 × 1024 textures, render-target textures) and a driver that can create, lock, update and
// render textures. The first failure shows one error box built from the string table and the check
// reports false. It uses a Direct3D object and device of its own, released with the check, whatever
// renderer the game then opens.
#include <memory>
#include <string>

#include "platform/d3d9/Direct3D.h"
#include "platform/d3d9/Library.h"

namespace Tovan2
{

class iEngineContext;

class HardwareCheck
{
public:
    // Texture side the adapter and the texture test need.
    static constexpr uint32_t TEXTURE_SIDE = 1024;
    // Tries of each default-pool and system-memory texture creation, and the pause after a failure.
    static constexpr int TEXTURE_TRIES = 10;
    static constexpr uint32_t RETRY_PAUSE_MS = 10;
    // Display modes searched for a 32-bit one.
    static constexpr uint32_t MODES_SEARCHED = 1000;

    // The failure codes shown to the user.
    static constexpr const char* NO_DRIVER = "ND";
    static constexpr const char* WRONG_DIRECTX = "DX";
    static constexpr const char* NO_HARDWARE_SUPPORT = "HS";
    static constexpr const char* WRONG_DRIVER = "WD";

    // The string table comes from the context (none when it is null or has no table).
    explicit HardwareCheck(iEngineContext* context);
    // Releases the test device, the Direct3D object and the library.
    virtual ~HardwareCheck();
    HardwareCheck(const HardwareCheck&) = delete;
    HardwareCheck& operator=(const HardwareCheck&) = delete;

    // True when every check passes. Without buffering the render-target steps of the texture test
    // are left out.
    bool run(bool usingBuffering);

    // What the user was told: the code and its number ("HS6"); empty after a pass.
    const std::string& getFailure() const { return m_failure; }
    // The adapter that passed; −1 before.
    int getAdapter() const { return m_adapter; }

    // The adapter check's result: 0, or the number that follows "HS".
    int checkAdapters();
    // The texture test on the test device: 0, or the number that follows "WD".
    int testTextures(bool usingBuffering);

protected:
    // Shows the error box (a test overrides it to see the box).
    virtual void showError(const std::string& text, const std::string& caption);

private:
    bool fail(const char* code, int number);
    void release();

    iEngineContext* m_context;
    platform::d3d9::Caps m_caps;
    std::unique_ptr<platform::d3d9::Library> m_library;
    std::unique_ptr<platform::d3d9::iDirect3D> m_direct3D;
    std::shared_ptr<platform::d3d9::iDevice> m_device;
    int m_adapter = -1;
    std::string m_failure;
};

} // namespace Tovan2
