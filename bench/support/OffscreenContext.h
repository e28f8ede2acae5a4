#pragma once

// Makes the benchmark program's one off-screen GL context current, with the game's
// orthographic view of that size. False when no context can be made.
bool makeOffscreenContext(int width = 1024, int height = 768);
