#pragma once

#include <xercesc/framework/MemoryManager.hpp>

#include <cstddef>

// The memory one parse may take. The parser and the document it builds allocate everything
// through here (scanner buffers, entity text, attribute values, nodes, the grammar); past the
// budget an allocation fails as the library's own out-of-memory does, the parse ends, and
// `exceeded` tells why. Freed blocks are given back to the count.
class DocumentMemory : public XERCES_CPP_NAMESPACE::MemoryManager {
public:
    explicit DocumentMemory(unsigned long long budget) : budget(budget) {}

    XERCES_CPP_NAMESPACE::MemoryManager* getExceptionMemoryManager() override;
    void* allocate(XMLSize_t size) override;
    void deallocate(void* p) override;

    bool exceeded() const { return over; }
    unsigned long long inUse() const { return used; }

private:
    unsigned long long budget;
    unsigned long long used = 0;
    bool over = false;
};
