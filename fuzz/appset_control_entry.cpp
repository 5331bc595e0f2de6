// Runs arbitrary bytes, as the XML file an AppSet is stored in, through the
// reader of one control entry. Properties: the answer is one of the reader's;
// an entry is made exactly for the answers that keep one; and an entry that
// holds command sets, written and read again, reads cleanly with the same
// name, type, repeat flag and sets in the same order with the same subtypes.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "fuzz/FuzzCheck.h"
#include "surfaceapp/config/CFileFormatXML.h"
#include "surfaceapp/controls/CQVCommandSetSmartSwitch.h"
#include "surfaceapp/model/CQVAppSetControlEntry.h"

namespace {

using Entry = CQVAppSetControlEntry;

// The file of this process, removed when it ends.
struct ScratchFile {
    const std::string path = "/tmp/fuzz_appset_control_entry." + std::to_string(getpid()) + ".xml";
    ~ScratchFile() { unlink(path.c_str()); }
};

const std::string& Path()
{
    static const ScratchFile file;
    return file.path;
}

// The XML library starts with the first reader or writer and stops with the
// last: a reader of a missing file held for the process's life keeps it
// started, so that each input does not pay for its start and stop.
void KeepTheXmlLibraryStarted()
{
    static const CFileFormatXML keeper(Path() + ".none", CFileFormatXML::Mode::Read, u"AppSet", false);
}

// Reads the root's first element: the reader's answer, or -1 when the file
// does not parse or the root holds no element; element: that element's name.
int Load(std::shared_ptr<Entry>& entry, tString* element = nullptr)
{
    CFileFormatXML reader(Path(), CFileFormatXML::Mode::Read, u"AppSet", false);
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
    KeepTheXmlLibraryStarted();
    std::ofstream(Path(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::shared_ptr<Entry> entry;
    tString element;
    const int read = Load(entry, &element);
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

    {
        CFileFormatXML writer(Path(), CFileFormatXML::Mode::Write, u"AppSet", false);
        writer.BeginElement(u"AppSet");
        Check(entry->Serialize(writer) == 0);
        writer.EndElement();
    }
    std::shared_ptr<Entry> again;
    Check(Load(again) == Entry::kReadOk);
    Check(again->GetName() == entry->GetName() && again->GetTypeName() == entry->GetTypeName());
    Check(again->GetRepeat() == entry->GetRepeat());
    Check(again->GetCommandSetCount() == entry->GetCommandSetCount());
    for (int set = 0; set < entry->GetCommandSetCount(); ++set)
        Check(Subtype(*again, set) == Subtype(*entry, set));
    return 0;
}
