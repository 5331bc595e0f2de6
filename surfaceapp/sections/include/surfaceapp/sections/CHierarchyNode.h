// CHierarchyNode: one node of a protocol node's switch hierarchy, the tree of
// the switches an application publishes in its soft-key processors and switch
// arrays. The root is named "Switches", below it one node per processor, then
// the switch arrays as the application nests them, and the switches as
// leaves. Each node knows the application control it stands for and the path
// by which it is found. A node owns its children.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/KyText.h"

class KyControlBrowser;
class KyControlSwitchBrowser;

class CHierarchyNode {
public:
    // Flag bits: the node is, or contains, a known switch; a switch that
    // IsKnownSwitch rejects. Bits 4 to 7 hold the kind given at construction.
    static constexpr uint32_t kKnownSwitch = 1;
    static constexpr uint32_t kUnknownSwitch = 2;
    static constexpr uint32_t kKindShift = 4;
    static constexpr uint32_t kKindMask = 0xF0;
    // Nodes deeper than this are refused by AddChild: an application's
    // nesting of switch arrays is followed no further.
    static constexpr uint32_t kMaxDepth = 16;
    // Read from a control: non-zero marks it a known switch.
    static constexpr uint32_t kKnownSwitchAttribute = 71;

    // A node with that name, empty path, no control, index 0, grouping 1.
    explicit CHierarchyNode(tString name);
    // A node for a control: the path is "*/" and the persistence id without
    // its first component (empty when the id is); kind & 15 goes to bits 4-7.
    CHierarchyNode(tString name, const tString& persistenceId, std::shared_ptr<KyControlBrowser> control,
                   uint32_t kind);
    ~CHierarchyNode();
    CHierarchyNode(const CHierarchyNode&) = delete;
    CHierarchyNode& operator=(const CHierarchyNode&) = delete;

    // Appends a copy of source (name, path, control, kind, grouping) as the
    // last child. A copy without a path is found at this node's path, "/"
    // and its name. A copy with a control sets kKnownSwitch, or
    // kUnknownSwitch when IsKnownSwitch rejects it, on itself and every
    // ancestor. The caller keeps source. Null when the child would lie
    // deeper than kMaxDepth.
    CHierarchyNode* AddChild(const CHierarchyNode& source);
    // Depth first, parents before children: the first node whose path equals
    // path exactly (case-sensitive); null when none.
    CHierarchyNode* FindByPath(const tString& path);
    const CHierarchyNode* FindByPath(const tString& path) const;
    // The n-th (from 0) child among those sharing a bit with mask; null when
    // n is not below the child count or fewer children match.
    CHierarchyNode* GetNthChildWithFlag(uint32_t mask, uint32_t n) const;
    bool HasFlag(uint32_t mask) const { return (flags_ & mask) != 0; }
    // The number of ancestors (0 for the root).
    uint32_t GetDepth() const;
    std::shared_ptr<KyControlBrowser> GetControl() const { return control_; }
    // The control when it is a switch browser, else null.
    KyControlSwitchBrowser* GetSwitchBrowser() const;
    // Attribute 71 of the control reads non-zero, or the path is one of the
    // wheel-mode table's IDs.
    bool IsKnownSwitch() const;
    // Replaces the shown name; the path stays.
    void SetName(tString name) { name_ = std::move(name); }
    // Destroys all descendants.
    void Clear();
    // Removes and destroys the child; false when it is not one of this
    // node's children. The later children keep their index.
    bool RemoveChild(const CHierarchyNode* child);

    CHierarchyNode* GetParent() const { return parent_; }
    const tString& GetName() const { return name_; }
    const tString& GetPath() const { return path_; }
    uint32_t GetIndex() const { return index_; }
    uint32_t GetGrouping() const { return grouping_; }
    void SetGrouping(uint32_t grouping) { grouping_ = grouping; }
    uint32_t GetFlags() const { return flags_; }
    uint32_t GetKind() const { return (flags_ & kKindMask) >> kKindShift; }
    size_t GetChildCount() const { return children_.size(); }
    CHierarchyNode* GetChild(size_t position) const
    {
        return position < children_.size() ? children_[position].get() : nullptr;
    }
    // The direct child of that name (the first), or null.
    CHierarchyNode* FindChildByName(const tString& name) const;

private:
    CHierarchyNode* parent_ = nullptr;
    tString name_;
    tString path_;
    std::vector<std::unique_ptr<CHierarchyNode>> children_;
    std::shared_ptr<KyControlBrowser> control_;
    uint32_t index_ = 0;
    uint32_t grouping_ = 1;
    uint32_t flags_ = 0;
};
