#include "framework/KyBatchedMeterAddress.h"

#include "platform/CKyRegistry.h"
#include "platform/KyText.h"

namespace {

constexpr const char16_t* kAllHosts = u"255.255.255.255";

std::u16string UpperCase(std::u16string text)
{
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return text;
}

}  // namespace

std::u16string KyBatchedMeterAddressFor(const std::u16string& macSetting, const std::vector<KyNetworkAdapter>& adapters)
{
    const std::u16string wanted = UpperCase(macSetting);
    if (wanted.empty())
        return kAllHosts;
    for (const KyNetworkAdapter& adapter : adapters) {
        if (KyFormatMacAddress(adapter.mac) == wanted)
            return adapter.GetBroadcastAddress().ToWideString(false);
    }
    return kAllHosts;
}

std::u16string KyGetBatchedMeterAddress()
{
    const std::u16string setting = KyWideString(CKyRegistry::FindStringEntry({"Discovery"}, "MulticastInterface"));
    std::vector<KyNetworkAdapter> adapters;
    if (!setting.empty())
        KyGetNetworkAdapters(adapters);
    return KyBatchedMeterAddressFor(setting, adapters);
}
