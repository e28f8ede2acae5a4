#include "game/data/DocumentLimits.h"

#include <sys/stat.h>
#include <xercesc/dom/DOM.hpp>

#include "engine/core/Console.h"

XERCES_CPP_NAMESPACE_USE

namespace {

constexpr unsigned long long megabyte = 1024ULL * 1024;

}  // namespace

// A generated level of a hundred thousand triggers is a file of 8 MB.
const DocumentLimits::Budget DocumentLimits::level{"a level file", 16 * megabyte, 128 * megabyte};
const DocumentLimits::Budget DocumentLimits::dataFile{"a display or sound-pool file", 2 * megabyte, 64 * megabyte};
// 100 000 players with names of 40 letters are a file of 11 MB that the parser holds in 130 MB.
const DocumentLimits::Budget DocumentLimits::profile{"a player file", 24 * megabyte, 192 * megabyte};

std::string DocumentLimits::sizeRefusal(const std::string& path, const Budget& budget)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || static_cast<unsigned long long>(info.st_size) <= budget.fileBytes)
        return "";
    return "it is " + Console::megabytes(static_cast<unsigned long long>(info.st_size)) + ", more than " + budget.kind +
           " may be (" + Console::megabytes(budget.fileBytes) + ")";
}

std::string DocumentLimits::builtRefusal(const Budget& budget)
{
    return "reading it takes more than the " + Console::megabytes(budget.builtBytes) + " that " + budget.kind +
           " may take (entities or default attributes that expand without end?)";
}

std::string DocumentLimits::depthRefusal(const DOMElement& root)
{
    // Down to the first child, else across to the next sibling, else up until one has one.
    int depth = 1;
    const DOMElement* at = &root;
    while (at) {
        if (depth > maxDepth)
            return "its elements nest deeper than " + std::to_string(maxDepth);
        if (const DOMElement* child = at->getFirstElementChild()) {
            at = child;
            ++depth;
            continue;
        }
        while (at && at != &root && !at->getNextElementSibling()) {
            at = static_cast<const DOMElement*>(at->getParentNode());
            --depth;
        }
        at = at && at != &root ? at->getNextElementSibling() : nullptr;
    }
    return "";
}
