#include "game/data/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLChar.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "engine/core/Console.h"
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

// The rename itself reaches the disk with the folder's entry.
void syncFolderOf(const std::string& file)
{
    const std::string::size_type slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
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

void notStored(const std::string& file, const UserProfile& profile, const char* why)
{
    Console::print("The player \"" + profile.name + "\" could not be stored: the file " + file + ' ' + why + '.');
}

} // namespace

bool ProfileFile::rename(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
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
    if (!writeAtomically(file, emptyFile, commit)) {
        Console::print("Could not create the player file " + file + '.');
        return false;
    }
    Console::print("Created an empty player file " + file + '.');
    return true;
}

std::shared_ptr<UserProfileList> ProfileFile::load(const std::string& file)
{
    ensureExists(file);
    if (auto players = XmlLoader::loadAs<UserProfileList>(file))
        return players;
    Console::print("The player file " + file + " could not be read: no players to choose from.");
    return std::make_shared<UserProfileList>();
}

bool ProfileFile::append(const std::string& file, const UserProfile& profile, const Commit& commit)
{
    if (!ensureExists(file, commit)) {
        notStored(file, profile, "is missing");
        return false;
    }
    bool written = false;
    const bool parsed = XmlLoader::parse(file, [&](DOMDocument& document) {
        DOMElement* root = document.getDocumentElement();
        for (DOMElement* e = root->getFirstElementChild(); e; e = e->getNextElementSibling())
            if (XMLString::equals(e->getTagName(), u"userData"))
                appendUserTo(document, *e, profile);
        document.normalize();
        dropBlankText(document);
        std::string bytes;
        written = serialise(document, bytes) && writeAtomically(file, bytes, commit);
    });
    if (!parsed)
        notStored(file, profile, "does not parse and was left as it is");
    else if (!written)
        notStored(file, profile, "could not be written; the stored players are kept");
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

bool ProfileFile::writeAtomically(const std::string& file, const std::string& bytes,
                                  const Commit& commit)
{
    const std::string temporary = file + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    // The data must be on the disk before the rename makes it the only copy.
    const bool flushed = done == bytes.size() && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!flushed || !closed || !commit(temporary, file)) {
        std::remove(temporary.c_str());
        return false;
    }
    syncFolderOf(file);
    return true;
}

void XmlLoader::addUser(const UserProfile& profile)
{
    ProfileFile::append(ProfileFile::path, profile);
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
