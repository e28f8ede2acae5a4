#pragma once
// Puppets put together from their strips at the places the game puts them, so the contact
// sheet shows whether the parts meet.
#include <cairo.h>

namespace preview {

// Draws the assembled figures into a panel of the given size; returns its height.
double drawPuppets(cairo_t* cr, double x, double y, double width);

}  // namespace preview
