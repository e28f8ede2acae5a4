#include "game/data/XmlLoader.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLString.hpp>

#include "engine/core/Console.h"
#include "engine/core/GameManager.h"
#include "engine/core/RegularFile.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/ImageCache.h"
#include "engine/graphics/Picture.h"
#include "engine/motion/TrajectoryMovement.h"
#include "game/data/DocumentMemory.h"
#include "game/world/FloatMovement.h"
#include "game/world/TidalGameObject.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

// Every external entity and external DTD reads as empty: a data file can never make the
// reader open another file or reach the network.
class NoExternalEntities : public XMLEntityResolver {
public:
    InputSource* resolveEntity(XMLResourceIdentifier*) override
    {
        static const XMLByte nothing[1] = {0};
        return new MemBufInputSource(nothing, 0, "external entity");
    }
};

// Only a document that is not well-formed fails a load; a file that declares a grammar it
// does not meet is still read, and nothing is printed either way.
class FatalErrorsOnly : public ErrorHandler {
public:
    void warning(const SAXParseException&) override {}
    void error(const SAXParseException&) override {}
    void fatalError(const SAXParseException&) override { failed = true; }
    void resetErrors() override { failed = false; }

    bool failed = false;
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Index just past the digits starting at i.
size_t skipDigits(const std::string& s, size_t i)
{
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return i;
}

// The longest prefix of s from `start` that reads as a decimal number with an optional
// exponent, as the C library's atof takes it; the end index, or start when there is none.
size_t decimalEnd(const std::string& s, size_t start)
{
    size_t i = start;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const size_t integerEnd = skipDigits(s, i);
    size_t end = integerEnd;
    bool digits = integerEnd > i;
    if (end < s.size() && s[end] == '.') {
        const size_t fractionEnd = skipDigits(s, end + 1);
        digits = digits || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!digits)
        return start;
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        size_t e = end + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-'))
            ++e;
        const size_t exponentEnd = skipDigits(s, e);
        if (exponentEnd > e)
            end = exponentEnd;
    }
    return end;
}

size_t firstNonSpace(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && isSpace(s[i]))
        ++i;
    return i;
}

// A missing file yields nothing without a word, as an unreadable one does; anything but a
// regular file is left out with a console line, before an open that could wait for ever.
bool fileOpens(const std::string& path)
{
    const RegularFile::Kind kind = RegularFile::kindOf(path);
    if (kind == RegularFile::Other)
        Console::print(RegularFile::refusal(path));
    return kind == RegularFile::Regular && std::ifstream(path).good();
}

// Says why the file is not read, on the console or to the caller that asked for it.
bool refuse(const std::string& path, const std::string& why, std::string* refusal)
{
    if (refusal)
        *refusal = why;
    else
        Console::print("\"" + path + "\": " + why + ": the file is not read");
    return false;
}

XMLCh* xml(const char* ascii)
{
    return XMLString::transcode(ascii);
}

// The document element's children of one of the four known kinds, each read in turn.
XmlLoader::Result readSection(const XmlLoader::Element& child, const std::string& name,
                              bool& recognised)
{
    recognised = true;
    if (name == "level") {
        XmlLoader::readLevel(child);
        return {};
    }
    if (name == "hud")
        return XmlLoader::readHud(child);
    if (name == "soundPools")
        return XmlLoader::readSoundPools(child);
    if (name == "userData")
        return XmlLoader::readUserData(child);
    recognised = false;
    return {};
}

}  // namespace

XMLTranscoder* XmlLoader::Session::transcoder = nullptr;

// Starting the library takes milliseconds and the menu reads every level file, so it is
// started by the first session and shut down when the process exits.
XmlLoader::Session::Session()
{
    static const bool started = [] {
        XMLPlatformUtils::Initialize();
        XMLTransService::Codes code;
        transcoder = XMLPlatformUtils::fgTransService->makeNewTranscoderFor(
            "ISO-8859-1", code, 1024, XMLPlatformUtils::fgMemoryManager);
        std::atexit([] {
            delete transcoder;
            transcoder = nullptr;
            XMLPlatformUtils::Terminate();
        });
        return true;
    }();
    (void)started;
}

