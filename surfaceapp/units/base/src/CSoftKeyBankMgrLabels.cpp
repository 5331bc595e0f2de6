// The label and repeat properties of the keys of a soft-key bank.
#include "platform/KyText.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/model/CQVAppSetControlEntry.h"
#include "surfaceapp/units/base/CSoftKeyAppSetStore.h"
#include "surfaceapp/units/base/CSoftKeyBankLock.h"
#include "surfaceapp/units/base/CSoftKeyOneAppSetBankMgr.h"
#include "surfaceapp/units/base/SetIconPath.h"

tString CSoftKeyOneAppSetBankMgr::GetKeyText(int32_t key) const
{
    CSoftKeyBankLock held;
    const CQV_LCDLabel* label = LabelUnlocked(key);
    return label != nullptr ? label->GetText() : tString();
}

void CSoftKeyOneAppSetBankMgr::SetKeyText(int32_t key, const tString& text)
{
    CSoftKeyBankLock held;
    if (CQV_LCDLabel* label = LabelUnlocked(key))
        label->SetText(text, CQV_LCDLabel::kOwnText);
}

void CSoftKeyOneAppSetBankMgr::SetKeyText(int32_t key, const std::string& text)
{
    SetKeyText(key, KyWideString(text));
}

std::string CSoftKeyOneAppSetBankMgr::GetKeyFont(int32_t key) const
{
    CSoftKeyBankLock held;
    const CQV_LCDLabel* label = LabelUnlocked(key);
    return label != nullptr ? KyNarrowString(label->GetFont()) : std::string();
}

void CSoftKeyOneAppSetBankMgr::SetKeyFont(int32_t key, const std::string& face)
{
    CSoftKeyBankLock held;
    if (CQV_LCDLabel* label = LabelUnlocked(key))
        label->SetFont(KyWideString(face));
}

uint16_t CSoftKeyOneAppSetBankMgr::GetKeyFontSize(int32_t key) const
{
    CSoftKeyBankLock held;
    const CQV_LCDLabel* label = LabelUnlocked(key);
    if (label == nullptr)
        return kDefaultFontSize;
    const float size = label->GetFontSize();
    // A size read from a file may be anything a float holds.
    if (!(size > 0.0f))
        return 0;
    return size >= 65535.0f ? uint16_t{65535} : static_cast<uint16_t>(size);
}

void CSoftKeyOneAppSetBankMgr::SetKeyFontSize(int32_t key, uint16_t size)
{
    CSoftKeyBankLock held;
    if (CQV_LCDLabel* label = LabelUnlocked(key))
        label->SetFontSize(static_cast<float>(size));
}

uint32_t CSoftKeyOneAppSetBankMgr::GetKeyColor(int32_t key) const
{
    CSoftKeyBankLock held;
    const CQV_LCDLabel* label = LabelUnlocked(key);
    if (label == nullptr)
        return kDefaultColour;
    const auto& rgba = label->GetColour();
    return 0xFF000000u | (uint32_t{rgba[0]} << 16) | (uint32_t{rgba[1]} << 8) | uint32_t{rgba[2]};
}

void CSoftKeyOneAppSetBankMgr::SetKeyColor(int32_t key, uint32_t argb)
{
    CSoftKeyBankLock held;
    if (CQV_LCDLabel* label = LabelUnlocked(key)) {
        // The label keeps its channels by name; its file word holds them
        // as alpha, blue, green, red, so red and blue change places there.
        label->SetColour(static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb),
                         static_cast<uint8_t>(argb >> 24));
    }
}

int32_t CSoftKeyOneAppSetBankMgr::GetKeyLabelType(int32_t key) const
{
    CSoftKeyBankLock held;
    const CQV_LCDLabel* label = LabelUnlocked(key);
    return label != nullptr ? label->GetLayout() : CQV_LCDLabel::kText;
}

void CSoftKeyOneAppSetBankMgr::SetKeyLabelType(int32_t key, int32_t type)
{
    CSoftKeyBankLock held;
    // The label refuses a type outside "Text" to "Icon".
    if (CQV_LCDLabel* label = LabelUnlocked(key))
        label->SetLayout(type);
}

