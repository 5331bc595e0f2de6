// The command-set file: how a CQVAppSet writes itself and is read back.
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

#include "platform/KyGuid.h"
#include "platform/KyText.h"
#include "platform/QLSLog.h"
#include "surfaceapp/commandsets/CObjectTreeReader.h"
#include "surfaceapp/config/CFileFormatXML.h"
#include "surfaceapp/model/CQVAppSet.h"

namespace {

tString Decimal(uint64_t value)
{
    return KyWideString(std::to_string(value));
}

void WriteBank(CFileFormat& writer, CQVAppSetBank& bank)
{
    writer.BeginElement(
        u"Bank", {{u"ID", Decimal(bank.GetId())}, {u"SIZE", Decimal(static_cast<uint64_t>(bank.GetEntryCount(0)))}});
    for (int layer = 0; layer < CQVAppSetBank::kLayerCount; ++layer) {
        if (bank.GetEntryCount(layer) == 0)
            continue;
        writer.BeginElement(CQVAppSetBank::LayerNameFromIndex(uint32_t(layer)));
        for (int position = 0; position < bank.GetEntryCount(layer); ++position)
            if (const auto entry = bank.GetEntry(layer, position))
                entry->Serialize(writer);
        writer.EndElement();
    }
    writer.EndElement();
}

void WriteSection(CFileFormat& writer, CQVAppSetSection& section)
{
    writer.BeginElement(u"Section", {{u"ID", Decimal(section.GetIndex())}, {u"NAME", section.GetName()}});
    for (uint64_t bank = 0; bank < section.GetBankCount(); ++bank)
        if (const auto held = section.GetBank(bank))
            WriteBank(writer, *held);
    writer.EndElement();
}

// The section index of a "Section" element's "ID", or -1 when it names none.
int SectionIndex(const CXmlAttributeMap& attributes)
{
    const auto id = attributes.find(u"ID");
    if (id == attributes.end() || id->second.empty() || id->second.size() > 2)
        return -1;
    int index = 0;
    for (const char16_t c : id->second) {
        if (c < u'0' || c > u'9')
            return -1;
        index = index * 10 + (c - u'0');
    }
    return index < CQVAppSet::kSectionCount ? index : -1;
}

// Reads the children of the element under the cursor: a "Section" into the
// document, a "Bank" into the open section, a layer name selects the open
// bank's layer, a "Control" is an entry of the open bank; a header element
// of the document gives its text; any other element is transparent.
void ReadChildrenOf(CFileFormat& reader, CQVAppSet& document, const std::shared_ptr<CQVAppSetSection>& section,
                    const std::shared_ptr<CQVAppSetBank>& bank, int depth)
{
    if (depth > kObjectTreeMaxDepth)
        throw std::runtime_error("the document nests its elements too deep");
    for (tString name = reader.ReadFirstChildElement(); !name.empty(); name = reader.ReadNextSiblingElement()) {
        if (name == u"Section" && !section) {
            CXmlAttributeMap attributes;
            reader.ReadAttributes(attributes);
            const int index = SectionIndex(attributes);
            // A section of no valid index is read and dropped.
            auto read = std::make_shared<CQVAppSetSection>(index < 0 ? 0xFFFFFFFEu : static_cast<uint32_t>(index));
            if (const auto title = attributes.find(u"NAME"); title != attributes.end())
                read->SetName(title->second);
            ReadChildrenOf(reader, document, read, nullptr, depth + 1);
            if (index >= 0)
                document.SetSection(read);
        } else if (name == u"Bank" && section && !bank) {
            auto read = std::make_shared<CQVAppSetBank>();
            section->AddBank(read);
            ReadChildrenOf(reader, document, section, read, depth + 1);
        } else if (const uint32_t layer = CQVAppSetBank::LayerIndexFromName(name);
                   layer != CQVAppSetBank::kNoLayer && bank) {
            bank->SetCurrentLayer(layer);
            ReadChildrenOf(reader, document, section, bank, depth + 1);
        } else if (name == u"Control" && bank) {
            std::shared_ptr<CQVAppSetControlEntry> entry;
            CQVAppSetControlEntry::Read(reader, bank, entry);
        } else if (!section && document.GetHeaders().count(name) != 0) {
            tString text;
            if (reader.ReadElementText(text) && !text.empty())
                document.SetHeader(name, text);
        } else {
            ReadChildrenOf(reader, document, section, bank, depth + 1);
        }
    }
}

}  // namespace

int CQVAppSet::Serialize(CFileFormat& writer)
{
    try {
        tString unique;
        KyMakeGuidString(unique);
        headers_[u"AppSetUID"] = unique;
        writer.BeginElement(u"AppSet");
        writer.BeginElement(u"AppSetWide");
        for (const auto& [name, text] : headers_) {
            writer.BeginElement(name);
            if (!text.empty())
                writer.WriteText(text);
            writer.EndElement();
        }
        writer.BeginElement(u"CustomWheelCommands");
        writer.EndElement();
        writer.EndElement();
        writer.BeginElement(u"ControlBindings");
        for (const auto& section : sections_)
            if (section)
                WriteSection(writer, *section);
        writer.EndElement();
        writer.EndElement();
        return 0;
    } catch (const std::exception&) {
        return kWriteFailed;
    }
}

std::shared_ptr<CQVAppSet> CQVAppSet::LoadAppSet(const tString& application, const std::string& path, bool fromFactory)
{
    auto document = std::make_shared<CQVAppSet>(application, fromFactory);
    document->CreateSections();
    try {
        CFileFormatXML reader(path, CFileFormatXML::Mode::Read, u"AppSet", true);
        document->SetLoading(true);
        ReadChildrenOf(reader, *document, nullptr, nullptr, 1);
        document->SetLoading(false);
    } catch (const std::exception& error) {
        QLS::Log(QLS::kTags<QLS::kError>, "LoadAppSet: Error loading/parsing appset \"%s\": %s", path.c_str(),
                 error.what());
        return nullptr;
    }
    return document;
}
