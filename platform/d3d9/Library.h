#pragma once
// Finding the device at run time, as a program finds a system graphics library: open the
// library, look up its creation function, create the Direct3D object. Each step can fail on
// its own, so callers keep their "library missing" and "no creation function" paths.
//
// By default the device built into the program is used. The environment variable
// LARKSPUR_D3D9_LIBRARY names a shared library to open instead (it must export
// "platformD3d9Create"); naming one that does not exist makes the library missing.
#include "platform/d3d9/Direct3D.h"

#include <string>

namespace platform::d3d9
{

using CreateFunction = iDirect3D* (*)(uint32_t sdkVersion);

// The name of the exported creation function.
constexpr const char* CreateFunctionName = "platformD3d9Create";

class Library
{
public:
    // An empty path means the built-in device.
    explicit Library(std::string path);
    // The path from LARKSPUR_D3D9_LIBRARY, or the built-in device.
    Library();
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // False when the library cannot be opened.
    bool open();
    // Null when the library is not open or lacks the function.
    CreateFunction createFunction() const;
    void close();
    // The loader's message for the last failure.
    const std::string& error() const { return m_error; }

private:
    std::string m_path;
    void* m_handle = nullptr;
    bool m_builtIn = false;
    bool m_open = false;
    std::string m_error;
};

// Opens the default library and returns its creation function, or null.
CreateFunction loadLibrary();

} // namespace platform::d3d9
