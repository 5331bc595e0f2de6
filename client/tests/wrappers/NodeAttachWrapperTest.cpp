// A node's callback as the library raises it, in one process: an
// application node holding a processor and a surface node are published
// (needs the test namespace's DNS-SD daemon); the surface node finds the
// application node as a node browser and attaches to it. The application
// node's OnCallback sees the attachment (event 48) with the surface's class
// and type, and its answer decides the attachment. Once attached, data
// blocks travel both ways through the surface node's OnCallback: a request
// is answered in the handler's data-transfer record.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/KyBrowser.h"
#include "client/KyCallbackArgForms.h"
#include "client/KyClientText.h"
#include "client/KyNode.h"
#include "client/KyNodeBrowser.h"
#include "client/KyProcessor.h"
#include "client/KySurface.h"
#include "client/KyWrapperFactories.h"
#include "client/RazevExports.h"
#include "client/RazevManager.h"
#include "client/tests/wrappers/NodeBrowserWait.h"
#include "client/tests/wrappers/WrapperFixture.h"

namespace {

constexpr uint32_t kPersistenceIdAttribute = 3;
constexpr tERR kRefused = 44;
constexpr tERR kFrozen = 43;
// What a request answers when the surface's handler leaves it alone.
constexpr tERR kUnanswered = 41;

// The application's node: answers the attachment event with the answer the
// test sets, and keeps the class and type the surface named.
class ApplicationNode : public KyNode {
public:
    void OnCallback(tEVT event, void* first, void*, void*, int32_t& result) override
    {
        if (event != kEVT_NODE_SurfaceID)
            return;
        std::lock_guard<std::mutex> hold(lock_);
        ++attachments_;
        if (first != nullptr) {
            // The two narrow texts of the event, as the library placed them.
            const auto* texts = static_cast<const KyTwoTextsForm*>(first);
            const char* names[2] = {nullptr, nullptr};
            std::memcpy(names, texts->bytes.data(), sizeof(names));
            className_ = names[0] != nullptr ? names[0] : "";
            typeName_ = names[1] != nullptr ? names[1] : "";
        }
        result = answer_;
    }

    void Answer(int32_t answer)
    {
        std::lock_guard<std::mutex> hold(lock_);
        answer_ = answer;
    }
    int Attachments()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return attachments_;
    }
    std::pair<std::string, std::string> Names()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return {className_, typeName_};
    }

private:
    std::mutex lock_;
    int attachments_ = 0;
    int32_t answer_ = 0;
    std::string className_;
    std::string typeName_;
};

// The surface program's node: answers the application's data requests of
// one code with its block and keeps the blocks the application sends.
class SurfaceSideNode : public KyNode {
public:
    void OnCallback(tEVT event, void* first, void*, void*, int32_t& result) override
    {
        if (first == nullptr)
            return;
        auto* transfer = static_cast<KyDataTransferForm*>(first);
        std::lock_guard<std::mutex> hold(lock_);
        if (event == kEVT_NODE_ProcessorRequestingData && transfer->first == answeredCode_) {
            transfer->second = static_cast<int32_t>(reply_.size());
            transfer->value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(reply_.data()));
            result = 0;
        } else if (event == kEVT_NODE_ProcessorSendingData && transfer->second >= 0) {
            // The block lives only for this call: it is copied here.
            const auto* bytes = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(transfer->value));
            receivedCode_ = transfer->first;
            if (bytes != nullptr)
                received_.assign(bytes, bytes + transfer->second);
            else
                received_.clear();
        }
    }

    void AnswerRequests(int32_t code, std::vector<uint8_t> reply)
    {
        std::lock_guard<std::mutex> hold(lock_);
        answeredCode_ = code;
        reply_ = std::move(reply);
    }
    std::pair<int32_t, std::vector<uint8_t>> Received()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return {receivedCode_, received_};
    }

private:
    std::mutex lock_;
    int32_t answeredCode_ = -1;
    std::vector<uint8_t> reply_;
    int32_t receivedCode_ = -1;
    std::vector<uint8_t> received_;
};

