/*
 * Builds the HUD layout from its XML element: three positions and a decoration made of images and
 * animations. Bitmaps are first gathered in a local table, which the decoration looks them up in,
 * and are then handed to the Level. HudLayout::load falls back to an empty layout, so its callers
 * never get null.
 */
#include <memory>

#include "engine/core/Console.h"
#include "engine/graphics/Picture.h"
#include "game/data/HudLayout.h"
#include "game/data/XmlLoader.h"
#include "game/world/Level.h"

namespace {

void readPosition(const XmlLoader::Element& e, Position& position)
{
    position.set(XmlLoader::real(e, "x"), XmlLoader::real(e, "y"));
}

// A second "graphic" adds its pictures to the same decoration and replaces its placement.
void readDecoration(const XmlLoader::Element& e, BitmapTable& table, Graphic& graphic)
{
    graphic.setProperties(XmlLoader::readGraphicProperties(e));
    XmlLoader::forEachChild(e, [&](const XmlLoader::Element& child, const std::string& name) {
        if (name == "image")
            XmlLoader::readImage(child, table, graphic);
        else if (name == "animation")
            if (auto* animation = XmlLoader::readAnimation(child, table))
                graphic.addPicture(animation);
    });
}

} // namespace

std::shared_ptr<HudLayout> XmlLoader::readHud(const Element& e)
{
    auto layout = std::make_shared<HudLayout>();
    // Holds bare pointers and is gone when the function returns, while the decoration still uses
    // the pictures; they need the Level as an owner that outlives this call.
    BitmapTable table;
    // Children are handled in file order, so "resources" has to stand before any "graphic" that
    // names its bitmaps; until then the table is empty.
    forEachChild(e, [&](const Element& child, const std::string& name) {
        if (name == "resources")
            table = readResources(child);
        else if (name == "graphic")
            readDecoration(child, table, layout->graphic);
        else if (name == "score")
            readPosition(child, layout->scorePosition);
        else if (name == "timer")
            readPosition(child, layout->timerPosition);
        else if (name == "textGameObject")
            readPosition(child, layout->textPosition);
    });
    // The Level loads and later frees the display's pictures with its own. Ids that named
    // no bitmap have no picture to hand over.
    BitmapTable& pictures = Level::getInstance()->getPictures();
    for (const auto& [id, picture] : table)
        if (picture)
            pictures[id] = picture;
    return layout;
}

std::shared_ptr<HudLayout> HudLayout::load(const std::string& file)
{
    if (auto layout = XmlLoader::loadAs<HudLayout>(file, DocumentLimits::dataFile))
        return layout;
    Console::print("The display layout " + file + " could not be read: the display stands in the corner.");
    return std::make_shared<HudLayout>();
}
