// CSoftKeyOneAppSetBankMgr: the soft keys of one section of the current
// command set as the screens and the settings window see and edit them: the
// section, page and key in view, what a key shows, and the commands its
// press runs. Every operation holds a CSoftKeyBankLock for its whole body.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/TString.h"
// Callers hold a guard around several operations that must see one state.
#include "surfaceapp/units/base/CSoftKeyBankLock.h"

class CCommand;
class CCompoundCommand;
class CCustomWheelFunction;
class CHierarchyNode;
class CQVAppSet;
class CQVAppSetBank;
class CQVAppSetControlEntry;
class CQVAppSetSection;
class CQVCommandSet;
class CQVSurfaceControl;
class CQV_LCDLabel;

// What a soft-key page shows of one key, read under one guard.
struct CSoftKeyFace {
    int32_t type = 0;  // the label type, 0 "Text" to 3 "Icon"
    tString text;
    std::string font;
    uint16_t fontSize = 0;
    uint32_t colour = 0;  // ARGB, opaque
    std::string iconPath;
    bool shown = false;
    // Text it shows ("Icon" shows none) or an icon ("Text" shows none).
    bool HasContent() const { return (!text.empty() && type != 3) || (!iconPath.empty() && type != 0); }
};

class CSoftKeyOneAppSetBankMgr {
public:
    // What the getters answer for a key without label.
    static constexpr uint16_t kDefaultFontSize = 11;
    static constexpr uint32_t kDefaultColour = 0xFF0000FFu;
    // The section whose keys 7 to 51 a custom wheel function may supply.
    static constexpr int32_t kWheelSection = 12;
    static constexpr int kFirstWheelFunctionKey = 7;
    static constexpr int kLastWheelFunctionKey = 51;
    // The switch mode of a momentary protocol switch.
    static constexpr int32_t kMomentarySwitchMode = 3;

    // The process-wide instance: it keeps the page it was told to show.
    static CSoftKeyOneAppSetBankMgr& GetInstance();
    // An instance of a unit's soft-key page: its page follows the live
    // section.
    CSoftKeyOneAppSetBankMgr(int32_t sectionIndex, uint32_t keyMaximum);
    virtual ~CSoftKeyOneAppSetBankMgr();
    CSoftKeyOneAppSetBankMgr(const CSoftKeyOneAppSetBankMgr&) = delete;
    CSoftKeyOneAppSetBankMgr& operator=(const CSoftKeyOneAppSetBankMgr&) = delete;

    // Document.
    void Reset();
    std::shared_ptr<CQVAppSet> GetCurrentAppSet() const;
    bool AttachCurrentAppSet();
    bool SaveCurrentAppSet();
    // The page the document stores for the section (view 1 of it); -1
    // without document or section.
    int32_t GetStoredPage(int32_t sectionIndex) const;

    // Section and page.
    bool LoadSection(int32_t sectionIndex, int32_t page);
    bool ChangeSection(int32_t sectionIndex);
    bool ReloadFromAppSet();
    uint16_t GetPageCount();
    bool SelectPage(int32_t page);
    bool AddPage();
    void SetCustomWheelFunction(std::shared_ptr<CCustomWheelFunction> function);

    int32_t GetSectionIndex() const;
    void SetSectionIndex(int32_t sectionIndex);
    uint32_t GetKeyMaximum() const;
    void SetKeyMaximum(uint32_t keyMaximum);
    int32_t GetCurrentPage() const;
    uint16_t GetKeyCount() const;
    uint32_t GetLayer() const;
    void SetLayer(uint32_t layer);

    // Keys.
    std::shared_ptr<CQVAppSetControlEntry> GetKeyEntry(int32_t key) const;
    CQV_LCDLabel* GetKeyLabel(int32_t key) const;
    bool SelectKey(int32_t key);
    void ClearKeySelection();
    int32_t GetSelectedKey() const;
    void ResetSelectedKey();

    // Label properties: a key without label answers the default and takes
    // no change.
    tString GetKeyText(int32_t key) const;
    void SetKeyText(int32_t key, const tString& text);
    void SetKeyText(int32_t key, const std::string& text);
    std::string GetKeyFont(int32_t key) const;
    void SetKeyFont(int32_t key, const std::string& face);
    uint16_t GetKeyFontSize(int32_t key) const;
    void SetKeyFontSize(int32_t key, uint16_t size);
    // ARGB, always opaque; the document keeps red and blue exchanged.
    uint32_t GetKeyColor(int32_t key) const;
    void SetKeyColor(int32_t key, uint32_t argb);
    int32_t GetKeyLabelType(int32_t key) const;
    void SetKeyLabelType(int32_t key, int32_t type);
    void SetKeyIcon(int32_t key, const std::string& fileName);
    // The icon folder, "/" and the key's icon; empty without icon, without
    // folder, or for a name that would leave the folder.
    std::string GetKeyIconPath(int32_t key) const;
    bool GetKeyShowFlag(int32_t key) const;
    CSoftKeyFace GetKeyFace(int32_t key) const;

