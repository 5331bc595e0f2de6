// The component when the protocol library is missing or refuses the
// adapter. ctest runs each test in a process of its own, and a process loads
// its library once: each test names it before the first wrapper call.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "CRwKIVASRazev.h"
#include "KivaslinkModule.h"
#include "adapters/kivas/adapter/tests/KivasRecorder.h"
#include "client/RazevExportBinding.h"

namespace {

IRwKIVASTransport* Create()
{
    void* factory = nullptr;
    EXPECT_EQ(DllGetClassObject(&CLSID_RwKIVASRazev, &IID_IClassFactory, &factory), S_OK);
    void* object = nullptr;
    EXPECT_EQ(static_cast<IClassFactory*>(factory)->CreateInstance(nullptr, IID_IRwKIVASTransport, &object), S_OK);
    return static_cast<IRwKIVASTransport*>(object);
}

void Send(IRwKIVASTransport* transport, const KivasMessage& message)
{
    EXPECT_EQ(transport->Receive(&message.header, message.Data()), S_OK);
}

// Start, a list of one parameter, the node's requests, Stop: what the sink got.
std::vector<KivasRecord> RunASpan()
{
    KivasRecorder sink;
    IRwKIVASTransport* transport = Create();
    transport->SetSink(&sink);
    transport->Start();
    Send(transport, KivasMessage::Of(1, 1, 0, 0, {}));
    Send(transport, KivasMessage::Text(1, 3, 5, "Mixer|1|Fader"));
    Send(transport, KivasMessage::Of(1, 2, 0, 0, {}));
    Send(transport, KivasMessage::Of(5, 15, 0, 0, {}));
    Send(transport, KivasMessage::Of(5, 19, 0, 0, {}));
    transport->Stop();
    transport->Release();
    return sink.Take();
}

TEST(KivaslinkWithoutLibrary, MissingLibraryStillStartsAndReportsReady)
{
    RazevSetLibraryFileForTests("/nonexistent/libRazev2.so");
    const auto sent = RunASpan();
    std::vector<std::string> headers;
    for (const KivasRecord& record : sent)
        headers.push_back(record.HeaderHex());
    EXPECT_EQ(headers, (std::vector<std::string>{
                           "05000d0000000100000000000000000000000000",  // started
                           "050007000000ffffffff00000000010000000100",  // ready
                           "0500100000000100000000000000000000000400",  // no node data
                           "0500140000000000000000000000000000000000",  // no identity
                           "050007000000ffffffff00000000010000000100",  // not ready
                       }));
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[1].data, std::vector<uint8_t>{1});
    EXPECT_EQ(sent[4].data, std::vector<uint8_t>{0});
}

TEST(KivaslinkWithoutLibrary, RefusedRevisionLeavesTheAdapterInert)
{
    RazevSetLibraryFileForTests(KIVAS_REFUSING_LIBRARY);
    EXPECT_TRUE(RunASpan().empty());
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

}  // namespace
