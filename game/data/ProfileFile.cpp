#include "game/data/ProfileFile.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLChar.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "engine/core/AtomicFile.h"
#include "engine/core/Console.h"
#include "engine/core/Folders.h"
#include "game/data/ProfileLock.h"
#include "game/data/XmlLoader.h"

using namespace XERCES_CPP_NAMESPACE;

namespace {

const char* const emptyFile =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tides>\n  <userData/>\n</tides>\n";

bool exists(const std::string& file)
{
    struct stat info;
    return ::stat(file.c_str(), &info) == 0;
}

// Where the players are really kept. A profile that is a symbolic link (to a file shared by
// several copies of the game, say) is read and written through to its target; empty for a
// link that leads to no file.
std::string storedAt(const std::string& file)
{
    struct stat info;
    if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return file;
    char target[PATH_MAX];
    return ::realpath(file.c_str(), target) ? target : "";
}

// With the folder locked no other game is writing, so a temporary file still there was left
// by a game that died while writing it.
void removeStaleTemporaries(const std::string& target)
{
    const std::string folder = AtomicFile::folderOf(target);
    const std::string name = AtomicFile::nameOf(target);
    DIR* entries = ::opendir(folder.c_str());
    if (!entries)
        return;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string path = folder + entry->d_name;
        struct stat info;
        if (AtomicFile::isTemporaryOf(entry->d_name, name) && ::lstat(path.c_str(), &info) == 0 &&
            S_ISREG(info.st_mode))
            ::unlink(path.c_str());
    }
    ::closedir(entries);
}

// Finds the file the profile is kept in and locks its folder: the reason when either fails,
// else the empty text.
std::string claim(const std::string& file, std::string& target, std::optional<ProfileLock>& lock)
{
    target = storedAt(file);
    if (target.empty())
        return "is a symbolic link to no file";
    lock.emplace(AtomicFile::folderOf(target));
    if (!lock->held())
        return lock->failure();
    removeStaleTemporaries(target);
    return "";
}

// The system's reason for the last failure, in words that follow "the file ... ".
std::string notWritten()
{
    return std::string("could not be written (") + std::strerror(errno) + "); the stored players are kept";
}

std::u16string fromLatin1(const std::string& text)
{
    TranscodeFromStr wide(reinterpret_cast<const XMLByte*>(text.data()), text.size(),
                          XmlLoader::Session::latin1());
    return std::u16string(wide.str(), wide.length());
}

// The pretty printer indents around every text node it meets, so the indentation of the
// file as read would pile up a new blank line at each write; it is dropped first.
void dropBlankText(DOMNode& node)
{
    DOMNode* child = node.getFirstChild();
    while (child) {
        DOMNode* following = child->getNextSibling();
        if (child->getNodeType() == DOMNode::TEXT_NODE) {
            const XMLCh* text = child->getNodeValue();
            if (XMLChar1_0::isAllSpaces(text, XMLString::stringLen(text)))
                node.removeChild(child)->release();
        } else {
            dropBlankText(*child);
        }
        child = following;
    }
}

void appendUserTo(DOMDocument& document, DOMElement& userData, const UserProfile& profile)
{
    DOMElement* user = document.createElement(u"user");
    user->setAttribute(u"name", fromLatin1(profile.name).c_str());
    user->setAttribute(u"lowest", fromLatin1(std::to_string(profile.lowest)).c_str());
    user->setAttribute(u"highest", fromLatin1(std::to_string(profile.highest)).c_str());
    user->setAttribute(u"loudest", fromLatin1(ProfileFile::formatLoudest(profile.loudest)).c_str());
    userData.appendChild(user);
}

void notStored(const std::string& file, const UserProfile& profile, const std::string& why)
{
    Console::print("The player \"" + profile.name + "\" could not be stored: the file " + file + ' ' + why + '.');
}

} // namespace

std::string ProfileFile::path()
{
    static const std::string file = Folders::userDataFile("userData.tid", "./res/dat/userData.tid");
    return file;
}

