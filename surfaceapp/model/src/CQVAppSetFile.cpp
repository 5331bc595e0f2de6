// The command-set file: how a CQVAppSet, its sections and banks write
// themselves, and how a file is read back through the command-set factory.
#include <cstdint>
#include <exception>
#include <string>

#include "CQVAppSetFactory.h"
#include "platform/KyDateTimeText.h"
#include "platform/KyGuid.h"
#include "platform/KyText.h"
#include "platform/QLSLog.h"
#include "surfaceapp/commandsets/CObjectTreeReader.h"
#include "surfaceapp/config/CFileFormatXML.h"
#include "surfaceapp/model/CCustomWheelFunction.h"
#include "surfaceapp/model/CQVAppSet.h"
#include "surfaceapp/model/SoftKeyTypes.h"

namespace {

tString Unsigned(uint64_t value)
{
    return KyWideString(std::to_string(value));
}

}  // namespace

int CQVAppSetBank::Serialize(CFileFormat& writer)
{
    const auto section = LockOwner();
    const int layers = section && SectionTypeHasShiftLayer(int32_t(section->GetIndex())) ? 2 : 1;
    writer.BeginElement(u"Bank",
                        {{u"ID", Unsigned(GetId())}, {u"SIZE", Unsigned(static_cast<uint64_t>(GetEntryCount(0)))}});
    for (int layer = 0; layer < layers; ++layer) {
        if (GetEntryCount(layer) == 0)
            continue;
        writer.BeginElement(LayerNameFromIndex(uint32_t(layer)));
        for (int position = 0; position < GetEntryCount(layer); ++position)
            if (const auto entry = GetEntry(layer, position))
                entry->Serialize(writer);
        writer.EndElement();
    }
    writer.EndElement();
    return 0;
}

int CQVAppSetSection::Serialize(CFileFormat& writer)
{
    writer.BeginElement(u"Section", {{u"ID", Unsigned(GetIndex())}, {u"NAME", GetName()}});
    for (uint64_t bank = 0; bank < GetBankCount(); ++bank)
        if (const auto held = GetBank(bank))
            held->Serialize(writer);
    writer.EndElement();
    return 0;
}

int CQVAppSetSection::Deserialize(CFileFormat& reader)
{
    CXmlAttributeMap attributes;
    reader.ReadAttributes(attributes);
    if (const auto title = attributes.find(u"NAME"); title != attributes.end())
        SetName(title->second);
    return 0;
}

int CQVAppSet::Deserialize(CFileFormat& reader)
{
    const tString& name = reader.GetCurrentName();
    if (headers_.count(name) != 0) {
        tString text;
        if (reader.ReadElementText(text) && !text.empty())
            headers_[name] = text;
    } else if (name == u"CustomWheelCommands") {
        // The functions of the file follow; those read so far are dropped.
        customFunctions_.clear();
    }
    return 0;
}

int CQVAppSet::Serialize(CFileFormat& writer)
{
    try {
        tString unique;
        KyMakeGuidString(unique);
        headers_[u"AppSetUID"] = unique;
        std::string now;
        GetDateTimeText(now);
        if (!now.empty()) {
            headers_[u"ModifiedDate"] = KyWideString(now);
            if (headers_[u"CreationDate"].empty())
                headers_[u"CreationDate"] = headers_[u"ModifiedDate"];
        }
        writer.BeginElement(u"AppSet");
        writer.BeginElement(u"AppSetWide");
        for (const auto& [name, text] : headers_)
            writer.WriteTextElement(name, text);
        writer.BeginElement(u"CustomWheelCommands");
        for (const auto& [uid, function] : customFunctions_)
            function->Serialize(writer);
        writer.EndElement();
        writer.EndElement();
        writer.BeginElement(u"ControlBindings");
        for (const auto& section : sections_)
            if (section)
                section->Serialize(writer);
        writer.EndElement();
        writer.EndElement();
        return 0;
    } catch (const std::exception&) {
        return kWriteFailed;
    }
}

std::shared_ptr<CQVAppSet> CQVAppSet::LoadAppSet(const tString& application, const std::string& path, bool fromFactory)
{
    try {
        CFileFormatXML reader(path, CFileFormatXML::Mode::Read, u"AppSet", true);
        auto document = ReadAppSet(application, reader, fromFactory);
        if (document && (reader.Result() == CFileFormatXML::ReadResult::Unreadable ||
                         reader.Result() == CFileFormatXML::ReadResult::Malformed))
            document->SetUnreadFile(path);
        return document;
    } catch (const std::exception& error) {
        QLS::Log(QLS::kTags<QLS::kError>, "LoadAppSet: Error loading/parsing appset \"%s\": %s", path.c_str(),
                 error.what());
        return nullptr;
    }
}

std::shared_ptr<CQVAppSet> CQVAppSet::ReadAppSet(const tString& application, CFileFormat& reader, bool fromFactory)
{
    auto document = std::make_shared<CQVAppSet>(application, fromFactory);
    document->CreateSections();
    CQVAppSetFactory factory;
    document->SetFactory(&factory);
    document->SetLoading(true);
    ReadChildren(factory, reader, document);
    document->SetLoading(false);
    document->SetFactory(nullptr);
    return document;
}
