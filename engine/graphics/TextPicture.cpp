/*
 * Turns a string into a texture with SDL_ttf. render opens the font, has renderLines shorten, wrap
 * and draw the text into one surface per line, then composes these on a canvas with power-of-two
 * sides and uploads it. wrap and fitWidth take the measuring as a function, so they need no font
 * themselves. textWidth and textHeight tell how much of the texture the text takes up, width and
 * height its full size.
 */
#include "engine/graphics/TextPicture.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Console.h"
#include "engine/core/RegularFile.h"

namespace {

SDL_Color toSdl(const Color& c)
{
    return SDL_Color{TextPicture::colorByte(c.red), TextPicture::colorByte(c.green),
                     TextPicture::colorByte(c.blue), TextPicture::colorByte(c.alpha)};
}

// Lines go onto a transparent RGBA canvas, top line first, each in its own slot.
SDL_Surface* composeLines(const std::vector<SDL_Surface*>& lines, int lineSkip, int w, int h)
{
    SDL_Surface* canvas = SDL_CreateRGBSurface(SDL_HWSURFACE, w, h, 32, 0x000000FF, 0x0000FF00,
                                               0x00FF0000, 0xFF000000);
    if (!canvas)
        return nullptr;
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 0, 0, 0, 0));
    for (size_t i = 0; i < lines.size(); ++i) {
        // Line i starts i line skips down: with a skip of 24 the third line is at 48. The blit
        // ignores the size in this rectangle.
        SDL_Rect at{0, static_cast<Sint16>(static_cast<int>(i) * lineSkip), 0, 0};
        // Blended lines carry their own alpha: copy it across instead of blending onto
        // the transparent canvas, which would keep the canvas's zero alpha.
        if (lines[i] && lines[i]->format->Amask)
            SDL_SetAlpha(lines[i], 0, 255);
        if (SDL_BlitSurface(lines[i], nullptr, canvas, &at) < 0)
            Console::printError(std::string("Text blitting failed: ") + SDL_GetError());
    }
    return canvas;
}

} // namespace

TextPicture::TextPicture(const std::string& fontPath, const std::string& text, int fontSize,
                         int renderMode, const Color& textColor, int fontStyle, int wrapWidth,
                         const Color& backgroundColor)
    : BitmapPicture("", GraphicProperties(), nullptr, 0), fontPath(fontPath), text(text),
      textColor(textColor), backgroundColor(backgroundColor), fontSize(fontSize),
      renderMode(renderMode), fontStyle(fontStyle), wrapWidth(wrapWidth)
{
}

uint8_t TextPicture::colorByte(float component)
{
    // 0.5 gives 127.5 and so 128; components outside 0 to 1 are clamped before the cast, since a
    // byte cannot hold them.
    const float byte = std::ceil(component * 255);
    return static_cast<uint8_t>(std::clamp(byte, 0.0f, 255.0f));
}

int TextPicture::textureSize(float extent)
{
    // The smallest power of two not below extent: 100 gives 128, 128 stays, and 0 gives 1, so the
    // canvas has no empty side.
    int size = 1;
    while (static_cast<float>(size) < extent)
        size *= 2;
    return size;
}

std::vector<std::string> TextPicture::wrap(const std::string& text, int wrapWidth,
                                           const std::function<int(const std::string&)>& measure)
{
    std::vector<std::string> lines;
    std::string rest = text;
    int w = measure(rest);
    while (wrapWidth > 0 && w > wrapWidth) {
        // Where the width runs out if every character were as wide as the average one.
        const auto estimate = static_cast<size_t>(static_cast<float>(wrapWidth) / static_cast<float>(w) *
                                                  static_cast<float>(rest.size()));
        // With wrapWidth 100, a rest 250 wide and 50 characters long gives an estimate of 20: the
        // last space up to there breaks the line, or else the first one after it. Since the
        // estimate rests on an average, a line may still come out wider than wrapWidth.
        size_t breakAt = rest.rfind(' ', estimate);
        if (breakAt == std::string::npos)
            breakAt = rest.find(' ', estimate);
        // A rest without a space stays whole, however wide; renderLines then cuts it only at the
        // texture limit.
        if (breakAt == std::string::npos)
            break;
        lines.push_back(rest.substr(0, breakAt));
        // The space goes too, so each turn shortens the rest and the loop ends.
        rest.erase(0, breakAt + 1);
        w = measure(rest);
    }
    lines.push_back(rest);
    return lines;
}

