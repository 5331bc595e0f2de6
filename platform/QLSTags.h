// QLS tag lists: a count byte followed by that many tags. Tags 0 to 6 are the
// levels, 7 to 255 categories; a message is logged when any of its tags is on.
#pragma once

#include <cstdint>

namespace QLS {

enum tLevel : uint8_t {
    kUltraVerbose = 0,
    kVerbose = 1,
    kChatty = 2,
    kInfo = 3,
    kWarning = 4,
    kError = 5,
    kCatastrophy = 6,
};
inline constexpr int kLevelCount = 7;
inline constexpr int kTagCount = 256;

// Level names, indexed by tag.
inline constexpr const char* kLevelNames[kLevelCount] = {
    "Ultra Verbose", "Verbose", "Chatty", "Info", "Warning", "Error", "Catastrophy",
};

// A constant tag list: QLS::kTags<QLS::kError> or QLS::kTags<0, 24>.
template <uint8_t... T>
inline constexpr uint8_t kTags[] = {uint8_t(sizeof...(T)), T...};

}  // namespace QLS
