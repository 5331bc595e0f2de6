// CKyKnobSetManager: mirrors the application's knob-cell arrays of one
// processor on one section surface, one knob set per path ("/", "/3",
// "/3/1", ...), and lets the unit personalities walk that tree, page, turn
// and touch knobs and press a knob cell's switches through the
// CStripContext each of them keeps. When the application offers no root
// array, a root of the 16 sections (select switches on the section surface)
// stands in. The application's edits to a mirrored array are collected into
// batches while it is frozen and applied on the worker thread once thawed.
// The per-strip and global managers derive from it and supply the abstract
// operations.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/KyControlKinds.h"
#include "client/KyText.h"
#include "platform/KyLock.h"
#include "surfaceapp/knobsets/CKnobAccelerationContext.h"
#include "surfaceapp/knobsets/CKnobSetNode.h"
#include "surfaceapp/knobsets/CKnobSetRecord.h"
#include "surfaceapp/knobsets/CStripContext.h"

class KyControl;
class KyControlKnobCellArrayBrowser;
class KyNodeBrowser;
class KyPrimitiveControl;
class KyProcessorBrowser;
class KySurface;

class CKyKnobSetManager {
public:
    using CRecord = NKnobSetWorld::CKnobSetRecord;
    using CMember = NKnobSetWorld::CKnobSetMember;
    using CEditBatch = std::vector<NKnobSetWorld::CEditCommand>;

    // Flags of the walk and knob operations.
    static constexpr uint32_t kRefresh = 0x1;
    static constexpr uint32_t kApplyPage = 0x2;
    static constexpr uint32_t kRunNow = 0x4;
    static constexpr uint32_t kToNode = 0x8;
    static constexpr uint32_t kComputeOnly = 0x100;
    static constexpr uint32_t kKeepTouches = 0x200;
    static constexpr uint32_t kRequestSwitches = 0x400;
    static constexpr uint32_t kMemberIndexes = 0x1000;
    static constexpr uint32_t kJumpPage = 0x2000;
    static constexpr uint32_t kNoSectionSelect = 0x10000000;
    // Bits of the paging-button combination.
    static constexpr uint32_t kPagePressed = 0x1;
    static constexpr uint32_t kPageNext = 0x2;
    static constexpr uint32_t kPageBothHeld = 0x8;
    static constexpr uint32_t kPageLatched = 0x10;

    static constexpr int32_t kCellsPerPage = 8;
    static constexpr int32_t kFirstControlId = 11039;
    static constexpr int32_t kSectionCount = 16;
    static constexpr int32_t kFirstSelectSwitchId = 10001;
    static constexpr int32_t kFirstSecondSwitchId = 10017;
    static constexpr int32_t kBackSwitchLayoutName = 30;
    static constexpr int32_t kStripRootLayoutName = 21;
    static constexpr int32_t kGlobalRootLayoutName = 31;
    // Attributes the managers read and write.
    static constexpr uint32_t kAttrSurfaceControlIsVisible = 12;
    static constexpr uint32_t kAttrLayoutRule = 27;
    static constexpr uint32_t kAttrLayoutName = 35;
    static constexpr uint32_t kAttrReengage = 68;
    static constexpr uint32_t kAttrSectionSelected = 72;
    static constexpr uint32_t kAttrSectionLeft = 73;
    static constexpr uint32_t kAttrIndicator = 93;
    // The knob display item the node is told of.
    static constexpr int32_t kKnobDisplayItem = 30;
    // Library events the edits are made of.
    static constexpr uint32_t kEvtFrozen = 4;
    static constexpr uint32_t kEvtThawed = 6;
    static constexpr uint32_t kEvtMemberAdded = 31;
    static constexpr uint32_t kEvtMemberRemoved = 32;
    static constexpr uint32_t kEvtMemberReplaced = 33;
    static constexpr uint32_t kEvtChildAdded = 34;
    static constexpr uint32_t kEvtChildRemoved = 35;
    static constexpr uint32_t kEvtChildReplaced = 36;
    // What a look-up answers when the processor has no such array.
    static constexpr tERR kNothingFound = 0x40000;
    // Places in what GetInfoForAllContainedControls reports of a member.
    static constexpr size_t kInfoMemberId = 1;
    static constexpr size_t kInfoPeerOf = 5;
    static constexpr size_t kInfoIsPeer = 1;
    static constexpr size_t kInfoHasPeer = 2;
    // Control types of the library.
    static constexpr int32_t kTypeKnobCell = 7;
    static constexpr int32_t kTypeKnobCellArray = 8;

