// Feeds arbitrary bytes to the settings file parser and the INI lookup:
// neither may crash, and whatever the parser keeps must write back in a
// form that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/KyIniFile.h"
#include "platform/KySettingsData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const KySettingsData data = KySettingsData::Parse(text);
    std::size_t skipped = 0;
    if (!data.ReadsBackUnchanged())
        std::abort();
    if (!(KySettingsData::Parse(data.Serialize(), &skipped) == data) || skipped != 0)
        std::abort();

    std::string value = "default";
    KyFindIniValue(text, "Multicast", "RazevMeters", value);
    return 0;
}
