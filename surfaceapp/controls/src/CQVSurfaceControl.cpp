/*
 * Forms the tree of surface controls and routes their input to commands. Each control enters
 * itself in its parent, holds one row of command sets per modifier layer and a row of hooks. Input
 * goes through Dispatch(), which tries interceptors, then a hook, then the command set of the
 * current layer. Unused places hold null sets and hooks that return false, so they can be called
 * without a test. A parent deletes its children unless they are flagged as not owned.
 */
#include "surfaceapp/controls/CQVSurfaceControl.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/KyOptionalLock.h"
#include "platform/KyText.h"
#include "surfaceapp/controls/CAutoRepeatThread.h"
#include "surfaceapp/controls/CControlInterceptor.h"
#include "surfaceapp/controls/CModifierLayer.h"

namespace {

std::atomic<int32_t> g_nextId{0};

}  // namespace

CQVSurfaceControl::CQVSurfaceControl(const char* name, CQVSurfaceControl* parent, int32_t hookCount, uint32_t flags)
    : parent_(parent),
      name_(name != nullptr ? name : ""),
      hookCount_(std::max(hookCount, 0)),
      flags_(flags),
      bankBindable_((flags & kFlagBankBindable) != 0),
      id_(g_nextId.fetch_add(1))
{
    if (parent_ != nullptr) {
        path_ = parent_->path_ + "/";
        if (parent_->GetType() != kTypeRoot)
            for (const CQVSurfaceControl* above = parent_; above != nullptr; above = above->GetParent())
                if (above->GetType() == kTypeSection)
                    highestLayer_ = above->highestLayer_;
    }
    // Layers run from 0 to the highest one, hence the extra one: a highest layer of 2 needs 3
    // rows.
    FillLayers(highestLayer_ + 1);
    // False means "not handled", so a slot nobody has set lets the input pass on to the command
    // set.
    hooks_.assign(static_cast<size_t>(hookCount_), [](int32_t, int32_t) { return false; });
    path_ += name_;
    // Last: a construction that fails before leaves nothing in the parent.
    if (parent_ != nullptr)
        parent_->children_.push_back(this);
}

void CQVSurfaceControl::WithdrawFromDeferredOutput(CQVSurfaceControl& control)
{
    CDeferredOutput::Remove(&control);
    // Goes down the whole owned subtree, since deleting the child deletes that too. Children not
    // owned live on and stay queued.
    for (CQVSurfaceControl* child : control.children_)
        if ((child->flags_ & kFlagNotOwnedByParent) == 0)
            WithdrawFromDeferredOutput(*child);
}

CQVSurfaceControl::~CQVSurfaceControl()
{
    CDeferredOutput::Remove(this);
    // The repeat thread must let go of this control before its members disappear.
    if (CAutoRepeatThread* repeat = CAutoRepeatThread::Instance())
        repeat->Stop(this);
    // The list is moved out first because each deleted child looks itself up in its parent's list
    // and erases itself there, which would upset a loop over that same list.
    std::vector<CQVSurfaceControl*> children = std::move(children_);
    children_.clear();
    for (CQVSurfaceControl* child : children) {
        if ((child->flags_ & kFlagNotOwnedByParent) == 0) {
            // Out of the deferred output before its own destructors run:
            // the flush calls a queued control's overrides.
            WithdrawFromDeferredOutput(*child);
            delete child;
        } else
            child->parent_ = nullptr;
    }
    // A control deleted by its owner (a section held elsewhere, or one whose
    // construction failed) leaves no dangling pointer behind in its parent.
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        const auto found = std::find(siblings.begin(), siblings.end(), this);
        if (found != siblings.end())
            siblings.erase(found);
    }
}

CQVSurfaceControl* CQVSurfaceControl::GetChild(int i) const
{
    return i < 0 || i >= GetChildCount() ? nullptr : children_[static_cast<size_t>(i)];
}

