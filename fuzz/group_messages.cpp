// Feeds a surface-side node the group messages a peer could send (node
// messages 14 and 17): the bytes are a run of messages whose subtype, value
// words, texts and handle words are all chosen by the input. Handle words
// are mostly drawn from a few that name the node's two assigned surfaces and
// one remote group, so that lists resolve to real objects. Properties: every
// member and master of every group is one of the node's surfaces or one of
// its manager's groups; ResolveHandles never gives more objects than whole
// handles the words hold from the first word asked for, nor than asked for;
// once the groups are gone, no surface keeps an entry for one of them.
// The node and its surfaces are made once; the groups go after each input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/BonjORB.h"
#include "framework/tests/FakeDNSSD.h"
#include "fuzz/FuzzCheck.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/api/KyGroupLegacy.h"
#include "protocol/api/KyNodeGroupMessages.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyRelationshipManager.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/model/KyMembershipList.h"
#include "protocol/nodes/DOF_KyAppNode.h"

using DOF_RAZEV_Types::BackdoorSendData;

namespace {

constexpr int32_t kRemoteNode = 0x5151;
// Words a handle is mostly made of: the remote node, the indexes and serials
// of two remote processors and of a remote group, and a few edges.
constexpr int32_t kCommonWords[] = {kRemoteNode, 11, 12, 40, 1, 2, 0, -1};

struct Scene {
    Scene()
    {
        KyDOF::BonjORB::Create(std::make_unique<FakeDNSSD>());
        node = std::make_unique<KyNodeLegacy>();
        for (int i = 0; i < 2; ++i) {
            surfaces[i] = std::make_unique<KySurfaceLegacy>();
            Check(node->RegisterSurface(*surfaces[i]) == 0);
            surfaces[i]->Implementation().AddPeer(kRemoteNode, 11 + i, 1);
        }
    }

    bool IsSurface(const KyCommonLegacy* object) const
    {
        return object == surfaces[0].get() || object == surfaces[1].get();
    }

    // A surface's list holds only its node registration once no group is left.
    bool NoGroupEntries() const
    {
        for (const auto& surface : surfaces) {
            for (const KyMembershipEntry& entry : surface->GetMembershipList().Entries())
                if (entry.operation != KyMembershipOperation::kNodeSurface)
                    return false;
        }
        return true;
    }

    KyTestSettingsHome home;
    std::unique_ptr<KyNodeLegacy> node;
    std::unique_ptr<KySurfaceLegacy> surfaces[2];
};

class Script {
public:
    Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Done() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    int32_t Int()
    {
        int32_t value = 0;
        const size_t taken = size_ - at_ < sizeof value ? size_ - at_ : sizeof value;
        std::memcpy(&value, data_ + at_, taken);
        at_ += taken;
        return value;
    }
    // One of the common words, or four bytes of the input.
    int32_t Word()
    {
        const uint8_t pick = Byte();
        return pick < 8 * std::size(kCommonWords) ? kCommonWords[pick % std::size(kCommonWords)] : Int();
    }
    tString Text()
    {
        const size_t length = Byte() % 16;
        tString text;
        for (size_t i = 0; i < length && !Done(); ++i)
            text.push_back(static_cast<char16_t>(Byte()));
        return text;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

BackdoorSendData Message(Script& script)
{
    BackdoorSendData record;
    record.values = {KyRelationshipManager::kChangeMessage, script.Byte() % 24, script.Word(), script.Byte()};
    const size_t texts = script.Byte() % 3;
    for (size_t i = 0; i < texts; ++i)
        record.texts.push_back(script.Text());
    const size_t words = script.Byte() % 32;
    for (size_t i = 0; i < words; ++i)
        record.integers.push_back(script.Word());
    return record;
}

bool Known(const Scene& scene, const std::vector<KyGroupLegacy*>& groups, const KyCommonLegacy* object)
{
    if (scene.IsSurface(object))
        return true;
    for (const KyGroupLegacy* group : groups)
        if (group == object)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scene* const scene = new Scene;
    KyNodeLegacy& node = *scene->node;
    KyRelationshipManager& manager = node.GetRelationshipManager();
    Script script(data, size);
    for (int step = 0; step < 32 && !script.Done(); ++step) {
        const uint8_t how = script.Byte();
        const BackdoorSendData record = Message(script);
        if ((how & 3) == 3) {
            // A list read from any first word, for any count.
            const size_t first = script.Byte();
            const size_t count = script.Byte();
            const std::vector<KyCommonLegacy*> found =
                KyNodeGroupMessages::ResolveHandles(node, manager, record.integers, first, count);
            const size_t whole = first <= record.integers.size() ? (record.integers.size() - first) / 3 : 0;
            Check(found.size() <= count && found.size() <= whole);
            continue;
        }
        node.GetAppNode().SendNodeMessage(
            (how & 1) != 0 ? KyRelationshipManager::kReleaseMessage : KyRelationshipManager::kChangeMessage, record);

        const std::vector<KyGroupLegacy*> groups = manager.GetAllGroups();
        for (const KyGroupLegacy* group : groups) {
            for (const KyCommonLegacy* member : group->Members())
                Check(Known(*scene, groups, member));
            if (const KyCommonLegacy* master = group->Master())
                Check(Known(*scene, groups, master));
        }
    }
    manager.DestroyAllGroups();
    Check(scene->NoGroupEntries());
    return 0;
}
