/*
 * Runs the box as a small state machine: requests set pending lines, a start time and a state, and
 * update() turns the clock into a fraction t from 0 to 1 that drives the opacities. Changing fades
 * the old lines out, swaps in the pending ones and passes on to Opening; Opening and Closing end
 * at rest. Textures follow the opacities after each fade step, and dirty texts are laid out before
 * the base class draws.
 */
#include "game/world/TextGameObject.h"

#include <algorithm>

#include "engine/core/GameClock.h"
#include "engine/graphics/Graphic.h"

TextGameObject::Clock TextGameObject::clock = GameClock::now;

namespace {

constexpr float pageX = 20;
constexpr float pageTop = 35;
constexpr float pageY = 221;
constexpr float instructionX = 690;
constexpr float instructionTop = 145;

// raise and lower move an opacity one way only, so a fade that starts over does not undo what is
// already reached.
void raise(GraphicProperties& p, float v)
{
    if (p.getAlpha() < v)
        p.setAlpha(v);
}

void lower(GraphicProperties& p, float v)
{
    if (p.getAlpha() > v)
        p.setAlpha(v);
}

// A fresh texture for a text or parchment that shows again; the old one goes first.
void remake(BitmapPicture& picture)
{
    picture.unloadTexture();
    picture.loadTexture();
}

// A text hangs from its top-left corner; its texture's height changes with its line count.
void remake(TextPicture& picture)
{
    picture.unloadTexture();
    picture.render();
    picture.getProperties().setReference(0, picture.getHeight());
}

void prepareParchment(BitmapPicture& parchment, float depth)
{
    // The height is known only once the texture is loaded; with reference and position both at h,
    // the bottom edge lies at 0.
    parchment.loadTexture();
    const float h = parchment.getHeight();
    parchment.getProperties().setReference(0, h);
    parchment.getProperties().setPosition(0, h);
    parchment.getProperties().setDepth(depth);
}

} // namespace

void TextGameObject::setClock(Clock c)
{
    clock = c ? c : GameClock::now;
}

// The texts and colours are declared before the pictures built from them, and ownGraphic last, so
// that it is destroyed before the pictures it points to.
TextGameObject::TextGameObject()
    : pageText("./res/fonts/BUDHAND2.TTF", text, 30, TextPicture::Solid, textColor, 0, 900, Color()),
      instructionText("./res/fonts/4990810_.TTF", instruction, 20, TextPicture::Solid,
                      instructionColor, 0, 0, Color()),
      plainParchment("./res/img/parchemin.png", GraphicProperties(), nullptr, 0),
      arrowParchment("./res/img/parchemin_next.png", GraphicProperties(), nullptr, 0),
      ownGraphic(std::make_unique<Graphic>(std::list<Picture*>(), GraphicProperties(), nullptr))
{
    for (Picture* p : std::initializer_list<Picture*>{&arrowParchment, &plainParchment,
                                                      &instructionText, &pageText})
        ownGraphic->addPicture(p);
    setGraphic(ownGraphic.get());
    prepareParchment(plainParchment, 0.3f);
    prepareParchment(arrowParchment, 0.2f);
    parchmentHeight = plainParchment.getHeight();
    pageText.getProperties().setDepth(1.0f);
    instructionText.getProperties().setDepth(1.0f);
    layOut(pageText, pageX, parchmentHeight - pageTop);
    layOut(instructionText, instructionX, parchmentHeight - instructionTop);
    for (Picture* p : ownGraphic->getPictures())
        p->getProperties().setAlpha(0);
    ownGraphic->getProperties().setAlpha(0);
}

TextGameObject::~TextGameObject() = default;

// Renders a text and hangs it from its top-left corner at (x, y).
void TextGameObject::layOut(TextPicture& picture, float x, float y)
{
    remake(picture);
    picture.getProperties().setPosition(x, y);
}

// A fade that had run the fraction f continues from 1 - f.
void TextGameObject::restartFade(uint32_t now)
{
    // The elapsed time e becomes 300 - e: at tick 1000, 100 ms into a fade, the start goes from
    // 900 to 800, and fade() then reads 200 ms.
    if (state != AtRest)
        stateStart = 2 * now - fadeLength - stateStart;
    else
        stateStart = now;
}

void TextGameObject::show(bool last)
{
    // Must come before the state changes, since restartFade looks at the state being left.
    restartFade(clock());
    lastPage = last;
    state = Changing;
}

bool TextGameObject::isShown() const
{
    return ownGraphic->getProperties().getAlpha() > 0;
}

void TextGameObject::hide()
{
    // A closed box has nothing to fade out: closing it again would flash it up at full opacity.
    if (state == AtRest && ownGraphic->getProperties().getAlpha() == 0)
        return;
    restartFade(clock());
    state = Closing;
}

