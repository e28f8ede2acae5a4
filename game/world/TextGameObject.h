#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/GraphicProperties.h"
#include "engine/graphics/Picture.h"
#include "engine/graphics/TextPicture.h"
#include "game/world/TidalGameObject.h"

class Graphic;

// The parchment box in which the story's pages and instruction lines fade in and out.
// Every fade lasts 300 ms and is timed by the clock alone; a fade interrupted by another
// continues from the opacities it reached.
class TextGameObject : public TidalGameObject {
public:
    enum State { AtRest = 0, Opening = 1, Changing = 2, Closing = -1 };
    static constexpr uint32_t fadeLength = 300;

    TextGameObject();
    ~TextGameObject() override;
    void update(uint32_t ticks) override;

    // Fades the old lines out, swaps in the asked ones and opens the box; on the last page
    // the mark that more pages follow stays hidden.
    void show(bool lastPage);
    void hide();
    void setText(const std::string& s);
    void setInstruction(const std::string& s);
    bool isAtRest() const { return state == AtRest; }
    // Whether any of the box shows on screen.
    bool isShown() const;
    std::string getText() const { return text; }
    std::string getInstruction() const { return instruction; }

    int getState() const { return state; }
    TextPicture& getPageText() { return pageText; }
    TextPicture& getInstructionText() { return instructionText; }
    BitmapPicture& getPlainParchment() { return plainParchment; }
    BitmapPicture& getArrowParchment() { return arrowParchment; }

    // The fades read the time here; tests put their own clock in.
    using Clock = uint32_t (*)();
    static void setClock(Clock c);

private:
    // One line (page or instruction) of the box.
    struct Line {
        std::string& shown;
        std::string& pending;
        bool& changed;
        TextPicture& picture;
    };
    void ask(Line line, const std::string& s);
    void restartFade(uint32_t now);
    void fade(uint32_t now);
    void open(float t);
    void change(float t, uint32_t now);
    void close(float t);
    void keepTextures();
    void layOut(TextPicture& picture, float x, float y);
    Line page() { return {text, pendingText, textChanged, pageText}; }
    Line instructionLine() { return {instruction, pendingInstruction, instructionChanged, instructionText}; }

    std::string text = "Bon, entrons dans le vif du sujet! Tu as un monde \xE0 sauver, apr\xE8s tout!";
    std::string instruction = " ";
    Color textColor{0.3137f, 0.4705f, 0.5686f, 1};
    Color instructionColor{0.3137f, 0.4705f, 0.5686f, 1};
    TextPicture pageText;
    TextPicture instructionText;
    BitmapPicture plainParchment;
    BitmapPicture arrowParchment;
    bool lastPage = false;
    int state = AtRest;
    // Far enough in the past that a fade started without a new start time ends at once.
    uint32_t stateStart = static_cast<uint32_t>(-10000);
    std::string pendingText = " ";
    std::string pendingInstruction = " ";
    bool textChanged = false;
    bool instructionChanged = false;
    float previousOpacity[4] = {0, 0, 0, 0};
    // The parchment's size is kept: its texture, and with it its measured height, comes
    // and goes with the fades.
    float parchmentHeight = 0;
    std::unique_ptr<Graphic> ownGraphic;

    static Clock clock;
};
