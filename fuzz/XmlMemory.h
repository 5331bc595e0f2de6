// FuzzXml::BlockKeeper: the memory of the XML library in the fuzz targets.
// The library makes a reader of about 160 KB for every document it parses;
// the address sanitizer maps a block that large afresh for every request and
// unmaps it after its quarantine, which costs more than parsing a small
// document. The keeper hands such blocks out again for requests of the same
// size, and keeps them poisoned while they wait, so that a use after their
// release is still reported (a second release stops the program); smaller
// blocks, and large ones beyond the four it keeps track of, come from and go
// to the sanitizer's allocator as before. A block it keeps track of counts as
// reachable for the leak check.
#pragma once

#include <sanitizer/asan_interface.h>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

namespace FuzzXml {

class BlockKeeper : public xercesc::MemoryManager {
public:
    // Blocks this large or larger are kept.
    static constexpr std::size_t kKeptSize = 64 * 1024;

    xercesc::MemoryManager* getExceptionMemoryManager() override { return this; }

    void* allocate(XMLSize_t size) override
    {
        if (size >= kKeptSize) {
            std::lock_guard<std::mutex> held(lock_);
            for (Block& block : blocks_) {
                if (block.memory != nullptr && block.waiting && block.size == size) {
                    block.waiting = false;
                    ASAN_UNPOISON_MEMORY_REGION(block.memory, block.size);
                    return block.memory;
                }
            }
        }
        void* memory = nullptr;
        try {
            memory = ::operator new(size);
        } catch (const std::bad_alloc&) {
            throw xercesc::OutOfMemoryException();
        }
        if (size >= kKeptSize) {
            std::lock_guard<std::mutex> held(lock_);
            for (Block& block : blocks_) {
                if (block.memory == nullptr) {
                    block = {memory, size, false};
                    break;
                }
            }
        }
        return memory;
    }

    void deallocate(void* memory) override
    {
        if (memory == nullptr)
            return;
        {
            std::lock_guard<std::mutex> held(lock_);
            for (Block& block : blocks_) {
                if (block.memory == memory) {
                    if (block.waiting) {
                        std::fprintf(stderr, "the XML library released a block of %zu bytes twice\n", block.size);
                        std::abort();
                    }
                    block.waiting = true;
                    ASAN_POISON_MEMORY_REGION(block.memory, block.size);
                    return;
                }
            }
        }
        ::operator delete(memory);
    }

private:
    // A large block, handed out or waiting (poisoned) for the next request.
    struct Block {
        void* memory = nullptr;
        std::size_t size = 0;
        bool waiting = false;
    };
    std::mutex lock_;
    std::array<Block, 4> blocks_;
};

}  // namespace FuzzXml
