#include "game/data/DocumentMemory.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdlib>
#include <new>

XERCES_CPP_NAMESPACE_USE

namespace {

// Each block starts with its size, padded so that what follows keeps the strictest alignment.
constexpr std::size_t header = alignof(std::max_align_t) > sizeof(std::size_t) ? alignof(std::max_align_t)
                                                                                : sizeof(std::size_t);

}  // namespace

MemoryManager* DocumentMemory::getExceptionMemoryManager()
{
    // Exceptions must be made even when the budget is spent.
    return XMLPlatformUtils::fgMemoryManager;
}

void* DocumentMemory::allocate(XMLSize_t size)
{
    if (size > budget || used + size > budget) {
        over = true;
        throw OutOfMemoryException();
    }
    void* block = std::malloc(size + header);
    if (!block)
        throw OutOfMemoryException();
    *static_cast<std::size_t*>(block) = size;
    used += size;
    return static_cast<char*>(block) + header;
}

void DocumentMemory::deallocate(void* p)
{
    if (!p)
        return;
    void* block = static_cast<char*>(p) - header;
    used -= *static_cast<std::size_t*>(block);
    std::free(block);
}
