// OmKnobSet: one knob-cell array a processor publishes: its cells by
// position (each with peers and nested sets), pushed in position order with
// blank cells in the gaps.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "adapters/kivas/controls/OmKyControlKnobCell.h"
#include "client/KyControlArrays.h"

class OmKyProcessor;
class OmKnobSet;

// A position and whether the cell is a peer of the position's main cell;
// main cells come first.
struct KnobSetKey {
    int32_t position = 0;
    bool peer = false;
    friend auto operator<=>(const KnobSetKey&, const KnobSetKey&) = default;
};

// A cell of the set with the set nested under it, both owned.
struct KnobSetEntry {
    std::unique_ptr<OmKyControlKnobCell> cell;
    std::unique_ptr<OmKnobSet> child;
};

class OmKnobSet {
public:
    // Whole pages hold this many cells.
    static constexpr int32_t kPageCells = 8;

    OmKnobSet() = default;
    virtual ~OmKnobSet();
    OmKnobSet(const OmKnobSet&) = delete;
    OmKnobSet& operator=(const OmKnobSet&) = delete;

    // Names the array, adds it to `owner` and freezes it with the adapter
    // lock let go. Layout code -1 sets none.
    void Init(int32_t controlId, int32_t layoutCode, OmKyProcessor* owner, bool padToPages);
    // A builder's set, made and initialised on first use.
    static OmKnobSet& Ensure(std::unique_ptr<OmKnobSet>& set, int32_t controlId, int32_t layoutCode,
                             OmKyProcessor* owner, bool padToPages = false);

    KnobSetKey FirstFreePosition() const;
    KnobSetEntry* FindEntry(const KnobSetKey& key);
    OmKyControlKnobCell* GetCell(const KnobSetKey& key);
    OmKyControlKnobCell* GetOrAddBlankCell(const KnobSetKey& key);
    // The existing cell, or `cell` (taken over) stored under the key.
    OmKyControlKnobCell* AddExistingCell(const KnobSetKey& key, std::unique_ptr<OmKyControlKnobCell> cell);
    // The existing entry, or a new named cell with `child` under it.
    KnobSetEntry& AddNamedCell(const KnobSetKey& key, const std::u16string& persistenceId,
                               const std::u16string& shortLabel, const std::u16string& mediumLabel,
                               const std::u16string& longLabel, std::unique_ptr<OmKnobSet> child);
    OmKyControlKnobCell* AddKnobEntry(const KnobSetKey& key, int32_t parameter, int32_t scale, float minimum,
                                      float maximum, const std::u16string& persistenceId,
                                      const std::u16string& shortLabel, const std::u16string& mediumLabel,
                                      const std::u16string& longLabel, int32_t ringMode, bool withSwitch, bool hold,
                                      std::unique_ptr<OmKnobSet> child);
    OmKyControlKnobCell* AddSwitchEntry(const KnobSetKey& key, int32_t parameter, uint16_t kind, float minimum,
                                        float maximum, const std::u16string& persistenceId,
                                        const std::u16string& shortLabel, const std::u16string& mediumLabel,
                                        const std::u16string& longLabel, std::unique_ptr<OmKnobSet> child,
                                        bool inverted);
    // Null when the key has no entry.
    OmKyControlKnobCell* BindEntrySwitch(const KnobSetKey& key, int32_t parameter, bool inverted);
    OmKyControlKnobCell* BindEntryTextSwitch(const KnobSetKey& key, int32_t parameter, const std::u16string& text);
    // Hangs `child` (taken over) under the entry's cell, whose control is
    // frozen with the adapter lock let go.
    OmKyControlKnobCell* SetEntryChild(const KnobSetKey& key, std::unique_ptr<OmKnobSet> child);
    // Each cell's switch shows the other's state; nothing unless both exist.
    void LinkCells(KnobSetKey first, KnobSetKey second);

    // Pushes the cells in key order, once: gaps become blank cells, peers
    // join their position's main cell (a blank one when none was
    // declared), nested sets are attached and published, and a padded set
    // ends on a whole page. Each cell is routed by its member index.
    virtual void Publish();
    // Asks the host for every cell's values, in key order, nested sets
    // after their cell.
    virtual void Refresh();

    KyControlKnobCellArray& Array() { return array_; }
    int32_t ControlId() const { return controlId_; }
    size_t EntryCount() const { return entries_.size(); }

private:
    std::unique_ptr<OmKyControlKnobCell> MakeBlankCell();
    // Blank cells for the positions from `from` up to `to`, pushed.
    void FillBlankCells(KnobSetKey from, int32_t to);
    void Route(OmKyControlKnobCell& cell);

    KyControlKnobCellArray array_;
    int32_t controlId_ = -1;
    OmKyProcessor* processor_ = nullptr;  // not owned
    std::map<KnobSetKey, KnobSetEntry> entries_;
    bool padToPages_ = false;
    bool published_ = false;
};
