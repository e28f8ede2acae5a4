#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

// What a data file may make the reader spend. A file of kilobytes can nest its elements a
// hundred thousand deep, declare entities that expand to gigabytes, or give every element a
// default attribute of a megabyte, in any encoding: rather than spotting each trick, the
// file's size is bounded before it is opened, and everything the parser allocates while it
// builds the document is counted (see DocumentMemory), so a bomb of any shape stops at the
// budget of its kind of file. Each budget is far beyond any real file of that kind.
class DocumentLimits {
public:
    struct Budget {
        const char* kind;              // "a level file", ...: follows "more than"
        unsigned long long fileBytes;  // the largest file read
        unsigned long long builtBytes; // what the parser may hold while it reads it
    };
    // Levels are written by hand (the largest shipped one is under 10 KB) or generated.
    static const Budget level;
    // The HUD layout and the sound pools.
    static const Budget dataFile;
    // The players: room for 100 000 of them, names and all.
    static const Budget profile;

    static constexpr int maxDepth = 100;

    // Why the file at `path` is larger than its kind may be, or the empty text.
    static std::string sizeRefusal(const std::string& path, const Budget& budget);
    // Why the parse of a file of that kind stopped: it needed more than its budget.
    static std::string builtRefusal(const Budget& budget);
    // Why the document's elements nest too deep, or the empty text; walked without recursion.
    static std::string depthRefusal(const XERCES_CPP_NAMESPACE::DOMElement& root);
};
