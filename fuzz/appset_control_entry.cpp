// Runs arbitrary bytes, as the XML file an AppSet is stored in, through the
// reader of one control entry. Properties: the answer is one of the reader's;
// an entry is made exactly for the answers that keep one; and an entry that
// holds command sets, written and read again, reads cleanly with the same
// name, type, repeat flag and sets in the same order with the same subtypes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/AppSetDocument.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/XmlLibrary.h"
#include "surfaceapp/config/CFileFormatXML.h"
#include "surfaceapp/controls/CQVCommandSetSmartSwitch.h"
#include "surfaceapp/model/CQVAppSetControlEntry.h"

namespace {

using Entry = CQVAppSetControlEntry;

// Reads the root's first element: the reader's answer, or -1 when the bytes
// do not parse or the root holds no element; element: that element's name.
int Load(std::string_view bytes, std::shared_ptr<Entry>& entry, tString* element = nullptr)
{
    AppSetDocument reader(bytes);
    if (reader.Result() != CFileFormatXML::ReadResult::Parsed)
        return -1;
    const tString first = reader.ReadFirstChildElement();
    if (first.empty())
        return -1;
    if (element != nullptr)
        *element = first;
    return Entry::Read(reader, nullptr, entry);
}

int32_t Subtype(const Entry& entry, int set)
{
    const auto smart = std::dynamic_pointer_cast<CQVCommandSetSmartSwitch>(entry.GetCommandSet(set));
    return smart ? smart->GetSubtype() : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KeepXmlLibraryStarted();
    std::shared_ptr<Entry> entry;
    tString element;
    const int read = Load(std::string_view(reinterpret_cast<const char*>(data), size), entry, &element);
    if (read == -1)
        return 0;
    // An element that is no "Control" is unknown and makes no entry; within
    // a control, an unknown child keeps the entry.
    if (element != u"Control") {
        Check(read == Entry::kUnknownElement && !entry);
        return 0;
    }
    const bool keeps = read == Entry::kReadOk || read == Entry::kUnknownElement || read == Entry::kSetNotRead;
    Check(keeps || read == Entry::kMissingAttribute || read == Entry::kBadNumber);
    Check(static_cast<bool>(entry) == keeps);
    if (!entry || entry->GetCommandSetCount() == 0)
        return 0;

    std::string written;
    {
        AppSetDocument writer(&written);
        writer.BeginElement(u"AppSet");
        Check(entry->Serialize(writer) == 0);
        writer.EndElement();
    }
    std::shared_ptr<Entry> again;
    Check(Load(written, again) == Entry::kReadOk);
    Check(again->GetName() == entry->GetName() && again->GetTypeName() == entry->GetTypeName());
    Check(again->GetRepeat() == entry->GetRepeat());
    Check(again->GetCommandSetCount() == entry->GetCommandSetCount());
    for (int set = 0; set < entry->GetCommandSetCount(); ++set)
        Check(Subtype(*again, set) == Subtype(*entry, set));
    return 0;
}