bool XmlLoader::parse(const std::string& path, const std::function<void(Document&)>& visit,
                      const DocumentLimits::Budget& budget, std::string* refusal)
{
    if (path.empty() || !fileOpens(path))
        return false;
    const std::string tooLarge = DocumentLimits::sizeRefusal(path, budget);
    if (!tooLarge.empty())
        return refuse(path, tooLarge, refusal);
    Session session;
    // Declared before the parser, which gives its memory back when it goes.
    DocumentMemory memory(budget.builtBytes);
    NoExternalEntities resolver;
    SecurityManager security;
    security.setEntityExpansionLimit(entityExpansionLimit);
    FatalErrorsOnly errors;
    XercesDOMParser parser(nullptr, &memory);
    parser.setErrorHandler(&errors);
    parser.setValidationScheme(XercesDOMParser::Val_Auto);
    parser.setCreateEntityReferenceNodes(false);
    parser.setXMLEntityResolver(&resolver);
    parser.setDisableDefaultEntityResolution(true);
    parser.setSecurityManager(&security);
    parser.setLoadSchema(false);
    try {
        parser.parse(path.c_str());
    } catch (...) {
        // Input errors and broken documents are not the game's business: nothing is built.
        if (!memory.exceeded())
            return false;
    }
    if (memory.exceeded())
        return refuse(path, DocumentLimits::builtRefusal(budget), refusal);
    Document* document = parser.getDocument();
    if (errors.failed || !document || !document->getDocumentElement())
        return false;
    const std::string tooDeep = DocumentLimits::depthRefusal(*document->getDocumentElement());
    if (!tooDeep.empty())
        return refuse(path, tooDeep, refusal);
    try {
        visit(*document);
    } catch (const OutOfMemoryException&) {
        // Only a reader that adds to the document (a new player) allocates from its budget.
        return refuse(path, DocumentLimits::builtRefusal(budget), refusal);
    }
    return true;
}

XmlLoader::Result XmlLoader::load(const std::string& path, const DocumentLimits::Budget& budget)
{
    // The objects of one file often show the same images.
    ImageCache images;
    Result last;
    parse(path, [&last](Document& document) {
        forEachChild(*document.getDocumentElement(), [&last](const Element& child, const std::string& name) {
            bool recognised = false;
            Result built = readSection(child, name, recognised);
            if (recognised)
                last = std::move(built);
        });
    }, budget);
    return last;
}

LevelInfo XmlLoader::readLevelInfo(const std::string& path)
{
    LevelInfo info;
    parse(path, [&info](Document& document) {
        forEachChild(*document.getDocumentElement(), [&info](const Element& child, const std::string& name) {
            if (name != "level")
                return;
            info.name = text(child, "name");
            info.description = text(child, "description");
        });
    });
    return info;
}

std::string XmlLoader::latin1(const XMLCh* source)
{
    std::string result;
    if (!source)
        return result;
    // Latin-1 is the first 256 code points: those pass as they are, any other character
    // (a surrogate pair counting as one) becomes a question mark.
    for (const XMLCh* c = source; *c; ++c) {
        if (*c < 0x100) {
            result += static_cast<char>(*c);
            continue;
        }
        result += '?';
        if (*c >= 0xD800 && *c < 0xDC00 && c[1] >= 0xDC00 && c[1] < 0xE000)
            ++c;
    }
    return result;
}

std::string XmlLoader::nameOf(const Element& e)
{
    return latin1(e.getTagName());
}

std::string XmlLoader::text(const Element& e, const char* name)
{
    XMLCh* key = xml(name);
    const std::string value = latin1(e.getAttribute(key));
    XMLString::release(&key);
    return value;
}

