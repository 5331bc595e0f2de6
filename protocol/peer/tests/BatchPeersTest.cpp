// Batched value sends between two razevpeer processes, a processor peer (P)
// whose primitives batch their changes and a surface peer (S) whose paired
// primitives listen to P's batches: a burst of 100 changes is applied on S in
// the order P made them; once S's node message sets P's attribute 97 the
// batches go out over the controls multicast group as node method 1; and
// batches that lie about their lengths change nothing on either side, which
// both keep answering. Runs inside the test namespace.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "protocol/peer/tests/ProcessorPeers.h"

namespace {

constexpr int kSlider = 12;
constexpr int kStateChange = 43;
constexpr int kTableSize = 128;
constexpr int kAttachedNodesPresent = 97;
constexpr int kBatchToOneNode = 0;
constexpr int kBatchToGroup = 1;
constexpr char kControlsGroup[] = "224.1.239.42";
constexpr uint16_t kControlsPort = 4245;

uint32_t LoadBigEndian32(const uint8_t* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

uint32_t LoadLittleEndian32(const uint8_t* p)
{
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// One call found in a datagram: its method number and, when its arguments
// hold a batch, the batch's sender id.
struct GroupCall {
    uint16_t method = 0;
    bool hasBatch = false;
    uint32_t batchSender = 0;
};

// The calls of a datagram: length-prefixed blocks, each a packet whose
// 16-byte header ends with the method and dispatcher numbers.
std::vector<GroupCall> CallsIn(const std::vector<uint8_t>& datagram)
{
    constexpr size_t kHeader = 16;
    std::vector<GroupCall> calls;
    for (size_t at = 0; at + 4 + kHeader <= datagram.size();) {
        const size_t size = LoadBigEndian32(&datagram[at]);
        if (size < kHeader || size > datagram.size() - at - 4)
            break;
        const uint8_t* packet = &datagram[at + 4];
        GroupCall call;
        call.method = static_cast<uint16_t>(packet[12] << 8 | packet[13]);
        const uint8_t* end = packet + size;
        static const uint8_t kList[] = {'T', 'S', 'I', 'L'};
        const uint8_t* list = std::search(packet + kHeader, end, std::begin(kList), std::end(kList));
        if (end - list >= 24) {
            call.hasBatch = true;
            call.batchSender = LoadLittleEndian32(list + 20);
        }
        calls.push_back(call);
        at += 4 + size;
    }
    return calls;
}

// A socket joined to the controls multicast group on the loopback interface,
// as any surface on the segment would listen.
class GroupReceiver {
public:
    GroupReceiver()
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kControlsPort);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        ip_mreq membership{};
        ::inet_pton(AF_INET, kControlsGroup, &membership.imr_multiaddr);
        membership.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
        joined_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  ::setsockopt(fd_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) == 0;
    }
    ~GroupReceiver()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    GroupReceiver(const GroupReceiver&) = delete;
    GroupReceiver& operator=(const GroupReceiver&) = delete;

    bool Joined() const { return joined_; }

    // The first call received before the deadline that matches, else none.
    bool WaitCall(const std::function<bool(const GroupCall&)>& match, int milliseconds, GroupCall& found)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        std::vector<uint8_t> datagram(65536);
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd readable{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
                return false;
            const ssize_t n = ::recv(fd_, datagram.data(), datagram.size(), 0);
            if (n <= 0)
                continue;
            for (const GroupCall& call : CallsIn({datagram.begin(), datagram.begin() + n})) {
                if (match(call)) {
                    found = call;
                    return true;
                }
            }
        }
    }

private:
    int fd_ = -1;
    bool joined_ = false;
};

