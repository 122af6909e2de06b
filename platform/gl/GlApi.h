#pragma once
// The OpenGL interface as the engine sees it: OpenGL 1.x with its extensions loaded through GLEW,
// and GLU, both from Mesa. GLEW's header must come before any other OpenGL header.
#include <GL/glew.h>

#include <GL/glu.h>
