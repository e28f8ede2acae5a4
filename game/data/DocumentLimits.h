#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
class Grammar;
XERCES_CPP_NAMESPACE_END

// What a data file may make the reader build: a file of kilobytes can nest its elements a
// hundred thousand deep, or declare entities that expand to gigabytes. Past these limits,
// far beyond any real data file, the file is refused whole, as a file that does not parse.
class DocumentLimits {
public:
    static constexpr int maxDepth = 100;
    // Characters that the document's own entities may add to it in all.
    static constexpr unsigned long long maxEntityText = 4ULL * 1024 * 1024;

    // Once the prolog is read: why the entities that the DTD grammar declares could expand past
    // the limit in the file at `path`, or the empty text. Bounded from above: each "&" of the
    // file counted as a use of the largest entity, fully expanded.
    static std::string entityRefusal(const std::string& path, XERCES_CPP_NAMESPACE::Grammar* grammar);
    // Why the document's elements nest too deep, or the empty text; walked without recursion.
    static std::string depthRefusal(const XERCES_CPP_NAMESPACE::DOMElement& root);
    static std::string tooDeep();
};
