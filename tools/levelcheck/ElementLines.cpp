#include "ElementLines.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <memory>

#include "game/data/DocumentLimits.h"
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
        deepest = std::max(deepest, ++depth);
    }
    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override { --depth; }

    int deepest = 0;
    void fatalError(const SAXParseException& e) override { throw e; }
    // External entities read as nothing.
    InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override
    {
        static const XMLByte nothing[1] = {0};
        return new MemBufInputSource(nothing, 0, "external entity");
    }

private:
    std::vector<int>& lines;
    const Locator* locator = nullptr;
    int depth = 0;
};

std::string ascii(const XMLCh* text)
{
    char* bytes = XMLString::transcode(text);
    std::string copy = bytes ? bytes : "";
    XMLString::release(&bytes);
    return copy;
}

}  // namespace

bool ElementLines::read(const std::string& path)
{
    lines.clear();
    refusal.clear();
    XMLPlatformUtils::Initialize();
    bool parsed = true;
    {
        std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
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
            // As the game reads it: the prolog first, and no further once a limit is passed.
            XMLPScanToken token;
            bool more = reader->parseFirst(path.c_str(), token);
            refusal = DocumentLimits::entityRefusal(path, reader->getGrammar(XMLUni::fgDTDEntityString));
            while (more && refusal.empty()) {
                more = reader->parseNext(token);
                if (recorder.deepest > DocumentLimits::maxDepth)
                    refusal = DocumentLimits::tooDeep();
            }
            if (more)
                reader->parseReset(token);
            parsed = refusal.empty();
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
