// Runs arbitrary bytes, as a command-set file, through the document reader
// and its object factory. Properties: the reader either gives a document of
// 18 sections, neither loading nor changed, or refuses a document nested too
// deep; such a document writes itself whole, and what it wrote reads back.
// The first write may drop what the format does not keep (an entry without
// command sets, a function's keys without a wheel); from then on a document
// writes what it was read from (its unique id and dates aside).
#include <cstdint>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzz/AppSetDocument.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/XmlLibrary.h"
#include "surfaceapp/model/CQVAppSet.h"

namespace {

// The document read from bytes; empty when the reader refused it.
std::shared_ptr<CQVAppSet> Read(std::string_view bytes)
{
    AppSetDocument reader(bytes);
    try {
        return CQVAppSet::ReadAppSet(u"Fuzz", reader, false);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

std::string Written(CQVAppSet& document)
{
    std::string text;
    {
        AppSetDocument writer(&text, true);
        Check(document.Serialize(writer) == 0);
    }
    return text;
}

// The written text with what every write changes blanked.
std::string WithoutWriteMarks(const std::string& text)
{
    static const std::regex marks("<(AppSetUID|ModifiedDate|CreationDate)>[^<]*</");
    return std::regex_replace(text, marks, "<$1></");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KeepXmlLibraryStarted();
    const auto document = Read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document)
        return 0;
    for (int index = 0; index < CQVAppSet::kSectionCount; ++index)
        Check(document->GetSection(index) != nullptr);
    Check(!document->IsLoading() && !document->IsModified());

    const std::string first = Written(*document);
    Check(!first.empty());
    const auto again = Read(first);
    Check(again != nullptr);
    const std::string second = Written(*again);
    const auto third = Read(second);
    Check(third != nullptr);
    Check(WithoutWriteMarks(Written(*third)) == WithoutWriteMarks(second));
    return 0;
}
