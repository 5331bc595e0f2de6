// Cost of showing a stored protocol command on the editor's protocol page:
// the browsing assistant finding a third-level path in a switch hierarchy of
// 500 nodes and filling its three lists, against looking the same paths up
// in a plain hash map, the two alternating in rounds in this process.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_support.h"
#include "client/KyControlBrowser.h"
#include "surfaceapp/sections/CHierarchyNode.h"
#include "surfaceapp/settings/presenters/CRazevSwitchEditorAssist.h"

namespace {

using namespace Bench;

// The three counts give 10 + 70 + 420 = 500 nodes, of which the 420 switches are the paths looked
// up. Changing one of them also means changing the check for 500 in main.
constexpr int kProcessors = 10;
constexpr int kArrays = 7;
constexpr int kSwitches = 6;

std::u16string Text(const std::string& text)
{
    // Each char becomes one char16_t, which is right only for ASCII text such as the names built
    // here.
    return std::u16string(text.begin(), text.end());
}

// Root, 10 processors, 7 switch arrays each, 6 switches per array: 500
// nodes below the root.
void BuildTree(CHierarchyNode& root, std::vector<std::u16string>& leafPaths)
{
    for (int p = 0; p < kProcessors; ++p) {
        // The returned pointer is used only until the next sibling is added, so the loop doesn't
        // rely on earlier children staying where they are.
        CHierarchyNode* processor = root.AddChild(CHierarchyNode(Text("Processor " + std::to_string(p))));
        for (int a = 0; a < kArrays; ++a) {
            CHierarchyNode* array = processor->AddChild(CHierarchyNode(Text("Array " + std::to_string(a))));
            for (int s = 0; s < kSwitches; ++s) {
                // Names such as "Switch 4" repeat in every array, so the id carries all three
                // indexes: p = 2, a = 3, s = 4 gives "App/P2/A3/S4".
                const std::string id =
                    "App/P" + std::to_string(p) + "/A" + std::to_string(a) + "/S" + std::to_string(s);
                const CHierarchyNode* leaf = array->AddChild(CHierarchyNode(
                    Text("Switch " + std::to_string(s)), Text(id), std::make_shared<KyControlBrowser>(), 0));
                leafPaths.push_back(leaf->GetPath());
            }
        }
    }
}

void Index(const CHierarchyNode& node, std::unordered_map<std::u16string, const CHierarchyNode*>& paths, int& count)
{
    // emplace keeps the first node if a path occurs twice, while the count still rises, so the
    // count is of nodes and not of distinct paths.
    paths.emplace(node.GetPath(), &node);
    ++count;
    for (size_t i = 0; i < node.GetChildCount(); ++i)
        Index(*node.GetChild(i), paths, count);
}

}  // namespace

int main()
{
    CHierarchyNode root(u"Switches");
    std::vector<std::u16string> leaves;
    BuildTree(root, leaves);
    std::unordered_map<std::u16string, const CHierarchyNode*> byPath;
    int nodes = 0;
    Index(root, byPath, nodes);
    // The count includes the root, so a full tree gives 501.
    if (nodes - 1 != 500) {
        std::fprintf(stderr, "the tree holds %d nodes below its root, not 500\n", nodes - 1);
        return 1;
    }
    CRazevSwitchEditorAssist assist([&root] { return &root; });

    size_t found = 0;
    const auto load = [&](int i) {
        // The index wraps after 420 leaves, so call 421 asks for leaf 1 again.
        const std::u16string& path = leaves[static_cast<size_t>(i) % leaves.size()];
        // LoadCommand has to run first, because the selected path and the lists are read as it
        // left them. The third list must hold the six switches of one array.
        if (!assist.LoadCommand(path) || assist.SelectedPath() != path || assist.Items(2).size() != kSwitches)
            return false;
        found += assist.Items(0).size();
        return true;
    };
    const auto lookUp = [&](int i) {
        const auto hit = byPath.find(leaves[static_cast<size_t>(i) % leaves.size()]);
        if (hit == byPath.end())
            return false;
        // A leaf has no children, so a hit adds 1. The sum makes the lookup's result used.
        found += hit->second->GetChildCount() + 1;
        return true;
    };
    Rounds rounds;
    if (!AlternateRounds(15, 2000, load, lookUp, rounds)) {
        std::fprintf(stderr, "a stored path was not shown\n");
        return 1;
    }
    std::printf("command tree load 500 nodes: %.2f us\n", Median(rounds.aMedians));
    char note[120];
    std::snprintf(note, sizeof note, "[hash map %.3f us; checksum %zu]", Median(rounds.bMedians), found % 10);
    // Printing one digit of the sum keeps the work of both sides from being optimised away.
    PrintRatio("command tree load / hash map", rounds.ratios, note);
    return 0;
}
