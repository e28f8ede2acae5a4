#pragma once

#include <vector>

// The textured quads of the pictures, gathered while a batch is open and handed to OpenGL in
// one call per run of quads that share a texture and an opacity. The software rasteriser
// pays some tens of microseconds for every draw call, however small, and a busy frame has
// hundreds of pictures. A quad is mapped to the world when it is added, by the model-view
// matrix of that moment, so later matrix changes do not move it. Without an open batch a quad
// is drawn at once.
//
// Whatever draws other than through a picture calls flush() first, so that it covers the
// quads added before it; so does whatever deletes a texture that a quad may still use.
class PictureBatch {
public:
    // Opens a batch; batches nest, and the outermost draws what is left when it closes.
    PictureBatch();
    ~PictureBatch();
    PictureBatch(const PictureBatch&) = delete;
    PictureBatch& operator=(const PictureBatch&) = delete;

    // One corner of a quad in the current model-view's space, with its texture coordinates.
    struct Corner {
        float x, y, z, s, t;
    };
    // The quad with corners in drawing order, textured and blended by the given opacity.
    // A quad that cannot show (no opacity, or wholly beyond one side of the view) is dropped.
    static void add(unsigned texture, float alpha, const Corner (&corners)[4]);
    // Draws what has been added and leaves texturing, blending and the alpha test off.
    static void flush();
    // Quads added and not drawn yet.
    static std::size_t pending();

private:
    struct Vertex {
        float x, y, z, w, s, t;
    };
    static bool outsideView(const Vertex (&quad)[4]);
    static void drawRun();

    static int openBatches;
    static bool texturing;
    static unsigned runTexture;
    static float runAlpha;
    static std::vector<Vertex> run;
};