class BatchPeers : public ProcessorPeers {
protected:
    // count sliders on each side, S's control i the peer of P's control i,
    // each of P's with an integer table that reached S. P's control i has
    // the id i + 1, and so has S's.
    void PairSliders(int count)
    {
        ASSERT_NO_FATAL_FAILURE(StartProcessors(1));
        ASSERT_NO_FATAL_FAILURE(StartSurfaces(1));
        std::vector<PeerHandle> processorControls, surfaceControls;
        for (int i = 0; i < count; ++i) {
            processorControls.push_back(AddSlider(p_, "proc"));
            surfaceControls.push_back(AddSlider(s_, "surf"));
        }
        ASSERT_FALSE(HasFailure());
        processorNode_ = processorControls[0].nodeId;
        surfaceNode_ = surfaceControls[0].nodeId;
        for (int i = 0; i < count; ++i) {
            const std::string control = std::to_string(i);
            ASSERT_EQ(p_.Status("ctlpeer " + control + " " + HandleWords(surfaceControls[i])), 0);
            ASSERT_EQ(s_.Status("ctlpeer " + control + " " + HandleWords(processorControls[i])), 0);
            ASSERT_EQ(p_.Status("primtable " + control + " 0 int " + std::to_string(kTableSize)), 0);
        }
        // A two-way call from P to S's last control: S took in every table.
        ASSERT_EQ(p_.Status("via 0 control " + HandleWords(surfaceControls.back())), 0);
        for (int i = 0; i < count; ++i) {
            const std::string line = s_.Command("prims " + std::to_string(i));
            ASSERT_EQ(IntField(Field(line, "primitives"), "size"), kTableSize) << "control " << i << ": " << line;
        }
        const std::string info = p_.Command("batchinfo");
        ASSERT_EQ(Field(info, "processorBatching"), "true") << info;
        processorSender_ = IntField(info, "sender");
        ASSERT_NE(processorSender_, 0) << info;
    }
    static PeerHandle AddSlider(PeerProcess& peer, const std::string& holder)
    {
        const std::string line = peer.Command("control " + holder + " 0 " + std::to_string(kSlider));
        EXPECT_EQ(IntField(line, "status"), 0) << line;
        const std::vector<PeerHandle> handles = Handles(line);
        EXPECT_EQ(handles.size(), 1u) << line;
        return handles.empty() ? PeerHandle{} : handles[0];
    }
    // P sets primitive 0 of its controls first .. first + count - 1 to index
    // and S's paired primitives show it within the deadline.
    void SetAndWait(int first, int count, int index)
    {
        const std::string range = std::to_string(first) + " " + std::to_string(count) + " " + std::to_string(index);
        ASSERT_EQ(p_.Status("setmany " + range), 0);
        const std::string waited = s_.Command("waitmany " + range + " " + std::to_string(kDeadlineMilliseconds));
        ASSERT_EQ(IntField(waited, "status"), 0) << waited;
    }
    // What S's primitive 0 of control holds: the current index, and the
    // text of the entry at entry.
    long long SurfaceIndex(int control) { return IntField(s_.Command(PrimGet(control)), "index"); }
    std::string SurfaceText(int control, int entry)
    {
        return Field(s_.Command(PrimGet(control) + " " + std::to_string(entry)), "text");
    }
    static std::string PrimGet(int control) { return "primget " + std::to_string(control) + " 0"; }

    long long processorNode_ = 0;
    long long surfaceNode_ = 0;
    long long processorSender_ = 0;
};

TEST_F(BatchPeers, HundredChangesOnTheProcessorAreAppliedOnTheSurfaceInOrder)
{
    constexpr int kCount = 100;
    constexpr int kIndex = 77;
    ASSERT_NO_FATAL_FAILURE(PairSliders(kCount));
    ASSERT_NO_FATAL_FAILURE(SetAndWait(0, kCount, kIndex));

    // The state events S raised for the batched values, in the order S
    // applied them: one per control, control ids 1 to 100 rising.
    for (int i = 0; i < kCount; ++i) {
        const std::string applied = s_.WaitLine([&](const std::string& line) {
            return Field(line, "kind") == "primitive" && Field(line, "holder") == "surface" &&
                   IntField(line, "event") == kStateChange && IntField(line, "index") == kIndex;
        });
        ASSERT_FALSE(applied.empty()) << "S raised " << i << " state events for the burst";
        EXPECT_EQ(IntField(applied, "control"), i + 1) << "the value applied on S as number " << i;
    }
    EXPECT_EQ(IntField(p_.Command(PrimGet(kCount - 1)), "index"), kIndex);
}

