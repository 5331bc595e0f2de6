/*
 * Turns the layout slots into one XML document and back. WriteLayoutBlob walks the defined slots
 * and has WriteSlot emit their attributes and up to three lists of entries; ReadLayoutBlob walks
 * the same tree through ReadSlot and ReadEntries into slots the caller already owns. Entries carry
 * their index in the ID attribute, so empty ones can be left out and the vectors are rebuilt by
 * growing them. Numbers and IDs from a document are checked before they index anything, and
 * exceptions end as kBlobFailed.
 */
#include "surfaceapp/node/CLayoutBlob.h"

#include <exception>
#include <optional>
#include <string>

#include "platform/KyStringBuilders.h"
#include "surfaceapp/commandsets/CommandSetNumbers.h"

namespace NKyLayout {

namespace {

// The writer and the reader share the element and attribute names, so renaming one makes that part
// of documents already stored go unread. The root name and the version are written, but
// ReadLayoutBlob compares neither.
constexpr char16_t kRoot[] = u"LayoutBlob";
constexpr char16_t kVersion[] = u"Version";
constexpr char16_t kLastRecalled[] = u"LastRecalled";
constexpr char16_t kLayout[] = u"Layout";
constexpr char16_t kStrips[] = u"QV";
constexpr char16_t kFollows[] = u"QVFollowsAtten";
constexpr char16_t kKnobSets[] = u"QVKS";
constexpr char16_t kEntry[] = u"Asn";
constexpr char16_t kFollowEntry[] = u"OnOff";
constexpr char16_t kName[] = u"NAME";
constexpr char16_t kId[] = u"ID";
constexpr char16_t kMainOffset[] = u"MUBankOffset";
constexpr char16_t kSecondOffset[] = u"CuBankOffset";
constexpr char16_t kPage[] = u"Page";

// std::to_string gives digits and a minus sign, so widening it character by character loses
// nothing.
tString Number(int64_t value)
{
    const std::string text = std::to_string(value);
    return tString(text.begin(), text.end());
}

// A whole signed decimal 32-bit number, or nothing.
std::optional<int32_t> ParseNumber(const tString& text)
{
    int32_t value = 0;
    return ParseDecimal(text, value) ? std::optional<int32_t>(value) : std::nullopt;
}

// A missing attribute and one that is no number give the same empty result, which lets callers
// keep the value they had.
std::optional<int32_t> Attribute(const CXmlAttributeMap& attributes, const char16_t* name)
{
    const auto found = attributes.find(name);
    return found != attributes.end() ? ParseNumber(found->second) : std::nullopt;
}

void TextElement(CFileFormat& document, const tString& name, const tString& text)
{
    document.BeginElement(name);
    document.WriteText(text);
    document.EndElement();
}

// Index k of a vector becomes the ID of its entry and empty entries are skipped: keys A, empty, C
// are written with IDs 0 and 2, and reading ID 2 grows the vector to three with the middle one
// empty again. Empty entries at the end are not recorded, so a vector can come back shorter than
// it was.
void WriteSlot(CFileFormat& document, const CKyLayoutInfo& slot, int32_t id)
{
    document.BeginElement(kLayout, {{kName, slot.name},
                                    {kId, Number(id)},
                                    {kMainOffset, Number(slot.mainBankOffset)},
                                    {kSecondOffset, Number(slot.secondBankOffset)}});
    if (!slot.stripKeys.empty()) {
        document.BeginElement(kStrips);
        for (size_t k = 0; k < slot.stripKeys.size(); ++k) {
            if (slot.stripKeys[k].empty())
                continue;
            document.BeginElement(kEntry, {{kId, Number(int64_t(k))}});
            document.WriteText(slot.stripKeys[k]);
            document.EndElement();
        }
        document.EndElement();
    }
    if (!slot.followsAttention.empty()) {
        document.BeginElement(kFollows);
        for (size_t k = 0; k < slot.followsAttention.size(); ++k) {
            if (!slot.followsAttention[k])
                continue;
            document.BeginElement(kFollowEntry, {{kId, Number(int64_t(k))}});
            document.EndElement();
        }
        document.EndElement();
    }
    if (!slot.knobSets.empty()) {
        document.BeginElement(kKnobSets);
        for (size_t k = 0; k < slot.knobSets.size(); ++k) {
            const KnobSetLabel& label = slot.knobSets[k];
            if (label.path.empty())
                continue;
            document.BeginElement(kEntry, {{kId, Number(int64_t(k))}, {kPage, Number(label.page)}});
            document.WriteText(KyWStringFromNarrow(label.path.c_str()));
            document.EndElement();
        }
        document.EndElement();
    }
    document.EndElement();
}

// The entry index the element under the cursor names, when in 0..1023.
std::optional<size_t> EntryId(CFileFormat& document, CXmlAttributeMap& attributes)
{
    // The map belongs to the caller because ReadEntries takes the page from the same attributes
    // afterwards. The upper bound also limits how far GrowTo can enlarge a vector on the word of a
    // document.
    document.ReadAttributes(attributes);
    const std::optional<int32_t> id = Attribute(attributes, kId);
    if (!id || *id < 0 || *id >= kBlobEntries)
        return std::nullopt;
    return size_t(*id);
}

// Index 5 in an empty vector makes six entries, the first five default ones. A vector that is long
// enough stays as it is, so entries may come in any order.
template <class Vector>
void GrowTo(Vector& entries, size_t index)
{
    if (entries.size() <= index)
        entries.resize(index + 1);
}

// The entries of one child of a "Layout", the cursor on that child.
void ReadEntries(CFileFormat& document, const tString& list, CKyLayoutInfo& slot)
{
    CXmlAttributeMap attributes;
    for (tString name = document.ReadFirstChildElement(); !name.empty(); name = document.ReadNextSiblingElement()) {
        const std::optional<size_t> k = EntryId(document, attributes);
        if (!k)
            continue;
        tString text;
        const bool hasText = document.ReadElementText(text);
        // The name of the list decides how an entry is read; the entry's own element name is not
        // compared. A repeated ID overwrites the earlier entry.
        if (list == kStrips) {
            GrowTo(slot.stripKeys, *k);
            slot.stripKeys[*k] = hasText ? text : tString();
        } else if (list == kKnobSets) {
            GrowTo(slot.knobSets, *k);
            KnobSetLabel label;
            if (hasText) {
                label.path = KyNarrowFromWString(text);
                // A page that is missing or no page number reads as page 0.
                const std::optional<int32_t> page = Attribute(attributes, kPage);
                label.page = page && *page >= 0 && *page <= 0xFF ? uint8_t(*page) : 0;
            }
            slot.knobSets[*k] = label;
        } else {
            // Being listed is the whole information here: WriteSlot writes these entries without
            // text and leaves out the false ones.
            GrowTo(slot.followsAttention, *k);
            slot.followsAttention[*k] = true;
        }
    }
}

// Overwrites what the document names and leaves the rest of the slot alone, so the caller has to
// clear the slots first, as CNodeLayouts::Import does. An element whose ID is missing, out of
// range or without a slot is skipped with all its children.
void ReadSlot(CFileFormat& document, const CKyLayoutSlots& slots)
{
    CXmlAttributeMap attributes;
    document.ReadAttributes(attributes);
    const std::optional<int32_t> id = Attribute(attributes, kId);
    if (!id || *id < 0 || *id >= kBlobSlots || size_t(*id) >= slots.size() || slots[size_t(*id)] == nullptr)
        return;
    CKyLayoutInfo& slot = *slots[size_t(*id)];
    slot.defined = true;
    if (const auto name = attributes.find(kName); name != attributes.end())
        slot.name = name->second;
    if (const std::optional<int32_t> offset = Attribute(attributes, kMainOffset))
        slot.mainBankOffset = *offset;
    if (const std::optional<int32_t> offset = Attribute(attributes, kSecondOffset))
        slot.secondBankOffset = *offset;
    for (tString name = document.ReadFirstChildElement(); !name.empty(); name = document.ReadNextSiblingElement()) {
        if (name == kStrips || name == kKnobSets || name == kFollows)
            ReadEntries(document, name, slot);
    }
    // Told last, so that listeners find the slot with its lists filled.
    slot.FireChanged();
}

}  // namespace

// Buffer and length are emptied first and again on an exception, so a failed call hands out no
// partial document. Undefined slots are left out, and slots from kBlobSlots on are not written
// because ReadSlot would refuse their IDs.
int32_t WriteLayoutBlob(const CKyLayoutSlots& slots, CMemBufferFormatXML::Buffer& buffer, uint32_t& length,
                        int32_t current)
{
    buffer.reset();
    length = 0;
    try {
        CMemBufferFormatXML document(kRoot);
        document.BeginElement(kRoot);
        TextElement(document, kVersion, kBlobVersion);
        TextElement(document, kLastRecalled, Number(current));
        for (size_t id = 0; id < slots.size() && id < size_t(kBlobSlots); ++id) {
            if (slots[id] != nullptr && slots[id]->defined)
                WriteSlot(document, *slots[id], int32_t(id));
        }
        document.EndElement();
        buffer = document.TakeBuffer(length);
    } catch (const std::exception&) {
        buffer.reset();
        length = 0;
        return kBlobFailed;
    }
    return 0;
}

// A refused document and an exception both give kBlobFailed. What was read before an exception
// stays in the slots and in lastRecalled; an index that is absent or no number gives -1.
int32_t ReadLayoutBlob(const void* bytes, size_t length, const CKyLayoutSlots& slots, int32_t& lastRecalled)
{
    lastRecalled = -1;
    try {
        CMemBufferFormatXML document(bytes, length, CMemBufferFormatXML::ReportRefusal{});
        if (document.Result() != CFileFormatXML::ReadResult::Parsed)
            return kBlobFailed;
        for (tString name = document.ReadFirstChildElement(); !name.empty(); name = document.ReadNextSiblingElement()) {
            if (name == kLastRecalled) {
                tString text;
                const std::optional<int32_t> index = document.ReadElementText(text) ? ParseNumber(text) : std::nullopt;
                lastRecalled = index.value_or(-1);
            } else if (name == kLayout) {
                ReadSlot(document, slots);
            }
        }
    } catch (const std::exception&) {
        return kBlobFailed;
    }
    return 0;
}

}  // namespace NKyLayout
