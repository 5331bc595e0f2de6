// Runs arbitrary bytes through the AppSet reader as the bytes of an AppSet
// file a surface node fetched from a processor node. Properties: the answer
// is one of the reader's three; the UID is set only on success; and a UID
// that was read, written in narrow form into a document of its own with every
// character that XML could change written as a character reference, reads
// back as that narrow form widened (narrowing drops a high surrogate that
// ends a text).
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/KyText.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/KyAppSetFile.h"

namespace {

// The text with markup, white space and control characters as references.
std::string Escaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        const auto unit = static_cast<unsigned char>(c);
        if (unit <= ' ' || c == '<' || c == '>' || c == '&' || c == '"' || c == '\'')
            escaped += "&#" + std::to_string(unit) + ";";
        else
            escaped += c;
    }
    return escaped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const tString untouched = u"untouched";
    tString uid = untouched;
    const int32_t read = KyReadAppSetUIDFromText(reinterpret_cast<const char*>(data), size, uid);
    Check(read == KyStatus::kOK || read == KyStatus::kAppSetMissingNode || read == KyStatus::kAppSetNotLoaded);
    if (read != KyStatus::kOK) {
        Check(uid == untouched);
        return 0;
    }
    if (uid.empty())
        return 0;  // an empty text node (an empty CDATA section) is written as no node at all
    const std::string narrow = KyNarrowString(uid);
    if (narrow.empty())
        return 0;
    const std::string again =
        "<AppSet><AppSetWide><AppSetUID>" + Escaped(narrow) + "</AppSetUID></AppSetWide></AppSet>";
    tString second;
    Check(KyReadAppSetUIDFromText(again.data(), again.size(), second) == KyStatus::kOK);
    Check(second == KyWideString(narrow));
    return 0;
}
