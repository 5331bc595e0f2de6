// KyKnobMapEntryLegacy: one entry of a knob map, at an integer position: a
// colour and the texts of the knob and of its three switches. A counted
// object: its map holds one reference, a client may hold more. Every
// operation holds the "KnobMap" lock and answers 62 once the entry has been
// released (the work is done all the same); a setter with the report flag
// tells the node that the entry changed while the entry still belongs to a
// node.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "dof_comm/KnobMapRecords.h"
#include "platform/TString.h"
#include "protocol/api/KyKnobMapLock.h"
#include "protocol/api/KyRefCountedObjLegacy.h"
#include "protocol/api/exports/RazevLegacyMethods.h"
#include "protocol/core/KyStatus.h"

class KyKnobMapLegacy;
class KyKnobMapSets;

class KyKnobMapEntryLegacy : public KyRefCountedObjLegacy {
public:
    static constexpr uint32_t kDefaultColor = 0xFFFFFF;
    static constexpr int32_t kDeleterKind = 2;

    // The entry's texts.
    enum Text : int32_t { kKnob = 0, kKnobTopSwitch = 1, kUpperSwitch = 2, kLowerSwitch = 3 };

    // Registers the entry in the node's handle table (index 0: a free slot;
    // otherwise a mirror at (index, generation)). Valid() is false when the
    // table refused a mirror.
    KyKnobMapEntryLegacy(KyKnobMapLegacy& map, int32_t position, int32_t index, int32_t generation);
    // Hands a client wrapper to the deleter callback (kind 2) and gives the
    // handle back when the entry still has one.
    ~KyKnobMapEntryLegacy() override;

    bool Valid() const { return handle_.first != 0 || !mirror_; }
    const KyKnobMapHandle& GetHandle() const { return handle_; }
    bool IsMirror() const { return mirror_; }
    // The owning map; valid only while the entry belongs to it.
    KyKnobMapLegacy& GetMap() const { return *map_; }
    bool BelongsTo(const KyKnobMapLegacy& map) const { return map_ == &map; }
    // The node's store while the entry belongs to a map of a node, else null.
    KyKnobMapSets* Node() const;
    // Gives the handle back; called when the entry leaves its node.
    void ReleaseHandles();
    // Leaves its map for good: the handle goes back and the entry reports
    // nothing any more. Called by the map as it lets go of the entry.
    void Orphan();

    void SetClientWrapper(void* wrapper) { clientWrapper_ = wrapper; }
    void* GetClientWrapper() const { return clientWrapper_; }

    RAZEV_LEGACY_METHODS(KyKnobMapEntryLegacy);
    int32_t SetColor(uint32_t color, bool report);
    int32_t GetText(Text which, tString& text) const;
    int32_t SetText(Text which, const tString& text, bool report);
    int32_t GetKnob(tString& text) const { return GetText(kKnob, text); }
    int32_t SetKnob(const tString& text, bool report) { return SetText(kKnob, text, report); }
    int32_t GetKnobTopSwitch(tString& text) const { return GetText(kKnobTopSwitch, text); }
    int32_t SetKnobTopSwitch(const tString& text, bool report) { return SetText(kKnobTopSwitch, text, report); }
    int32_t GetUpperSwitch(tString& text) const { return GetText(kUpperSwitch, text); }
    int32_t SetUpperSwitch(const tString& text, bool report) { return SetText(kUpperSwitch, text, report); }
    int32_t GetLowerSwitch(tString& text) const { return GetText(kLowerSwitch, text); }
    int32_t SetLowerSwitch(const tString& text, bool report) { return SetText(kLowerSwitch, text, report); }

    // The entry's record of a knob-map transfer.
    void Describe(DOF_RAZEV_Types::KnobMapEntryRecordW& record) const;

    // The node's change list: whether the entry is on it.
    bool pending = false;

private:
    int32_t Answer() const { return IsReleased() ? KyStatus::kReleased : 0; }
    void Report();

    KyKnobMapLegacy* map_;
    KyKnobMapHandle handle_;
    bool mirror_;
    int32_t position_;
    uint32_t color_ = kDefaultColor;
    std::array<tString, 4> texts_{};
    // Set by a client thread (a factory) while library threads may read it.
    std::atomic<void*> clientWrapper_{nullptr};
};
