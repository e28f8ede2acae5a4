/*
 * Turns image files into OpenGL textures, queues them as textured quads and builds collision
 * outlines for pictures. A bitmap gets its surface from ImageCache, converts it to RGBA if needed
 * and uploads it; draw then hands four corners to PictureBatch under the picture's matrix. An
 * animated picture has no texture of its own: it picks a cell and lends its size, depth and owner
 * to its bitmap for the length of one draw. Texture 0 means none, and such a bitmap draws nothing,
 * so loading or borrowing comes before drawing. Uploading, deleting and drawing need the OpenGL
 * context to be current.
 */
#include "engine/graphics/Picture.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Console.h"
#include "engine/core/GameManager.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/ImageCache.h"
#include "engine/graphics/PictureBatch.h"
#include "engine/graphics/Shape.h"

namespace {

// Incremented before use, so the first name is 1 and 0 stays free to mean no texture.
unsigned lastTextureName = 0;

// True when the pixels can be uploaded as they are. The masks give R, G, B, A byte order on a
// little-endian machine, and the pitch test rules out padding between rows, which the upload would
// read as pixels.
bool isTightRgba(const SDL_Surface* image)
{
    const SDL_PixelFormat* f = image->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0x000000FF && f->Gmask == 0x0000FF00 &&
           f->Bmask == 0x00FF0000 && f->Amask == 0xFF000000 && image->pitch == image->w * 4;
}

// Copies any image into R, G, B, A bytes: per-pixel alpha is copied across, a colour key
// becomes transparent and an image without alpha comes out opaque.
SDL_Surface* toRgba(SDL_Surface* image)
{
    SDL_Surface* rgba = SDL_CreateRGBSurface(SDL_SWSURFACE, image->w, image->h, 32, 0x000000FF,
                                             0x0000FF00, 0x00FF0000, 0xFF000000);
    if (!rgba)
        return nullptr;
    // The blit skips pixels of the colour key, so what lies beneath them must already be
    // transparent.
    SDL_FillRect(rgba, nullptr, SDL_MapRGBA(rgba->format, 0, 0, 0, 0));
    // With blending off the blit copies alpha instead of mixing colours by it. The setting stays
    // changed on the caller's surface.
    SDL_SetAlpha(image, 0, 255);
    SDL_BlitSurface(image, nullptr, rgba, nullptr);
    return rgba;
}

} // namespace

Picture::Picture(const GraphicProperties& properties, Shape* shape)
    : shape(shape), properties(properties)
{
}

Picture::Picture(const Picture& other)
    : useImageOutline(other.useImageOutline), shape(other.shape ? new Shape(*other.shape) : nullptr),
      properties(other.properties), width(other.width), height(other.height), owner(other.owner)
{
}

Picture::~Picture()
{
    delete shape;
}

void Picture::setShape(Shape* s)
{
    // Setting the same shape again would otherwise delete it and keep a dangling pointer.
    if (s == shape)
        return;
    delete shape;
    shape = s;
}

Shape* Picture::getOutline() const
{
    return new Shape({Polygon({Position(-5, -5), Position(5, -5), Position(5, 5), Position(-5, 5)})});
}

// With a width of 100, a height of 40 and reference (50, 20) this spans -50 to 50 across and -20
// to 20 up.
Shape* Picture::quadOutline() const
{
    const Position& r = properties.reference;
    return new Shape({Polygon({Position(-r.x, -r.y), Position(width - r.x, -r.y),
                               Position(width - r.x, height - r.y), Position(-r.x, height - r.y)})});
}

Shape* Picture::getWorldShape() const
{
    Shape* local = nullptr;
    // The image outline takes precedence: an own shape counts only while useImageOutline is off.
    // Either way local is a fresh object, deleted below.
    if (useImageOutline)
        local = getOutline();
    else if (shape)
        local = new Shape(*shape);
    if (!local)
        return nullptr;
    float m[16];
    properties.getMatrix(m);
    // The picture's matrix is multiplied onto the caller's on the OpenGL stack, so the outline
    // receives both; the pop must follow on the same path.
    glPushMatrix();
    glMultMatrixf(m);
    Shape* world = new Shape();
    local->appendUnderModelView(*world);
    glPopMatrix();
    delete local;
    return world;
}

BitmapPicture::BitmapPicture(const std::string& path, const GraphicProperties& properties,
                             Shape* shape, int mirror)
    : Picture(properties, shape), mirror(mirror), path(path)
{
}

BitmapPicture::~BitmapPicture()
{
    unloadTexture();
}

unsigned BitmapPicture::getLastTextureName()
{
    return lastTextureName;
}

