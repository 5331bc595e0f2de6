// CLCDFixedSoftKeyLabelsView: the strip of the control unit's twelve
// physical soft-key labels along its screen's bottom edge (or, in edit
// mode, in the soft-key editor): the keys of the current page of command
// set section 1, their colours and whether each is pressed or lit.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"
#include "surfaceapp/units/base/CSoftKeyOneAppSetBankMgr.h"
#include "surfaceapp/units/base/CSoftkeyEditorViewBase.h"

class CSoftKeyLabelView;

class CLCDFixedSoftKeyLabelsView : public CSoftkeyEditorViewBase {
public:
    static constexpr int32_t kTileCount = 12;
    static constexpr int32_t kSection = 1;
    // The live section of the physical soft keys, as the node accessor
    // numbers it, and the mode a page change passes it.
    static constexpr int32_t kLiveSection = 1;
    static constexpr int32_t kPageChangeMode = 3;
    static constexpr int32_t kPageDown = 12;
    static constexpr int32_t kPageUp = 13;
    // Node events: a key changed its state, a key changed its label.
    static constexpr int32_t kKeyStateEvent = 55;
    static constexpr int32_t kKeyLabelEvent = 56;
    static constexpr float kTileWidth = 107;
    static constexpr float kTileHeight = 33;
    static constexpr uint32_t kSetupColour = 0xFF5E5966u;
    static constexpr uint32_t kSetupKeyColour = 0xFF3F3FFFu;

    // editMode 0 on the unit's screen, 1 in the editor.
    explicit CLCDFixedSoftKeyLabelsView(uint32_t editMode = 0);
    ~CLCDFixedSoftKeyLabelsView() override;

    void Create(const tDrawRect& rect, CQDView& parent, uint32_t flags);
    bool AreLabelsCreated() const;

    void SetPage(int32_t page) override;
    int32_t GetPage() const { return page_.load(); }
    int32_t GetPageCount() const { return pageCount_.load(); }
    void Refresh() override;
    void UpdateKey(int32_t key) override;
    void RedrawKey(int32_t key) override;
    void SelectKey(int32_t key) override;
    int32_t GetSelectedKey() override { return selectedKey_; }
    void SetSelectedKeyText(const tString& text) override;
    void SetSelectedKeyText(const std::string& text) override;
    void SetSelectedKeyFont(const std::string& face) override;
    void SetSelectedKeyFontSize(uint16_t size) override;
    void SetSelectedKeyIcon(const std::string& iconPath, const std::string& fileName) override;

    // 1 while the set-up pages are shown; nothing for the mode held unless
    // forced.
    void SetSetupMode(uint32_t mode, bool force);
    uint32_t GetSetupMode() const { return setupMode_.load(); }
    // Page down (12) or up (13); held on the unit jumps to the first or the
    // last page. A changed page is given to the live section.
    void StepPage(int32_t direction, bool held);
    // The node's soft-key notifications (events 55 and 56 for a key), taken
    // on the main thread (posted there from another).
    void OnSectionEvent(int32_t event, int32_t key);
    // A physical key's press shown on its tile. False: the key stays the
    // personality's, which runs its commands.
    bool SetTilePressed(int32_t key, bool pressed);

    // The tile of key 0 to 11, null for another.
    CSoftKeyLabelView* Tile(int32_t key) const;
    void ConnectEvent(tQDEventCallback callback);

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override;

private:
    CSoftKeyOneAppSetBankMgr& Bank();
    tDrawRect TileFrame(int32_t key) const;
    void ClearTiles();
    void ShowPage();
    void GiveLivePage();
    void OnTileEvent(CQDView* sender, CQDEventInfo* info, tQDEvent event);
    void TakeSectionEvent(int32_t event, int32_t key);

    const uint32_t editMode_;
    std::atomic<int32_t> pageCount_{0};
    std::atomic<int32_t> page_{0};
    int32_t selectedKey_ = -1;
    std::atomic<uint32_t> setupMode_{0};
    std::array<tQDEventSignal, 2> signals_;
    std::array<std::unique_ptr<CSoftKeyLabelView>, kTileCount> tiles_;
    CQV2NodeInfo nodeInfo_;
    CSoftKeyOneAppSetBankMgr bank_{kSection, kTileCount};
    std::atomic<bool> pageChanging_{false};
    // The node's soft-key notifications, from Create on.
    CQV2NodeInfo::SigConnection events_;
    // Posted notifications run only while it lives.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