float XmlLoader::parseReal(const std::string& s)
{
    const size_t start = firstNonSpace(s);
    const size_t end = decimalEnd(s, start);
    if (end == start)
        return 0;
    size_t from = start;
    if (s[from] == '+')
        ++from;
    double value = 0;
    const auto parsed = std::from_chars(s.data() + from, s.data() + end, value);
    if (parsed.ec == std::errc::result_out_of_range)
        value = std::strtod(s.substr(from, end - from).c_str(), nullptr);  // huge, or zero
    // Beyond the range of a float the value stops at its largest.
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

int XmlLoader::parseInteger(const std::string& s)
{
    size_t i = firstNonSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    long long value = 0;
    // Too many digits stop at the limits of the type instead of wrapping around.
    for (; i < s.size() && isDigit(s[i]); ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

float XmlLoader::real(const Element& e, const char* name)
{
    return parseReal(text(e, name));
}

int XmlLoader::integer(const Element& e, const char* name)
{
    return parseInteger(text(e, name));
}

bool XmlLoader::flag(const Element& e, const char* name)
{
    return text(e, name) == "true";
}

void XmlLoader::realIfGiven(const Element& e, const char* name, float& target)
{
    const std::string value = text(e, name);
    if (!value.empty())
        target = parseReal(value);
}

void XmlLoader::textIfGiven(const Element& e, const char* name, std::string& target)
{
    const std::string value = text(e, name);
    if (!value.empty())
        target = value;
}

void XmlLoader::forEachChild(const Element& e,
                             const std::function<void(const Element&, const std::string&)>& visit)
{
    for (const DOMElement* child = e.getFirstElementChild(); child;
         child = child->getNextElementSibling())
        visit(*child, nameOf(*child));
}

GraphicProperties XmlLoader::readGraphicProperties(const Element& e)
{
    GraphicProperties properties;
    properties.setPosition(real(e, "x"), real(e, "y"));
    realIfGiven(e, "xRef", properties.getReference().x);
    realIfGiven(e, "yRef", properties.getReference().y);
    float angle = 0;
    realIfGiven(e, "rotation", angle);
    properties.setRotationAngle(angle);
    float depth = properties.getDepth();
    realIfGiven(e, "depth", depth);
    properties.setDepth(depth);
    realIfGiven(e, "xScale", properties.getScale().x);
    realIfGiven(e, "yScale", properties.getScale().y);
    return properties;
}

Position XmlLoader::readPoint(const Element& e)
{
    return Position(real(e, "x"), real(e, "y"));
}

Color XmlLoader::readColor(const Element& e)
{
    return Color(real(e, "red"), real(e, "green"), real(e, "blue"), 1.0f);
}

FloatMovement* XmlLoader::readFloatMovement(const Element& e)
{
    auto* floating = new FloatMovement(0.3f, 0.5f, 0.0f, 45.0f, 30.0f, 70.0f, 0.0f);
    floating->setWeight(real(e, "weight"));
    floating->setVolume(real(e, "volume"));
    floating->setFloatDepth(real(e, "floatDepth"));
    floating->setMaxDepth(real(e, "maxDepth"));
    floating->setMaxAngle(real(e, "maxAngle"));
    return floating;
}

namespace {

TrajectoryType trajectoryTypeOf(const std::string& word)
{
    if (word == "bezier")
        return TrajectoryType::Bezier;
    if (word == "circle")
        return TrajectoryType::Circle;
    if (word == "pursuit")
        return TrajectoryType::Pursuit;
    return TrajectoryType::Linear;
}

}  // namespace

TrajectoryMovement* XmlLoader::readTrajectoryMovement(const Element& e)
{
    auto* trajectory = new TrajectoryMovement();
    trajectory->setSpeed(real(e, "speed"));
    trajectory->setLoop(flag(e, "loop"));
    trajectory->setRepeat(flag(e, "repeat"));
    trajectory->setType(trajectoryTypeOf(text(e, "type")));
    forEachChild(e, [trajectory](const Element& child, const std::string& name) {
        if (name == "point")
            trajectory->addPoint(readPoint(child));
    });
    return trajectory;
}

BitmapPicture* XmlLoader::lookUp(BitmapTable& table, const std::string& id)
{
    BitmapPicture*& entry = table[id];
    if (!entry)
        Console::print("No bitmap \"" + id + "\" in the resources read so far: its image is left out");
    return entry;
}

void XmlLoader::readImage(const Element& e, BitmapTable& table, Graphic& graphic)
{
    if (BitmapPicture* picture = lookUp(table, text(e, "bitmapId")))
        graphic.addPicture(picture);
}

StripedAnimatedBitmapPicture* XmlLoader::readAnimation(const Element& e, BitmapTable table)
{
    auto* animation = new StripedAnimatedBitmapPicture(nullptr, 0, 0, GameManager::getFrameRate(),
                                                       true, nullptr, 0);
    animation->setWidth(real(e, "width"));
    animation->setHeight(real(e, "height"));
    animation->setFramesPerSecond(integer(e, "fps"));
    animation->setBitmap(lookUp(table, text(e, "bitmapId")));
    animation->setProperties(readGraphicProperties(e));
    std::vector<int> frames;
    forEachChild(e, [&frames](const Element& child, const std::string& name) {
        if (name == "frame")
            frames.push_back(integer(child, "index"));
    });
    animation->setFrames(frames.data(), static_cast<int>(frames.size()));
    return animation;
}

Graphic* XmlLoader::readGraphic(const Element& e, BitmapTable table)
{
    auto* graphic = new Graphic(std::list<Picture*>(), GraphicProperties(), nullptr);
    graphic->setProperties(readGraphicProperties(e));
    forEachChild(e, [graphic, &table](const Element& child, const std::string& name) {
        if (name == "image")
            readImage(child, table, *graphic);
        else if (name == "animation")
            graphic->addPicture(readAnimation(child, table));
    });
    return graphic;
}

TidalGameObject* XmlLoader::readGameObject(const Element& e, BitmapTable table)
{
    auto* object = new TidalGameObject();
    object->setPosition(Position(real(e, "x"), real(e, "y")));
    object->setId(text(e, "id"));  // an absent id keeps the default, which is empty too
    forEachChild(e, [object, &table](const Element& child, const std::string& name) {
        if (name == "graphic")
            object->setGraphic(readGraphic(child, table));
        else if (name == "floatMovement")
            object->setMovement(readFloatMovement(child));
        else if (name == "trajectoryMovement")
            object->setMovement(readTrajectoryMovement(child));
        else if (name == "gameObject")
            object->addChild(readGameObject(child, table));
    });
    return object;
}

BitmapTable XmlLoader::readResources(const Element& e)
{
    BitmapTable table;
    forEachChild(e, [&table](const Element& child, const std::string& name) {
        if (name != "bitmap")
            return;
        BitmapPicture*& entry = table[text(child, "id")];
        // A replaced entry was never handed out: nothing else holds it.
        delete entry;
        entry = new BitmapPicture(text(child, "resource"), readGraphicProperties(child), nullptr, 0);
    });
    return table;
}
