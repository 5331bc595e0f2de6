// Bench::StoreQVSetting: a value under "Razev\QV" of the current user in the
// settings folder a peer program is started with, as the library reads its
// batching settings at start.
#pragma once

#include <string>

#include "platform/CKyRegistry.h"
#include "platform/KySettingsData.h"
#include "platform/KySettingsStore.h"

namespace Bench {

inline bool StoreQVSetting(const std::string& home, const std::string& name, const std::string& value)
{
    return KySettingsStore(home).Update([&](KySettingsData& data) {
        KySettingsValues& values =
            data.CreateKey(KySettingsRoot::CurrentUser, CKyRegistry::FullKeyPath({"Razev", "QV"}));
        values.erase(name);
        values.emplace(name, KySettingsValue{true, value});
        return true;
    });
}

}  // namespace Bench
