// HostSink: the simulated host's sink. Each message is copied into a queue,
// marked "host" when it came on the host's thread and "library" otherwise,
// and the call returns; the thread "host writer" prints each as a JSON
// line with the header in hexadecimal and the data. While answering, it
// also keeps the parameter ids of the value requests (class 3 code 2) for
// the host to answer on its own thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adapters/kivas/public/KivasCom.h"

// Bytes as lower-case hexadecimal.
std::string HostHex(const void* bytes, size_t size);

class HostSink final : public IRwKIVASSink {
public:
    HostSink();
    // Prints what is queued, then ends the writer.
    ~HostSink();

    HRESULT QueryInterface(const IID& iid, void** object) override;
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    HRESULT Receive(const KivasMessageHeader* header, const void* data) override;

    // Waits until everything queued so far is printed.
    void Flush();

    // Whether value requests are kept from now on; off drops those kept.
    void SetAnswering(bool answering);
    // The parameter ids of the value requests kept so far, in order; the
    // list is emptied.
    std::vector<uint32_t> TakeRequests();

private:
    struct Entry {
        std::string from;
        KivasMessageHeader header;
        std::vector<uint8_t> data;
        bool hasData;
    };
    void Write();

    std::thread::id hostThread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Entry> queue_;
    uint64_t queued_ = 0;
    uint64_t printed_ = 0;
    bool ending_ = false;
    bool answering_ = false;
    std::vector<uint32_t> requests_;
    std::thread writer_;
};
