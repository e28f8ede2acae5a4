/*
 * Checks when image files are decoded and who frees the result. While an ImageCache object is
 * open, loads of the same file return one shared surface that the cache owns; with none open, the
 * caller gets a surface to free. Separately, prefetch() starts a decoding that a later take() or
 * load() collects once. The owned flag set by load() tells the caller which of the two cases it
 * has.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "TestImages.h"
#include "engine/graphics/ImageCache.h"
#include "engine/graphics/Picture.h"
#include "support/GlContext.h"

using testimages::Rgba;

class ImageCacheTest : public GlContextTest {
protected:
    void SetUp() override
    {
        GlContextTest::SetUp();
        const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
        // Width and height differ, so a swap of the two would show in the size checks.
        testimages::writeQuadrants(scratch.file("quadrants.png"), 64, 32, red, green, blue, white);
    }

    testimages::ScratchDir scratch;
};

TEST_F(ImageCacheTest, AFileIsDecodedOnceWhileACacheIsOpen)
{
    const std::string file = scratch.file("quadrants.png");
    // It starts as true so that the false expected below must have been written by load().
    bool owned = true;
    SDL_Surface* first = nullptr;
    {
        ImageCache cache;
        first = ImageCache::load(file, owned);
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(owned);
        {
            // The inner object joins the images already held instead of starting an empty set, so
            // the same pointer comes back.
            ImageCache nested;
            EXPECT_EQ(ImageCache::load(file, owned), first);
        }
        EXPECT_EQ(ImageCache::load(file, owned), first) << "an inner cache closing keeps the images";
        EXPECT_EQ(ImageCache::load(scratch.file("missing.png"), owned), nullptr);
    }
    SDL_Surface* alone = ImageCache::load(file, owned);
    ASSERT_NE(alone, nullptr);
    EXPECT_TRUE(owned) << "without a cache the caller frees the image";
    SDL_FreeSurface(alone);
}

// Pictures of one file share the decoding, not the texture: each frees its own.
TEST_F(ImageCacheTest, PicturesOfOneFileEachGetTheirOwnTexture)
{
    ImageCache cache;
    BitmapPicture a(scratch.file("quadrants.png"), GraphicProperties(), nullptr, 0);
    BitmapPicture b(scratch.file("quadrants.png"), GraphicProperties(), nullptr, 0);
    // Each picture uploads a texture of its own from the shared surface, so freeing one picture's
    // texture cannot take away the other's.
    a.loadTexture();
    b.loadTexture();
    EXPECT_NE(a.getTexture(), 0u);
    EXPECT_NE(b.getTexture(), 0u);
    EXPECT_NE(a.getTexture(), b.getTexture());
    EXPECT_EQ(b.getWidth(), 64);
    EXPECT_EQ(b.getHeight(), 32);
}

// A file decoded ahead is handed over once; after that it is decoded anew.
TEST_F(ImageCacheTest, AFileDecodedAheadIsTakenOnce)
{
    const std::string file = scratch.file("quadrants.png");
    ImageCache::prefetch(file);
    // Asking twice must not leave a second decoding behind for the next take().
    ImageCache::prefetch(file);
    SDL_Surface* ahead = ImageCache::take(file);
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(ahead->w, 64);
    SDL_Surface* again = ImageCache::take(file);
    ASSERT_NE(again, nullptr);
    // The first surface is still allocated here, so a different address proves a new decoding. Had
    // it been freed earlier, the allocator could have reused its address.
    EXPECT_NE(again, ahead);
    SDL_FreeSurface(ahead);
    SDL_FreeSurface(again);

    ImageCache::prefetch(scratch.file("missing.png"));
    // A failed decoding started ahead is reported as null on collection, just like a failed load.
    EXPECT_EQ(ImageCache::take(scratch.file("missing.png")), nullptr);
    bool owned = false;
    ImageCache::prefetch(file);
    SDL_Surface* loaded = ImageCache::load(file, owned);
    EXPECT_TRUE(owned) << "a picture's load takes the decoding started ahead";
    SDL_FreeSurface(loaded);
}
