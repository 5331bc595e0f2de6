/*
 * Keeps the state of a switch picker with one list per level, where each list holds the flagged
 * children of the node chosen one level above. Reset fills the first list, Select records a choice
 * and fills the next one, and LoadCommand rebuilds the whole trail from a path. Between calls only
 * paths, names and positions are kept, never node pointers. Nodes are found again from the root
 * under the global application lock, so a node that has gone shows up as a failed lookup.
 */
#include "surfaceapp/settings/presenters/CRazevSwitchEditorAssist.h"

#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/sections/CHierarchyNode.h"

namespace {

// The position of a node among its parent's switch-bearing children; 0
// without a parent or without the flag.
int32_t SwitchPosition(const CHierarchyNode& node)
{
    const CHierarchyNode* parent = node.GetParent();
    if (parent == nullptr || !node.HasFlag(CRazevSwitchEditorAssist::SwitchMask()))
        return 0;
    int32_t position = 0;
    for (size_t index = 0; index < parent->GetChildCount(); ++index) {
        const CHierarchyNode* child = parent->GetChild(index);
        if (child == &node)
            return position;
        // Only flagged siblings count, so the position matches the index that GetNthChildWithFlag
        // takes: in flagged, plain, flagged, the third child has position 1.
        if (child->HasFlag(CRazevSwitchEditorAssist::SwitchMask()))
            ++position;
    }
    return 0;
}

bool HasSwitchChildren(const CHierarchyNode& node)
{
    return node.GetNthChildWithFlag(CRazevSwitchEditorAssist::SwitchMask(), 0) != nullptr;
}

CHierarchyNode* FocusedHierarchy()
{
    CQV2NodeInfo info;
    CKyNodeQV2* node = info.GetNode(CQV2NodeInfo::kFocusedNode);
    return node != nullptr ? &node->SwitchHierarchy() : nullptr;
}

// Items and LevelAt return references, so the answer for a level out of range has to be an object
// that outlives the call.
const std::vector<CRazevSwitchEditorAssist::Item> kNoItems;
const CRazevSwitchEditorAssist::Level kNoLevel;

}  // namespace

uint32_t CRazevSwitchEditorAssist::SwitchMask()
{
    // The known switches are the wheel-like controls of the wheel modes.
    return CHierarchyNode::kUnknownSwitch;
}

// An empty root source is replaced by the focused node's hierarchy. The source is asked again in
// each operation, so by default the root follows the focus.
CRazevSwitchEditorAssist::CRazevSwitchEditorAssist(RootSource root)
    : root_(root ? std::move(root) : RootSource(&FocusedHierarchy))
{}

const std::vector<CRazevSwitchEditorAssist::Item>& CRazevSwitchEditorAssist::Items(int32_t level) const
{
    return level >= 0 && level < kLevels ? items_[static_cast<size_t>(level)] : kNoItems;
}

const CRazevSwitchEditorAssist::Level& CRazevSwitchEditorAssist::LevelAt(int32_t level) const
{
    return level >= 0 && level < kLevels ? levels_[static_cast<size_t>(level)] : kNoLevel;
}

void CRazevSwitchEditorAssist::Clear()
{
    loaded_ = false;
    depth_ = 0;
    levels_ = {};
    for (std::vector<Item>& items : items_)
        items.clear();
    selectedPath_.clear();
    selectedName_.clear();
}

void CRazevSwitchEditorAssist::Reset()
{
    Clear();
    KyScopedLock held(KyGlobalAppLock());
    if (CHierarchyNode* root = root_())
        FillLevelList(*root, 0);
}

CHierarchyNode* CRazevSwitchEditorAssist::ParentOf(CHierarchyNode& root, int32_t level) const
{
    // The first list hangs from the root; the list at level 2 hangs from the node recorded at
    // level 1. The result is null when nothing is recorded above or its path no longer exists.
    if (level == 0)
        return &root;
    const Level& above = levels_[static_cast<size_t>(level - 1)];
    return above.recorded ? root.FindByPath(above.path) : nullptr;
}

