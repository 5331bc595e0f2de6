#include "surfaceapp/model/CQVAppSet.h"

#include <utility>

namespace {

// The header texts of a new document, by element name.
std::map<tString, tString> NewHeaders(const tString& application)
{
    return {
        {u"AppName", application},
        {u"AppSetName", {}},
        {u"AppSetUID", {}},
        {u"AppVersion", {}},
        {u"Author", {}},
        {u"CreationDate", {}},
        {u"LastModifiedBy", {}},
        {u"ModifiedDate", {}},
        {u"Notes", {}},
        {u"QVVersion", u"0.1Alpha"},
        {u"RazevVersion", u"0.1Alpha"},
        {u"TargetHost", {}},
    };
}

}  // namespace

CQVAppSet::CQVAppSet(tString application, bool fromFactory)
    : application_(std::move(application)), headers_(NewHeaders(application_)), fromFactory_(fromFactory)
{}

void CQVAppSet::SetApplicationName(tString application)
{
    application_ = std::move(application);
    headers_[u"AppName"] = application_;
}

void CQVAppSet::CreateSections()
{
    for (size_t index = 0; index < sections_.size(); ++index)
        if (!sections_[index]) {
            sections_[index] = std::make_shared<CQVAppSetSection>(static_cast<uint32_t>(index));
            sections_[index]->SetDocument(weak_from_this().lock());
        }
}

std::shared_ptr<CQVAppSetSection> CQVAppSet::GetSection(int index) const
{
    if (index < 0 || index >= kSectionCount)
        return CQVNullAppSetSection::Instance();
    return sections_[static_cast<size_t>(index)];
}

void CQVAppSet::SetSection(const std::shared_ptr<CQVAppSetSection>& section)
{
    if (section && section->GetIndex() < static_cast<uint32_t>(kSectionCount)) {
        sections_[section->GetIndex()] = section;
        section->SetDocument(weak_from_this().lock());
    }
}

bool CQVAppSet::SetHeader(const tString& name, const tString& text)
{
    const auto header = headers_.find(name);
    if (header == headers_.end())
        return false;
    header->second = text;
    return true;
}

void CQVAppSet::MarkModified()
{
    if (!loading_)
        modified_ = true;
}
