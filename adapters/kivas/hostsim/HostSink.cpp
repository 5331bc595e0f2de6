/*
 * Receive copies each message under mutex_ and returns, while the writer thread takes entries from
 * the front of the queue and prints them with the lock released, so callers don't wait for output.
 * The totals queued_ and printed_ are only ever raised, which lets Flush wait for a point in the
 * stream instead of an empty queue. The one condition variable signals new work and the end to the
 * writer, and progress to Flush, so changes to those states must notify all waiters.
 */
#include "HostSink.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/peerlines/PeerOutput.h"

std::string HostHex(const void* bytes, size_t size)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i) {
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 15];
    }
    return out;
}

// Must be constructed on the host's own thread, since its id is what Receive compares with. The
// writer starts here and uses the other members at once, so writer_ has to stay the last one
// declared.
HostSink::HostSink() : hostThread_(std::this_thread::get_id()), writer_([this] { Write(); }) {}

HostSink::~HostSink()
{
    {
        std::lock_guard<std::mutex> hold(mutex_);
        // Set under the mutex so the writer can't miss it between testing its condition and going
        // to sleep.
        ending_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

HRESULT HostSink::QueryInterface(const IID& iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = iid == IID_IUnknown ? static_cast<IUnknown*>(this) : nullptr;
    return *object != nullptr ? S_OK : E_NOINTERFACE;
}

HRESULT HostSink::Receive(const KivasMessageHeader* header, const void* data)
{
    if (header == nullptr)
        return E_POINTER;
    // hasData keeps a message with a data pointer but zero length apart from one with no data at
    // all; they print differently.
    Entry entry{std::this_thread::get_id() == hostThread_ ? "host" : "library", *header, {}, data != nullptr};
    if (data != nullptr) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        entry.data.assign(bytes, bytes + header->dataLength);
    }
    {
        std::lock_guard<std::mutex> hold(mutex_);
        if (answering_ && header->messageClass == kKivasClassParameter && header->code == kKivasParameterRequest)
            requests_.push_back(header->parameterId);
        queue_.push_back(std::move(entry));
        ++queued_;
    }
    changed_.notify_all();
    return S_OK;
}

void HostSink::Flush()
{
    std::unique_lock<std::mutex> hold(mutex_);
    // The target is fixed on entry, so messages arriving during the wait don't prolong it.
    const uint64_t target = queued_;
    changed_.wait(hold, [&] { return printed_ >= target; });
}

void HostSink::SetAnswering(bool answering)
{
    std::lock_guard<std::mutex> hold(mutex_);
    answering_ = answering;
    if (!answering)
        requests_.clear();
}

std::vector<uint32_t> HostSink::TakeRequests()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return std::exchange(requests_, {});
}

void HostSink::Write()
{
    pthread_setname_np(pthread_self(), "host writer");
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
        changed_.wait(hold, [&] { return ending_ || !queue_.empty(); });
        // The wait ends with an empty queue only once ending_ is set, so entries still queued at
        // destruction are printed first.
        if (queue_.empty())
            return;
        Entry entry = std::move(queue_.front());
        queue_.pop_front();
        hold.unlock();
        RazevPeer::JsonLine line("message");
        line.Add("from", entry.from)
            .Add("header", HostHex(&entry.header, sizeof entry.header))
            .Add("class", static_cast<uint32_t>(entry.header.messageClass))
            .Add("code", static_cast<uint32_t>(entry.header.code));
        if (entry.hasData)
            line.Add("data", HostHex(entry.data.data(), entry.data.size()));
        // A parameter's Float is also printed as a number, for people.
        if (entry.header.messageClass == kKivasClassParameter && entry.header.valueType == kKivasValueFloat &&
            entry.data.size() == sizeof(float)) {
            float value = 0.0F;
            std::memcpy(&value, entry.data.data(), sizeof value);
            char text[32];
            std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
            line.Add("id", entry.header.parameterId).Add("float", text);
        }
        // A trigger (a value without data) says its value type.
        if (entry.header.messageClass == kKivasClassParameter && entry.header.code == kKivasParameterValue &&
            !entry.hasData)
            line.Add("type", static_cast<uint32_t>(entry.header.valueType));
        line.Print();
        hold.lock();
        // Counted after printing, not on removal from the queue; otherwise Flush could return
        // before the line is out.
        ++printed_;
        changed_.notify_all();
    }
}