void CRazevSwitchEditorAssist::FillLevelList(CHierarchyNode& root, int32_t level)
{
    std::vector<Item>& items = items_[static_cast<size_t>(level)];
    items.clear();
    const CHierarchyNode* parent = ParentOf(root, level);
    if (parent == nullptr)
        return;
    // The count of flagged children is not known beforehand; the first null ends the list. n is
    // also stored as the item's position, for Select to find the child again.
    for (uint32_t n = 0;; ++n) {
        const CHierarchyNode* child = parent->GetNthChildWithFlag(SwitchMask(), n);
        if (child == nullptr)
            break;
        items.push_back({child->GetName(), static_cast<int32_t>(n), HasSwitchChildren(*child)});
    }
}

void CRazevSwitchEditorAssist::Record(const CHierarchyNode& node, int32_t level)
{
    levels_[static_cast<size_t>(level)] = {node.GetPath(), node.GetName(), SwitchPosition(node),
                                           HasSwitchChildren(node), true};
}

bool CRazevSwitchEditorAssist::Select(int32_t level, int32_t listPosition)
{
    // The level must lie within 0 to kLevels - 1, as it indexes the arrays directly. Records from
    // this level down and lists below it are dropped before the choice is checked, so a failed
    // choice leaves nothing stale underneath. This level's own list stays, for another choice.
    depth_ = level;
    for (int32_t below = level; below < kLevels; ++below)
        levels_[static_cast<size_t>(below)] = {};
    for (int32_t below = level + 1; below < kLevels; ++below)
        items_[static_cast<size_t>(below)].clear();
    const std::vector<Item>& items = items_[static_cast<size_t>(level)];
    // A position outside the list, such as -1 for no selection, ends here with the lower levels
    // already cleared.
    if (listPosition < 0 || listPosition >= static_cast<int32_t>(items.size()))
        return false;
    KyScopedLock held(KyGlobalAppLock());
    CHierarchyNode* root = root_();
    CHierarchyNode* parent = root != nullptr ? ParentOf(*root, level) : nullptr;
    const CHierarchyNode* node =
        parent != nullptr ? parent->GetNthChildWithFlag(
                                SwitchMask(), static_cast<uint32_t>(items[static_cast<size_t>(listPosition)].position))
                          : nullptr;
    // The hierarchy may have changed since the list was filled, so the child can be missing
    // although the item is there.
    if (node == nullptr)
        return false;
    Record(*node, level);
    selectedPath_ = node->GetPath();
    selectedName_ = node->GetName();
    // The deepest level has no list after it. The choice must be recorded before this call, since
    // ParentOf reads it.
    if (level + 1 < kLevels)
        FillLevelList(*root, level + 1);
    depth_ = level + 1;
    return true;
}

bool CRazevSwitchEditorAssist::LoadCommand(const std::u16string& shown)
{
    // A copy: the path may be this assistant's own selected path.
    const std::u16string path = shown;
    Clear();
    KyScopedLock held(KyGlobalAppLock());
    CHierarchyNode* root = root_();
    if (root == nullptr)
        return false;
    // Set as soon as there is a root, so it stays true even when the path is not found and the
    // result is false.
    loaded_ = true;
    const CHierarchyNode* node = path.empty() ? nullptr : root->FindByPath(path);
    if (node == nullptr) {
        if (!path.empty())
            return false;
        // An empty path shows the root itself at level 0 together with its list, but returns false
        // because no switch is selected.
        depth_ = 1;
        levels_[0] = {root->GetPath(), root->GetName(), 0, HasSwitchChildren(*root), true};
        FillLevelList(*root, 0);
        return false;
    }
    const int32_t depth = static_cast<int32_t>(node->GetDepth());
    // Levels run from 0 to kLevels - 1, so a node outside depths 1 to kLevels has no place in the
    // lists.
    if (depth < 1 || depth > kLevels)
        return false;
    depth_ = depth;
    selectedPath_ = node->GetPath();
    selectedName_ = node->GetName();
    // Walks from the node up through its parents: a node at depth 3 fills levels 2, 1 and 0.
    for (int32_t level = depth - 1; level >= 0 && node != nullptr; --level) {
        Record(*node, level);
        node = node->GetParent();
    }
    // One list for each level on the trail, plus one for the node's own children, at most kLevels.
    // At depth 2 that is 2 lists, or 3 if the node has switch children and kLevels allows it. They
    // are filled only now because each needs the record above it.
    const int32_t lists = std::min(depth + (levels_[static_cast<size_t>(depth - 1)].hasChildren ? 1 : 0), kLevels);
    for (int32_t level = 0; level < lists; ++level)
        FillLevelList(*root, level);
    return true;
}