// Both nodes, published under persistence ids of this process's own, and the
// surface side's browser of the application node.
class NodeAttachWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(WrapperTest::InitializationStatus(), 0);
        ASSERT_NE(application_.Handle(), nullptr);
        ASSERT_NE(surfaceNode_.Handle(), nullptr);
        const std::string pid = std::to_string(getpid());
        applicationId_ = Wide("NodeAttach-P-" + pid);
        ASSERT_EQ(application_.SetPersistenceID(applicationId_), 0);
        ASSERT_EQ(surfaceNode_.SetPersistenceID(Wide("NodeAttach-S-" + pid)), 0);
        ASSERT_EQ(application_.RegisterProcessor(&processor_), 0);
        ASSERT_EQ(surfaceNode_.RegisterSurface(&surface_), 0);
        ASSERT_EQ(Register(application_, u"NodeAttachApplication"), 0);
        applicationRegistered_ = true;
        ASSERT_EQ(Register(surfaceNode_, u"NodeAttachSurface"), 0);
        surfaceRegistered_ = true;
        browser_ = FindApplication();
        ASSERT_NE(browser_, nullptr) << "the application node was not found on the network";
    }
    void TearDown() override
    {
        KyBrowser::Destroy(browser_);
        if (surfaceRegistered_)
            RazevExports::RazevUnregisterNode(manager_, surfaceNode_.Handle());
        if (applicationRegistered_)
            RazevExports::RazevUnregisterNode(manager_, application_.Handle());
        surfaceNode_.UnregisterAllSurfaces();
        application_.UnregisterAllProcessors();
    }

    static tString Wide(const std::string& text) { return tString(text.begin(), text.end()); }

    tERR Register(KyNode& node, const tString& application)
    {
        KyTextArgument name(application);
        return RazevExports::RazevRegisterNode(manager_, node.Handle(), name.record());
    }

    KyNodeBrowser* FindApplication()
    {
        return WaitForNodeBrowser(manager_, [this](void* node) { return PersistenceIdOf(node) == applicationId_; });
    }

    static tString PersistenceIdOf(void* node)
    {
        KyTextResult persistence;
        tString id;
        persistence.Deliver(RazevExports::KyBrowserGetAttributeUint32String(node, kPersistenceIdAttribute,
                                                                            persistence.record(), false, false),
                            id);
        return id;
    }

    void* manager_ = RazevExports::RazevRetrieveLegacyInstance();
    ApplicationNode application_;
    KyProcessor processor_;
    SurfaceSideNode surfaceNode_;
    KySurface surface_;
    tString applicationId_;
    bool applicationRegistered_ = false;
    bool surfaceRegistered_ = false;
    KyNodeBrowser* browser_ = nullptr;
};

TEST_F(NodeAttachWrapperTest, TheApplicationsAnswerDecidesTheAttachment)
{
    struct Case {
        const char* name;
        bool frozen;
        int32_t answer;
        tERR attached;
        int eventsRaised;
    };
    const Case cases[] = {
        {"refused by the handler", false, kRefused, kRefused, 1},
        {"accepted", false, 0, 0, 1},
        // A frozen node refuses before its client hears of it.
        {"frozen", true, 0, kFrozen, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        application_.Answer(c.answer);
        if (c.frozen) {
            ASSERT_EQ(application_.Freeze(), 0);
        }
        const int before = application_.Attachments();
        EXPECT_EQ(browser_->AttachToNode(surfaceNode_, "Console", "Desk 8"), c.attached);
        EXPECT_EQ(application_.Attachments() - before, c.eventsRaised);
        if (c.eventsRaised > 0) {
            EXPECT_EQ(application_.Names(), (std::pair<std::string, std::string>{"Console", "Desk 8"}));
        }
        if (c.frozen) {
            ASSERT_EQ(application_.Thaw(), 0);
        }
    }
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

TEST_F(NodeAttachWrapperTest, DataBlocksTravelBothWaysIntact)
{
    ASSERT_EQ(browser_->AttachToNode(surfaceNode_, "Console", "Desk 8"), 0);

    const std::vector<uint8_t> reply = Pattern(300, 3);
    surfaceNode_.AnswerRequests(7, reply);
    void* data = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(application_.RequestDataFromSurfaceNode(data, size, 7), 0);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(size, reply.size());
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size), reply);
    RazevMemoryAllocator::RazevDeleteArray(data);

    // A code the surface does not answer: its preset answer and no block,
    // whatever the caller's pointer held.
    int stale = 0;
    data = &stale;
    size = 5;
    EXPECT_EQ(application_.RequestDataFromSurfaceNode(data, size, 8), kUnanswered);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0U);

    const std::vector<uint8_t> sent = Pattern(1000, 9);
    ASSERT_EQ(application_.SendDataToSurfaceNode(sent.data(), static_cast<uint32_t>(sent.size()), 9), 0);
    EXPECT_EQ(surfaceNode_.Received(), std::make_pair(int32_t{9}, sent));
}

}  // namespace
