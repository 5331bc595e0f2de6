/*
 * Holds a command-set document: a fixed array of sections, the custom wheel functions by uid, the
 * header texts and the listeners for changes. Sections are created empty or set from outside;
 * Complete fills what is missing and Bind then needs each section to have a bank. Adding or
 * removing a wheel function ends in MarkModified, which tells the listeners unless the document is
 * loading. The document must be owned by a shared_ptr for its sections and functions to be linked
 * back to it.
 */
#include "surfaceapp/model/CQVAppSet.h"

#include <utility>

#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/model/CCustomWheelFunction.h"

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

// The headers are made from application_, because the parameter has been moved from by then;
// application_ must therefore be declared before headers_.
CQVAppSet::CQVAppSet(tString application, bool fromFactory)
    : application_(std::move(application)), headers_(NewHeaders(application_)), fromFactory_(fromFactory)
{}

void CQVAppSet::SetApplicationName(tString application)
{
    // The name is held twice, so both copies change together.
    application_ = std::move(application);
    headers_[u"AppName"] = application_;
}

void CQVAppSet::CreateSections()
{
    // Sections already present are kept. New ones have no bank yet; Complete adds it.
    for (size_t index = 0; index < sections_.size(); ++index)
        if (!sections_[index]) {
            sections_[index] = std::make_shared<CQVAppSetSection>(static_cast<uint32_t>(index));
            // When no shared_ptr owns the document, lock gives null, where shared_from_this would
            // throw.
            sections_[index]->SetDocument(weak_from_this().lock());
        }
}

std::shared_ptr<CQVAppSetSection> CQVAppSet::GetSection(int index) const
{
    // An index out of range gives the shared null section, but a valid index whose slot is still
    // empty gives a null pointer, so callers have to expect both.
    if (index < 0 || index >= kSectionCount)
        return CQVNullAppSetSection::Instance();
    return sections_[static_cast<size_t>(index)];
}

void CQVAppSet::SetSection(const std::shared_ptr<CQVAppSetSection>& section)
{
    if (section && section->GetIndex() < static_cast<uint32_t>(kSectionCount)) {
        auto& slot = sections_[section->GetIndex()];
        // The section pushed out loses its link to this document. Setting the same section again
        // must not cut that link, hence the comparison.
        if (slot && slot != section)
            slot->SetDocument(nullptr);
        slot = section;
        section->SetDocument(weak_from_this().lock());
    }
}

uint32_t CQVAppSet::GetSectionBank(int index) const
{
    // A missing section reads as bank 0. The index is that of view 1, which the surface's
    // SelectBank moves only with kSelectBothViews.
    if (index < 0 || index >= kSectionCount || !sections_[static_cast<size_t>(index)])
        return 0;
    return static_cast<uint32_t>(sections_[static_cast<size_t>(index)]->GetCurrentBankIndex(1));
}

void CQVAppSet::SetSectionBank(int index, int64_t bank)
{
    if (index >= 0 && index < kSectionCount && sections_[static_cast<size_t>(index)])
        sections_[static_cast<size_t>(index)]->SetCurrentBankIndex(bank, 1);
}

bool CQVAppSet::Complete()
{
    bool completed = true;
    for (size_t index = 0; index < sections_.size(); ++index) {
        if (!sections_[index]) {
            sections_[index] = std::make_shared<CQVAppSetSection>(static_cast<uint32_t>(index));
            sections_[index]->SetDocument(weak_from_this().lock());
        }
        auto& section = *sections_[index];
        // A section without banks gets an empty one, since Bind reports failure for a section that
        // has none.
        if (section.GetBankCount() == 0)
            section.AddBank(std::make_shared<CQVAppSetBank>());
        completed = completed && section.Complete();
    }
    return completed;
}

bool CQVAppSet::Bind()
{
    bool bound = true;
    for (const auto& section : sections_) {
        if (!section || section->GetBankCount() == 0)
            bound = false;
        else
            bound = bound && section->Bind();
    }
    return bound;
}

void CQVAppSet::ShiftBankReferences(uint32_t section, uint64_t removed)
{
    for (const auto& present : sections_)
        if (present)
            present->ShiftBankReferences(section, removed);
}

void CQVAppSet::ForEachControlEntry(const std::function<void(CQVAppSetControlEntry&)>& visit) const
{
    for (const auto& section : sections_)
        if (section)
            section->ForEachControlEntry(visit);
}

// The result replaces whatever the vector held, so no match leaves it empty.
void CQVAppSet::GetCustomWheelFunctions(int32_t type,
                                        std::vector<std::shared_ptr<CCustomWheelFunction>>& functions) const
{
    functions.clear();
    for (const auto& [uid, function] : customFunctions_)
        if (function->GetWheelType() == type)
            functions.push_back(function);
}

std::shared_ptr<CCustomWheelFunction> CQVAppSet::FindCustomWheelFunction(const std::u16string& uid) const
{
    const auto found = customFunctions_.find(uid);
    return found != customFunctions_.end() ? found->second : nullptr;
}

bool CQVAppSet::AddCustomWheelFunction(const std::shared_ptr<CCustomWheelFunction>& function)
{
    // A uid already present is refused, and the function held under it stays.
    if (!function || customFunctions_.count(function->GetUid()) != 0)
        return false;
    // Linked and stored before MarkModified, so that listeners already find the function in the
    // document.
    function->SetDocument(weak_from_this().lock());
    customFunctions_.emplace(function->GetUid(), function);
    MarkModified();
    return true;
}

bool CQVAppSet::RemoveCustomWheelFunction(const std::u16string& uid)
{
    const auto found = customFunctions_.find(uid);
    if (found == customFunctions_.end())
        return false;
    // Compound commands may still name the function, so their references go first, in each command
    // slot of the entries visited. The uid is not read after the erase below, so it may be a
    // reference into the function being removed.
    ForEachControlEntry([&uid](CQVAppSetControlEntry& entry) {
        for (int i = 0; i < entry.GetCommandSetCount(); ++i) {
            const auto set = entry.GetCommandSet(i);
            for (int slot = 0; slot < set->GetSlotCount(); ++slot) {
                std::shared_ptr<CCommand> command;
                // The type test is what makes the static_cast below valid; other command types are
                // passed over.
                if (set->GetCommand(slot, command) == 0 && command && command->GetType() == CCommand::kCompound)
                    static_cast<CCompoundCommand&>(*command).RemoveWheelFunctionReferences(uid);
            }
        }
    });
    customFunctions_.erase(found);
    MarkModified();
    return true;
}

int32_t CQVAppSet::ConnectChanged(ChangedListener listener)
{
    // An empty listener uses up an id too but is not stored; disconnecting that id later does
    // nothing.
    const int32_t id = nextListener_++;
    if (listener)
        listeners_.emplace(id, std::move(listener));
    return id;
}

void CQVAppSet::DisconnectChanged(int32_t id)
{
    listeners_.erase(id);
}

// Only the names that NewHeaders lists can be set; an unknown name returns false and adds no
// header.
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
    if (loading_)
        return;
    modified_ = true;
    // Holding this pointer also keeps the document alive until the last listener has returned,
    // even if one of them drops the last outside reference.
    const std::shared_ptr<CQVAppSet> self = weak_from_this().lock();
    // A copy: a listener may connect or disconnect others.
    const auto listeners = listeners_;
    // A listener disconnected during this round is still called in it if its turn had not come;
    // one connected during it is first called at the next change.
    for (const auto& [id, listener] : listeners)
        listener(self);
}
