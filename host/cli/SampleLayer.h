// The picture of the sample projects' layers.
#pragma once

#include "host/Image.h"

// Fills the layer with a soft checkerboard, so that a rendered frame shows where the layer is
// and the outline the effect draws on it reads clearly.
void FillPattern(host::Image& image);
