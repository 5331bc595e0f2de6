/*
 * Collects soft keys into named groups and puts them on the surface in a chosen order. Keys are
 * added while parameters arrive and are merely stored at that point. OnParametersComplete then
 * sorts groups and keys, adds them to the library and registers them for routing, so a key
 * receives no surface events before that call. The processor owns the groups, and each group owns
 * its keys.
 */
#include "adapters/kivas/controls/OmKyProcessorSoftKey.h"

#include <algorithm>

#include "adapters/kivas/controls/OmKyControlSwitch.h"
#include "adapters/kivas/public/KivasMessage.h"

namespace {

// The attribute that names a control for people.
constexpr int32_t kSimpleUserVisibleName = 5;

// How a command's key looks: no layout of its own, LED colour 2, two states.
constexpr int32_t kNoLayout = -1;
constexpr int32_t kKeyLedColor = 2;
constexpr uint16_t kKeyStates = 2;

}  // namespace

OmSoftKeyGroup::OmSoftKeyGroup(int32_t id, const std::u16string& name, int32_t order) : groupId(id), orderValue(order)
{
    SetId(static_cast<uint32_t>(id));
    SetAttributeInt32String(kSimpleUserVisibleName, name, 0);
    SetAttributeInt32Int32(OmKyProcessorSoftKey::kSoftKeyAttribute, 1, 0);
    SetPersistenceID(name);
}

OmSoftKeyGroup::~OmSoftKeyGroup() = default;

OmKyProcessorSoftKey::OmKyProcessorSoftKey(OmAdapterLink* adapter, int32_t firstGroupId)
    : OmKyProcessor(adapter), nextGroupId_(firstGroupId)
{
    SetAttributeInt32Int32(kSoftKeyAttribute, 1, 0);
}

OmKyProcessorSoftKey::~OmKyProcessorSoftKey()
{
    // The base destructor does this too, but it runs after the members here are gone, so the
    // callbacks must be stopped now.
    DestroyLibraryObject();
    for (auto& [name, group] : groups_) {
        for (auto& key : group->keys) {
            // Each key leaves its group before it is destroyed, and each group leaves the
            // processor before it is, so the library is not left with a pointer to a deleted
            // object.
            group->Remove(key->memberIndex);
            key.reset();
        }
        RemoveControl(group.get());
        group.reset();
    }
    groups_.clear();
}

OmSoftKey* OmKyProcessorSoftKey::AddSoftKey(const std::u16string& groupName, int32_t groupOrder,
                                            std::unique_ptr<OmSoftKey> key, int32_t keyOrder)
{
    if (key == nullptr)
        return nullptr;
    auto found = groups_.find(groupName);
    // Id and order are set when a name is first seen; a later call with the same name joins that
    // group, and its groupOrder has no effect.
    if (found == groups_.end())
        found =
            groups_.emplace(groupName, std::make_unique<OmSoftKeyGroup>(nextGroupId_++, groupName, groupOrder)).first;
    key->orderValue = keyOrder;
    found->second->keys.push_back(std::move(key));
    // The vector holds owning pointers, so the returned address stays valid when the vector grows
    // or is sorted.
    return found->second->keys.back().get();
}

OmKyControlSwitch* OmKyProcessorSoftKey::CreateSoftKey(int32_t parameterId, uint16_t valueType,
                                                       const std::u16string& groupName, int32_t groupOrder,
                                                       const std::u16string& keyName, int32_t keyOrder)
{
    auto key = std::make_unique<OmKyControlSwitch>();
    // Bool and byte parameters have a state to show; other types become triggers that send
    // valueType with no data.
    const bool twoState = valueType == kKivasValueBool || valueType == kKivasValueByte;
    key->Bind(twoState ? OmKyControlSwitch::kTwoState : OmKyControlSwitch::kTrigger, parameterId, valueType, 0, keyName,
              kNoLayout, kKeyLedColor, false, false, kKeyStates, nullptr);
    // The cast holds because the key was created above as an OmKyControlSwitch.
    return static_cast<OmKyControlSwitch*>(AddSoftKey(groupName, groupOrder, std::move(key), keyOrder));
}

void OmKyProcessorSoftKey::SetGroupLayout(const std::u16string& groupName, int32_t value)
{
    // A name without a group is ignored, so the group's first key has to be added before its
    // layout is set.
    if (OmSoftKeyGroup* group = FindGroup(groupName))
        group->SetAttributeInt32Int32(kLayoutName0, value, 0);
}

OmSoftKeyGroup* OmKyProcessorSoftKey::FindGroup(const std::u16string& groupName) const
{
    const auto found = groups_.find(groupName);
    return found != groups_.end() ? found->second.get() : nullptr;
}

void OmKyProcessorSoftKey::OnParametersComplete()
{
    std::vector<OmSoftKeyGroup*> ordered;
    for (auto& [name, group] : groups_)
        ordered.push_back(group.get());
    // Sorting comes before PushBack because that call fixes the order on the surface. Orders 20,
    // 10, 10 become 10, 10, 20, and the stable sort keeps equal keys in the order they were added.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const OmSoftKeyGroup* a, const OmSoftKeyGroup* b) { return a->orderValue < b->orderValue; });
    for (OmSoftKeyGroup* group : ordered) {
        std::stable_sort(group->keys.begin(), group->keys.end(),
                         [](const auto& a, const auto& b) { return a->orderValue < b->orderValue; });
        for (auto& key : group->keys) {
            // PushBack is given the address of memberIndex to fill in, so the key can be
            // registered only afterwards. Group id and member index together form the pair that
            // OnPrimitiveCallback looks up.
            group->PushBack(key->Switch(), &key->memberIndex);
            RegisterControl(static_cast<uint32_t>(group->groupId), key->memberIndex, key.get());
        }
        // The group is added once its keys are in place. Another call would add the same keys and
        // groups again, so this is meant to run once.
        AddControl(group);
    }
}