void BitmapPicture::uploadTexture(int internalFormat, int w, int h, const void* pixels)
{
    texture = ++lastTextureName;
    borrowed = false;
    glBindTexture(GL_TEXTURE_2D, texture);
    // Clamped, not repeated: with linear filtering a repeated texture blends each edge with
    // the opposite one, which drew a thin line of sea colour across the sky at the top of a
    // backdrop. Every picture maps inside [0, 1], so nothing is tiled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void BitmapPicture::loadTexture()
{
    bool owned = false;
    SDL_Surface* image = ImageCache::load(path, owned);
    if (!image) {
        Console::print("Could not load the image \"" + path + "\": " + IMG_GetError());
        return;
    }
    loadTexture(image);
    if (owned)
        SDL_FreeSurface(image);
}

void BitmapPicture::loadTexture(SDL_Surface* image)
{
    // Comes first so that the old texture's share of the budget is free before the new one is
    // requested, and so that a refusal leaves the picture empty with size 0.
    unloadTexture();
    // Widened before multiplying, since the product could overflow an int. A 1024 x 512 image
    // counts 2,097,152 bytes.
    const std::size_t bytes = static_cast<std::size_t>(image->w) * static_cast<std::size_t>(image->h) * 4;
    if (!held.take(bytes, path))
        return;
    SDL_Surface* rgba = isTightRgba(image) ? image : toRgba(image);
    if (!rgba) {
        Console::print("Could not convert the image \"" + path + "\": " + SDL_GetError());
        return;
    }
    uploadTexture(GL_RGBA8, rgba->w, rgba->h, rgba->pixels);
    width = static_cast<float>(rgba->w);
    height = static_cast<float>(rgba->h);
    // Frees only a converted copy; the surface passed in belongs to the caller.
    if (rgba != image)
        SDL_FreeSurface(rgba);
}

void BitmapPicture::borrowTexture(const BitmapPicture& owner)
{
    unloadTexture();
    texture = owner.texture;
    // If the owner has no texture, nothing is borrowed and this picture stays empty.
    borrowed = texture != 0;
    width = owner.width;
    height = owner.height;
}

// Can be called repeatedly: without a texture it only resets the fields. A borrowed name is
// forgotten, not deleted.
void BitmapPicture::unloadTexture()
{
    if (texture != 0 && !borrowed) {
        // A quad still waiting in the batch may use it.
        PictureBatch::flush();
        glDeleteTextures(1, &texture);
    }
    held.release();
    texture = 0;
    borrowed = false;
    width = 0;
    height = 0;
}

Shape* BitmapPicture::getOutline() const
{
    return quadOutline();
}

void BitmapPicture::draw()
{
    if (texture == 0)
        return;
    float m[16];
    properties.getMatrix(m);
    glPushMatrix();
    glMultMatrixf(m);
    // Mirroring swaps the coordinates of opposite corners. With origin 0 and width 0.25, the left
    // corners normally get 0 and the right ones 0.25; with fx = 0.25 they get 0.25 and 0.
    const float fx = (mirror & MirrorLeftRight) ? textureWidth : 0;
    const float fy = (mirror & MirrorTopBottom) ? textureHeight : 0;
    // The owner's alpha multiplies the picture's own: 0.5 and 0.5 give 0.25.
    const float ownerAlpha = owner ? owner->getProperties().getAlpha() : 1.0f;
    const Position& r = properties.reference;
    const Position& o = textureOrigin;
    const float z = properties.depth;
    // The corners run from (-r.x, -r.y) around the quad. Image row 0 has texture coordinate 0 and
    // goes to the larger y, so images stand upright where y points up.
    const PictureBatch::Corner corners[4] = {
        {-r.x, -r.y, z, o.x + fx, o.y + textureHeight - fy},
        {width - r.x, -r.y, z, o.x + textureWidth - fx, o.y + textureHeight - fy},
        {width - r.x, height - r.y, z, o.x + textureWidth - fx, o.y + fy},
        {-r.x, height - r.y, z, o.x + fx, o.y + fy},
    };
    // The corners are in local coordinates, so the quad must be added while the picture's matrix
    // is still on the stack.
    PictureBatch::add(texture, ownerAlpha * properties.alpha, corners);
    glPopMatrix();
}

AnimatedPicture::AnimatedPicture(const GraphicProperties& properties, Shape* shape)
    : Picture(properties, shape)
{
}

StripedAnimatedBitmapPicture::StripedAnimatedBitmapPicture(BitmapPicture* bitmap, float width,
                                                           float height, int framesPerSecond,
                                                           bool playing, const int* frames,
                                                           int frameCount)
    : AnimatedPicture(GraphicProperties(), nullptr), bitmap(bitmap),
      framesPerSecond(framesPerSecond), playing(playing)
{
    // These are the size of one cell, not of the whole bitmap.
    this->width = width;
    this->height = height;
    setFrames(frames, frameCount);
}

// A null pointer or a count of 0 or less leaves no frames. The current frame is kept, so after a
// shorter list it can be out of range until nextFrame wraps it.
void StripedAnimatedBitmapPicture::setFrames(const int* indices, int count)
{
    frames.clear();
    if (indices && count > 0)
        frames.assign(indices, indices + count);
    cellDirty = true;
}

void StripedAnimatedBitmapPicture::nextFrame()
{
    ++frame;
    if (frame >= getFrameCount())
        frame = 0;
}

void StripedAnimatedBitmapPicture::previousFrame()
{
    --frame;
    // Stepping back from 0 goes to the last frame; an empty list stays at 0 instead of -1.
    if (frame < 0)
        frame = frames.empty() ? 0 : getFrameCount() - 1;
}

Shape* StripedAnimatedBitmapPicture::getOutline() const
{
    return quadOutline();
}

void StripedAnimatedBitmapPicture::advance(int rate)
{
    if (!playing || framesPerSecond <= 0 || rate <= 0)
        return;
    // Whole division: at rate 60 and speed 25 a frame lasts 2 draws, which shows 30 frames a
    // second.
    const int drawsPerFrame = rate / framesPerSecond;
    if (drawsPerFrame >= 1) {
        if (++tickCounter >= drawsPerFrame) {
            nextFrame();
            tickCounter = 0;
        }
        return;
    }
    // Faster than the game draws: speed 60 at rate 30 steps 2 frames in each draw.
    for (int i = framesPerSecond / rate; i > 0; --i)
        nextFrame();
}

// Texture coordinates of the current cell; row 0 is the top row of the image. Waits for a
// loaded bitmap, so that a picture drawn before its texture exists still finds its cell later.
void StripedAnimatedBitmapPicture::updateCell()
{
    const float bw = bitmap->getWidth();
    const float bh = bitmap->getHeight();
    if ((frame == lastFrame && !cellDirty) || bw == 0 || bh == 0)
        return;
    const int cellWidth = static_cast<int>(width);
    // Only whole cells count: a bitmap 256 wide with cells of 64 has 4 columns.
    const int columns = cellWidth > 0 ? static_cast<int>(bw) / cellWidth : 0;
    if (columns <= 0 || height <= 0)
        return;
    cellSize = Position(width / bw, height / bh);
    // The list holds cell numbers, so frames may repeat or skip cells. With 4 columns, cell 6 is
    // column 2 of row 1.
    const int c = frames[static_cast<size_t>(frame)];
    cellOrigin.x = cellSize.x * static_cast<float>(c % columns);
    cellOrigin.y = cellSize.y * static_cast<float>(static_cast<int>(c * width) / (columns * cellWidth));
    lastFrame = frame;
    cellDirty = false;
}

void StripedAnimatedBitmapPicture::draw()
{
    if (!bitmap)
        return;
    // Advancing first lets an out-of-range frame wrap before the check, which guards the index
    // used in updateCell.
    advance(GameManager::getFrameRate());
    if (frame < 0 || frame >= getFrameCount())
        return;
    updateCell();
    float m[16];
    properties.getMatrix(m);
    glPushMatrix();
    glMultMatrixf(m);
    // The cell stays set on the bitmap afterwards; animations sharing one bitmap each set their
    // own before drawing.
    bitmap->setTextureOrigin(cellOrigin);
    bitmap->setTextureSize(cellSize.x, cellSize.y);
    // Saved because updateCell reads the bitmap's real size in later draws: left at the cell's
    // size, it would give a single column.
    const float savedDepth = bitmap->getProperties().getDepth();
    const float savedWidth = bitmap->getWidth();
    const float savedHeight = bitmap->getHeight();
    Graphic* savedOwner = bitmap->getOwner();
    bitmap->getProperties().setDepth(properties.depth);
    bitmap->setWidth(width);
    bitmap->setHeight(height);
    // The bitmap takes its owner alpha from this picture's graphic for this draw.
    bitmap->setOwner(owner);
    bitmap->draw();
    bitmap->getProperties().setDepth(savedDepth);
    bitmap->setWidth(savedWidth);
    bitmap->setHeight(savedHeight);
    bitmap->setOwner(savedOwner);
    glPopMatrix();
}
