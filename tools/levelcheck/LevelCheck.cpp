/*
 * Checks a level file and returns what is wrong with it as findings, each with a line, a severity
 * and a message. The Checker first lets the game's reader and ElementLines accept the file, then
 * walks the document to check what is written and to keep a record of each trigger. After that it
 * has the game build the level and compares the built triggers with those records, matching them
 * by position. The firings between triggers become a graph that is searched for circles and, when
 * there are none, measured against the game's limits. The document walk has to come first, because
 * the later checks use the triggers, essences and level line it collected.
 */
#include "LevelCheck.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>
#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "ElementLines.h"
#include "engine/core/GameState.h"
#include "engine/core/RegularFile.h"
#include "engine/graphics/ImageCache.h"
#include "game/data/XmlLoader.h"
#include "game/triggers/TidalTrigger.h"
#include "game/triggers/TriggerContext.h"
#include "game/world/GoalDisplay.h"
#include "game/world/GoalTracker.h"
#include "game/world/Level.h"
#include "game/world/Sea.h"

XERCES_CPP_NAMESPACE_USE

namespace {

using Element = XmlLoader::Element;

// The numeric attributes of each element, and whether they must be whole numbers.
const std::map<std::string, std::vector<std::pair<const char*, bool>>>& numericAttributes()
{
    // The placement attributes shared by bitmaps, graphics and animations. They are static because
    // the initialiser of the animation list below copies them and the table is built from both.
    static const std::vector<std::pair<const char*, bool>> placed = {
        {"x", false}, {"y", false}, {"xRef", false}, {"yRef", false}, {"rotation", false},
        {"depth", false}, {"xScale", false}, {"yScale", false}};
    static const std::vector<std::pair<const char*, bool>> animation = [] {
        auto all = placed;
        all.insert(all.end(), {{"width", false}, {"height", false}, {"fps", true}});
        return all;
    }();
    static const std::vector<std::pair<const char*, bool>> colour = {
        {"red", false}, {"green", false}, {"blue", false}};
    static const std::vector<std::pair<const char*, bool>> point = {{"x", false}, {"y", false}};
    static const std::map<std::string, std::vector<std::pair<const char*, bool>>> table = {
        {"level", {{"width", false}, {"height", false}, {"timer", true}}},
        {"bitmap", placed},
        {"graphic", placed},
        {"animation", animation},
        {"frame", {{"index", true}}},
        {"fillColor", colour},
        {"lineColor", colour},
        {"sea", {{"height", false}, {"waveAmplitude", false}, {"waveSpeed", false}}},
        {"heroBoat", point},
        {"pirate", point},
        {"essence", point},
        {"point", point},
        {"gameObject", point},
        {"obstacle", {{"x", false}, {"y", false}, {"bounceRatio", false}}},
        {"floatMovement", {{"weight", false}, {"volume", false}, {"floatDepth", false},
                           {"maxDepth", false}, {"maxAngle", false}}},
        {"trajectoryMovement", {{"speed", false}}},
    };
    return table;
}

// Trigger properties that hold numbers, with whether they must be whole.
const std::map<std::string, bool>& numericProperties()
{
    static const std::map<std::string, bool> table = {
        {"threshold", true}, {"timeToWait", true}, {"time", true},   {"xRatio", false},
        {"yRatio", false},   {"xMin", false},      {"xMax", false},  {"yMin", false},
        {"yMax", false},     {"xPos", false},      {"yPos", false}};
    return table;
}

const std::set<std::string> essenceTypes = {"earth", "water", "air", "earth_water", "water_air", "air_earth"};

// Accepts text only if the conversion uses all of it once the surrounding white space is cut off.
// " 7 " passes as a whole number; "12.5" fails as one, because strtol stops at the point, but
// passes as a real. Empty or blank text is not a number.
bool isNumber(const std::string& text, bool whole)
{
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return false;
    const std::string trimmed = text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
    char* end = nullptr;
    if (whole)
        std::strtol(trimmed.c_str(), &end, 10);
    else
        std::strtod(trimmed.c_str(), &end);
    // The conversion leaves `end` at the first character it could not use, so anything but the
    // terminating zero means leftover text.
    return end && *end == '\0';
}

// The game's window is this wide; the view is never narrower.
const float screenWidth = 1024;

// Why a path the game would read is not a file it can read, or nothing. A folder or a
// device is never opened: a pipe would never answer.
std::string fileProblem(const std::string& file)
{
    // The kind is settled before any open, so the stream in the default case is tried only on what
    // is neither missing nor of another kind. Permission to read shows up there, as a stream that
    // is not good.
    switch (RegularFile::kindOf(file)) {
    case RegularFile::Missing:
        return "does not exist";
    case RegularFile::Other:
        if (RegularFile::whatIs(file) == "a folder")
            return "is a folder";
        return "is not a regular file (" + RegularFile::whatIs(file) + ")";
    default:
        return std::ifstream(file).good() ? "" : "cannot be read";
    }
}

bool fileExists(const std::string& path)
{
    return fileProblem(path).empty();
}

// What keeps the game from drawing an image file, decoded as the game decodes it; empty
// when it would draw it.
std::string imageProblem(const std::string& file)
{
    // A path that is missing, is a folder or cannot be read is answered here, so the decoder only
    // sees files that open and its message is about the image itself.
    const std::string problem = fileProblem(file);
    if (!problem.empty())
        return problem;
    SDL_Surface* image = ImageCache::take(file);
    if (!image)
        return std::string("is not an image the game can read (") + IMG_GetError() + ")";
    // The surface was wanted only as proof that the file decodes, and it is released here by the
    // caller of take().
    SDL_FreeSurface(image);
    return "";
}

// Tells an attribute that is absent from one that is written but empty, which the text alone may
// not show. The transcoded key is allocated by Xerces and has to be released after the lookup.
bool hasAttribute(const Element& e, const char* name)
{
    XMLCh* key = XMLString::transcode(name);
    const bool present = e.hasAttribute(key);
    XMLString::release(&key);
    return present;
}

// A trigger element as written, kept after the document is gone.
struct WrittenTrigger {
    // Copied out of the document because the elements, and the line numbers looked up by their
    // address, are of no use once the parse callback returns.
    int line = 0;
    std::string type;
    std::string id;
    // The number of "point" children. 0 means the trigger was written without a zone; 1 or 2 is
    // reported as an error.
    int points = 0;
    bool automatic = false;
};

// A node and the immediate successors of the firing graph; the graph is walked by index.
struct FiringNode {
    const TidalTrigger* trigger = nullptr;
    size_t written = 0;
    // Indices into the same graph vector, one per firing. A trigger named twice appears twice, and
    // `nests` is filled in step with it, so entry k of both describes the same firing.
    std::vector<size_t> next;
    // Per successor: fired from inside the action (a chain's next property), so nested on
    // the game's stack, rather than by the firing loop once the trigger is done.
    std::vector<bool> nests;
};

// Holds the state of one check of one file. The findings, triggers and essences pile up in its
// fields and are not cleared by run(), so each file needs a Checker of its own.
class Checker {
public:
    explicit Checker(const std::string& path) : path(path) {}

