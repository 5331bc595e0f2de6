/*
 * Parses the configured time-outs into a plain struct and, in a separate step, passes them on
 * through two caller-supplied function pointers.
 */
#include "protocol/model/RazevTimeoutSettings.h"

#include <charconv>
#include <string>

#include "platform/CKyRegistry.h"

RazevTimeoutSettings RazevReadTimeoutSettings()
{
    RazevTimeoutSettings settings;
    for (std::size_t i = 0; i < RazevTimeoutSettings::kCount; ++i) {
        const std::string text = CKyRegistry::FindStringEntry({"Razev", "timeouts"}, RazevTimeoutSettings::kNames[i]);
        if (text.empty())
            continue;
        // Set before parsing, so even a malformed value makes the apply step call lockTimeouts.
        settings.anyPresent = true;
        uint32_t milliseconds = 0;
        const char* end = text.data() + text.size();
        const auto [next, error] = std::from_chars(text.data(), end, milliseconds);
        // The whole text must be digits fitting 32 bits: "250ms" stops at the m and 4294967296
        // overflows, so both leave 0.
        if (error == std::errc() && next == end)
            settings.milliseconds[i] = milliseconds;
    }
    return settings;
}

void RazevApplyTimeoutSettings(const RazevTimeoutSettings& settings,
                               void (*setTimeout)(uint32_t index, uint32_t milliseconds),
                               void (*lockTimeouts)())
{
    for (std::size_t i = 0; i < RazevTimeoutSettings::kCount; ++i) {
        // A configured 0 is skipped just like a missing value.
        if (settings.milliseconds[i] != 0)
            setTimeout(static_cast<uint32_t>(i), settings.milliseconds[i]);
    }
    if (settings.anyPresent)
        lockTimeouts();
}
