#include "surfaceapp/units/base/CSoftKeyOneAppSetBankMgr.h"

#include <algorithm>
#include <cstdint>

#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/controls/CQVCommandSet.h"
#include "surfaceapp/model/CCustomWheelFunction.h"
#include "surfaceapp/model/CQVAppSet.h"
#include "surfaceapp/model/CQVAppSetBank.h"
#include "surfaceapp/model/CQVAppSetSection.h"
#include "surfaceapp/model/SoftKeyTypes.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"
#include "surfaceapp/units/base/CSoftKeyAppSetStore.h"
#include "surfaceapp/units/base/CSoftKeyBankLock.h"

namespace {

// The document stores the page the editing pages show in view 1.
constexpr int kStoredPageView = 1;
// The section whose key maximum is not its type's key count.
constexpr int32_t kTwoKeySection = 13;
constexpr uint32_t kTwoKeyMaximum = 2;

}  // namespace

CSoftKeyOneAppSetBankMgr& CSoftKeyOneAppSetBankMgr::GetInstance()
{
    // Never destroyed: its users may run until the process ends.
    static CSoftKeyOneAppSetBankMgr* const instance = new CSoftKeyOneAppSetBankMgr(Process{});
    return *instance;
}

CSoftKeyOneAppSetBankMgr::CSoftKeyOneAppSetBankMgr(Process) : followsStoredPage_(true) {}

CSoftKeyOneAppSetBankMgr::CSoftKeyOneAppSetBankMgr(int32_t sectionIndex, uint32_t keyMaximum)
    : keyMaximum_(keyMaximum), followsStoredPage_(false), sectionIndex_(sectionIndex)
{}

CSoftKeyOneAppSetBankMgr::~CSoftKeyOneAppSetBankMgr() = default;

void CSoftKeyOneAppSetBankMgr::Reset()
{
    CSoftKeyBankLock held;
    ResetUnlocked();
}

void CSoftKeyOneAppSetBankMgr::ResetUnlocked()
{
    document_.reset();
    section_.reset();
    page_.reset();
    wheelFunction_.reset();
    pageCount_ = 0;
    keyCount_ = 0;
    currentPage_ = -1;
    ClearKeySelectionUnlocked();
}

std::shared_ptr<CQVAppSet> CSoftKeyOneAppSetBankMgr::GetCurrentAppSet() const
{
    CSoftKeyBankLock held;
    const auto store = CSoftKeyAppSetStore::Published();
    return store != nullptr ? store->CurrentAppSet() : nullptr;
}

bool CSoftKeyOneAppSetBankMgr::AttachCurrentAppSet()
{
    CSoftKeyBankLock held;
    ResetUnlocked();
    document_ = GetCurrentAppSet();
    return document_ != nullptr;
}

bool CSoftKeyOneAppSetBankMgr::SaveCurrentAppSet()
{
    CSoftKeyBankLock held;
    if (const auto store = CSoftKeyAppSetStore::Published())
        store->SaveCurrentAppSet();
    return true;
}

int32_t CSoftKeyOneAppSetBankMgr::GetStoredPage(int32_t sectionIndex) const
{
    CSoftKeyBankLock held;
    const auto document = document_ != nullptr ? document_ : GetCurrentAppSet();
    if (document == nullptr || sectionIndex < 0)
        return -1;
    const auto section = document->GetSection(sectionIndex);
    if (section == nullptr)
        return -1;
    const int64_t page = section->GetCurrentBankIndex(kStoredPageView);
    return page >= 0 && page <= INT32_MAX ? static_cast<int32_t>(page) : -1;
}

uint16_t CSoftKeyOneAppSetBankMgr::EntriesOfPage() const
{
    if (page_ == nullptr)
        return 0;
    const int entries = page_->GetEntryCount(static_cast<int>(layer_));
    return static_cast<uint16_t>(entries < 0 ? 0 : entries > UINT16_MAX ? UINT16_MAX : entries);
}

static uint16_t PageCountOf(const CQVAppSetSection* section)
{
    if (section == nullptr)
        return 0;
    const uint64_t banks = section->GetBankCount();
    return static_cast<uint16_t>(banks > UINT16_MAX ? UINT16_MAX : banks);
}

