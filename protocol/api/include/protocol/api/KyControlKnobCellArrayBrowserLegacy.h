// KyControlKnobCellArrayBrowserLegacy: the browser of a knob-cell array of
// another node. It keeps a copy of the array's assignment data (cell order,
// peer substitute switch, page and configuration-page breaks) from one
// fetch, walks to a cell's peer knob cell and child knob-cell array, engages
// a cell's child, and assigns a knob-cell array of this process to a page or
// to chosen cells of the browsed array.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/api/KyControlBrowserLegacy.h"
#include "protocol/api/exports/RazevLegacyMethods.h"

namespace DOF_RAZEV_Types {
struct tKnobCellArrayAssignData;
}

class KyControlKnobCellArrayBrowserLegacy : public KyControlBrowserLegacy {
public:
    static constexpr int32_t kDefaultSubstituteSwitch = 6;

    KyControlKnobCellArrayBrowserLegacy(std::unique_ptr<KyGenericBrowserImpl> holder, const tRemoteHandleSpec& control);
    ~KyControlKnobCellArrayBrowserLegacy() override;

    int32_t GetBrowserKind() const override { return kKnobCellArrayKind; }

    // The getters set their default first (order 0, substitute switch 6, no
    // breaks); while no data is cached they fetch it and return a non-zero
    // status of the fetch with the default; then they answer from the cache.
    RAZEV_LEGACY_METHODS(KyControlKnobCellArrayBrowserLegacy);
    int32_t GetPages(std::vector<uint32_t>& pages);
    int32_t GetConfigPages(std::vector<uint32_t>& pages);

    // Fetches the assignment data (whatever is cached): the remote status
    // (-1 when the node cannot be asked), 35 when the call broke. Only a
    // successful fetch changes the cache.
    int32_t GetKCAInfo();
    // Caches the order, the substitute switch and both break lists (the
    // groups are not kept) and marks the data valid.
    void SetKCAInfo(const DOF_RAZEV_Types::tKnobCellArrayAssignData& data);
    bool HasKCAInfo() const { return kcaValid_; }

    // A browser of the cell's peer knob cell, left null when the call fails,
    // the cell has no peer or no browser can be made; always 0.
    int32_t GetPeerKnobCell(uint32_t cellId, std::unique_ptr<KyControlBrowserLegacy>& peer);
    // A browser of the cell's child knob-cell array: the remote status, 20
    // when the cell has no child, 41 when the call broke; 0 with a null
    // browser when the factory failed or made a browser of another class
    // (destroyed here).
    int32_t GetChild(uint32_t cellId, std::unique_ptr<KyControlKnobCellArrayBrowserLegacy>& child);
    // Asks the remote side to switch the array to the cell's child. On the
    // remote 0 this browser caches the array's data that came back and the
    // child's browser is made (the factory's status comes back); a
    // knob-cell-array browser is handed out with the child's data cached,
    // and engaged becomes true. The remote status otherwise, 35 when the
    // call broke.
    int32_t EngageChildIfOneExists(uint32_t cellId, bool& engaged,
                                   std::unique_ptr<KyControlKnobCellArrayBrowserLegacy>& child);

    // The browsed array takes the members of localArray (an array of this
    // process) as its peers: those of one page; 0 in every case, and nothing
    // is sent for an array that has no handle of its own or no
    // implementation.
    int32_t AssignToPage(KyControlLegacy* localArray, int32_t page, int32_t pageType);
    // The same for the cells at the given indices, sent in that order: the
    // remote status; 29 for an array without handle or implementation and
    // when the call broke.
    int32_t AssignToTheseIndices(KyControlLegacy* localArray, const std::vector<int32_t>& indices);
    // Not carried out: 5, nothing sent.
    int32_t AssignToTheseIDs(KyControlLegacy* localArray, const std::vector<int32_t>& ids);

private:
    // Runs the fetch while no data is cached; its non-zero status, else 0.
    int32_t EnsureKCAInfo();

    int32_t knobCellOrder_ = 0;
    int32_t peerSubstituteSwitch_ = kDefaultSubstituteSwitch;
    std::vector<uint32_t> pages_;
    std::vector<uint32_t> configPages_;
    bool kcaValid_ = false;
};
