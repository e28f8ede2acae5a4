#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <variant>

#include "engine/graphics/GraphicProperties.h"
#include "game/data/BitmapTable.h"
#include "game/data/DocumentLimits.h"
#include "game/data/LevelInfo.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
class XMLTranscoder;
XERCES_CPP_NAMESPACE_END

class BitmapPicture;
class FloatMovement;
class Graphic;
class HudLayout;
class Obstacle;
class SoundPoolSet;
class StripedAnimatedBitmapPicture;
class TidalGameObject;
class TidalTrigger;
class TrajectoryMovement;
class UserProfile;

using UserProfileList = std::list<UserProfile>;

// Reads the game's ".tid" data files. Keeps no state between calls but the XML library,
// started once: each load parses one file and builds the game's objects.
class XmlLoader {
public:
    using Element = XERCES_CPP_NAMESPACE::DOMElement;
    using Document = XERCES_CPP_NAMESPACE::DOMDocument;

    // What a file built: the result of its last recognised section. A level fills the
    // Level world and leaves the result empty.
    using Result = std::variant<std::monostate, std::shared_ptr<HudLayout>,
                                std::shared_ptr<SoundPoolSet>, std::shared_ptr<UserProfileList>>;

    // A file past the budget of its kind builds nothing, with a console line.
    static Result load(const std::string& path, const DocumentLimits::Budget& budget = DocumentLimits::level);
    // The result of load when it is a T, else null.
    template <class T>
    static std::shared_ptr<T> loadAs(const std::string& path,
                                     const DocumentLimits::Budget& budget = DocumentLimits::level)
    {
        Result result = load(path, budget);
        if (auto* built = std::get_if<std::shared_ptr<T>>(&result))
            return *built;
        return nullptr;
    }
    static LevelInfo readLevelInfo(const std::string& path);
    static void addUser(const UserProfile& profile);

    // One use of the XML library, with a Latin-1 transcoder for the game's strings. The
    // library is started by the first session and stays up until the process exits.
    class Session {
    public:
        Session();
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;
        static XERCES_CPP_NAMESPACE::XMLTranscoder* latin1() { return transcoder; }

    private:
        static XERCES_CPP_NAMESPACE::XMLTranscoder* transcoder;
    };

    // Parses the file with the game's safe settings and shows its document to `visit`
    // inside a session. False, with nothing shown, when the path is empty, the file
    // cannot be opened, it does not parse, or it passes the budget of its kind: then why
    // goes to `refusal` when one is given, else to the console.
    static bool parse(const std::string& path, const std::function<void(Document&)>& visit,
                      const DocumentLimits::Budget& budget = DocumentLimits::level,
                      std::string* refusal = nullptr);
    // Entity references one document may expand: enough for any hand-written file (character
    // references such as &#233; are not counted); what they expand to is bounded by the budget.
    static constexpr unsigned long entityExpansionLimit = 10000;

    // Value conventions shared by every file.
    static std::string text(const Element& e, const char* name);  // Latin-1; "" when absent
    static float real(const Element& e, const char* name);
    static int integer(const Element& e, const char* name);
    static bool flag(const Element& e, const char* name);
    // The "if given" rule: sets target only when the attribute's text is not empty.
    static void realIfGiven(const Element& e, const char* name, float& target);
    static void textIfGiven(const Element& e, const char* name, std::string& target);
    static float parseReal(const std::string& text);
    static int parseInteger(const std::string& text);
    static std::string latin1(const XMLCh* text);
    static std::string nameOf(const Element& e);
    // Calls visit for each child element in document order, with its name.
    static void forEachChild(const Element& e,
                             const std::function<void(const Element&, const std::string&)>& visit);

    // Elements shared by several files.
    static GraphicProperties readGraphicProperties(const Element& e);
    static Position readPoint(const Element& e);
    static Color readColor(const Element& e);
    static FloatMovement* readFloatMovement(const Element& e);
    static TrajectoryMovement* readTrajectoryMovement(const Element& e);
    static StripedAnimatedBitmapPicture* readAnimation(const Element& e, BitmapTable table);
    static Graphic* readGraphic(const Element& e, BitmapTable table);
    static TidalGameObject* readGameObject(const Element& e, BitmapTable table);
    static BitmapTable readResources(const Element& e);
    // The "image" element: adds the table's picture for its "bitmapId" to the graphic.
    static void readImage(const Element& e, BitmapTable& table, Graphic& graphic);
    // The table's picture for an id; an unknown id enters an empty entry and is reported.
    static BitmapPicture* lookUp(BitmapTable& table, const std::string& id);

    // The readers of the document element's sections.
    static void readLevel(const Element& e);
    static Obstacle* readObstacle(const Element& e, BitmapTable table);
    static TidalTrigger* readTrigger(const Element& e);
    static std::shared_ptr<HudLayout> readHud(const Element& e);
    static std::shared_ptr<SoundPoolSet> readSoundPools(const Element& e);
    static std::shared_ptr<UserProfileList> readUserData(const Element& e);
};
