/*
 * Builds the sections whose children are numbered smart switches. Each constructor turns key names
 * into a table of number, name and options, and AddKeys makes one switch per row and remembers it
 * in table order. GetKey and the LED updates then work by that position.
 */
#include "surfaceapp/model/CKeySections.h"

#include <algorithm>
#include <string>

#include "surfaceapp/controls/CQVSurfaceControlMotion.h"
#include "surfaceapp/model/SoftKeyTypes.h"

namespace {

constexpr int kMaxSoftKeys = 256;

// The names of the first count keys of a section of the type.
std::vector<std::string> KeyNames(int32_t type, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(FormatSoftKeyName(type, i));
    return names;
}

// The rows point into the strings of names, which must therefore outlive the table. The
// constructors build both within one full expression, so the temporary names last until the keys
// are made.
std::vector<tSectionKey> KeyTable(const std::vector<std::string>& names, uint32_t (*options)(int))
{
    std::vector<tSectionKey> table;
    for (size_t i = 0; i < names.size(); ++i)
        table.push_back({static_cast<int32_t>(i), names[i].c_str(), options(static_cast<int>(i))});
    return table;
}

uint32_t NoOptions(int)
{
    return 0;
}

// The first seven keys, 0 to 6, get a different option from the rest; the wheel section's
// UpdateKeyLeds covers the same seven.
uint32_t WheelKeyOptions(int i)
{
    return i < 7 ? 1u : 2u;
}

}  // namespace

CQVSurfaceControlSmartSwitch* CKeySection::GetKey(int i) const
{
    return i < 0 || i >= GetKeyCount() ? nullptr : keys_[static_cast<size_t>(i)];
}

void CKeySection::AddKeys(const std::vector<tSectionKey>& table)
{
    if (table.empty())
        return;
    // A key's index counts from the first row's number: numbers 5, 6 and 7 give indexes 0, 1 and
    // 2.
    const int32_t first = table.front().number;
    for (const tSectionKey& spec : table) {
        auto* key = new CQVSurfaceControlSmartSwitch(spec.name, this, true, spec.options);
        key->SetUserFlag(false);
        key->SetNumber(spec.number);
        key->SetIndex(spec.number - first);
        if ((spec.options & CQVSurfaceControlSmartSwitch::kOptionPlain) != 0)
            key->SetLayerCount(0);
        keys_.push_back(key);
    }
}

void CKeySection::UpdateKeyLedsOf(int first, int last)
{
    // The range is cut to the keys present: -3 to 99 on ten keys covers 0 to 9, and a section
    // without keys runs no round.
    for (int i = std::max(first, 0); i <= std::min(last, GetKeyCount() - 1); ++i)
        keys_[static_cast<size_t>(i)]->UpdateLedFromCommands();
}

CQV2SurfaceSectionSoftKey::CQV2SurfaceSectionSoftKey(const char* name, CQVSurfaceControl* parent, int32_t sectionType,
                                                     int count)
    : CKeySection(name, parent, sectionType, kFlagSoftKeySection, 0, 0)
{
    // A negative count becomes 0, for which AddKeys returns at once, and a count above 256 makes
    // 256 keys.
    AddKeys(KeyTable(KeyNames(sectionType, std::clamp(count, 0, kMaxSoftKeys)), NoOptions));
}

CQV2SurfaceSectionColorGrader::CQV2SurfaceSectionColorGrader(CQVSurfaceControl* parent)
    : CKeySection("ColorGraderSoftKey", parent, kSectionType, kFlagSoftKeySection,
                  SectionTypeHasShiftLayer(kSectionType) ? 1 : 0, 0)
{
    AddKeys(KeyTable(KeyNames(kSectionType, SoftKeyCountForType(kSectionType)), NoOptions));
}

void CQV2SurfaceSectionColorGrader::UpdateKeyLeds()
{
    UpdateKeyLedsOf(0, GetKeyCount() - 1);
}

CQV2SurfaceSectionTransportUnitBase::CQV2SurfaceSectionTransportUnitBase(const char* name, CQVSurfaceControl* parent,
                                                                         int32_t sectionType,
                                                                         const std::vector<tSectionKey>& keys)
    : CKeySection(name, parent, sectionType, kFlagSoftKeySection, SectionTypeHasShiftLayer(sectionType) ? 1 : 0, 2)
{
    AddKeys(keys);
}

CQV2SurfaceSectionTransportUnitWheel::CQV2SurfaceSectionTransportUnitWheel(CQVSurfaceControl* parent)
    : CQV2SurfaceSectionTransportUnitBase(
          "TU Wheel", parent, kSectionType,
          KeyTable(KeyNames(kSectionType, SoftKeyCountForType(kSectionType)), WheelKeyOptions))
{
    // The base constructor has already made the keys, so the wheels come after them.
    // CCustomWheelFunction::LoadKeys passes a soft key index as a child index and depends on that
    // order.
    new CQVSurfaceControlWheel("Transport Jog Wheel", this);
    new CQVSurfaceControlWheel("Transport Shuttle Wheel", this);
}

void CQV2SurfaceSectionTransportUnitWheel::UpdateKeyLeds()
{
    UpdateKeyLedsOf(0, 6);
}

void CQV2SurfaceSectionTransportUnitSoftKey::UpdateKeyLeds()
{
    UpdateKeyLedsOf(0, GetKeyCount() - 1);
}