    // One entry of the table of the 16 sections of the stand-in root.
    struct CSectionEntry {
        const char* displayName;
        int32_t arrayLayoutName;
        int32_t selectSwitchLayoutName;
        int32_t secondSwitchLayoutName;  // 0: none
        int32_t colourCode;
    };
    static const CSectionEntry kSections[kSectionCount];

    virtual ~CKyKnobSetManager();
    CKyKnobSetManager(const CKyKnobSetManager&) = delete;
    CKyKnobSetManager& operator=(const CKyKnobSetManager&) = delete;

    // --- The virtual operations, in table order. ---
    // Tells the node that the knob cell at a position of `c` changed.
    virtual void UpdateKnobDisplay(CStripContext* c, int32_t position, uint32_t flags) = 0;
    virtual void PressFourthSwitch(CStripContext* c, int32_t position, bool pressed);
    // The node as the knob sets see it; null once the node manager is gone
    // or no longer holds the node.
    virtual CKnobSetNode* GetNodeManager() = 0;
    virtual void BeforeViewSwitch(CStripContext* c);
    virtual bool IsFrozen(uint32_t event, uint32_t flags, uint32_t controlIndex) = 0;
    virtual void GoToKnobCell(CStripContext* c, const std::string& path, bool configuration,
                              const std::vector<uint8_t>& toggles, int32_t page, uint32_t flags);
    virtual int32_t Reserved7() = 0;
    virtual KySurface* GetSection() = 0;
    virtual void ResetKnobStates() = 0;
    virtual bool CanGoUpToRoot() = 0;
    virtual void GetContexts(std::vector<CStripContext*>& out) = 0;
    virtual int32_t MapPosition(const CRecord& record, CStripContext* c, int32_t position);
    virtual int32_t PositionOnPage(const CRecord& record, CStripContext* c, int32_t index);
    virtual void GetMemberName(tString& out, const CMember& member, int32_t lengthClass);
    virtual bool IsContextCurrent(CStripContext* c) = 0;
    virtual int32_t GetStripIndex() = 0;
    virtual tERR GetCellValueIndex(CStripContext* c, int32_t position, int32_t& index) = 0;
    virtual tERR SetCellValueIndex(CStripContext* c, int32_t position, int32_t index) = 0;
    virtual void OnKnobTouched(CStripContext* c, int32_t position, bool touched, bool fromManager) = 0;
    virtual bool AppDrivesNavigation();
    virtual void PressStripNavigationSwitch(bool first, bool pressed);
    virtual bool UsesExtendedPress();
    virtual void AfterExtendedPress();
    virtual void PostGoToKnobCell(CStripContext* c, const std::string& path, bool configuration,
                                  const std::vector<uint8_t>& toggles, int32_t page, uint32_t flags) = 0;
    virtual void PostUpdateArray(CEditBatch& batch) = 0;
    virtual int32_t GetKnobDivisor();
    virtual int32_t GetIndicatorAttribute(KyPrimitiveControl* primitive);
    virtual std::shared_ptr<KyNodeBrowser> GetApplicationNode() = 0;
    virtual void CombinePagingButtons(CStripContext* c, uint32_t& flags) = 0;
    virtual void OnPageState(CStripContext* c, uint32_t state, bool pageAboveFirst) = 0;
    virtual void AfterSwitch();
    virtual void Spare32();

    // The processor whose arrays the manager mirrors, for a manager made
    // before its section had one (worker thread). A root looked up while
    // there was no processor (the stand-in root shown) is looked up again
    // by the next walk.
    void SetProcessor(std::shared_ptr<KyProcessorBrowser> processor);

    // --- Building, engaging and removing knob sets. ---
    tERR BuildRootKnobSet();
    tERR BuildKnobSet(const std::shared_ptr<KyControlKnobCellArrayBrowser>& application, const std::string& path,
                      const std::string& parentPath, CRecord& record);
    bool EngageKnobCell(CStripContext& context, int32_t position, std::string& path);
    void DisengageKnobSet(CRecord& record);
    void SwitchView(CStripContext& context, const CRecord& previous, bool refresh, uint32_t flags);
    void RemoveKnobSet(CRecord& record, bool teardown);
    void RemoveAllKnobSets();

