// Must not compile: media and text are siblings, neither builds on the other.
#include "engine/text/labels/Label.h"
