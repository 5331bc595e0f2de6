// CRazevSwitchEditorAssist: browses the focused application's switch
// hierarchy three levels deep for the protocol command page: the items of
// each level's list, the node chosen at each level and the path chosen.
// It keeps paths, not nodes: the node rebuilds its hierarchy on its worker
// when the application's soft-key processors change, so each use finds the
// nodes again under the global application lock.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CHierarchyNode;

class CRazevSwitchEditorAssist {
public:
    static constexpr int32_t kLevels = 3;
    // Children that are, or lead to, a switch a soft key can press.
    static uint32_t SwitchMask();

    struct Item {
        std::u16string name;
        int32_t position = 0;  // among the parent's switch-bearing children
        bool hasChildren = false;
    };
    struct Level {
        std::u16string path;
        std::u16string name;
        int32_t position = 0;
        bool hasChildren = false;
        bool recorded = false;
    };
    // The hierarchy's root, called under the global application lock; null
    // without an application node.
    using RootSource = std::function<CHierarchyNode*()>;

    // The root source defaults to the focused node's switch hierarchy.
    explicit CRazevSwitchEditorAssist(RootSource root = {});
    virtual ~CRazevSwitchEditorAssist() = default;

    // Nothing chosen; the first list holds the root's children.
    void Reset();
    // Shows a stored path: true when it was found and every level above it
    // recorded. An empty path lists the root's children; a path the
    // hierarchy does not hold lists nothing.
    bool LoadCommand(const std::u16string& path);
    // Chooses the item at a position of the first, second or third list;
    // false (nothing chosen there) for a position outside the list.
    bool SelectLevel1(int32_t listPosition) { return Select(0, listPosition); }
    bool SelectLevel2(int32_t listPosition) { return Select(1, listPosition); }
    bool SelectLevel3(int32_t listPosition) { return Select(2, listPosition); }

    bool Loaded() const { return loaded_; }
    int32_t Depth() const { return depth_; }
    const std::vector<Item>& Items(int32_t level) const;
    const Level& LevelAt(int32_t level) const;
    const std::u16string& SelectedPath() const { return selectedPath_; }
    const std::u16string& SelectedName() const { return selectedName_; }

private:
    bool Select(int32_t level, int32_t listPosition);
    // The item list of a level from its parent's switch-bearing children.
    void FillLevelList(CHierarchyNode& root, int32_t level);
    CHierarchyNode* ParentOf(CHierarchyNode& root, int32_t level) const;
    void Record(const CHierarchyNode& node, int32_t level);
    void Clear();

    const RootSource root_;
    bool loaded_ = false;
    int32_t depth_ = 0;
    std::array<Level, kLevels> levels_{};
    std::array<std::vector<Item>, kLevels> items_{};
    std::u16string selectedPath_;
    std::u16string selectedName_;
};
