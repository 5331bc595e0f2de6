// RazevManagerLegacy: the bodies of the exported manager calls (initialise,
// destroy, the legacy instance, version, log output, deleter callback) and
// the process-wide state they keep: the manager, the initialisation status,
// the host program's kind and version, the client's saved log outputs and
// its deleter callback. The calls take no lock: a client initialises and
// destroys while none of its other threads calls into the library.
#pragma once

#include <cstdint>
#include <string>

#include "platform/QLSLogManager.h"
#include "platform/TString.h"
#include "protocol/api/RazevReal.h"
#include "protocol/core/KyHostProgram.h"

namespace RazevManagerLegacy {

inline constexpr uint32_t kFirstRefusedRevision = 27;
inline constexpr int32_t kDestroyWaitMicroseconds = 500000;
inline constexpr int32_t kVersionBuild = 6865161;
inline constexpr uint32_t kVersionMajor = 3, kVersionMinor = 0, kVersionSub = 0;

// The client's deleter callback (the exported interface's tKyDeleterCallback).
using DeleterCallback = void (*)(void* clientWrapper, int32_t kind);

using HostVersion = KyHostVersion;

// 3 while a manager exists, 2 for a revision of 27 or more, 1 for a priority
// outside 0 to 5 (nothing logged, nothing started); otherwise installs the
// crash handler, sets up logging ("Client"; with the setting "EnableLogging"
// the API categories, the per-thread buffer size "LogContextBufferSize" and
// the API flag), the transport's log reporter, logs its own signature, notes
// the host kind and version and builds the manager: 0, or 1 when the build
// throws. The result becomes the initialisation status. makeBroker: see
// RazevReal.
int32_t Initialize(int32_t priority, uint32_t revision, RazevReal::BrokerMaker makeBroker = nullptr);
// Waits 500 ms, logs its own signature, stops and deletes the manager (0) or
// answers 4 when there is none; stops logging; the status becomes 1 and the
// deleter callback is cleared.
int32_t Destroy();
// The running manager; before the first initialisation the null manager,
// whose operations answer the status; null after a destroy.
RazevLegacy* RetrieveLegacyInstance();
RazevReal* GetManager();
int32_t GetInitializationStatus();

// "Razev 3.0.0", 6865161, 3, 0, 0, whether or not the library runs; 0.
int32_t GetVersionInfo(tString& text, int32_t& build, uint32_t& major, uint32_t& minor, uint32_t& sub);

// The client's log output. A non-null callback is installed (the first one
// saves the outputs in force before it) and the previous callback of that
// kind is returned. Null restores the saved output of the saved kind and
// returns what the restore replaced; with nothing saved it returns the saved
// plain callback (null) and changes nothing. The saved outputs stay.
QLS::OutputCallback SetQLSOutputCallback(QLS::OutputCallback callback);
QLS::StructuredOutputCallback SetQLSStructuredOutputCallback(QLS::StructuredOutputCallback callback);
// The API logging flag (non-zero: on). Does not start logging.
void SetApiLoggingEnabled(int32_t flag);

// The client's deleter callback (null removes it); 0.
int32_t RegisterDeleterCallback(DeleterCallback callback);
// Tells the client that the library deletes the object with this wrapper:
// kind 0 knob-map set, 1 knob map, 2 knob-map entry, 3 relationship manager.
// Nothing without a callback.
void CallDeleter(void* clientWrapper, int32_t kind);

// The host kind: 3, 5 and 6 for "Brenica", "Glasmoorpro" and "Reruraz" in
// the host program's path (case-sensitive, a later name wins over an
// earlier one; at most the first 248 units are searched); 0 before any
// initialisation. Kept across a destroy.
int32_t GetHostKind();
HostVersion GetHostVersion();
// The host kind a path gives, current when it names no known host.
int32_t HostKindFromPath(const std::u16string& path, int32_t current);

}  // namespace RazevManagerLegacy
