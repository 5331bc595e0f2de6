/*
 * Keeps a wheel function's control entries in one list per layer, where an entry's slot is the
 * soft key index that the type's table gives for its key name. Make constructs the object and then
 * fills the lists with defaults laid out like the current surface's transport wheel section.
 * PlaceEntry replaces single entries, Serialize writes the lists, and LoadKeys binds layer 0 to
 * the keys of a wheel section. Placing and loading share one name lookup, so an entry whose name
 * the table lacks is refused or skipped.
 */
#include "surfaceapp/model/CCustomWheelFunction.h"

#include <utility>

#include "DefaultSoftKeyEntry.h"
#include "WheelSoftKeyTables.h"
#include "platform/KyGuid.h"
#include "surfaceapp/commandsets/CommandSetNumbers.h"
#include "surfaceapp/config/CFileFormat.h"
#include "surfaceapp/model/CQV2Surface.h"

namespace {

// LoadKeys compares its surface type with these two; another value binds nothing.
constexpr uint32_t kControlUnit = 1;
constexpr uint32_t kTransportUnit = 4;
// The control unit's wheel section shows a function's keys from its third key.
constexpr int kFirstControlUnitKey = 2;

}  // namespace

// Two steps, because MakeDefaults calls shared_from_this, which needs a shared_ptr that already
// owns the object; inside the constructor it would throw.
std::shared_ptr<CCustomWheelFunction> CCustomWheelFunction::Make(std::u16string name, int32_t type, std::u16string uid)
{
    auto function = std::make_shared<CCustomWheelFunction>(Key{}, std::move(name), type, std::move(uid));
    function->MakeDefaults();
    return function;
}

CCustomWheelFunction::CCustomWheelFunction(Key, std::u16string name, int32_t type, std::u16string uid)
    : name_(std::move(name)), type_(type), uid_(std::move(uid))
{
    // A given uid is kept, and an empty one is filled in here, since the document finds its
    // functions by uid.
    if (uid_.empty())
        KyMakeGuidString(uid_);
}

void CCustomWheelFunction::MakeDefaults()
{
    const WheelSoftKeyTable* table = WheelSoftKeyTableForType(type_);
    CQV2Surface* root = CQV2Surface::Current();
    const auto wheel = root != nullptr ? root->GetTransportWheelSection() : nullptr;
    if (!wheel)
        return;
    const auto count = static_cast<size_t>(wheel->GetKeyCount());
    const auto self = std::static_pointer_cast<CQVAppSetControlEntryContainerGroup>(shared_from_this());
    // The highest layer is inclusive: 1 gives layers 0 and 1. The second bound keeps the index
    // within the lists held here.
    for (int layer = 0; layer <= wheel->GetHighestLayer() && layer < kLayerCount; ++layer) {
        auto& list = LayerList(static_cast<uint32_t>(layer));
        // Sized even when the type has no table, so that SIZE still reports the key count.
        list.resize(count);
        if (table == nullptr)
            continue;
        for (const WheelSoftKeyRecord& record : table->records) {
            CQVSurfaceControl* key = wheel->GetKey(record.softKeyIndex);
            // The second test keeps the write below within the list, which was sized from the
            // count read before the loop.
            if (key == nullptr || static_cast<size_t>(record.softKeyIndex) >= count)
                continue;
            auto entry = MakeDefaultSoftKeyEntry(record.keyName, key, true);
            // Owned, as a bank's defaults are: their edits reach the document.
            entry->SetOwner(self);
            list[static_cast<size_t>(record.softKeyIndex)] = std::move(entry);
        }
    }
}

uint32_t CCustomWheelFunction::SoftKeyIndexForKeyName(const std::u16string& keyName) const
{
    const WheelSoftKeyTable* table = WheelSoftKeyTableForType(type_);
    const WheelSoftKeyRecord* record = table != nullptr ? table->FindByKeyName(keyName) : nullptr;
    return record != nullptr ? static_cast<uint32_t>(record->softKeyIndex) : kNoSoftKey;
}

bool CCustomWheelFunction::PlaceEntry(const std::shared_ptr<CQVAppSetControlEntry>& entry)
{
    // A false return leaves the list as it was. On success the slot's former entry is replaced in
    // the current layer only.
    if (!entry)
        return false;
    const uint32_t index = SoftKeyIndexForKeyName(entry->GetName());
    auto& list = LayerList(GetCurrentLayer());
    if (index == kNoSoftKey || index >= list.size())
        return false;
    list[index] = entry;
    entry->SetOwner(shared_from_this());
    return true;
}

int CCustomWheelFunction::Serialize(CFileFormat& writer)
{
    // SIZE counts the slots of layer 0, empty ones included, so it can exceed the number of
    // entries written.
    const CXmlAttributeMap attributes = {
        {u"UID", uid_},
        {u"NAME", name_},
        {u"TYPE", Decimal(type_)},
        {u"SIZE", Decimal(static_cast<int32_t>(LayerList(0).size()))},
    };
    writer.BeginElement(u"CustomWheelFunction", attributes);
    for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
        const auto& list = LayerList(layer);
        if (list.empty())
            continue;
        writer.BeginElement(LayerNameFromIndex(layer));
        for (const auto& entry : list)
            if (entry)
                entry->Serialize(writer);
        writer.EndElement();
    }
    writer.EndElement();
    return 0;
}

void CCustomWheelFunction::LoadKeys(uint32_t surfaceType) const
{
    CQV2Surface* root = CQV2Surface::Current();
    if (root == nullptr)
        return;
    const auto& layer = LayerList(0);
    if (surfaceType == kControlUnit) {
        const auto section = root->GetControlWheelSection();
        // The position advances only for entries that are bound, so gaps close up: entries in
        // slots 0 and 2 go to children 2 and 3. The transport branch keeps the gaps, as it uses
        // the soft key index itself.
        int position = kFirstControlUnitKey;
        for (const auto& entry : layer)
            if (entry && SoftKeyIndexForKeyName(entry->GetName()) != kNoSoftKey)
                section->RebindChild(*entry, position++);
    } else if (surfaceType == kTransportUnit) {
        const auto section = root->GetTransportWheelSection();
        for (const auto& entry : layer) {
            const uint32_t index = entry ? SoftKeyIndexForKeyName(entry->GetName()) : kNoSoftKey;
            if (index != kNoSoftKey)
                section->RebindChild(*entry, static_cast<int>(index));
        }
    }
}