bool CSoftKeyOneAppSetBankMgr::LoadSection(int32_t sectionIndex, int32_t page)
{
    CSoftKeyBankLock held(selectedEntry_, CSoftKeyBankLock::kEdit);
    keyMaximum_ =
        sectionIndex == kTwoKeySection ? kTwoKeyMaximum : static_cast<uint32_t>(SoftKeyCountForType(sectionIndex));
    sectionIndex_ = sectionIndex;
    currentPage_ = page;
    auto document = GetCurrentAppSet();
    if (document == nullptr || sectionIndex < 0) {
        ResetUnlocked();
        return false;
    }
    document_ = std::move(document);
    section_ = document_->GetSection(sectionIndex);
    pageCount_ = PageCountOf(section_.get());
    // A page stored in a hand-edited or received set may lie outside the
    // section: the first page stands in for it.
    if (currentPage_ < 0 || currentPage_ >= pageCount_)
        currentPage_ = 0;
    page_ = section_ != nullptr ? section_->GetBank(static_cast<uint64_t>(currentPage_)) : nullptr;
    keyCount_ = EntriesOfPage();
    keyMaximum_ = keyCount_;
    return true;
}

void CSoftKeyOneAppSetBankMgr::TakeSectionUnlocked()
{
    section_ = document_->GetSection(sectionIndex_);
    pageCount_ = PageCountOf(section_.get());
    if (!followsStoredPage_) {
        CQV2NodeInfo node;
        currentPage_ = node.GetSectionBank(sectionIndex_ == 1 ? 1 : 0);
    }
    if (currentPage_ < 0 || currentPage_ >= pageCount_)
        currentPage_ = 0;
    page_ = section_ != nullptr ? section_->GetBank(static_cast<uint64_t>(currentPage_)) : nullptr;
    keyCount_ = static_cast<uint16_t>(std::min<uint32_t>(EntriesOfPage(), keyMaximum_));
}

bool CSoftKeyOneAppSetBankMgr::ChangeSection(int32_t sectionIndex)
{
    CSoftKeyBankLock held;
    if (document_ == nullptr || sectionIndex < 0)
        return false;
    ClearKeySelectionUnlocked();
    sectionIndex_ = sectionIndex;
    TakeSectionUnlocked();
    return false;
}

bool CSoftKeyOneAppSetBankMgr::ReloadFromAppSet()
{
    CSoftKeyBankLock held;
    if (sectionIndex_ < 0 || keyMaximum_ == 0) {
        ResetUnlocked();
        return false;
    }
    auto document = GetCurrentAppSet();
    if (document == nullptr) {
        ResetUnlocked();
        return false;
    }
    if (!followsStoredPage_)
        ResetUnlocked();
    document_ = std::move(document);
    TakeSectionUnlocked();
    return true;
}

uint16_t CSoftKeyOneAppSetBankMgr::GetPageCount()
{
    CSoftKeyBankLock held;
    if (section_ != nullptr)
        pageCount_ = PageCountOf(section_.get());
    return pageCount_;
}

bool CSoftKeyOneAppSetBankMgr::SelectPage(int32_t page)
{
    CSoftKeyBankLock held;
    return SelectPageUnlocked(page);
}

bool CSoftKeyOneAppSetBankMgr::SelectPageUnlocked(int32_t page)
{
    ClearKeySelectionUnlocked();
    currentPage_ = -1;
    // -1 from a list without selection, or any other negative page, is no page.
    if (section_ == nullptr || page < 0 || page >= pageCount_) {
        page_.reset();
        keyCount_ = 0;
        return false;
    }
    page_ = section_->GetBank(static_cast<uint64_t>(page));
    if (page_ == nullptr) {
        keyCount_ = 0;
        return false;
    }
    keyCount_ = static_cast<uint16_t>(std::min<uint32_t>(EntriesOfPage(), keyMaximum_));
    currentPage_ = page;
    return true;
}

bool CSoftKeyOneAppSetBankMgr::AddPage()
{
    CSoftKeyBankLock held;
    if (section_ == nullptr || sectionIndex_ < 0)
        return false;
    auto bank = std::make_shared<CQVAppSetBank>();
    section_->AddBank(bank);
    bank->SetDocument(document_);
    bank->Complete();
    section_->MarkModified();
    pageCount_ = PageCountOf(section_.get());
    return true;
}

void CSoftKeyOneAppSetBankMgr::SetCustomWheelFunction(std::shared_ptr<CCustomWheelFunction> function)
{
    CSoftKeyBankLock held;
    const bool sameType =
        wheelFunction_ != nullptr && function != nullptr && wheelFunction_->GetWheelType() == function->GetWheelType();
    wheelFunction_ = std::move(function);
    if (sameType) {
        const int32_t key = selectedKey_;
        ClearKeySelectionUnlocked();
        SelectKey(key);
    }
}

int32_t CSoftKeyOneAppSetBankMgr::GetSectionIndex() const
{
    CSoftKeyBankLock held;
    return sectionIndex_;
}

