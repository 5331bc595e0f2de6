// WSProcessFacts: what the application table asks of the system about a
// process (its image name and file version), behind a seam for tests.
#pragma once

#include <cstdint>
#include <string>

class WSProcessFacts {
public:
    virtual ~WSProcessFacts() = default;
    // The image name without folder and extension; empty when unreadable.
    virtual std::u16string ImageName(uint64_t processId) = 0;
    // The major and minor parts of the image's file version; false when it
    // cannot be read.
    virtual bool FileVersion(uint64_t processId, uint32_t& major, uint32_t& minor) = 0;
};

// The facts of this computer's processes (/proc and the version note).
class WSSystemProcessFacts : public WSProcessFacts {
public:
    std::u16string ImageName(uint64_t processId) override;
    bool FileVersion(uint64_t processId, uint32_t& major, uint32_t& minor) override;
};
