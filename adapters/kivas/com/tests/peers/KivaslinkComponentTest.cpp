// The component as the host reaches it, through the entry points, with the
// adapter and the protocol library behind it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "CRwKIVASRazev.h"
#include "KivaslinkModule.h"
#include "adapters/kivas/adapter/tests/KivasRecorder.h"

namespace {

// The instance and lock counts belong to the process, so a test that leaks an object would leave
// later tests in that process without an adapter and with a locked module.
class KivaslinkComponentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const auto home = std::filesystem::temp_directory_path() / ("kivas-com-" + std::to_string(getpid()));
        std::filesystem::create_directories(home);
        // Runs before the first test, so the value is in place before a component exists; the 1
        // replaces a value inherited from the environment.
        setenv("DODOREZE_HOME", home.c_str(), 1);
    }

    // The pointer needs no Release: the module owns the factory, whose counts are fixed numbers.
    static IClassFactory* Factory()
    {
        void* factory = nullptr;
        EXPECT_EQ(DllGetClassObject(&CLSID_RwKIVASRazev, &IID_IClassFactory, &factory), S_OK);
        return static_cast<IClassFactory*>(factory);
    }
    // Returns a plain object with one reference, which is why a test's last Release is expected to
    // give 0.
    static IRwKIVASTransport* Create()
    {
        void* object = nullptr;
        EXPECT_EQ(Factory()->CreateInstance(nullptr, IID_IRwKIVASTransport, &object), S_OK);
        return static_cast<IRwKIVASTransport*>(object);
    }
    static void Send(IRwKIVASTransport* transport, const KivasMessage& message)
    {
        EXPECT_EQ(transport->Receive(&message.header, message.Data()), S_OK);
    }
};

TEST_F(KivaslinkComponentTest, ClassObjectAnswersOnlyItsClass)
{
    // Starts out non-null, so the check below proves that a failing call clears it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(DllGetClassObject(&IID_IRwKIVASTransport, &IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(DllGetClassObject(&CLSID_RwKIVASRazev, &IID_IClassFactory, nullptr), E_POINTER);
    EXPECT_EQ(DllGetClassObject(&CLSID_RwKIVASRazev, &IID_IRwKIVASTransport, &object), E_NOINTERFACE);
    void* second = nullptr;
    EXPECT_EQ(DllGetClassObject(&CLSID_RwKIVASRazev, &IID_IUnknown, &second), S_OK);
    EXPECT_EQ(second, Factory());
}

TEST_F(KivaslinkComponentTest, StartStopAndReleaseReachTheSink)
{
    KivasRecorder sink;
    IRwKIVASTransport* transport = Create();
    EXPECT_EQ(transport->SetSink(&sink), S_OK);
    EXPECT_EQ(transport->Start(), S_OK);
    // The second Start also returns S_OK but sends nothing: the sink holds one record, not two.
    EXPECT_EQ(transport->Start(), S_OK);
    auto sent = sink.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].HeaderHex(), "05000d0000000100000000000000000000000000");
    // A null header is the host's slip: ignored.
    EXPECT_EQ(transport->Receive(nullptr, nullptr), S_OK);
    EXPECT_EQ(transport->Stop(), S_OK);
    sent = sink.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].HeaderHex(), "050007000000ffffffff00000000010000000100");
    EXPECT_EQ(sent[0].data, std::vector<uint8_t>{0});
    EXPECT_EQ(transport->Start(), S_OK);
    sink.Take();
    // Released while started: the adapter stops first.
    EXPECT_EQ(transport->Release(), 0u);
    // The last Release destroyed the adapter, and its record carries the same 0 as the one after
    // Stop. The sink must outlive the object for this to arrive.
    sent = sink.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, std::vector<uint8_t>{0});
}

TEST_F(KivaslinkComponentTest, OnlyAnObjectMadeAloneHasAnAdapter)
{
    KivasRecorder sinkA;
    KivasRecorder sinkB;
    KivasRecorder sinkC;
    KivasRecorder sinkD;
    IRwKIVASTransport* a = Create();
    // Made at a count of 1, so it has no adapter: its calls return S_OK and nothing reaches sinkB.
    IRwKIVASTransport* b = Create();
    EXPECT_EQ(b->SetSink(&sinkB), S_OK);
    EXPECT_EQ(b->Start(), S_OK);
    Send(b, KivasMessage::Of(5, 15, 0, 0, {}));
    EXPECT_EQ(b->Stop(), S_OK);
    EXPECT_TRUE(sinkB.Take().empty());
    EXPECT_EQ(a->Release(), 0u);
    // b still lives, so the count is 1 again and c gets no adapter either, although the one that a
    // had is gone.
    IRwKIVASTransport* c = Create();
    EXPECT_EQ(c->SetSink(&sinkC), S_OK);
    EXPECT_EQ(c->Start(), S_OK);
    EXPECT_TRUE(sinkC.Take().empty());
    EXPECT_EQ(b->Release(), 0u);
    EXPECT_EQ(c->Release(), 0u);
    EXPECT_EQ(CRwKIVASRazev::InstanceCount(), 0);
    // The count is back at 0, so this object gets an adapter and its Start sends a record.
    IRwKIVASTransport* d = Create();
    EXPECT_EQ(d->SetSink(&sinkD), S_OK);
    EXPECT_EQ(d->Start(), S_OK);
    EXPECT_EQ(sinkD.Take().size(), 1u);
    EXPECT_EQ(d->Release(), 0u);
    EXPECT_TRUE(sinkA.Take().empty());
}