    // Works through the file in stages and stops at the first one that leaves nothing to go on: a
    // refusal, a parse error or a missing "level". Findings from the document walk and from the
    // built level are then merged and ordered by line.
    std::vector<Finding> run()
    {
        // The game's own reader first: what it refuses is read no further.
        std::string refusal;
        // The callback is empty because this pass only asks whether the reader takes the file. A
        // file that fails without a refusal goes on to ElementLines, which can name the line of
        // the mistake.
        const bool parsed = XmlLoader::parse(path, [](XmlLoader::Document&) {}, DocumentLimits::level, &refusal);
        if (!refusal.empty()) {
            add(0, true, "the game refuses the file: " + refusal);
            return findings;
        }
        ElementLines lines;
        if (!lines.read(path) || !parsed) {
            add(lines.getErrorLine(), true, "the file does not parse: " + lines.getErrorText());
            return findings;
        }
        bool sawLevel = false;
        XmlLoader::parse(path, [&](XmlLoader::Document& document) {
            size_t index = 0;
            // Numbering starts at the root, which has index 0, and covers the whole document
            // before visit() runs, since the checks ask for lines as soon as they report
            // something.
            numberElements(*document.getDocumentElement(), lines, index);
            // Only direct children of the root are looked at, so a "level" nested deeper does not
            // count as one.
            XmlLoader::forEachChild(*document.getDocumentElement(), [&](const Element& child, const std::string& name) {
                if (name != "level")
                    return;
                sawLevel = true;
                visit(child);
            });
        });
        if (!sawLevel) {
            add(0, true, "no \"level\" element: the game would build nothing from this file");
            return findings;
        }
        // Runs after the parse callback has returned, so from here on only the copied records are
        // used, not the elements.
        checkBuiltLevel();
        std::stable_sort(findings.begin(), findings.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        return findings;
    }

private:
    void add(int line, bool error, const std::string& message) { findings.push_back({line, error, message}); }

    // Gives the parent its index before its children, which is the order in which the event parser
    // meets start tags. The index is passed by reference so that it runs on through the recursion:
    // root 0, level 1, the level's first child 2, that child's own child 3, the level's second
    // child 4. If the two orders differed, findings would name the wrong lines.
    void numberElements(const Element& e, const ElementLines& lines, size_t& index)
    {
        lineOf[&e] = lines.lineOf(index++);
        XmlLoader::forEachChild(e, [&](const Element& child, const std::string&) {
            numberElements(child, lines, index);
        });
    }

    // An element that was not numbered gives 0, which describe() leaves out of the message.
    int line(const Element& e) const
    {
        const auto found = lineOf.find(&e);
        return found == lineOf.end() ? 0 : found->second;
    }

    // Every element under the level, in document order, as the reader meets them.
    void visit(const Element& e)
    {
        const std::string name = XmlLoader::nameOf(e);
        checkNumbers(e, name);
        if (name == "level")
            checkWidth(e);
        else if (name == "resources")
            readResources(e);
        else if (name == "image" || name == "animation")
            checkBitmapId(e, name);
        else if (name == "essence")
            checkEssence(e);
        else if (name == "obstacle")
            checkObstacle(e);
        else if (name == "pirate")
            checkPirate(e);
        else if (name == "floatMovement")
            checkFloatMovement(e);
        else if (name == "trigger") {
            readTrigger(e);
            // The children of a trigger are handled in readTrigger(). Going on into them would
            // check the numbers of its points a second time and report each mistake twice.
            return;
        }
        XmlLoader::forEachChild(e, [this](const Element& child, const std::string&) { visit(child); });
    }

    // Looks the element up by name, and elements without an entry in the table have nothing to
    // check. readTrigger() calls it too, for the children that visit() does not reach.
    void checkNumbers(const Element& e, const std::string& name)
    {
        const auto found = numericAttributes().find(name);
        if (found == numericAttributes().end())
            return;
        for (const auto& [attribute, whole] : found->second) {
            // A missing attribute is left alone, while one written as "" goes on to isNumber() and
            // is reported.
            if (!hasAttribute(e, attribute))
                continue;
            const std::string value = XmlLoader::text(e, attribute);
            if (!isNumber(value, whole))
                add(line(e), true, "\"" + name + "\" attribute \"" + attribute + "\" is \"" + value + "\", not " +
                                       (whole ? "a whole number" : "a number"));
        }
    }

    // Only the sea and the camera read the width; the boat is kept inside it.
    void checkWidth(const Element& level)
    {
        // Kept in a field because checkEnding() reports against this line after the document is
        // gone.
        levelLine = line(level);
        const std::string written = XmlLoader::text(level, "width");
        const float width = XmlLoader::real(level, "width");
        // The cases run from worst to mildest and at most one is reported. Zero or less is an
        // error, and so is more than the sea's limit. A width of 800 gets only the warning, and
        // exactly 1024 passes.
        if (width <= 0)
            add(levelLine, true, "the level has no width: the boat is held at its left edge and nothing can be reached");
        else if (width > Sea::widestLevel)
            add(levelLine, true, "a width of " + written + " is more than the game takes (" +
                                     std::to_string(static_cast<long>(Sea::widestLevel)) +
                                     "): it gives the sea no width");
        else if (width < screenWidth)
            add(levelLine, false, "the level is " + written + " pixels wide, narrower than the " +
                                      std::to_string(static_cast<int>(screenWidth)) +
                                      "-pixel screen: the view cannot stay inside it");
    }

    // A later "resources" replaces the table, as in the game.
    void readResources(const Element& e)
    {
        // Only the ids are forgotten. What is known about the image files stays, because it
        // depends on the file and not on the section that names it.
        bitmaps.clear();
        XmlLoader::forEachChild(e, [this](const Element& bitmap, const std::string& name) {
            if (name != "bitmap")
                return;
            // The id is entered even when its image turns out to be bad, so the elements using it
            // are not reported as naming an undeclared bitmap as well.
            bitmaps.insert(XmlLoader::text(bitmap, "id"));
            const std::string file = XmlLoader::text(bitmap, "resource");
            // Each file is decoded once, however many bitmaps name it, yet every bitmap that uses
            // a bad file gets its own finding. An empty entry records that the file is fine.
            if (!imageProblems.count(file))
                imageProblems[file] = imageProblem(file);
            if (!imageProblems[file].empty())
                add(line(bitmap), true, "bitmap \"" + XmlLoader::text(bitmap, "id") + "\": the file \"" + file +
                                            "\" " + imageProblems[file]);
        });
    }

    void checkBitmapId(const Element& e, const std::string& name)
    {
        const std::string id = XmlLoader::text(e, "bitmapId");
        if (!bitmaps.count(id))
            add(line(e), true, "\"" + name + "\" names the bitmap \"" + id + "\", which no \"resources\" before it declares");
        // checkNumbers() already covers text that is no number. This adds the range: "0" and "-5"
        // are whole numbers but still no frame rate.
        if (name == "animation" && XmlLoader::integer(e, "fps") <= 0)
            add(line(e), true, "animation of \"" + id + "\" needs an \"fps\" above 0");
    }

    // Known types are remembered for elementsOfEssences(), which checkGoal() relies on later. An
    // unknown type is reported and left out, so it cannot satisfy a goal.
    void checkEssence(const Element& e)
    {
        const std::string type = XmlLoader::text(e, "type");
        if (!essenceTypes.count(type))
            add(line(e), true, "unknown essence type \"" + type +
                                   "\" (earth, water, air, earth_water, water_air or air_earth)");
        else
            placedEssences.insert(type);
    }

    // Counts direct children only; a comparison that holds adds 1 and one that fails adds 0.
    static int countChildren(const Element& e, const char* wanted)
    {
        int count = 0;
        XmlLoader::forEachChild(e, [&](const Element&, const std::string& name) { count += name == wanted; });
        return count;
    }

    void checkObstacle(const Element& e)
    {
        if (countChildren(e, "point") < 3)
            add(line(e), false, "obstacle with fewer than three points: the boat can never touch it");
    }

    void checkPirate(const Element& e)
    {
        if (countChildren(e, "floatMovement") == 0)
            add(line(e), false, "pirate without a \"floatMovement\": it will not float");
    }

    void checkFloatMovement(const Element& e)
    {
        std::string missing;
        // Collects all absent names into one finding. The first brings its opening quote and later
        // ones a comma as well, so a missing weight and maxAngle read as "weight", "maxAngle".
        for (const char* attribute : {"weight", "volume", "floatDepth", "maxDepth", "maxAngle"})
            if (!hasAttribute(e, attribute))
                missing += (missing.empty() ? "\"" : ", \"") + std::string(attribute) + "\"";
        if (!missing.empty())
            add(line(e), false, "floatMovement without " + missing + ": read as 0, not as the usual values");
    }

    // Adds one record per trigger element, in document order. checkTriggers() pairs the records
    // with the built triggers by index, so a record is added even when the trigger has errors.
    void readTrigger(const Element& e)
    {
        WrittenTrigger written;
        written.line = line(e);
        written.type = XmlLoader::text(e, "type");
        written.id = XmlLoader::text(e, "id");
        written.automatic = XmlLoader::flag(e, "autoTrigger");
        // The type and id are read before the children because checkProperty() looks at the type
        // to decide whether "file" names a sound.
        XmlLoader::forEachChild(e, [&](const Element& child, const std::string& name) {
            checkNumbers(child, name);
            if (name == "point")
                ++written.points;
            else if (name == "property")
                checkProperty(child, written);
        });
        // No points at all is allowed, since a trigger may be fired by another one or by itself.
        // One or two points cannot enclose an area.
        if (written.points > 0 && written.points < 3)
            add(written.line, true, "trigger \"" + written.id + "\" has " + std::to_string(written.points) +
                                        (written.points == 1 ? " point" : " points") +
                                        ": a zone needs at least three");
        if (written.automatic && written.id.empty())
            add(written.line, true, "automatic trigger without an id: nothing can find it to fire it");
        triggers.push_back(written);
    }

    void checkProperty(const Element& property, const WrittenTrigger& trigger)
    {
        const std::string name = XmlLoader::text(property, "name");
        const std::string value = XmlLoader::text(property, "value");
        // Property names outside the table hold text and pass unchecked. Unlike an attribute, a
        // property element is always there to be read, so an empty value of a numeric one is
        // reported.
        const auto numeric = numericProperties().find(name);
        if (numeric != numericProperties().end() && !isNumber(value, numeric->second))
            add(line(property), true, "property \"" + name + "\" is \"" + value + "\", not " +
                                          (numeric->second ? "a whole number" : "a number"));
        if (trigger.type != "SoundTrigger" || name != "file")
            return;
        const std::string problem = fileProblem(value);
        if (!problem.empty())
            add(line(property), true, "the sound file \"" + value + "\" " + problem);
    }

    // What the game's reader built, trigger by trigger with the elements written.
    void checkBuiltLevel()
    {
        Level::destroy();
        Level* level = Level::getInstance();
        // Pirates and watchers look for a screen to join while they are built.
        struct Stage : GameState {
            void update() override {}
        } stage;
        level->setPlayScreen(&stage);
        std::ostringstream readerMessages;
        // The loader's console output is caught in a local stream and dropped. The old buffer has
        // to be put back before that stream goes out of scope, or std::cout would write to a
        // destroyed buffer.
        std::streambuf* console = std::cout.rdbuf(readerMessages.rdbuf());
        XmlLoader::load(path);
        std::cout.rdbuf(console);
        // These are copies of the pointers, not of the triggers, so every check that uses them has
        // to run before Level::destroy() below.
        std::vector<TidalTrigger*> built(level->getTriggers().begin(), level->getTriggers().end());
        // With different counts the index of a built trigger would no longer match its written
        // record, and messages would name the wrong trigger. Only the mismatch is then reported.
        if (built.size() != triggers.size())
            add(0, true, "the game built " + std::to_string(built.size()) + " triggers from " +
                             std::to_string(triggers.size()) + " \"trigger\" elements");
        else
            checkTriggers(built, level->getTriggersById());
        // The stage lives on this function's stack, so the level lets go of it before the function
        // ends.
        level->setPlayScreen(nullptr);
        Level::destroy();
    }

    // Checks each trigger by itself, then how they fire one another. The first loop has to finish
    // before the graph is built, because a trigger can fire one that stands later in the file and
    // whose index must be known by then.
    void checkTriggers(const std::vector<TidalTrigger*>& built, const std::map<std::string, TidalTrigger*>& byId)
    {
        std::map<const TidalTrigger*, size_t> node;
        const std::set<int> essenceElements = elementsOfEssences(built);
        for (size_t i = 0; i < built.size(); ++i) {
            node[built[i]] = i;
            checkTrigger(*built[i], triggers[i], byId);
            checkGoal(*built[i], triggers[i], byId, essenceElements);
        }
        std::vector<FiringNode> graph(built.size());
        for (size_t i = 0; i < built.size(); ++i) {
            graph[i].trigger = built[i];
            graph[i].written = i;
            // A trigger that waits gets no successors in the graph, which breaks the chain at that
            // point: a circle through it is not immediate and is not reported.
            if (built[i]->waitsWhenFired())
                continue;
            const std::vector<std::string> ids = successors(*built[i]);
            for (size_t k = 0; k < ids.size(); ++k) {
                const auto found = byId.find(ids[k]);
                // Names that match no trigger were already reported by checkTrigger(), so they
                // simply add no edge.
                if (found == byId.end())
                    continue;
                graph[i].next.push_back(node[found->second]);
                // successors() puts the ordinary next trigger last, and that is the one firing
                // that does not nest. With properties naming A and B and a next trigger C, the
                // flags are true, true, false; without C, both A and B nest.
                graph[i].nests.push_back(k + 1 < ids.size() || built[i]->getNextTriggerId().empty());
            }
        }
        const std::vector<size_t> order = reportCircles(graph);
        // The order is empty when a circle was found or there are no triggers. Depths and counts
        // add up from finished successors, which a circle does not have.
        if (!order.empty())
            reportChainLimits(graph, order);
        checkEnding(built);
    }

    // Where the game would cut a chain without a circle: nested deeper than it allows, or
    // more firings at once than it makes. Counted from the sinks up (`order`); a trigger
    // reached twice is counted twice, as a repeating one fires twice.
    void reportChainLimits(const std::vector<FiringNode>& graph, const std::vector<size_t>& order)
    {
        // Two branches at each step double the count, so some sixty steps would overflow 64 bits.
        // Each count is held at 2^40, and the sum of two such counts plus 1 still fits.
        constexpr unsigned long long cap = 1ULL << 40;
        std::vector<int> depth(graph.size(), 0);
        std::vector<unsigned long long> firings(graph.size(), 0);
        // Sinks come first, so depth[w] and firings[w] are final when v reads them. If A fires B
        // and C and both fire D, then D has 0 firings, B and C have 1 each and A has (1 + 1) + (1
        // + 1) = 4. If those firings all nest, D has depth 0, B and C 1, and A 2.
        for (size_t v : order) {
            for (size_t k = 0; k < graph[v].next.size(); ++k) {
                const size_t w = graph[v].next[k];
                depth[v] = std::max(depth[v], depth[w] + (graph[v].nests[k] ? 1 : 0));
                firings[v] = std::min(cap, firings[v] + 1 + firings[w]);
            }
        }
        const auto deepest = std::max_element(depth.begin(), depth.end()) - depth.begin();
        // A depth equal to the limit is already reported, whereas the firings below must exceed
        // theirs. Only the worst trigger is named, and among equals the first in the file.
        if (!depth.empty() && depth[deepest] >= TidalTrigger::maxFiringDepth)
            add(triggers[deepest].line, true, "trigger \"" + triggers[deepest].id + "\" sets off chains nested " +
                                                  std::to_string(depth[deepest]) + " deep through \"next\" properties: the game cuts them at " +
                                                  std::to_string(TidalTrigger::maxFiringDepth));
        const auto most = std::max_element(firings.begin(), firings.end()) - firings.begin();
        if (!firings.empty() && firings[most] > TidalTrigger::maxFiringsPerCall)
            add(triggers[most].line, true, "trigger \"" + triggers[most].id + "\" sets off more than " +
                                               std::to_string(TidalTrigger::maxFiringsPerCall) +
                                               " firings at once: the game cuts the chain there");
    }

    // Only an EndLevelTrigger ends a level, and play has no other way out.
    void checkEnding(const std::vector<TidalTrigger*>& built)
    {
        // Gathers the names from all triggers, including those that wait when fired: a delayed
        // firing still reaches the end, although the graph has no edge for it.
        std::set<std::string> named;
        for (const TidalTrigger* t : built)
            for (const std::string& id : successors(*t))
                named.insert(id);
        bool any = false;
        for (size_t i = 0; i < built.size(); ++i) {
            if (built[i]->getType() != "EndLevelTrigger")
                continue;
            any = true;
            // Any one of the three ways is enough: a zone, the automatic flag, or being named by a
            // trigger. If all are missing it is a warning, and the trigger still counts as an
            // ending for the check below.
            if (!built[i]->hasZone() && !triggers[i].automatic && !named.count(triggers[i].id))
                add(triggers[i].line, false, "trigger \"" + triggers[i].id +
                                                 "\" would end the level, but nothing fires it: no zone, not "
                                                 "automatic, and no trigger names it");
        }
        if (!any)
            add(levelLine, true, "no EndLevelTrigger: nothing can end this level, and play has no other way out");
    }

    // Lists the ids a trigger fires: for a ChainTrigger the values of properties whose name starts
    // with "next", then for any type its next trigger. That one must stay last, because
    // checkTriggers() tells nested firings from the others by position. Repeated ids are kept, so
    // each counts as a firing.
    static std::vector<std::string> successors(const TidalTrigger& t)
    {
        std::vector<std::string> ids;
        // compare() looks at no more than the first four characters, so "next1" and "nextLeft"
        // both match, while a shorter name such as "nex" simply differs.
        if (t.getType() == "ChainTrigger")
            for (const auto& [name, value] : t.getProperties())
                if (name.compare(0, 4, "next") == 0)
                    ids.push_back(value);
        if (!t.getNextTriggerId().empty())
            ids.push_back(t.getNextTriggerId());
        return ids;
    }

    void checkTrigger(const TidalTrigger& t, const WrittenTrigger& written,
                      const std::map<std::string, TidalTrigger*>& byId)
    {
        const std::string who = "trigger \"" + written.id + "\"";
        // A type left out is only a warning. A type that is written but differs from what was
        // built means the reader did not know the name.
        if (written.type.empty())
            add(written.line, false, who + " has no type: it is a plain TidalTrigger");
        else if (t.getType() != written.type)
            add(written.line, true, who + ": unknown trigger type \"" + written.type + "\"");
        // The map holds one trigger per id, so a trigger that finds another under its own id has
        // been replaced. Of three triggers called "a", the first two are warned about and the last
        // is not.
        if (!written.id.empty() && byId.count(written.id) && byId.at(written.id) != &t)
            add(written.line, false, who + ": a later trigger has the same id and replaces it");
        for (const std::string& id : successors(t))
            if (!byId.count(id))
                add(written.line, true, who + " fires \"" + id + "\", which names no trigger");
        if (t.getType() == "SwitchTriggerActivityTrigger" && !byId.count(t.getProperty("trigger")))
            add(written.line, true, who + " switches \"" + t.getProperty("trigger") + "\", which names no trigger");
    }

    // The elements of the essences placed in the level or spawned by its triggers; 0 for a
    // spawn of any element. A two-element essence counts for neither: the watch wants one.
    std::set<int> elementsOfEssences(const std::vector<TidalTrigger*>& built) const
    {
        std::set<int> elements;
        for (const std::string& type : placedEssences)
            elements.insert(trigger::elementFromName(type));
        // This has to come before the spawned types are added. Here a 0 stems from a placed
        // essence of two elements and must go, while a 0 added by a spawn below stands for any
        // element and must stay.
        elements.erase(0);
        for (const TidalTrigger* t : built)
            if (t->getType() == "SpawnEssenceTrigger")
                elements.insert(trigger::elementFromName(t->getProperty("type")));
        return elements;
    }

    // A goal shows while its trigger waits for the player, and points at a place it can find.
    void checkGoal(const TidalTrigger& t, const WrittenTrigger& written, const std::map<std::string, TidalTrigger*>& byId,
                   const std::set<int>& essenceElements)
    {
        const std::string who = "trigger \"" + written.id + "\"";
        const std::string goal = t.getProperty("goal");
        const std::string target = t.getProperty("goalTarget");
        // A trigger without a goal needs no further checks; a target on its own is worth a warning
        // because it has no effect.
        if (goal.empty()) {
            if (!target.empty())
                add(written.line, false, who + " has a goalTarget but no goal: nothing shows");
            return;
        }
        if (!GoalTracker::canWait(t))
            add(written.line, false, who + "'s goal never shows: a " + t.getType() +
                                         " without a zone never waits for the player");
        if (goal.size() > static_cast<size_t>(GoalDisplay::longestGoal))
            add(written.line, false, who + "'s goal has " + std::to_string(goal.size()) + " letters: more than " +
                                         std::to_string(GoalDisplay::longestGoal) + " do not fit on the goal's plaque");
        if (!target.empty()) {
            const auto zone = byId.find(target);
            // An actor with that id settles the matter, even if a trigger without a zone shares
            // the name.
            if (Level::getInstance()->getActorsById().count(target))
                return;
            if (zone == byId.end())
                add(written.line, true, who + "'s goal points at \"" + target + "\", which names no actor and no trigger");
            else if (!zone->second->hasZone())
                add(written.line, true, who + "'s goal points at \"" + target +
                                            "\", a trigger without a zone: there is no place to point at");
            // A goal with a target ends here, so the essence check below applies only to goals
            // that point at no named place.
            return;
        }
        const int wanted = trigger::elementFromName(t.getProperty("type"));
        // A 0 among the level's elements can satisfy any wish, so nothing is reported then.
        // Otherwise a goal for any element (wanted 0) needs at least one entry, and a goal for air
        // needs air itself: a level with water alone passes the first and is warned about for the
        // second.
        if (t.getType() == "GotEssenceTrigger" && !essenceElements.count(0) &&
            !(wanted == 0 ? !essenceElements.empty() : essenceElements.count(wanted) > 0))
            add(written.line, false, who + "'s goal asks for an essence that the level neither places nor spawns");
    }

    // Triggers that fire each other in a circle with nothing waiting in between (Tarjan's
    // strongly connected components over the immediate firings, walked with a stack of our
    // own: a chain of a hundred thousand triggers is a level of a few megabytes). Returns
    // the triggers from the sinks up when there is no circle, else nothing.
    std::vector<size_t> reportCircles(const std::vector<FiringNode>& graph)
    {
        // order is the visit number, -1 while unvisited. low is the smallest visit number found so
        // far through the node and what it leads to within the open components. In 0 -> 1 -> 2 ->
        // 1, node 2 sees 1 on the stack and gets low 1, so it stays open; node 1 ends with low
        // equal to order and closes the circle {2, 1}.
        std::vector<int> order(graph.size(), -1), low(graph.size(), 0);
        std::vector<bool> onStack(graph.size(), false);
        std::vector<size_t> stack;
        std::vector<size_t> sinksFirst;
        bool circles = false;
        int counter = 0;
        // A visit in progress: the node and the next of its successors to look at.
        std::vector<std::pair<size_t, size_t>> visits;
        const auto open = [&](size_t v) {
            order[v] = low[v] = counter++;
            stack.push_back(v);
            onStack[v] = true;
            visits.push_back({v, 0});
        };
        // A single start may not reach every trigger, so each one still unvisited begins a search
        // of its own.
        for (size_t root = 0; root < graph.size(); ++root) {
            if (order[root] >= 0)
                continue;
            open(root);
            while (!visits.empty()) {
                auto& [v, k] = visits.back();
                if (k < graph[v].next.size()) {
                    // k has to move on before open() is called. open() pushes onto visits, which
                    // may move its storage and leave v and k dangling, so neither is used after
                    // that call.
                    const size_t w = graph[v].next[k++];
                    if (order[w] < 0)
                        open(w);
                    else if (onStack[w])
                        low[v] = std::min(low[v], order[w]);
                    continue;
                }
                // Copied because v refers into the entry that pop_back() removes.
                const size_t done = v;
                visits.pop_back();
                // Hands the result to the trigger that opened this one, as the return from a
                // recursive call would.
                if (!visits.empty())
                    low[visits.back().first] = std::min(low[visits.back().first], low[done]);
                // The call stands left of the || so that it runs for each finished component; the
                // other way round, the first circle would keep later ones from being taken off the
                // stack.
                if (low[done] == order[done])
                    circles = closeComponent(graph, done, stack, onStack, sinksFirst) || circles;
            }
        }
        // Without a circle each component is a single trigger, and it closes after all those it
        // fires, which gives the order reportChainLimits() needs.
        return circles ? std::vector<size_t>() : sinksFirst;
    }

    // Takes the component rooted at v off the stack; reports it when it is a circle.
    bool closeComponent(const std::vector<FiringNode>& graph, size_t v, std::vector<size_t>& stack,
                        std::vector<bool>& onStack, std::vector<size_t>& sinksFirst)
    {
        std::vector<size_t> circle;
        size_t w;
        // Whatever lies above v on the stack belongs to its component, so popping runs until v
        // itself comes off. Clearing onStack keeps later visits from taking these nodes for part
        // of an open component.
        do {
            w = stack.back();
            stack.pop_back();
            onStack[w] = false;
            circle.push_back(w);
            sinksFirst.push_back(w);
        } while (w != v);
        // A trigger that fires itself forms a component of one and looks like any harmless single
        // node, so its own successors have to be searched for it.
        const bool selfLoop = std::count(graph[v].next.begin(), graph[v].next.end(), v) > 0;
        if (circle.size() > 1 || selfLoop) {
            reportCircle(circle);
            return true;
        }
        return false;
    }

    // The circle arrives in the order it left the stack. It is taken by value and sorted so that
    // names follow the file and the finding lands on the first trigger: {4, 2} is reported at
    // trigger 2, naming 2 before 4.
    void reportCircle(std::vector<size_t> circle)
    {
        std::sort(circle.begin(), circle.end());
        std::string names;
        for (size_t v : circle)
            names += (names.empty() ? "\"" : ", \"") + triggers[v].id + "\"";
        add(triggers[circle.front()].line, true,
            "triggers " + names + " fire each other in a circle with nothing waiting in between");
    }

    std::string path;
    std::vector<Finding> findings;
    // Keyed by the address of elements, so it answers only while the document that was numbered
    // still exists.
    std::map<const Element*, int> lineOf;
    std::set<std::string> bitmaps;
    // By file name; an empty text means the image can be drawn.
    std::map<std::string, std::string> imageProblems;
    // In document order, with the same index as the built triggers and the graph nodes.
    std::vector<WrittenTrigger> triggers;
    // The types of the essences the file places, as written.
    std::set<std::string> placedEssences;
    int levelLine = 0;
};

}  // namespace

std::vector<Finding> LevelCheck::check(const std::string& path)
{
    if (RegularFile::kindOf(path) == RegularFile::Other)
        return {{0, true, "the file " + fileProblem(path) + ": the game does not read it"}};
    if (!fileExists(path))
        return {{0, true, "the file cannot be opened"}};
    return Checker(path).run();
}

// Warnings alone do not count, and an empty list gives false.
bool LevelCheck::hasErrors(const std::vector<Finding>& findings)
{
    return std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.error; });
}

std::string LevelCheck::describe(const std::string& path, const Finding& finding)
{
    std::string where = path;
    if (finding.line > 0)
        where += ":" + std::to_string(finding.line);
    return where + (finding.error ? ": error: " : ": warning: ") + finding.message;
}