void CSoftKeyOneAppSetBankMgr::SetSectionIndex(int32_t sectionIndex)
{
    CSoftKeyBankLock held;
    sectionIndex_ = sectionIndex;
}

uint32_t CSoftKeyOneAppSetBankMgr::GetKeyMaximum() const
{
    CSoftKeyBankLock held;
    return keyMaximum_;
}

void CSoftKeyOneAppSetBankMgr::SetKeyMaximum(uint32_t keyMaximum)
{
    CSoftKeyBankLock held;
    keyMaximum_ = keyMaximum;
}

int32_t CSoftKeyOneAppSetBankMgr::GetCurrentPage() const
{
    CSoftKeyBankLock held;
    return currentPage_;
}

uint16_t CSoftKeyOneAppSetBankMgr::GetKeyCount() const
{
    CSoftKeyBankLock held;
    return keyCount_;
}

uint32_t CSoftKeyOneAppSetBankMgr::GetLayer() const
{
    CSoftKeyBankLock held;
    return layer_;
}

void CSoftKeyOneAppSetBankMgr::SetLayer(uint32_t layer)
{
    CSoftKeyBankLock held;
    if (layer < static_cast<uint32_t>(CQVAppSetControlEntryContainerGroup::kLayerCount))
        layer_ = layer;
}

std::shared_ptr<CQVAppSetControlEntry> CSoftKeyOneAppSetBankMgr::GetKeyEntry(int32_t key) const
{
    CSoftKeyBankLock held;
    return EntryUnlocked(key);
}

std::shared_ptr<CQVAppSetControlEntry> CSoftKeyOneAppSetBankMgr::EntryUnlocked(int32_t key) const
{
    if (page_ == nullptr || key < 0 || key >= keyCount_)
        return nullptr;
    const int layer = static_cast<int>(layer_);
    if (section_ != nullptr && section_->GetIndex() == static_cast<uint32_t>(kWheelSection) &&
        key >= kFirstWheelFunctionKey && key <= kLastWheelFunctionKey && wheelFunction_ != nullptr)
        return wheelFunction_->GetEntry(layer, key);
    return page_->GetEntry(layer, key);
}

CQV_LCDLabel* CSoftKeyOneAppSetBankMgr::GetKeyLabel(int32_t key) const
{
    CSoftKeyBankLock held;
    return LabelUnlocked(key);
}

CQV_LCDLabel* CSoftKeyOneAppSetBankMgr::LabelUnlocked(int32_t key) const
{
    if (key >= 0 && key == selectedKey_)
        return selectedLabel_;
    const auto entry = EntryUnlocked(key);
    if (entry == nullptr)
        return nullptr;
    const auto labels = entry->GetLabels();
    return labels.empty() ? nullptr : labels.front();
}

bool CSoftKeyOneAppSetBankMgr::SelectKey(int32_t key)
{
    CSoftKeyBankLock held;
    if (key >= 0 && key == selectedKey_)
        return true;
    pressList_.reset();
    selectedEntry_.reset();
    selectedSet_.reset();
    selectedLabel_ = nullptr;
    bool selected = false;
    auto entry = EntryUnlocked(key);
    if (entry != nullptr) {
        const auto labels = entry->GetLabels();
        if (!labels.empty()) {
            selectedEntry_ = entry;
            selectedLabel_ = labels.front();
            selectedKey_ = key;
            selected = true;
        }
        if (entry->GetCommandSetCount() > 0) {
            selectedSet_ = entry->GetCommandSet(0);
            std::shared_ptr<CCommand> press;
            if (selectedSet_ != nullptr && selectedSet_->GetCommand(1, press) == 0 && press != nullptr &&
                selectedSet_->SetCommand(1, press, false) == 0 && press->GetType() == CCommand::kCompound) {
                pressList_ = std::static_pointer_cast<CCompoundCommand>(press);
                selectedEntry_ = entry;
                selectedKey_ = key;
                selected = true;
            }
        }
    }
    if (!selected) {
        ClearKeySelectionUnlocked();
        return false;
    }
    return true;
}

void CSoftKeyOneAppSetBankMgr::ClearKeySelection()
{
    CSoftKeyBankLock held;
    ClearKeySelectionUnlocked();
}

void CSoftKeyOneAppSetBankMgr::ClearKeySelectionUnlocked()
{
    selectedKey_ = -1;
    selectedEntry_.reset();
    selectedSet_.reset();
    selectedLabel_ = nullptr;
    pressList_.reset();
}

int32_t CSoftKeyOneAppSetBankMgr::GetSelectedKey() const
{
    CSoftKeyBankLock held;
    return selectedKey_;
}
