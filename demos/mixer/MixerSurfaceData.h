// MixerSurfaceData: the data blocks a surface node sends, kept by their id
// as an application keeps a surface's layouts in its project: in one file
// under the program's home, rewritten whole (a temporary file renamed over
// it) after every change and read again when the program starts. Blocks
// handed to the library stay alive for the life of the store, since the
// library copies them on a thread of its own.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Mixer {

class SurfaceDataStore {
public:
    // The store's file: <home>/MixerSurfaceData/<node>.blocks.
    static std::string FileFor(const std::string& home, const std::string& node);

    // Reads the blocks the file holds; false with a reason for a file that
    // is there but cannot be read or is cut short (then nothing is kept).
    bool Load(const std::string& file, std::string& error);

    // Keeps a copy of the block and writes the file; false with a reason
    // when the file cannot be written (the block is kept all the same).
    bool Store(uint32_t id, const uint8_t* bytes, size_t size, std::string& error);

    // The block of that id, kept until the store goes; false for none.
    bool Block(uint32_t id, const uint8_t*& bytes, size_t& size);

    // The ids and sizes kept.
    std::map<uint32_t, size_t> Sizes();

private:
    bool WriteFile(std::string& error);

    std::mutex lock_;
    std::string file_;
    std::map<uint32_t, std::vector<uint8_t>> blocks_;
    // Copies handed to the library.
    std::deque<std::vector<uint8_t>> handedOut_;
};

}  // namespace Mixer