int CQVSurfaceControl::SetLedMode(int /*mode*/)
{
    return 0;
}

bool CQVSurfaceControl::IsRepeating(int /*layer*/) const
{
    return false;
}

void CQVSurfaceControl::SetRepeatDelay(int32_t /*value*/, int /*layer*/) {}

int32_t CQVSurfaceControl::GetRepeatDelay(int /*layer*/) const
{
    return 0;
}

void CQVSurfaceControl::SetRepeatFrequency(int32_t /*value*/, int /*layer*/) {}

int32_t CQVSurfaceControl::GetRepeatFrequency(int /*layer*/) const
{
    return 0;
}

void CQVSurfaceControl::FillLayers(int count)
{
    for (int i = 0; i < count; ++i)
        layers_.emplace_back(static_cast<size_t>(hookCount_), CQVCommandSetNull::Shared());
}

void CQVSurfaceControl::SetCommandSet(int index, std::shared_ptr<CQVCommandSet> set)
{
    SetCommandSet(index, std::move(set), 0);
}

void CQVSurfaceControl::SetCommandSet(int index, std::shared_ptr<CQVCommandSet> set, int layer)
{
    if (layer < 0 || layer >= static_cast<int>(layers_.size()))
        return;
    auto& sets = layers_[static_cast<size_t>(layer)];
    if (index < 0 || index >= static_cast<int>(sets.size()))
        return;
    // A null argument stores the shared null set, which is why readers of the table call through
    // its pointers untested. An index or layer out of range is ignored above.
    sets[static_cast<size_t>(index)] = set ? std::move(set) : CQVCommandSetNull::Shared();
}

void CQVSurfaceControl::ResetCommandSets()
{
    for (auto& sets : layers_)
        sets.assign(static_cast<size_t>(hookCount_), CQVCommandSetNull::Shared());
}

int CQVSurfaceControl::GetCommandSetCount(int layer) const
{
    // A bad layer reports 0 sets, so callers use this count as their range check on the layer
    // before they index the table.
    if (layer < 0 || layer >= static_cast<int>(layers_.size()))
        return 0;
    return static_cast<int>(layers_[static_cast<size_t>(layer)].size());
}

std::shared_ptr<CQVCommandSet> CQVSurfaceControl::GetCommandSet(int layer, int index) const
{
    if (index < 0 || index >= GetCommandSetCount(layer))
        return nullptr;
    return layers_[static_cast<size_t>(layer)][static_cast<size_t>(index)];
}

// Resets the sets of all layers, so command sets have to be bound after this call, not before. A
// negative value changes nothing.
void CQVSurfaceControl::SetLayerCount(int highest)
{
    if (highest < 0)
        return;
    highestLayer_ = highest;
    FillLayers(highest + 1);
    ResetCommandSets();
}

int CQVSurfaceControl::GetInputLayer() const
{
    const int32_t current = GetCurrentModifierLayer();
    // A layer this control lacks falls back to the base layer: with a highest layer of 1, modifier
    // layer 2 gives 0.
    return current >= 0 && current <= highestLayer_ ? current : 0;
}

bool CQVSurfaceControl::HasCommandOfType(uint32_t type, int layer) const
{
    if (GetCommandSetCount(layer) == 0)
        return false;
    const auto& sets = layers_[static_cast<size_t>(layer)];
    return std::any_of(sets.begin(), sets.end(), [type](const auto& set) { return set->HasCommandOfType(type); });
}

bool CQVSurfaceControl::HasBoundCommands(int layer) const
{
    // Only the set at index 0 is asked; commands bound at other indexes do not count.
    return GetCommandSetCount(layer) > 0 && !layers_[static_cast<size_t>(layer)][0]->IsNull();
}

void CQVSurfaceControl::SetHook(int slot, Hook hook)
{
    // An empty hook is refused, because calling an empty std::function throws.
    if (slot >= 0 && slot < hookCount_ && hook)
        hooks_[static_cast<size_t>(slot)] = std::move(hook);
}

