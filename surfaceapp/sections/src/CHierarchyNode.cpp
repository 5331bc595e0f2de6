/*
 * Keeps a tree of named nodes with optional switch controls, where parents own their children and
 * children point back to their parents. AddChild copies one node without its children and marks it
 * and its ancestors as holding known or unknown switches, so that GetNthChildWithFlag can pick
 * branches by what was added below them.
 */
#include "surfaceapp/sections/CHierarchyNode.h"

#include <algorithm>

#include "client/KyControlBrowser.h"
#include "surfaceapp/config/CWheelModeTable.h"

namespace {

constexpr char16_t kAnyApplication[] = u"*/";

tString PathFromPersistenceId(const tString& id)
{
    if (id.empty())
        return {};
    const size_t slash = id.find(u'/');
    return kAnyApplication + (slash == tString::npos ? id : id.substr(slash + 1));
}

}  // namespace

CHierarchyNode::CHierarchyNode(tString name) : name_(std::move(name)) {}

CHierarchyNode::CHierarchyNode(tString name, const tString& persistenceId, std::shared_ptr<KyControlBrowser> control,
                               uint32_t kind)
    : name_(std::move(name)),
      path_(PathFromPersistenceId(persistenceId)),
      control_(std::move(control)),
      flags_((kind & 15u) << kKindShift)
{
    children_.reserve(16);
}

CHierarchyNode::~CHierarchyNode()
{
    Clear();
}

CHierarchyNode* CHierarchyNode::AddChild(const CHierarchyNode& source)
{
    if (GetDepth() + 1 > kMaxDepth)
        return nullptr;
    auto child = std::make_unique<CHierarchyNode>(source.name_, source.path_, source.control_, source.GetKind());
    child->parent_ = this;
    if (child->path_.empty())
        child->path_ = path_ + u"/" + child->name_;
    child->index_ = uint32_t(children_.size());
    child->grouping_ = source.grouping_;
    CHierarchyNode* added = child.get();
    children_.push_back(std::move(child));
    if (added->control_) {
        // Needs the final path, because IsKnownSwitch may look it up. A group with a switch of
        // each sort below it carries both flags.
        const uint32_t flag = added->IsKnownSwitch() ? kKnownSwitch : kUnknownSwitch;
        for (CHierarchyNode* node = added; node != nullptr; node = node->parent_)
            node->flags_ |= flag;
    }
    return added;
}

CHierarchyNode* CHierarchyNode::FindByPath(const tString& path)
{
    // The node itself comes before its children, depth first, so the first of several equal paths
    // wins.
    if (path_ == path)
        return this;
    for (const auto& child : children_) {
        if (CHierarchyNode* found = child->FindByPath(path))
            return found;
    }
    return nullptr;
}

const CHierarchyNode* CHierarchyNode::FindByPath(const tString& path) const
{
    return const_cast<CHierarchyNode*>(this)->FindByPath(path);
}

CHierarchyNode* CHierarchyNode::GetNthChildWithFlag(uint32_t mask, uint32_t n) const
{
    // `n` counts from 0 among the matching children: if the first and third of three match, 1
    // gives the third and 2 gives null.
    if (n >= children_.size())
        return nullptr;
    uint32_t seen = 0;
    for (const auto& child : children_) {
        if (!child->HasFlag(mask))
            continue;
        if (seen == n)
            return child.get();
        ++seen;
    }
    return nullptr;
}

uint32_t CHierarchyNode::GetDepth() const
{
    uint32_t depth = 0;
    for (const CHierarchyNode* node = parent_; node != nullptr; node = node->parent_)
        ++depth;
    return depth;
}

KyControlSwitchBrowser* CHierarchyNode::GetSwitchBrowser() const
{
    return dynamic_cast<KyControlSwitchBrowser*>(control_.get());
}

bool CHierarchyNode::IsKnownSwitch() const
{
    int32_t known = 0;
    if (control_ && control_->GetAttributeUint32Int32(kKnownSwitchAttribute, known, false, false) == 0 && known != 0)
        return true;
    // Reached also when the attribute reads 0, so the path alone can make a switch known.
    return CWheelModeTable::GetInstance().IsWheelModeId(path_);
}

void CHierarchyNode::Clear()
{
    // Depth first, so that no subtree outlives its parent's vector.
    for (auto& child : children_)
        child->Clear();
    children_.clear();
}

bool CHierarchyNode::RemoveChild(const CHierarchyNode* child)
{
    // Compares addresses of direct children; after a true result `child` points to a destroyed
    // node.
    const auto found =
        std::find_if(children_.begin(), children_.end(), [&](const auto& held) { return held.get() == child; });
    if (found == children_.end())
        return false;
    (*found)->Clear();
    children_.erase(found);
    return true;
}

CHierarchyNode* CHierarchyNode::FindChildByName(const tString& name) const
{
    for (const auto& child : children_) {
        if (child->name_ == name)
            return child.get();
    }
    return nullptr;
}
