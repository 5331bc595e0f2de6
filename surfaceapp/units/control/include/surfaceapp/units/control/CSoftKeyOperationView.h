// CSoftKeyOperationView: the "SOFT KEYS" page of the control unit's screen:
// one page of the 24 touch-screen soft keys of command-set section 3 as
// soft-key buttons, two page arrows and a page indicator. On the unit
// (mode 0) it follows the live section's page and a touched key runs its
// commands there; in the editor (mode 1) a touched key is selected.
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

class CArrowButton;
class CSoftKeyButton;

class CSoftKeyOperationView : public CSoftkeyEditorViewBase {
public:
    static constexpr int32_t kKeyCount = 24;
    static constexpr int32_t kColumns = 6;
    static constexpr int32_t kSection = 3;
    // The live touch-screen section, as the node accessor numbers it.
    static constexpr int32_t kLiveSection = 0;
    static constexpr float kKeyWidth = 99;
    static constexpr float kKeyHeight = 53;
    static constexpr int32_t kPreviousArrow = 0;
    static constexpr int32_t kNextArrow = 1;
    // Node events: a key changed its lit state, its label or colour.
    static constexpr int32_t kKeyLitEvent = 53;
    static constexpr int32_t kKeyLabelEvent = 54;
    static constexpr tDrawRect kIndicatorArea{448, 287, 75, 65};
    static constexpr tDrawRect kIndicatorDirty{450, 292, 120, 60};

    // mode 0 on the unit's screen, 1 in the editor.
    explicit CSoftKeyOperationView(uint16_t mode = 0);
    ~CSoftKeyOperationView() override;

    void Create(const tDrawRect& rect, CQDView& parent, uint32_t flags);
    void Disconnect();
    bool IsReady();

    void SetPage(int32_t page) override { page_ = page; }
    int32_t GetPage() const { return page_.load(); }
    int32_t GetPageCount() const { return pageCount_.load(); }
    void Refresh() override { Refresh(false, true); }
    void Refresh(bool notify, bool clearKeys);
    void UpdateKey(int32_t key) override;
    void RedrawKey(int32_t key) override;
    void SelectKey(int32_t key) override;
    int32_t GetSelectedKey() override { return selectedKey_; }
    void SetSelectedKeyText(const tString& text) override;
    void SetSelectedKeyText(const std::string& text) override;
    void SetSelectedKeyFont(const std::string& face) override;
    void SetSelectedKeyFontSize(uint16_t size) override;
    void SetSelectedKeyIcon(const std::string& iconPath, const std::string& fileName) override;

    // The stored page of section 3 read again; the keys are blanked first
    // when the page did not change.
    void OnAppSetPageChanged();
    void SyncPage();
    void InvalidateAllKeys();
    void RedrawAllKeys() { InvalidateAllKeys(); }
    void ReloadBank();
    // Set by the window around a page change of the live section.
    void SetIgnoreNodeEvents(bool ignore) { ignoreNodeEvents_ = ignore; }
    // Taken on the main thread (posted there from another).
    void OnNodeEvent(int32_t surface, int32_t code, int32_t key, int32_t value);
    void OnArrowEvent(CQDView* sender, CQDEventInfo* info, tQDEvent event);

    // The key of index 0 to 23, null for another; the arrows.
    CSoftKeyButton* Key(int32_t key) const;
    CArrowButton& Arrow(int32_t which) const;
    // The indicator's text: "Page" and the page number, below 10 after a
    // blank.
    static std::string IndicatorNumber(int32_t page);
    tDrawRect KeyFrame(int32_t key) const;
    void ConnectKeyEvent(tQDEventCallback callback) { CQDView::ConnectEvent(keyEvents_, std::move(callback)); }

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override;

private:
    CSoftKeyOneAppSetBankMgr& Bank();
    void ClampPage(bool notify);
    void UpdateArrows();
    void ShowPage();
    void BlankKeys();
    void OnKeyEvent(CQDView* sender, CQDEventInfo* info, tQDEvent event);
    bool KeyChanged(int32_t code, int32_t key);
    void TakeNodeEvent(int32_t code, int32_t key);

    const uint16_t mode_;
    std::atomic<int32_t> page_{0};
    std::atomic<int32_t> pageCount_{0};
    int32_t selectedKey_ = -1;
    bool keysBuilt_ = false;
    bool ready_ = false;
    std::array<std::unique_ptr<CSoftKeyButton>, kKeyCount> keys_;
    std::unique_ptr<CArrowButton> previous_;
    std::unique_ptr<CArrowButton> next_;
    CQV2NodeInfo nodeInfo_;
    CQV2NodeInfo::SigConnection events_;
    CSoftKeyOneAppSetBankMgr bank_{kSection, kKeyCount};
    tQDEventSignal keyEvents_;
    std::atomic<bool> ignoreNodeEvents_{false};
    // Posted node events run only while it lives.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
