#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/Picture.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

// A picture whose texture is a line or a paragraph of Latin-1 text. Setters make it dirty;
// the user releases the old texture (unloadTexture) and calls render again.
class TextPicture : public BitmapPicture {
public:
    enum RenderMode { Solid = 0, Shaded = 1, Blended = 2 };

    TextPicture(const std::string& fontPath, const std::string& text, int fontSize, int renderMode,
                const Color& textColor, int fontStyle, int wrapWidth, const Color& backgroundColor);
    TextPicture(const TextPicture& other) = default;
    ~TextPicture() override = default;

    const std::string& getText() const { return text; }
    void setText(const std::string& t) { text = t; dirty = true; }
    const Color& getTextColor() const { return textColor; }
    void setTextColor(const Color& c) { textColor = c; dirty = true; }
    void setWrapWidth(int w) { wrapWidth = w; dirty = true; }
    bool isDirty() const { return dirty; }
    float getTextWidth() const { return textWidth; }
    float getTextHeight() const { return textHeight; }

    // Builds a new texture of the whole text; a texture already held is not released. A font
    // that cannot be opened leaves an empty picture, with a console line.
    void render();

    // Lines of the text broken at spaces to fit `wrapWidth` as `measure` sees them (0 or less:
    // one line). A remaining text without a space becomes the last line, unbroken.
    static std::vector<std::string> wrap(const std::string& text, int wrapWidth,
                                         const std::function<int(const std::string&)>& measure);
    // The longest start of `line` that `measure` finds at most `maxWidth` wide (the whole line
    // when it fits), found by halving: a cut line is measured a dozen times, not once a character.
    static std::string fitWidth(const std::string& line, int maxWidth,
                                const std::function<int(const std::string&)>& measure);
    // Most characters drawn of one text, and the widest and tallest texture made of it: no
    // screen shows more, and the font and surface libraries take no larger images. Past
    // them the text is cut, with a console line.
    static constexpr size_t maxCharacters = 4096;
    static constexpr int maxTextureSide = 8192;

    // Size of the texture side holding `extent` pixels: a power of two, 1 for 1 or less.
    static int textureSize(float extent);
    // A colour component in [0, 1] as the byte the font library takes, rounded up.
    static uint8_t colorByte(float component);

protected:
    // The line's image, or null (the font library renders no empty line).
    SDL_Surface* renderLine(const std::string& s, TTF_Font* font) const;
    std::vector<SDL_Surface*> renderLines(TTF_Font* font, int lineSkip) const;

    std::string fontPath;
    std::string text;
    Color textColor;
    Color backgroundColor;
    int fontSize;
    int renderMode;
    int fontStyle;
    int wrapWidth;
    float textWidth = 0;
    float textHeight = 0;
    bool dirty = true;
};
