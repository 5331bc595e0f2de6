// OmKyProcessorSoftKey: a processor whose soft keys are published as named
// groups, each group one switch array.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adapters/kivas/controls/OmKyProcessor.h"
#include "client/KyControlArrays.h"
#include "client/KyControlKinds.h"

class OmKyControlSwitch;

// A soft key: a switch control of the adapter that belongs to one group.
class OmSoftKey : public OmKyControl {
public:
    virtual KyControlSwitch& Switch() = 0;

    uint32_t memberIndex = 0;  // written by the group's array
    int32_t orderValue = 0;    // position among the keys of its group
};

// One group: a switch array with its keys, owned.
class OmSoftKeyGroup final : public KyControlSwitchArray {
public:
    OmSoftKeyGroup(int32_t id, const std::u16string& name, int32_t order);
    ~OmSoftKeyGroup() override;

    int32_t groupId;
    std::vector<std::unique_ptr<OmSoftKey>> keys;
    int32_t orderValue;
};

class OmKyProcessorSoftKey : public OmKyProcessor {
public:
    // The attribute that makes a processor or group show its soft keys.
    static constexpr int32_t kSoftKeyAttribute = 56;
    static constexpr int32_t kLayoutName0 = 35;

    OmKyProcessorSoftKey(OmAdapterLink* adapter, int32_t firstGroupId);
    ~OmKyProcessorSoftKey() override;

    // Adds `key` (taken over) to the group of that name, made with the next
    // group id and `groupOrder` when it does not exist yet.
    OmSoftKey* AddSoftKey(const std::u16string& groupName, int32_t groupOrder, std::unique_ptr<OmSoftKey> key,
                          int32_t keyOrder);
    // A key for a host command: two-state for a Bool or Byte command (touch,
    // value, touch off), else a trigger sending the command's value type;
    // named `keyName`, LED colour 2, always live. Added as AddSoftKey adds.
    OmKyControlSwitch* CreateSoftKey(int32_t parameterId, uint16_t valueType, const std::u16string& groupName,
                                     int32_t groupOrder, const std::u16string& keyName, int32_t keyOrder);
    // Attribute 35 of the named group; nothing without such a group.
    void SetGroupLayout(const std::u16string& groupName, int32_t value);
    // The group of that name, or null.
    OmSoftKeyGroup* FindGroup(const std::u16string& groupName) const;

    // Fills and publishes the groups in their order, keys in theirs; keys
    // and groups of equal order keep the order they were added in.
    void OnParametersComplete() override;

private:
    std::map<std::u16string, std::unique_ptr<OmSoftKeyGroup>> groups_;
    int32_t nextGroupId_;
};
