// OmInserts: a strip's insert slots as knob pages: a root set of one
// selector per plug-in instance, at its slot, with the plug-in's own knob
// set under it, laid out by the catalogue or by the generic maps.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "adapters/kivas/controls/OmKnobSet.h"
#include "adapters/kivas/controls/OmKyProcessor.h"
#include "adapters/kivas/inserts/OmInsertRow.h"
#include "adapters/kivas/inserts/OmStripBuilder.h"

class OmInserts final : public OmStripBuilder {
public:
    static constexpr int32_t kRootLayout = 22;
    // Slots and plug-in parameter indexes taken: 0 to this.
    static constexpr int32_t kLastIndex = 1023;
    // Control codes of AddCell.
    static constexpr int32_t kKnob = 0;
    static constexpr int32_t kSwitch = 8;
    static constexpr int32_t kByType = -1;

    // A plug-in's selector labels.
    struct Identity {
        std::u16string id;
        std::u16string shortName;
        std::u16string name;
    };

    OmInserts(OmKyProcessor* owner, int32_t rootId, int32_t firstPlugInId);
    ~OmInserts() override;
    OmInserts(const OmInserts&) = delete;
    OmInserts& operator=(const OmInserts&) = delete;

    OmKyControl* AddParameter(OmParameterDescriptor& descriptor) override;
    void Publish() override;
    void Refresh() override;

    // Null until the first claimed parameter.
    OmKnobSet* RootSet() { return root_.get(); }
    // The instance's knob set, or null.
    OmKnobSet* PlugInSet(const std::u16string& instance);
    size_t PlugInCount() const { return plugIns_.size(); }

private:
    struct PlugIn {
        OmKnobSet* set = nullptr;  // owned by its selector's entry, or by `unhung`
        KnobSetKey selector;
        // The set of an instance whose slot another instance's selector holds.
        std::unique_ptr<OmKnobSet> unhung;
    };

    OmKyControl* MapRow(const OmInsertRow& row, OmParameterDescriptor& d);
    OmKyControl* PerformEntry(const Identity& identity, const OmKnobRow& entry, OmParameterDescriptor& d);
    OmKyControl* MapGenericPlugIn(OmParameterDescriptor& d);
    OmKyControl* MapVstPlugIn(OmParameterDescriptor& d);
    // The selector parameters both generic maps share; null for another.
    OmKyControl* MapSelectorParameter(const Identity& identity, OmParameterDescriptor& d, bool& taken);

    void EnsureRootSet();
    PlugIn* FindOrCreatePlugIn(const Identity& identity, OmParameterDescriptor& d);
    OmKyControlKnobCell* AddCell(const Identity& identity, KnobSetKey key, int32_t scale, OmParameterDescriptor& d,
                                 int32_t control, std::u16string shortLabel, std::u16string mediumLabel,
                                 std::u16string longLabel, int32_t ring, bool hold, bool invert);
    OmKyControlKnobCell* AddCellPair(const Identity& identity, KnobSetKey first, KnobSetKey second, int32_t scale,
                                     OmParameterDescriptor& d, int32_t control, const OmKnobRow& labels, int32_t ring);
    OmKyControl* BindBypass(const Identity& identity, OmParameterDescriptor& d);
    OmKyControl* BindShowWindow(const Identity& identity, OmParameterDescriptor& d);
    // The bypass or the window key of the instance's selector.
    OmKyControl* BindSelector(const Identity& identity, OmParameterDescriptor& d, bool showWindow);
    OmKyControlKnobCell* AddAutoCell(const Identity& identity, OmParameterDescriptor& d);
    OmKyControlKnobCell* ReserveCell(const Identity& identity, KnobSetKey key, OmParameterDescriptor& d);
    void LinkCells(OmParameterDescriptor& d, KnobSetKey first, KnobSetKey second);

    OmKyProcessor* owner_ = nullptr;  // not owned
    std::unique_ptr<OmKnobSet> root_;
    int32_t rootId_ = -1;
    int32_t nextPlugInId_ = -1;
    std::map<std::u16string, PlugIn> plugIns_;
};
