#include "platform/d3d9/Library.h"

#include <cstdlib>
#include <dlfcn.h>

// Exported so that the device built as a shared library can be found by name.
extern "C" __attribute__((visibility("default"))) platform::d3d9::iDirect3D*
platformD3d9Create(uint32_t sdkVersion)
{
    return platform::d3d9::createDirect3D(sdkVersion);
}

namespace platform::d3d9
{

namespace
{

std::string defaultPath()
{
    const char* path = std::getenv("LARKSPUR_D3D9_LIBRARY");
    return path ? path : "";
}

} // namespace

Library::Library(std::string path) : m_path(std::move(path)) {}

Library::Library() : Library(defaultPath()) {}

Library::~Library()
{
    close();
}

bool Library::open()
{
    close();
    if (m_path.empty())
    {
        m_builtIn = true;
        m_open = true;
        return true;
    }
    m_handle = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
    {
        const char* message = dlerror();
        m_error = message ? message : "cannot open " + m_path;
        return false;
    }
    m_open = true;
    return true;
}

CreateFunction Library::createFunction() const
{
    if (!m_open)
    {
        return nullptr;
    }
    if (m_builtIn)
    {
        return &platformD3d9Create;
    }
    void* symbol = dlsym(m_handle, CreateFunctionName);
    return reinterpret_cast<CreateFunction>(symbol);
}

void Library::close()
{
    if (m_handle)
    {
        dlclose(m_handle);
        m_handle = nullptr;
    }
    m_open = false;
    m_builtIn = false;
}

CreateFunction loadLibrary()
{
    // The built-in device stays loaded for the program's life; a shared one is kept open too.
    static Library library;
    static const bool opened = library.open();
    return opened ? library.createFunction() : nullptr;
}

} // namespace platform::d3d9
