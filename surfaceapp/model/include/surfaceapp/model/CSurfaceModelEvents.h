// Where the control model tells the application of its events (a section
// about to change banks, 78, and having changed them, 79, each with the
// section type): the application installs a sink that passes them to its
// node manager. Called and installed under the global application lock.
#pragma once

#include <cstdint>
#include <functional>

namespace CSurfaceModelEvents {

constexpr int32_t kBankSelecting = 78;
constexpr int32_t kBankSelected = 79;

using Sink = std::function<void(int32_t event, int32_t a, int32_t b)>;
// An empty sink drops the events.
void SetSink(Sink sink);
void Notify(int32_t event, int32_t a, int32_t b);

}  // namespace CSurfaceModelEvents