std::string ProfileFile::formatLoudest(float loudest)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%4f", loudest);
    return buffer;
}

bool ProfileFile::ensureExists(const std::string& file, const Commit& commit)
{
    if (exists(file))
        return true;
    std::string target;
    std::optional<ProfileLock> lock;
    const std::string why = claim(file, target, lock);
    if (!why.empty()) {
        Console::print("Could not create the player file " + file + ": it " + why + '.');
        return false;
    }
    return createIfMissing(file, target, commit);
}

bool ProfileFile::createIfMissing(const std::string& file, const std::string& target, const Commit& commit)
{
    // Another game may have made it while this one waited for the lock.
    if (exists(target))
        return true;
    if (!AtomicFile::write(target, emptyFile, commit)) {
        Console::print("Could not create the player file " + file + " (" + std::strerror(errno) + ").");
        return false;
    }
    Console::print("Created an empty player file " + file + '.');
    return true;
}

std::shared_ptr<UserProfileList> ProfileFile::load(const std::string& file)
{
    ensureExists(file);
    if (auto players = XmlLoader::loadAs<UserProfileList>(file, DocumentLimits::profile))
        return players;
    Console::print("The player file " + file + " could not be read: no players to choose from.");
    return std::make_shared<UserProfileList>();
}

bool ProfileFile::append(const std::string& file, const UserProfile& profile, const Commit& commit)
{
    std::string target;
    std::optional<ProfileLock> lock;
    const std::string why = claim(file, target, lock);
    if (!why.empty()) {
        notStored(file, profile, why);
        return false;
    }
    if (!createIfMissing(file, target, commit)) {
        notStored(file, profile, "is missing");
        return false;
    }
    // Read under the lock: the players another game stored a moment ago are in it.
    bool written = false;
    const bool parsed = XmlLoader::parse(target, [&](DOMDocument& document) {
        DOMElement* root = document.getDocumentElement();
        for (DOMElement* e = root->getFirstElementChild(); e; e = e->getNextElementSibling())
            if (XMLString::equals(e->getTagName(), u"userData"))
                appendUserTo(document, *e, profile);
        document.normalize();
        dropBlankText(document);
        std::string bytes;
        written = serialise(document, bytes) && AtomicFile::write(target, bytes, commit);
    }, DocumentLimits::profile);
    if (!parsed)
        notStored(file, profile, "does not parse and was left as it is");
    else if (!written)
        notStored(file, profile, notWritten());
    return written;
}

bool ProfileFile::serialise(DOMDocument& document, std::string& bytes)
{
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"LS");
    if (!implementation)
        return false;
    DOMLSSerializer* writer = implementation->createLSSerializer();
    DOMConfiguration* config = writer->getDomConfig();
    config->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    if (config->canSetParameter(XMLUni::fgDOMWRTXercesPrettyPrint, false))
        config->setParameter(XMLUni::fgDOMWRTXercesPrettyPrint, false);
    DOMLSOutput* output = implementation->createLSOutput();
    const XMLCh* declared = document.getXmlEncoding();
    output->setEncoding(declared && *declared ? declared : u"UTF-8");
    MemBufFormatTarget target;
    output->setByteStream(&target);
    bool ok = false;
    try {
        ok = writer->write(&document, output);
    } catch (...) {
        ok = false;
    }
    if (ok)
        bytes.assign(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    output->release();
    writer->release();
    return ok;
}

void XmlLoader::addUser(const UserProfile& profile)
{
    ProfileFile::append(ProfileFile::path(), profile);
}

std::shared_ptr<UserProfileList> XmlLoader::readUserData(const Element& e)
{
    auto profiles = std::make_shared<UserProfileList>();
    forEachChild(e, [&](const Element& child, const std::string& name) {
        if (name == "user")
            profiles->emplace_back(text(child, "name"), integer(child, "lowest"),
                                   integer(child, "highest"), real(child, "loudest"));
    });
    return profiles;
}
