/*
 * Runs a SAX2 parse over an XML file to note a line number for each start tag. LineRecorder
 * receives the parser's events, keeps the locator it is handed and appends one entry per element
 * to the vector ElementLines lends it, so a position in that vector is the element's
 * document-order index. read() sets up the parser between Xerces' Initialize and Terminate and
 * turns what the parse throws into false plus an error text.
 */
#include "ElementLines.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLString.hpp>

#include <memory>

#include "game/data/DocumentLimits.h"
#include "game/data/DocumentMemory.h"
#include "game/data/XmlLoader.h"

XERCES_CPP_NAMESPACE_USE

namespace {

class LineRecorder : public DefaultHandler {
public:
    explicit LineRecorder(std::vector<int>& lines) : lines(lines) {}

    void setDocumentLocator(const Locator* const at) override { locator = at; }
    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const, const Attributes&) override
    {
        lines.push_back(locator ? static_cast<int>(locator->getLineNumber()) : 0);
    }

    // The throw leaves parse() and lands in read(), which takes the line and the message from it.
    void fatalError(const SAXParseException& e) override { throw e; }
    // External entities read as nothing.
    InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override
    {
        // Static because the source points at these bytes without copying them; the parser deletes
        // the source it is given.
        static const XMLByte nothing[1] = {0};
        return new MemBufInputSource(nothing, 0, "external entity");
    }

private:
    std::vector<int>& lines;
    const Locator* locator = nullptr;
};

std::string ascii(const XMLCh* text)
{
    // transcode() allocates the buffer, so the text is copied before release() frees it.
    char* bytes = XMLString::transcode(text);
    std::string copy = bytes ? bytes : "";
    XMLString::release(&bytes);
    return copy;
}

}  // namespace

bool ElementLines::read(const std::string& path)
{
    lines.clear();
    XMLPlatformUtils::Initialize();
    bool parsed = true;
    {
        // The inner scope destroys the reader before the memory manager it allocates from, and
        // both before Terminate().
        DocumentMemory memory(DocumentLimits::level.builtBytes);
        std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader(&memory));
        LineRecorder recorder(lines);
        SecurityManager security;
        security.setEntityExpansionLimit(XmlLoader::entityExpansionLimit);
        reader->setContentHandler(&recorder);
        reader->setErrorHandler(&recorder);
        reader->setEntityResolver(&recorder);
        reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
        reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
        reader->setProperty(XMLUni::fgXercesSecurityManager, &security);
        try {
            reader->parse(path.c_str());
        } catch (const SAXParseException& e) {
            parsed = false;
            errorLine = static_cast<int>(e.getLineNumber());
            errorText = ascii(e.getMessage());
        } catch (const XMLException& e) {
            parsed = false;
            errorText = ascii(e.getMessage());
        } catch (...) {
            parsed = false;
            errorText = "the file cannot be read";
        }
    }
    XMLPlatformUtils::Terminate();
    return parsed;
}