void TextGameObject::setText(const std::string& s)
{
    ask(page(), s);
}

void TextGameObject::setInstruction(const std::string& s)
{
    ask(instructionLine(), s);
}

void TextGameObject::ask(Line line, const std::string& s)
{
    line.pending = s;
    line.changed = true;
    // A visible line has to fade out before its text may change, so the new text waits in pending
    // until change() swaps it in.
    if (line.picture.getProperties().getAlpha() > 0) {
        const uint32_t now = clock();
        // Only a fade less than 300 ms old is mirrored; an older one would give a start later than
        // now.
        if (state != AtRest && int32_t(stateStart) > int32_t(now - fadeLength))
            stateStart = 2 * now - fadeLength - stateStart;
        else
            stateStart = now;
        state = Changing;
    } else {
        // An invisible line needs no fading out: it opens with the box.
        state = Opening;
        line.shown = line.pending;
        line.picture.setText(line.shown);
    }
}

void TextGameObject::open(float t)
{
    if (textChanged)
        raise(pageText.getProperties(), t);
    if (instructionChanged)
        raise(instructionText.getProperties(), t);
    raise(ownGraphic->getProperties(), t);
    raise(arrowParchment.getProperties(), t);
    // Lowering the plain parchment uncovers the mark that more pages follow.
    if (lastPage)
        raise(plainParchment.getProperties(), t);
    else
        lower(plainParchment.getProperties(), 1 - t);
    if (t >= 1) {
        textChanged = instructionChanged = false;
        // Far in the past for a clock beyond 300 ms: when ask() opens an invisible line without a
        // new start, t is 1 at once.
        stateStart = 0;
        state = AtRest;
    }
}

void TextGameObject::change(float t, uint32_t now)
{
    if (textChanged)
        lower(pageText.getProperties(), 1 - t);
    if (instructionChanged)
        lower(instructionText.getProperties(), 1 - t);
    raise(ownGraphic->getProperties(), t);
    if (t < 1)
        return;
    // The changed lines are at opacity 0 by now, so the swap is not seen; Opening then gets a full
    // 300 ms of its own.
    text = pendingText;
    instruction = pendingInstruction;
    stateStart = now;
    state = Opening;
    if (pageText.getText() != text) {
        pageText.setText(text);
        pageText.setTextColor(textColor);
    }
    if (instructionText.getText() != instruction) {
        instructionText.setText(instruction);
        instructionText.setTextColor(instructionColor);
    }
}

void TextGameObject::close(float t)
{
    ownGraphic->getProperties().setAlpha(1 - t);
    instructionText.getProperties().setAlpha(1 - t);
    pageText.getProperties().setAlpha(1 - t);
    // Only lowered: with more pages to follow it may already be at 0, and setting 1 - t would
    // bring it back.
    lower(plainParchment.getProperties(), 1 - t);
    // On the last page the mark goes at once, or it would show through the fading plain parchment.
    arrowParchment.getProperties().setAlpha(lastPage ? 0 : 1 - t);
    if (t >= 1)
        state = AtRest;
}

void TextGameObject::fade(uint32_t now)
{
    // The unsigned difference stays right when the tick count wraps; 150 ms after the start t is
    // 0.5, and a late frame stops at 1.
    const float t = std::min(1.0f, float(uint32_t(now - stateStart)) / fadeLength);
    if (state == Opening)
        open(t);
    else if (state == Changing)
        change(t, now);
    else if (state == Closing)
        close(t);
}

// Pictures hold a texture only while they can be seen.
void TextGameObject::keepTextures()
{
    // The order counts: indices below 2 are reloaded as images, the others rendered as text, and
    // previousOpacity uses the same indices.
    Picture* pictures[4] = {&plainParchment, &arrowParchment, &pageText, &instructionText};
    for (int i = 0; i < 4; ++i) {
        const float opacity = pictures[i]->getProperties().getAlpha();
        auto* bitmap = static_cast<BitmapPicture*>(pictures[i]);
        if (opacity <= 0 && previousOpacity[i] > 0)
            bitmap->unloadTexture();
        else if (opacity > 0 && previousOpacity[i] <= 0 && i < 2)
            remake(*bitmap);
        else if (opacity > 0 && previousOpacity[i] <= 0)
            remake(*static_cast<TextPicture*>(pictures[i]));
        previousOpacity[i] = opacity;
    }
}

void TextGameObject::update(uint32_t ticks)
{
    if (state != AtRest) {
        fade(clock());
        keepTextures();
    }
    // Checked at rest too, so a text that became dirty outside a fade is still rendered before
    // drawing.
    if (pageText.isDirty())
        layOut(pageText, pageX, pageY);
    if (instructionText.isDirty())
        layOut(instructionText, instructionX, parchmentHeight - instructionTop);
    TidalGameObject::update(ticks);
}
