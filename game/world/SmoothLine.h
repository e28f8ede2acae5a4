#pragma once

#include <cstddef>

#include "engine/graphics/GraphicProperties.h"

// The ink outline of the sea's surface and of the boat's hull: a smoothed line 3 px wide,
// blended over what lies under it, through `count` points at depth z; a closed line goes back
// to the first point.
void drawSmoothLine(const Position* points, std::size_t count, const Color& color, float z, bool closed);
