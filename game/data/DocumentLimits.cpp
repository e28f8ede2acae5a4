#include "game/data/DocumentLimits.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/validators/DTD/DTDGrammar.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

using Text = std::basic_string<XMLCh>;

// One internal entity: its characters written out and the entities it refers to.
struct Entity {
    unsigned long long literal = 0;
    std::vector<Text> references;
};

Entity parseValue(const XMLCh* value)
{
    Entity entity;
    const Text text = value ? Text(value) : Text();
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text[at] == u'&' ? text.find(u';', at) : Text::npos;
        if (end == Text::npos || end == at + 1) {
            ++entity.literal;
            ++at;
            continue;
        }
        entity.references.push_back(text.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return entity;
}

unsigned long long capped(unsigned long long size)
{
    return std::min(size, DocumentLimits::maxEntityText + 1);
}

// The fully expanded size of every entity, capped past the limit; an entity that refers to
// itself (which the parser refuses on use) counts nothing for the loop. Without recursion:
// a chain of a hundred thousand entities is a file of a few megabytes.
std::map<Text, unsigned long long> expandedSizes(const std::map<Text, Entity>& entities)
{
    std::map<Text, unsigned long long> sizes;
    std::map<Text, bool> started;
    for (const auto& [name, entity] : entities) {
        std::vector<Text> stack{name};
        while (!stack.empty()) {
            const Text current = stack.back();
            if (sizes.count(current)) {
                stack.pop_back();
                continue;
            }
            const Entity& e = entities.at(current);
            if (!started[current]) {
                started[current] = true;
                for (const Text& r : e.references)
                    if (entities.count(r) && !started[r])
                        stack.push_back(r);
                continue;
            }
            unsigned long long size = e.literal;
            for (const Text& r : e.references) {
                const auto known = sizes.find(r);
                size = capped(size + (known == sizes.end() ? 0 : known->second));
            }
            sizes[current] = size;
            stack.pop_back();
        }
    }
    return sizes;
}

unsigned long long ampersandsIn(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return static_cast<unsigned long long>(
        std::count(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>(), '&'));
}

}  // namespace

std::string DocumentLimits::entityRefusal(const std::string& path, Grammar* grammar)
{
    if (!grammar || grammar->getGrammarType() != Grammar::DTDGrammarType)
        return "";
    std::map<Text, Entity> entities;
    NameIdPoolEnumerator<DTDEntityDecl> declared = static_cast<DTDGrammar*>(grammar)->getEntityEnumerator();
    while (declared.hasMoreElements()) {
        const DTDEntityDecl& decl = declared.nextElement();
        // External entities read as nothing; parameter entities only shape the declarations.
        if (!decl.isExternal() && !decl.getIsParameter())
            entities[decl.getName()] = parseValue(decl.getValue());
    }
    unsigned long long largest = 0;
    for (const auto& [name, size] : expandedSizes(entities))
        largest = std::max(largest, size);
    // The five predefined entities stand for one character each: no growth.
    if (largest <= 1)
        return "";
    const unsigned long long uses = ampersandsIn(path);
    if (uses == 0 || largest <= maxEntityText / uses)
        return "";
    return "its entities could expand to more than " + std::to_string(maxEntityText) + " characters";
}

std::string DocumentLimits::depthRefusal(const DOMElement& root)
{
    // Down to the first child, else across to the next sibling, else up until one has one.
    int depth = 1;
    const DOMElement* at = &root;
    while (at) {
        if (depth > maxDepth)
            return tooDeep();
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

std::string DocumentLimits::tooDeep()
{
    return "its elements nest deeper than " + std::to_string(maxDepth);
}