std::string TextPicture::fitWidth(const std::string& line, int maxWidth,
                                  const std::function<int(const std::string&)>& measure)
{
    if (measure(line) <= maxWidth)
        return line;
    // Halves the gap between a length that fits and one that does not, which relies on widths
    // growing with the length. At 10 pixels a character, a line of 8 with a limit of 35 tries 4, 2
    // and 3 characters and keeps 3. The result is empty when not even one character fits.
    size_t fits = 0;
    size_t tooLong = line.size();
    while (tooLong - fits > 1) {
        const size_t middle = fits + (tooLong - fits) / 2;
        if (measure(line.substr(0, middle)) <= maxWidth)
            fits = middle;
        else
            tooLong = middle;
    }
    return line.substr(0, fits);
}

SDL_Surface* TextPicture::renderLine(const std::string& s, TTF_Font* font) const
{
    const SDL_Color fg = toSdl(textColor);
    switch (renderMode) {
    case Shaded:
        return TTF_RenderText_Shaded(font, s.c_str(), fg, toSdl(backgroundColor));
    case Blended:
        return TTF_RenderText_Blended(font, s.c_str(), fg);
    default:
        return TTF_RenderText_Solid(font, s.c_str(), fg);
    }
}

std::vector<SDL_Surface*> TextPicture::renderLines(TTF_Font* font, int lineSkip) const
{
    const auto measure = [font](const std::string& s) {
        int w = 0, h = 0;
        TTF_SizeText(font, s.c_str(), &w, &h);
        return w;
    };
    std::string shown = text;
    if (shown.size() > maxCharacters) {
        Console::print("A text of " + std::to_string(shown.size()) + " characters: only its first " +
                       std::to_string(maxCharacters) + " are drawn");
        shown.resize(maxCharacters);
    }
    std::vector<std::string> lines = wrap(shown, wrapWidth, measure);
    // Keeps the text's height within maxTextureSide, except that one line is always left; the
    // inner max avoids dividing by zero.
    const size_t maxLines = static_cast<size_t>(std::max(1, maxTextureSide / std::max(1, lineSkip)));
    if (lines.size() > maxLines) {
        Console::print("A text of " + std::to_string(lines.size()) + " lines: only its first " +
                       std::to_string(maxLines) + " are drawn");
        lines.resize(maxLines);
    }
    std::vector<SDL_Surface*> images;
    bool cut = false;
    for (const std::string& line : lines) {
        const std::string fitted = fitWidth(line, maxTextureSide, measure);
        cut = cut || fitted.size() < line.size();
        // A line that fails to render is kept as null, so the lines after it stay in their slots.
        images.push_back(renderLine(fitted, font));
    }
    if (cut)
        Console::print("A line of text wider than " + std::to_string(maxTextureSide) +
                       " pixels is cut at that width");
    return images;
}

void TextPicture::render()
{
    // Cleared before anything can fail, so a font that does not open also counts as done.
    dirty = false;
    // Shut the font library down again only if this rendering started it.
    const bool started = !TTF_WasInit() && TTF_Init() == 0;
    const bool regular = RegularFile::kindOf(fontPath) != RegularFile::Other;
    TTF_Font* font = regular ? TTF_OpenFont(fontPath.c_str(), fontSize) : nullptr;
    if (!font) {
        Console::print("Could not open the font \"" + fontPath + "\": " +
                       (regular ? TTF_GetError() : RegularFile::whatIs(fontPath) + ", not a regular file"));
        if (started)
            TTF_Quit();
        textWidth = 0;
        textHeight = 0;
        return;
    }
    if (fontStyle != 0)
        TTF_SetFontStyle(font, fontStyle);
    const int lineSkip = TTF_FontLineSkip(font);
    const std::vector<SDL_Surface*> lines = renderLines(font, lineSkip);
    int maxWidth = 0;
    for (const SDL_Surface* line : lines)
        if (line)
            maxWidth = std::max(maxWidth, line->w);
    // The rendered surfaces do not depend on the font, so it can be closed before they are
    // composed.
    TTF_CloseFont(font);
    if (started)
        TTF_Quit();

    textWidth = static_cast<float>(maxWidth);
    textHeight = static_cast<float>(lines.size()) * static_cast<float>(lineSkip);
    const int w = textureSize(textWidth);
    const int h = textureSize(textHeight);
    SDL_Surface* canvas = composeLines(lines, lineSkip, w, h);
    if (canvas) {
        SDL_LockSurface(canvas);
        uploadTexture(GL_RGBA, w, h, canvas->pixels);
        SDL_UnlockSurface(canvas);
        width = static_cast<float>(w);
        height = static_cast<float>(h);
        SDL_FreeSurface(canvas);
    } else {
        Console::print(std::string("Could not make the text surface: ") + SDL_GetError());
    }
    for (SDL_Surface* line : lines)
        SDL_FreeSurface(line);
}