    // Repeat settings.
    bool GetKeyRepeat(int32_t key) const;
    int32_t GetKeyRepeatFreq(int32_t key) const;
    int32_t GetKeyRepeatDelay(int32_t key) const;
    void SetSelectedKeyRepeat(bool on);
    void SetSelectedKeyRepeatFreq(int32_t key, int32_t value);
    void SetSelectedKeyRepeatDelay(int32_t key, int32_t value);

    // The press list of the selected key.
    uint32_t GetCommandCount() const;
    uint32_t GetCommandKind(uint32_t index) const;
    std::shared_ptr<CCommand> GetCommandAt(uint32_t index) const;
    bool GetInternalCommand(uint32_t index, uint32_t& action, int32_t& param1) const;
    // The keystroke command at index: its key text and whether either
    // control, shift, alt or windows key is held with it.
    struct Keystroke {
        tString text;
        bool ctrl = false;
        bool shift = false;
        bool alt = false;
        bool windows = false;
    };
    bool GetKeystrokeCommand(uint32_t index, Keystroke& keystroke) const;
    // Writes the left-hand modifiers only; false unless key is the selected
    // key and the command at index a keystroke.
    bool SetKeystrokeCommand(int32_t key, uint32_t index, const Keystroke& keystroke);
    // The focused node's switch tree (null without one); taken under the
    // node manager's lock by the caller.
    static CHierarchyNode* GetCommandTreeRoot();
    // The name of the focused node's switch tree; empty without one.
    static tString GetCommandTreeRootName();
    // The node of the focused node's switch tree whose path is the id of the
    // protocol command at index; null for another kind or without a node.
    CHierarchyNode* FindProtocolCommandNode(uint32_t index) const;
    // The shown text and the name of that node, of the tree's root when the
    // command names none; false without a tree or for another kind.
    bool GetProtocolCommandText(uint32_t index, tString& text, tString& name) const;
    // The id (the switch's path) of the protocol command at index; false for
    // another kind.
    bool GetProtocolCommandId(uint32_t index, tString& id) const;
    bool SetProtocolCommandId(int32_t key, uint32_t index, const tString& id);
    bool SetInternalCommand(int32_t key, uint32_t index, uint32_t action, int32_t param1);
    // Creates a command of kind 3 (internal action) or 4 (protocol command)
    // at position of the press list; false for another kind or when the
    // list refused it.
    bool AddCommand(uint32_t kind, int32_t context, uint32_t position);
    bool RemoveCommand(uint32_t index);
    // The release list follows the press list's first momentary switch.
    void SyncReleaseCommand();

private:
    struct Process {};
    explicit CSoftKeyOneAppSetBankMgr(Process);

    void ResetUnlocked();
    void ClearKeySelectionUnlocked();
    bool SelectPageUnlocked(int32_t page);
    std::shared_ptr<CQVAppSetControlEntry> EntryUnlocked(int32_t key) const;
    CQV_LCDLabel* LabelUnlocked(int32_t key) const;
    // Steps 4 to 7 of a re-read for the section index held.
    void TakeSectionUnlocked();
    uint16_t EntriesOfPage() const;
    void SyncReleaseUnlocked();
    CQVSurfaceControl* ControlOfKey(int32_t key) const;

    uint32_t keyMaximum_ = 0;
    int32_t currentPage_ = -1;
    int32_t selectedKey_ = -1;
    const bool followsStoredPage_;
    uint16_t pageCount_ = 0;
    uint16_t keyCount_ = 0;
    int32_t sectionIndex_ = -1;
    std::shared_ptr<CQVAppSet> document_;
    std::shared_ptr<CQVAppSetSection> section_;
    std::shared_ptr<CQVAppSetBank> page_;
    std::shared_ptr<CQVAppSetControlEntry> selectedEntry_;
    std::shared_ptr<CQVCommandSet> selectedSet_;
    CQV_LCDLabel* selectedLabel_ = nullptr;
    std::shared_ptr<CCompoundCommand> pressList_;
    uint32_t layer_ = 0;
    std::shared_ptr<CCustomWheelFunction> wheelFunction_;
};