void CSoftKeyOneAppSetBankMgr::SetKeyIcon(int32_t key, const std::string& fileName)
{
    CSoftKeyBankLock held;
    if (CQV_LCDLabel* label = LabelUnlocked(key))
        label->SetIcon(KyWideString(fileName));
}

std::string CSoftKeyOneAppSetBankMgr::GetKeyIconPath(int32_t key) const
{
    CSoftKeyBankLock held;
    const CQV_LCDLabel* label = LabelUnlocked(key);
    // Sets come from the applications too: their icon names stay inside
    // the icon folder.
    return label != nullptr ? SetIconPath(label->GetIcon()) : std::string();
}

bool CSoftKeyOneAppSetBankMgr::GetKeyShowFlag(int32_t key) const
{
    CSoftKeyBankLock held;
    const CQV_LCDLabel* label = LabelUnlocked(key);
    // The dim level of a shown key is above 0.
    return label != nullptr && label->GetDim() > 0;
}

CSoftKeyFace CSoftKeyOneAppSetBankMgr::GetKeyFace(int32_t key) const
{
    CSoftKeyBankLock held;
    CSoftKeyFace face;
    face.type = GetKeyLabelType(key);
    face.text = GetKeyText(key);
    face.font = GetKeyFont(key);
    face.fontSize = GetKeyFontSize(key);
    face.colour = GetKeyColor(key);
    face.iconPath = GetKeyIconPath(key);
    face.shown = GetKeyShowFlag(key);
    return face;
}

bool CSoftKeyOneAppSetBankMgr::GetKeyRepeat(int32_t key) const
{
    CSoftKeyBankLock held;
    const auto entry = EntryUnlocked(key);
    return entry != nullptr && entry->GetRepeat();
}

int32_t CSoftKeyOneAppSetBankMgr::GetKeyRepeatFreq(int32_t key) const
{
    CSoftKeyBankLock held;
    const auto entry = EntryUnlocked(key);
    return entry != nullptr ? entry->GetFrequency() : 0;
}

int32_t CSoftKeyOneAppSetBankMgr::GetKeyRepeatDelay(int32_t key) const
{
    CSoftKeyBankLock held;
    const auto entry = EntryUnlocked(key);
    return entry != nullptr ? entry->GetDelay() : 0;
}

void CSoftKeyOneAppSetBankMgr::SetSelectedKeyRepeat(bool on)
{
    CSoftKeyBankLock held(selectedEntry_, CSoftKeyBankLock::kEdit);
    if (selectedEntry_ == nullptr)
        return;
    selectedEntry_->SetRepeat(on);
    selectedEntry_->MarkModified();
}

CQVSurfaceControl* CSoftKeyOneAppSetBankMgr::ControlOfKey(int32_t key) const
{
    CQV2Surface* root = CQV2Surface::Current();
    if (root == nullptr || sectionIndex_ < 0 || key < 0)
        return nullptr;
    const auto section = root->GetFirstSectionOfType(sectionIndex_);
    return section != nullptr && key < section->GetKeyCount() ? section->GetKey(key) : nullptr;
}

void CSoftKeyOneAppSetBankMgr::SetSelectedKeyRepeatFreq(int32_t key, int32_t value)
{
    CSoftKeyBankLock held(selectedEntry_, CSoftKeyBankLock::kEdit);
    if (selectedEntry_ == nullptr)
        return;
    selectedEntry_->SetFrequency(value);
    selectedEntry_->MarkModified();
    if (CQVSurfaceControl* control = ControlOfKey(key))
        control->SetRepeatFrequency(value, static_cast<int>(layer_));
}

void CSoftKeyOneAppSetBankMgr::SetSelectedKeyRepeatDelay(int32_t key, int32_t value)
{
    CSoftKeyBankLock held(selectedEntry_, CSoftKeyBankLock::kEdit);
    if (selectedEntry_ == nullptr)
        return;
    selectedEntry_->SetDelay(value);
    selectedEntry_->MarkModified();
    if (CQVSurfaceControl* control = ControlOfKey(key))
        control->SetRepeatDelay(value, static_cast<int>(layer_));
}