bool CQVSurfaceControl::CallHook(int slot, int32_t value) const
{
    if (slot < 0 || slot >= hookCount_)
        return false;
    return hooks_[static_cast<size_t>(slot)](value, hookContext_);
}

void CQVSurfaceControl::SetHardwareAddress(const tControlAddress& address)
{
    address_ = address;
    hasAddress_ = true;
}

bool CQVSurfaceControl::GetHardwareAddress(tControlAddress& address) const
{
    if (!hasAddress_)
        return false;
    address = address_;
    return true;
}

void CQVSurfaceControl::ClearHardwareAddress()
{
    hasAddress_ = false;
    address_ = tControlAddress();
    for (CQVSurfaceControl* child : children_)
        child->ClearHardwareAddress();
}

void CQVSurfaceControl::RemoveChild(CQVSurfaceControl* child)
{
    const auto found = std::find(children_.begin(), children_.end(), child);
    if (found == children_.end())
        return;
    // Taken out of the list before the delete. An owned child is destroyed here, so the caller's
    // pointer is dead afterwards.
    children_.erase(found);
    if ((child->flags_ & kFlagNotOwnedByParent) == 0)
        delete child;
    else
        child->parent_ = nullptr;
}

// The path starts below this control and leaves out its own name. "Strip/Fader" looks for a child
// named "Strip", then for "Fader" among that one's children. Where siblings share a name, the
// first wins, and a step that matches nothing gives null.
CQVSurfaceControl* CQVSurfaceControl::FindControl(const std::u16string& path) const
{
    const std::string narrow = KyNarrowString(path);
    const CQVSurfaceControl* at = this;
    size_t begin = 0;
    for (;;) {
        const size_t slash = narrow.find('/', begin);
        const std::string part = narrow.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
        const auto& children = at->children_;
        const auto found = std::find_if(children.begin(), children.end(),
                                        [&part](const CQVSurfaceControl* child) { return child->name_ == part; });
        if (found == children.end())
            return nullptr;
        if (slash == std::string::npos)
            return *found;
        at = *found;
        begin = slash + 1;
    }
}

void CQVSurfaceControl::ClearLabel(bool /*deferred*/) {}

void CQVSurfaceControl::SetPosition(uint16_t /*position*/) {}

void CQVSurfaceControl::Refresh()
{
    // Turning refresh off cuts off the whole subtree, not just this control.
    if (!refreshEnabled_)
        return;
    BeginRefresh();
    for (CQVSurfaceControl* child : children_)
        child->Refresh();
    EndRefresh();
}

int CQVSurfaceControl::Dispatch(KyLock* lock, const std::function<bool(CControlInterceptor&)>& offer, int hookSlot,
                                int32_t hookValue, int setIndex, int commandSlot, uint64_t word)
{
    KyOptionalLock held(lock);
    // The first taker ends the dispatch with 0, so a hook is not called for input an interceptor
    // has claimed.
    if (CControlInterceptors::Offer(offer) || CallHook(hookSlot, hookValue))
        return 0;
    // The local shared pointer keeps the set alive through Perform(), even if a command rebinds
    // this control meanwhile. An index out of range gives null and counts as success.
    const std::shared_ptr<CQVCommandSet> set = GetCommandSet(GetInputLayer(), setIndex);
    return set ? set->Perform(commandSlot, word) : 0;
}

CQVNullSurfaceControl::CQVNullSurfaceControl() : CQVSurfaceControl("Null Control", nullptr, 0, kFlagFaderOrNull) {}

CQVNullSurfaceControl& CQVNullSurfaceControl::Instance()
{
    // The deferred output outlives the null control, whose destructor leaves it.
    CDeferredOutput::QueuedCount();
    static CQVNullSurfaceControl instance;
    return instance;
}
