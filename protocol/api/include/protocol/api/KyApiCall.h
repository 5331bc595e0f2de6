// KyApiCall: the frame of one exported call. It writes the call's signature
// line while API logging is on and, while the log manager exists, indents
// the calling thread's lines one level deeper until the frame ends (also
// when an exception leaves the call), so that calls made from inside it
// show as nested.
#pragma once

#include <cstdint>

#include "platform/QLSLog.h"

class KyApiCall {
public:
    // KyApiCall call(QLS::kTags<0, 20>, "%s this = %x", "enum tERR __cdecl ...", handle, ...);
    template <typename... A>
    KyApiCall(const uint8_t* tags, const char* format, const char* signature, const A&... args)
        : logged_((QLS::Log(tags, format, signature, args...), true))
    {}
    KyApiCall(const KyApiCall&) = delete;
    KyApiCall& operator=(const KyApiCall&) = delete;

private:
    // The line is written at the caller's depth, then the depth goes up.
    [[maybe_unused]] bool logged_;
    KyLogCallDepthGuard depth_;
};

// The line a default callback handler writes: its signature and the object
// ("%s this = %x", tags 0 and 24).
void KyLogDefaultCallback(const char* signature, const void* object);

// Logs the exception being handled as caught by the export `name` ("unknown
// exception" outside a catch block or for one that is no std::exception).
// Never throws.
void KyApiCaught(const char* name) noexcept;

// The tags of the signature records.
namespace KyApiTags {
inline constexpr const uint8_t* kApi = QLS::kTags<0, 20>;
inline constexpr const uint8_t* kCallback = QLS::kTags<0, 24>;
inline constexpr const uint8_t* kManager = QLS::kTags<0, 20, 52>;
inline constexpr const uint8_t* kReferenceCount = QLS::kTags<0, 20, 56>;
}  // namespace KyApiTags