    // --- Looking up. ---
    // The record of the context's path; a context whose path is not in the
    // table is put back on the root first.
    CRecord& GetRecord(CStripContext& context);
    CRecord* FindRecord(const std::string& path);
    // A copy of the record under a path, taken under the section lock (the
    // control callbacks change the frozen flags); false when there is none.
    bool CopyRecord(const std::string& path, CRecord& out);
    CRecord* FindRecordById(int32_t arrayId);
    CRecord* FindRecordByArray(const KyControlKnobCellArray* array);
    KyControlKnobCellArray* FindArrayOfCell(const KyControl* cell);
    CMember* FindMemberById(CRecord& record, int32_t memberId);
    uint32_t GetKnobCellCount(CStripContext& context);
    int32_t MemberIndexOfControl(int32_t arrayId, int32_t memberId);
    int32_t GetRootId() const { return rootId_; }
    bool IsRootTried() const { return rootTried_; }
    bool IsRootApplications() const { return rootIsApplications_; }
    // The switches this manager published on its section, in order.
    std::vector<KyControlSwitch*> PublishedSwitches();
    KyControlSwitch* BackSwitch() const { return backSwitch_; }

    // --- Navigation and knob cells. ---
    bool MemberAtPosition(const CRecord& record, const CStripContext& c, int32_t position, int32_t& index);
    bool ResolveMember(CStripContext& c, const CRecord& record, int32_t position, uint32_t flags, int32_t& index,
                       int32_t& outPosition);
    static int32_t PageOfMember(const CRecord& record, int32_t index, bool configuration);
    static int32_t CountPages(const CRecord& record, bool configuration);
    static int32_t StepPage(const CRecord& record, const CStripContext& c, int32_t delta, bool configuration);
    void SelectSection(tString& name, CStripContext* c, int32_t index, bool request);
    void ResetSectionSwitches();
    void Page(CStripContext* c, bool next, bool pressed, uint32_t flags);
    void GoUp(CStripContext* c, bool refresh, uint32_t flags);
    void PressBackSwitch(CStripContext* c, bool pressed, uint32_t flags);
    void PressFirstSwitch(CStripContext* c, int32_t position, bool pressed, uint32_t flags);
    void PressSecondSwitch(CStripContext* c, int32_t position, bool pressed, uint32_t flags);
    void PressThirdSwitch(CStripContext* c, int32_t position, bool pressed, uint32_t flags);
    void SetKnobTouched(CStripContext* c, int32_t position, bool touched, uint32_t flags);
    void TurnKnob(CStripContext* c, int32_t position, int32_t value, CKnobAccelerationContext* acceleration,
                  bool relative, uint32_t flags);
    // Steps for a relative turn of `delta` on a value of `size` steps.
    int32_t ScaleKnobDelta(CKnobAccelerationContext* acceleration, int32_t delta, int32_t size);
    void RefreshKnobs(CStripContext* c, uint32_t flags);
    void ReleaseAllKnobs(CStripContext* c);
    int32_t GetItemValue(CStripContext* c, int32_t item, int32_t position, uint32_t flags);
    void GetItemText(tString& out, CStripContext* c, int32_t item, int32_t position, uint32_t flags);
    bool FindMemberOnPage(const std::shared_ptr<CStripContext>& c, int32_t arrayId, int32_t memberId, int32_t& position,
                          bool& pairable, bool& peerShown);
    bool GetPeerState(const std::shared_ptr<CStripContext>& c, int32_t memberIndex, bool& pairable, bool& peerShown);
    // A value reported for the knob cell at a member index of c's knob set,
    // as c shows it: true, with mapped = value, while the cell is on the
    // page c shows in its layer and is not hidden by its pair (a pairable
    // cell whose peer is shown, or a peer whose pair is); false otherwise.
    bool MapCellValue(CStripContext* c, int32_t cell, int32_t value, int32_t& mapped);
    std::string GetContextPosition(CStripContext* c, std::vector<uint8_t>& toggles, int32_t& page);
    bool GetChildPath(CStripContext* c, int32_t position, std::string& path);
    KyPrimitiveControl* GetKnobPrimitive(CStripContext* c, int32_t memberIndex, int32_t& index);
    // A knob primitive's position scaled to 0..255.
    static int32_t GetKnobPosition(KyPrimitiveControl* primitive);
    // The remainder of relative knob steps, shared by every manager.
    static int32_t SharedKnobRemainder();
    static void SetSharedKnobRemainder(int32_t remainder);

