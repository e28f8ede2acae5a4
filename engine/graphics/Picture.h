#pragma once

#include <string>
#include <vector>

#include "engine/core/DecodedBudget.h"
#include "engine/graphics/GraphicProperties.h"

class Graphic;
class Shape;
struct SDL_Surface;

// One image-like element of a graphic, placed by its own properties.
class Picture {
public:
    Picture(const GraphicProperties& properties, Shape* shape);
    // The copy gets its own copy of the shape: each picture deletes the one it owns.
    Picture(const Picture& other);
    Picture& operator=(const Picture&) = delete;
    virtual ~Picture();
    // Local collision outline, owned by the caller: a 10-pixel square about the origin.
    virtual Shape* getOutline() const;
    virtual void draw() = 0;
    virtual std::string getClassName() const { return "Picture"; }

    // Outline under the current model-view matrix times this picture's transform, owned by
    // the caller; null when the picture has no outline. The matrix stack is left as found.
    Shape* getWorldShape() const;

    GraphicProperties& getProperties() { return properties; }
    const GraphicProperties& getProperties() const { return properties; }
    void setProperties(const GraphicProperties& p) { properties = p; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    void setWidth(float w) { width = w; }
    void setHeight(float h) { height = h; }
    Graphic* getOwner() const { return owner; }
    void setOwner(Graphic* g) { owner = g; }
    Shape* getShape() const { return shape; }
    // Takes ownership of the new shape and deletes the previous one.
    void setShape(Shape* s);
    bool getUseImageOutline() const { return useImageOutline; }
    void setUseImageOutline(bool flag) { useImageOutline = flag; }

protected:
    // The drawn quad's rectangle: from -reference to (width, height) - reference.
    Shape* quadOutline() const;

    bool useImageOutline = true;
    Shape* shape = nullptr;
    GraphicProperties properties;
    float width = 0;
    float height = 0;
    Graphic* owner = nullptr;
};

// One image file drawn as a textured quad.
class BitmapPicture : public Picture {
public:
    enum Mirror { MirrorLeftRight = 1, MirrorTopBottom = 2 };

    BitmapPicture(const std::string& path, const GraphicProperties& properties, Shape* shape,
                  int mirror);
    BitmapPicture(const BitmapPicture& other) = default;
    // Deletes the texture it holds.
    ~BitmapPicture() override;
    Shape* getOutline() const override;
    void draw() override;
    std::string getClassName() const override { return "BitmapPicture"; }

    // A file that cannot be read leaves the picture without a texture, with a console line.
    void loadTexture();
    // The same from this picture's file already decoded, for pictures that share a file;
    // the image stays the caller's. The texture counts in the decoded budget while it lives:
    // past it the picture is left without one, with a console line.
    void loadTexture(SDL_Surface* image);
    // Draws with the texture that `owner` holds, at its size, without holding it: unloading
    // this picture leaves it to the owner, which must outlive the borrowing.
    void borrowTexture(const BitmapPicture& owner);
    void unloadTexture();
    const std::string& getPath() const { return path; }
    void setPath(const std::string& p) { path = p; }
    unsigned getTexture() const { return texture; }
    int getMirror() const { return mirror; }
    void setMirror(int m) { mirror = m; }
    const Position& getTextureOrigin() const { return textureOrigin; }
    void setTextureOrigin(const Position& p) { textureOrigin = p; }
    float getTextureWidth() const { return textureWidth; }
    float getTextureHeight() const { return textureHeight; }
    void setTextureSize(float w, float h) { textureWidth = w; textureHeight = h; }

    // Names handed out so far by the one counter of image and text textures; names are
    // never reused and OpenGL is never asked to generate them.
    static unsigned getLastTextureName();

protected:
    // Takes the next texture name and uploads tightly packed RGBA bytes into it.
    void uploadTexture(int internalFormat, int w, int h, const void* pixels);

    int mirror;
    std::string path;
    unsigned texture = 0;
    bool borrowed = false;
    // What its image file's texture holds of the decoded budget.
    DecodedBudget::Hold held;
    Position textureOrigin;
    float textureWidth = 1;
    float textureHeight = 1;
};

// A picture with a current frame; subclasses draw it.
class AnimatedPicture : public Picture {
public:
    AnimatedPicture(const GraphicProperties& properties, Shape* shape);
    std::string getClassName() const override { return "AnimatedPicture"; }
    virtual void nextFrame() { ++frame; }
    virtual void previousFrame() { --frame; }
    virtual void setFrame(int i) { frame = i; }

    int getFrame() const { return frame; }

protected:
    int frame = 0;
};

// Frames cut from a grid of equal cells in one bitmap, read left to right, top to bottom.
class StripedAnimatedBitmapPicture : public AnimatedPicture {
public:
    StripedAnimatedBitmapPicture(BitmapPicture* bitmap, float width, float height,
                                 int framesPerSecond, bool playing, const int* frames,
                                 int frameCount);
    Shape* getOutline() const override;
    // Draws nothing without a bitmap, without frames or with a frame out of range.
    void draw() override;
    std::string getClassName() const override { return "StripedAnimatedBitmapPicture"; }
    void nextFrame() override;
    void previousFrame() override;

    void setFrames(const int* frames, int count);
    // The automatic advance of one draw at the given game frame rate. Counted in drawn
    // frames: a speed or a rate of 0 or less does not advance.
    void advance(int gameFrameRate);

    BitmapPicture* getBitmap() const { return bitmap; }
    void setBitmap(BitmapPicture* b) { bitmap = b; cellDirty = true; }
    int getFrameCount() const { return static_cast<int>(frames.size()); }
    int getFramesPerSecond() const { return framesPerSecond; }
    void setFramesPerSecond(int fps) { framesPerSecond = fps; }
    bool isPlaying() const { return playing; }
    void setPlaying(bool flag) { playing = flag; }
    const Position& getCellOrigin() const { return cellOrigin; }
    const Position& getCellSize() const { return cellSize; }

protected:
    void updateCell();

    std::vector<int> frames;
    BitmapPicture* bitmap;
    int framesPerSecond;
    bool playing;
    int lastFrame = -1;
    Position cellOrigin;
    Position cellSize;
    int tickCounter = 0;
    bool cellDirty = true;
};
