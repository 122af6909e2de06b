// Must not compile: the render layer does not build on the scene layer.
#include "engine/scene/context/SceneContext.h"
