/*
 * Gives the layer type's virtual destructor its one out-of-line definition.
 */
#include "game/level/Layer.h"

Layer::~Layer() = default;