TEST_F(BatchPeers, AttributeNinetySevenSendsTheBatchesToTheControlsGroup)
{
    GroupReceiver receiver;
    ASSERT_TRUE(receiver.Joined()) << "cannot join " << kControlsGroup << ":" << kControlsPort;
    ASSERT_NO_FATAL_FAILURE(PairSliders(2));
    ASSERT_NO_FATAL_FAILURE(SetAndWait(0, 2, 10));
    const auto fromProcessor = [&](const GroupCall& call) {
        return call.hasBatch && call.batchSender == static_cast<uint32_t>(processorSender_);
    };
    GroupCall call;
    EXPECT_FALSE(receiver.WaitCall(fromProcessor, 0, call)) << "a batch went to the group before attribute 97";

    // S's node sets its attribute 97 with notice: node message 10 to P.
    ASSERT_EQ(s_.Status("setattr node 0 " + std::to_string(kAttachedNodesPresent) + " 1"), 0);
    ASSERT_TRUE(
        PollUntil([&] { return Field(p_.Command("batchinfo"), "multicast") == "true"; }, kDeadlineMilliseconds));
    ASSERT_NO_FATAL_FAILURE(SetAndWait(0, 2, 20));
    ASSERT_TRUE(receiver.WaitCall(fromProcessor, kDeadlineMilliseconds, call)) << "no batch of P's on the group";
    EXPECT_EQ(call.method, kBatchToGroup);
    EXPECT_NE(call.method, kBatchToOneNode);
}

TEST_F(BatchPeers, MalformedBatchesChangeNothingAndBothPeersStillAnswer)
{
    constexpr int kHeldIndex = 5;
    constexpr int kHostileIndex = 99;
    ASSERT_NO_FATAL_FAILURE(PairSliders(1));
    ASSERT_NO_FATAL_FAILURE(SetAndWait(0, 1, kHeldIndex));
    const std::string entryBefore = SurfaceText(0, kHostileIndex);

    // Each malformed batch names P's control and primitive as P's own
    // batches do, index 99 and P's sender id, so S's listener would take it;
    // each way is closed by a well-formed batch for index 30 + n, which S
    // must apply after the malformed ones that came the same way before it.
    const std::string link = p_.Command("batchlink 0 0");
    ASSERT_EQ(IntField(link, "status"), 0) << link;
    const std::string processorControl = " " + Field(link, "controlId") + " " + Field(link, "primitiveId") + " ";
    int closing = 30;
    for (const char* way : {"tcp", "multi"}) {
        for (const char* shape : {"short", "count", "strings"}) {
            const std::string line = p_.Command("rawbatch " + std::to_string(surfaceNode_) + " " + way + " " + shape +
                                                processorControl + std::to_string(kHostileIndex));
            ASSERT_EQ(IntField(line, "status"), 0) << line;
        }
        ++closing;
        ASSERT_EQ(p_.Status("rawbatch " + std::to_string(surfaceNode_) + " " + way + " good" + processorControl +
                            std::to_string(closing)),
                  0);
        const std::string waited =
            s_.Command("waitmany 0 1 " + std::to_string(closing) + " " + std::to_string(kDeadlineMilliseconds));
        ASSERT_EQ(IntField(waited, "status"), 0) << way << ": " << waited;
        // S applies a batch's values before its texts: the index can be
        // seen before the text of the same batch.
        EXPECT_TRUE(PollUntil([&] { return SurfaceText(0, closing) == "batch text"; }, kDeadlineMilliseconds))
            << way << ": " << SurfaceText(0, closing);
        EXPECT_EQ(SurfaceText(0, kHostileIndex), entryBefore) << way << ": a malformed batch changed an entry";
    }
    for (const std::string& line : s_.Lines())
        EXPECT_FALSE(Field(line, "kind") == "primitive" && IntField(line, "index") == kHostileIndex) << line;

    // The other way: S's malformed batches to P, which has no listener.
    for (const char* way : {"tcp", "multi"}) {
        for (const char* shape : {"short", "count", "strings"})
            ASSERT_EQ(s_.Status("rawbatch " + std::to_string(processorNode_) + " " + way + " " + shape + " 1 0 3"), 0);
    }
    EXPECT_EQ(IntField(p_.Command(PrimGet(0)), "index"), kHeldIndex);
    // P answers the node browser's method 25 (its process information).
    const std::string info = s_.Command("info 0");
    EXPECT_EQ(IntField(info, "status"), 0) << info;
    EXPECT_GT(IntField(info, "pid"), 0) << info;
    EXPECT_EQ(SurfaceIndex(0), closing);
}

}  // namespace