    // --- Edits of mirrored arrays. ---
    // From the section's control callback, under the section lock.
    void ProcessControlCallback(uint32_t event, uint32_t flags, uint32_t controlId, uint32_t controlIndex,
                                KyControl* control, uint32_t infoMemberId);
    void ProcessPendingEdits();
    void PushEditCommand(KyControlKnobCellArray* array, int32_t memberId, uint32_t kind);
    bool HasPendingEdit(const KyControlKnobCellArray* array);
    // A copy of the edit batch being collected.
    CEditBatch CurrentEditBatch();
    // Whether the application is being asked to engage that member of the
    // surface array (edits reported for it meanwhile are ignored).
    bool IsEngaging(const KyControlKnobCellArray* array, int32_t memberId);
    void UpdateArray(CEditBatch& batch);
    void RemoveChildKnobSet(CRecord& parent, CMember& member, bool teardown);

protected:
    // `section` and `sectionLock` outlive the manager; `processor` holds the
    // application's knob-cell arrays.
    CKyKnobSetManager(std::shared_ptr<KyProcessorBrowser> processor, KySurface& section, KyLock& sectionLock,
                      bool global);

    KyLock& SectionLock() const { return sectionLock_; }

private:
    // Adds a switch with an id and a layout name to the section and keeps it.
    KyControlSwitch* PublishSwitch(int32_t id, int32_t layoutName);
    void BuildSynthesizedRoot();
    void BuildMemberNames(CRecord& record);
    void DestroySurfaceArray(CRecord& record, bool removeChildren, bool teardown);
    // A knob cell found at a position of a context: its member (null when
    // there is none), the record holding it, its index in the record and the
    // position it shows.
    struct CResolvedCell {
        CMember* member = nullptr;
        CRecord* record = nullptr;
        int32_t index = -1;
        int32_t position = -1;
    };
    // The cell at a position of the context (see ResolveMember); no member
    // before the root was tried or where the position holds none.
    CResolvedCell ResolveCell(CStripContext* c, int32_t position, uint32_t flags);
    // Walks the context to the child of a member (the cell's press).
    void OpenChild(CStripContext* c, const CMember& member, uint32_t flags);
    void SetSwitchIndex(KyPrimitiveControl* primitive, int32_t value, bool request);
    // Whether the parent array has edits waiting and is frozen.
    bool ParentFrozenWithEdits(const KyControlKnobCellArray* parentArray) KY_REQUIRES(sectionLock_);
    // Moves the batch being collected to the end of the edit queue.
    void QueueCurrentBatch() KY_REQUIRES(sectionLock_);
    void TogglePeer(CStripContext* c, CRecord& record, int32_t index, uint32_t flags);
    void ReleaseTouchedKnobs(CStripContext& next, CStripContext& old);
    std::shared_ptr<KyControlKnobCellArrayBrowser> FindApplicationArray(int32_t layoutName);

    KySurface& section_;
    KyLock& sectionLock_;
    std::shared_ptr<KyProcessorBrowser> processor_;
    const bool global_;
    KyControlSwitch* backSwitch_ = nullptr;
    CRecord synthesizedRoot_;
    std::vector<std::unique_ptr<KyControlSwitch>> publishedSwitches_ KY_GUARDED_BY(sectionLock_);
    // The surface cells of each mirrored array, by the array.
    std::map<const KyControlKnobCellArray*, std::vector<std::unique_ptr<KyControlKnobCell>>> cells_;
    std::map<const KyControlKnobCellArray*, std::unique_ptr<KyControlKnobCellArray>> arrays_;
    std::map<std::string, CRecord> table_ KY_GUARDED_BY(sectionLock_);
    CEditBatch currentBatch_ KY_GUARDED_BY(sectionLock_);
    std::vector<CEditBatch> editQueue_ KY_GUARDED_BY(sectionLock_);
    int32_t nextControlId_ = kFirstControlId;
    int32_t rootId_ = 0;
    const int32_t cellsPerPage_ = kCellsPerPage;
    // The array and member being engaged now (edits of them are ignored).
    const KyControlKnobCellArray* engagingArray_ KY_GUARDED_BY(sectionLock_) = nullptr;
    int32_t engagingMember_ KY_GUARDED_BY(sectionLock_) = -1;
    bool rootIsApplications_ = false;
    bool rootTried_ = false;
};