TEST_F(KivaslinkComponentTest, QueriesAndSparesAnswerAsTheHostExpects)
{
    IRwKIVASTransport* transport = Create();
    int32_t x = 5;
    int32_t y = 6;
    int32_t z = 7;
    EXPECT_EQ(transport->QueryTriple(&x, &y, &z), S_OK);
    EXPECT_EQ((std::vector<int32_t>{x, y, z}), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(transport->QueryTriple(&x, nullptr, &z), E_POINTER);
    EXPECT_EQ(transport->QueryValue(nullptr), E_POINTER);
    x = 3;
    EXPECT_EQ(transport->QueryValue(&x), S_OK);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(transport->Unsupported(nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(transport->Reserved1(nullptr, nullptr), S_OK);
    EXPECT_EQ(transport->Reserved2(nullptr, nullptr), S_OK);

    void* dispatch = nullptr;
    void* dual = nullptr;
    void* unknown = nullptr;
    EXPECT_EQ(transport->QueryInterface(IID_IDispatch, &dispatch), S_OK);
    EXPECT_EQ(transport->QueryInterface(IID_IRwKIVASRazev, &dual), S_OK);
    EXPECT_EQ(transport->QueryInterface(IID_IUnknown, &unknown), S_OK);
    EXPECT_EQ(dispatch, dual);
    // The failed query clears `unknown` without giving back the reference it stood for. That one
    // is returned through `transport` further down, which works because a plain object has one
    // count for all its interfaces.
    EXPECT_EQ(transport->QueryInterface(IID_IClassFactory, &unknown), E_NOINTERFACE);
    EXPECT_EQ(unknown, nullptr);
    EXPECT_EQ(transport->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    auto* disp = static_cast<IDispatch*>(dispatch);
    uint32_t count = 9;
    EXPECT_EQ(disp->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(disp->GetTypeInfoCount(nullptr), E_POINTER);
    void* info = nullptr;
    EXPECT_EQ(disp->GetTypeInfo(0, 0, &info), E_NOTIMPL);
    EXPECT_EQ(disp->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
    // Three successful queries took the count from 1 to 4, and the four releases bring it down
    // through 3, 2 and 1 to 0.
    EXPECT_EQ(disp->Release(), 3u);
    EXPECT_EQ(static_cast<IUnknown*>(dual)->Release(), 2u);
    EXPECT_EQ(static_cast<IUnknown*>(transport)->Release(), 1u);
    EXPECT_EQ(transport->Release(), 0u);
}

TEST_F(KivaslinkComponentTest, ModuleCanUnloadOnlyWithNoObjectOrLock)
{
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    IRwKIVASTransport* transport = Create();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(transport->Release(), 0u);
    // The factory that Create used still exists here, but it is not part of the count.
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    EXPECT_EQ(Factory()->LockServer(1), S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(Factory()->LockServer(0), S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

// An outer object that keeps the component's inner unknown.
struct Outer final : IUnknown {
    // Asks the inner unknown. Asking the component's own interface would come straight back here
    // and never end.
    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        ++queries;
        return inner->QueryInterface(iid, object);
    }
    uint32_t AddRef() override { return ++references; }
    // Deletes nothing at 0, as the test keeps this object on its stack.
    uint32_t Release() override { return --references; }
    IUnknown* inner = nullptr;
    uint32_t references = 1;
    int queries = 0;
};

TEST_F(KivaslinkComponentTest, AggregatedObjectDelegatesToItsOuter)
{
    Outer outer;
    void* object = nullptr;
    EXPECT_EQ(Factory()->CreateInstance(&outer, IID_IRwKIVASTransport, &object), CLASS_E_NOAGGREGATION);
    // The object comes with an inner count of 1, and the outer count has not moved.
    ASSERT_EQ(Factory()->CreateInstance(&outer, IID_IUnknown, &object), S_OK);
    outer.inner = static_cast<IUnknown*>(object);
    void* transport = nullptr;
    ASSERT_EQ(outer.inner->QueryInterface(IID_IRwKIVASTransport, &transport), S_OK);
    EXPECT_EQ(outer.references, 2u);  // the interface's reference went to the outer object
    void* again = nullptr;
    // Goes from the interface to Outer::QueryInterface, which makes `queries` 1, and from there to
    // the inner unknown. The outer count becomes 3. The query before it went to the inner unknown
    // directly and was not counted.
    EXPECT_EQ(static_cast<IRwKIVASTransport*>(transport)->QueryInterface(IID_IRwKIVASTransport, &again), S_OK);
    EXPECT_EQ(outer.queries, 1);
    static_cast<IRwKIVASTransport*>(transport)->Release();
    static_cast<IRwKIVASTransport*>(again)->Release();
    // The two releases above went to the outer object and took it from 3 to 1. The inner count has
    // stood at 1 since CreateInstance, so this call deletes the component.
    EXPECT_EQ(outer.inner->Release(), 0u);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

}  // namespace
