// Must not compile: the operating-system layer is below the window layer.
#include "platform/window/Window.h"
