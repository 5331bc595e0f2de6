/*
 * Keeps data blocks by id in memory and mirrors them to one file: a four-byte mark, then for each
 * block its id, its size and its bytes. Load sets the path and replaces the blocks, Store changes
 * one block and has WriteFile rewrite them all, and Block gives out pointers into copies that
 * later changes don't touch. One mutex guards the path, the blocks and the copies. Load has to
 * come before Store, which answers "no file" while no path is set.
 */
#include "demos/mixer/MixerSurfaceData.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/peerlines/PeerBlocks.h"

namespace Mixer {
namespace {

constexpr char kMagic[4] = {'M', 'X', 'S', 'D'};

// Low byte first whatever the machine's own byte order: 0x01020304 goes out as 04 03 02 01.
void PutWord(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFFu);
}

// Undoes PutWord; the caller must have checked that four bytes remain at this offset.
uint32_t GetWord(const std::string& in, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(in[at + static_cast<size_t>(i)]);
    return value;
}

}  // namespace

std::string SurfaceDataStore::FileFor(const std::string& home, const std::string& node)
{
    return (std::filesystem::path(home) / "MixerSurfaceData" / (node + ".blocks")).string();
}

bool SurfaceDataStore::Load(const std::string& file, std::string& error)
{
    std::lock_guard<std::mutex> hold(lock_);
    file_ = file;
    blocks_.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return true;  // nothing stored yet
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + file;
        return false;
    }
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "not a block file: " + file;
        return false;
    }
    // Filled apart and moved into blocks_ only once the last record proves whole, so a file cut
    // short leaves the store empty.
    std::map<uint32_t, std::vector<uint8_t>> blocks;
    for (size_t at = sizeof kMagic; at < bytes.size();) {
        if (bytes.size() - at < 8) {
            error = "cut short: " + file;
            return false;
        }
        const uint32_t id = GetWord(bytes, at);
        const uint32_t size = GetWord(bytes, at + 4);
        at += 8;
        // Compared with what remains, not as at + size, so a huge size cannot wrap round. A size
        // of 0 passes and gives an empty block.
        if (size > RazevPeer::kLargestBlock || size > bytes.size() - at) {
            error = "cut short: " + file;
            return false;
        }
        blocks[id].assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    blocks_ = std::move(blocks);
    return true;
}

bool SurfaceDataStore::Store(uint32_t id, const uint8_t* bytes, size_t size, std::string& error)
{
    std::lock_guard<std::mutex> hold(lock_);
    blocks_[id].assign(bytes, bytes + size);
    return WriteFile(error);
}

// Runs with lock_ already held by Store, so it must not take the mutex again.
bool SurfaceDataStore::WriteFile(std::string& error)
{
    if (file_.empty()) {
        error = "no file";
        return false;
    }
    std::string out(kMagic, sizeof kMagic);
    for (const auto& [id, block] : blocks_) {
        PutWord(out, id);
        PutWord(out, static_cast<uint32_t>(block.size()));
        out.append(reinterpret_cast<const char*>(block.data()), block.size());
    }
    std::error_code failed;
    std::filesystem::create_directories(std::filesystem::path(file_).parent_path(), failed);
    const std::string temporary = file_ + ".tmp";
    FILE* stream = std::fopen(temporary.c_str(), "wb");
    // Flushed and synced before the rename, so the real name is not given to a file whose bytes
    // are still on their way to disk.
    bool written = stream != nullptr && std::fwrite(out.data(), 1, out.size(), stream) == out.size() &&
                   std::fflush(stream) == 0 && ::fsync(fileno(stream)) == 0;
    if (stream != nullptr && std::fclose(stream) != 0)
        written = false;
    if (!written || std::rename(temporary.c_str(), file_.c_str()) != 0) {
        error = "cannot write " + file_ + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool SurfaceDataStore::Block(uint32_t id, const uint8_t*& bytes, size_t& size)
{
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = blocks_.find(id);
    if (found == blocks_.end())
        return false;
    // A deque leaves its elements in place on push_back, so pointers given out earlier stay valid.
    // Each call adds a copy, even for an id asked before.
    handedOut_.push_back(found->second);
    bytes = handedOut_.back().data();
    size = handedOut_.back().size();
    return true;
}

std::map<uint32_t, size_t> SurfaceDataStore::Sizes()
{
    std::lock_guard<std::mutex> hold(lock_);
    std::map<uint32_t, size_t> sizes;
    for (const auto& [id, block] : blocks_)
        sizes[id] = block.size();
    return sizes;
}

}  // namespace Mixer
