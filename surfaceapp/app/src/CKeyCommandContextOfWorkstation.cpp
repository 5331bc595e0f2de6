#include "CKeyCommandContextOfWorkstation.h"

#include "surfaceapp/hardware/CInjector.h"

CQVKeyCommandContextCallback::CKeySink* CKeyCommandContextOfWorkstation::GetKeyInjector()
{
    const auto injector = GetCurrentWorkstationInjector();
    return injector != nullptr && !injector->IsNullInjector() ? &sink_ : nullptr;
}

void CKeyCommandContextOfWorkstation::CurrentWorkstationSink::InjectKeySequence(const std::vector<Key>& keys)
{
    std::vector<CKeyRecord> records;
    records.reserve(keys.size());
    for (const Key& key : keys) {
        CKeyRecord record;
        record.flags = key.flags;
        record.extra = key.pause;
        record.virtualKey = static_cast<uint16_t>(key.virtualKey);
        records.push_back(record);
    }
    if (const auto injector = GetCurrentWorkstationInjector())
        injector->InjectKeySequence(records);
}
