#pragma once
// Keeps the system's OpenGL libraries loaded until a test program ends.
//
// SDL unloads the GL libraries with its last GL window and Mesa's driver goes with its display, so
// at exit the leak checker would find what the driver still holds under no library's name and no
// suppression could match it. Pinned, the driver keeps its name in every frame and only its own
// libraries are suppressed (tests/render/opengl/lsan.supp).

namespace testsupport
{

// Loads Mesa's GLX and EGL libraries and every DRI driver it can load for good. Libraries this
// machine does not have are passed over.
void pinGlDriver();

} // namespace testsupport
