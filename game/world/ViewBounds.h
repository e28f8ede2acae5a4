#pragma once

// The part of the world the camera shows: the view rectangle's lower left corner and size.
struct ViewBounds {
    float left = 0;
    float bottom = 0;
    float width = 0;
    float height = 0;

    static ViewBounds current();
};
