// The DNS-SD layer over a fake library: events, record bookkeeping and the
// lifetime of handles and records.
#include "framework/KyDNSServices.h"
#include "framework/tests/DNSServicesRecorder.h"
#include "framework/tests/FakeDNSSD.h"
#include "framework/tests/ReportCapture.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <thread>

namespace {

using Kind = FakeDNSSD::Kind;
// A browse or query delivery with this flag reports something present; the deliveries below with
// flags 0 report that it went away.
constexpr uint32_t kAdd = kKyDNSSDFlagsAdd;

// Collects the names an iteration visits. Returning true from the functor ends the iteration, so a
// stop name lets a test check both the order of the visits and where they end.
class NameCollector final : public KyDNSServices::IterateFunctor {
public:
    explicit NameCollector(std::string stopAt = "") : m_stopAt(std::move(stopAt)) {}
    bool operator()(KyDOFServiceRecord& record) override
    {
        // The name is stored before it is compared, so the service that ends the iteration is part
        // of the list: with A, B and C known and "B" as the stop name, the result is A, B.
        names.push_back(record.instanceName);
        return record.instanceName == m_stopAt;
    }
    std::vector<std::string> names;

private:
    std::string m_stopAt;
};

// Gives a test its own recorder over its own fake library. The recorder takes ownership of the
// fake, and the test keeps a plain pointer to it for delivering replies, which is good only as
// long as the recorder lives.
class KyDNSServicesFake : public ::testing::Test {
protected:
    KyDNSServicesFake()
    {
        auto library = std::make_unique<FakeDNSSD>();
        // The plain pointer has to be taken before the move, which leaves the unique_ptr empty.
        fake = library.get();
        services = std::make_unique<DNSServicesRecorder>(std::move(library));
    }

    // Starts the service thread, then a browse, and returns the browse operation that the tests
    // deliver their reports through. Handlers that must see the first report are set before this
    // call.
    FakeDNSSD::Operation* StartBrowsing()
    {
        services->Start();
        services->Browse("_KyDOF._tcp.", 0);
        return fake->Last(Kind::Browse);
    }
    // Resolves every service found (TXT watched or not); returns the resolve
    // started for the service reported now.
    FakeDNSSD::Operation* DiscoverAndResolve(const std::string& name, uint32_t interfaceIndex, bool watchTXT)
    {
        // The handler is in place before the browse starts, so the first report cannot slip past
        // it. It runs inside the browse reply on the service thread, which means Resolve is called
        // from within a reply here.
        services->SetOnEvent([this, watchTXT](int32_t event, KyDOFServiceRecord* record) {
            if (event == kKyDNSEventServiceAdded)
                services->Resolve(record, watchTXT);
        });
        // Three steps in order: open the browse, report the service, then wait until the reply has
        // been handled. By then the handler has called Resolve, so the newest resolve operation
        // belongs to this service; it is null when none was accepted.
        auto* browse = StartBrowsing();
        fake->DeliverBrowse(browse, kAdd, interfaceIndex, name);
        EXPECT_TRUE(fake->WaitProcessed(browse));
        return fake->Last(Kind::Resolve);
    }
    std::vector<std::string> Names()
    {
        NameCollector collect;
        services->IterateServices(collect);
        return collect.names;
    }
    // Searches the discovered services by exact name and gives the record itself, not a copy, or
    // null if there is none. The service thread may change that record, so tests that read such
    // fields hold the service list lock around both the search and the read.
    KyDOFServiceRecord* Discovered(const std::string& name)
    {
        struct Find final : KyDNSServices::IterateFunctor {
            std::string name;
            KyDOFServiceRecord* found = nullptr;
            bool operator()(KyDOFServiceRecord& record) override
            {
                // Set anew on each visit, so after a search without a match it ends up null, and a
                // match ends the iteration before another visit can overwrite it.
                found = record.instanceName == name ? &record : nullptr;
                return found != nullptr;
            }
        } find;
        find.name = name;
        services->IterateServices(find);
        return find.found;
    }

    FakeDNSSD* fake = nullptr;
    std::unique_ptr<DNSServicesRecorder> services;
};

// A service is kept by a count of its reports. A goes to 1, then 2, with a single added event; the
// first removal takes it to 1 and is silent, the second to 0, which raises the removed event and
// drops the record.
TEST_F(KyDNSServicesFake, CountsBrowseReportsPerServiceAndRemovesAfterTheLast)
{
    auto* browse = StartBrowsing();
    ASSERT_NE(browse, nullptr);
    EXPECT_EQ(browse->type, "_KyDOF._tcp.");
    // StartBrowsing names no domain, so this value is filled in by the layer.
    EXPECT_EQ(browse->domain, "local");

    // One report per protocol: the same service twice, then another one.
    fake->DeliverBrowse(browse, kAdd, 1, "A");
    fake->DeliverBrowse(browse, kAdd, 1, "A");
    fake->DeliverBrowse(browse, kAdd, 1, "B");
    ASSERT_TRUE(fake->WaitProcessed(browse));
    EXPECT_EQ(services->CountEvents(kKyDNSEventServiceAdded, "A"), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));

    fake->DeliverBrowse(browse, 0, 1, "A");
    // The wait matters most for the checks that expect nothing: without it, a count of 0 could
    // just mean that the removal had not been handled yet.
    ASSERT_TRUE(fake->WaitProcessed(browse));
    EXPECT_EQ(services->CountEvents(kKyDNSEventServiceRemoved, "A"), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));

    fake->DeliverBrowse(browse, 0, 1, "A");
    ASSERT_TRUE(fake->WaitProcessed(browse));
    EXPECT_EQ(services->CountEvents(kKyDNSEventServiceRemoved, "A"), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B"}));
}

// A removal has to agree with the known service in interface index, name, type and domain
// together. A near match must not lower the report count either, since with a count of 1 that
// would remove the service.
TEST_F(KyDNSServicesFake, RemovalThatMatchesNoServiceChangesNothing)
{
    auto* browse = StartBrowsing();
    fake->DeliverBrowse(browse, kAdd, 1, "A");
    struct Removal {
        uint32_t interfaceIndex;
        const char* name;
        const char* type;
        const char* domain;
    };
    // Each row is off in one field: the interface index, the letter case of the name, a trailing
    // space in the name, the type, and the domain. Names are therefore compared byte for byte.
    const Removal removals[] = {
        {2, "A", "_KyDOF._tcp.", "local."}, {1, "a", "_KyDOF._tcp.", "local."}, {1, "A ", "_KyDOF._tcp.", "local."},
        {1, "A", "_other._tcp.", "local."}, {1, "A", "_KyDOF._tcp.", "other."},
    };
    for (const auto& removal : removals)
        fake->DeliverBrowse(browse, 0, removal.interfaceIndex, removal.name, removal.type, removal.domain);
    ASSERT_TRUE(fake->WaitProcessed(browse));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A"}));
    // Looks through the events of any name, because a removal reported for a wrong name would
    // escape a count for "A".
    for (const auto& seen : services->Events())
        EXPECT_NE(seen.event, kKyDNSEventServiceRemoved);
}

// Follows one service through its three stages. The resolve reply ends the resolve and starts an
// address query and a TXT query; the first usable address ends the address query; from then on the
// TXT query stays open and feeds changes into the record.
TEST_F(KyDNSServicesFake, ResolvesThenLearnsTheAddressThenWatchesTheTXTRecord)
{
    auto* resolve = DiscoverAndResolve("Node 1", 3, true);
    ASSERT_NE(resolve, nullptr);
    EXPECT_EQ(resolve->name, "Node 1");
    EXPECT_EQ(resolve->interfaceIndex, 3u);

    // In the full name, the escape \032 is a space in decimal, followed by the digit 1 of "Node
    // 1". The TXT bytes are length-prefixed entries: 3 for "RP=" and 4 for "ORB=", so both keys
    // are present with empty values. The port is delivered in network order.
    fake->DeliverResolve(resolve, "Node\\0321._KyDOF._tcp.local.", "host.local.", htons(4711),
                         {3, 'R', 'P', '=', 4, 'O', 'R', 'B', '='});
    RecordedEvent resolved;
    ASSERT_TRUE(services->WaitEvent(kKyDNSEventResolved, "Node 1", &resolved));
    EXPECT_EQ(resolved.hostTarget, "host.local.");
    EXPECT_EQ(resolved.fullName, "Node\\0321._KyDOF._tcp.local.");
    // The port of a resolved record stays in network order, unlike addressPort further down, which
    // is compared without a conversion.
    EXPECT_EQ(ntohs(resolved.port), 4711);
    EXPECT_EQ(resolved.txt, (KyTXTMap{{"ORB", ""}, {"RP", ""}}));
    // The queries are listed only after the resolve handle has been released, when its reply is
    // over and both queries have been started.
    ASSERT_TRUE(fake->WaitDeallocated(resolve));

    const auto queries = fake->Operations(Kind::Query);
    // The order counts: the address query is started first and the TXT query second, and the
    // indexes below rely on it.
    ASSERT_EQ(queries.size(), 2u);
    auto* addressQuery = queries[0];
    auto* txtQuery = queries[1];
    EXPECT_EQ(addressQuery->name, "host.local.");
    EXPECT_EQ(addressQuery->recordType, kKyDNSSDTypeA);
    EXPECT_EQ(txtQuery->name, "Node\\0321._KyDOF._tcp.local.");
    EXPECT_EQ(txtQuery->recordType, kKyDNSSDTypeTXT);
    // A long-lived query keeps delivering after its first answer, which the later TXT changes
    // depend on.
    EXPECT_EQ(txtQuery->flags, kKyDNSSDFlagsLongLivedQuery);

    // Only a four-byte answer is an IPv4 address; others are not read.
    for (size_t length : {0u, 3u, 5u, 16u})
        fake->DeliverQuery(addressQuery, kAdd, kKyDNSSDTypeA, std::vector<uint8_t>(length, 9));
    ASSERT_TRUE(fake->WaitProcessed(addressQuery));
    EXPECT_EQ(services->CountEvents(kKyDNSEventAddress, "Node 1"), 0);
    // The four answers of the wrong length leave the record without an address, rather than with
    // one made from part of the bytes.
    EXPECT_EQ(Discovered("Node 1")->address.GetAddress(), 0u);

    // The four bytes are in network order and come out as a host-order number: 127, 0, 0, 1 gives
    // 0x7F000001. The event also carries the port, now in host order.
    fake->DeliverQuery(addressQuery, kAdd, kKyDNSSDTypeA, {127, 0, 0, 1});
    RecordedEvent address;
    ASSERT_TRUE(services->WaitEvent(kKyDNSEventAddress, "Node 1", &address));
    EXPECT_EQ(address.address, 0x7F000001u);
    EXPECT_EQ(address.addressPort, 4711);
    // One usable address is enough: the address query is ended, which frees the thread to wait on
    // the TXT query.
    ASSERT_TRUE(fake->WaitDeallocated(addressQuery));

    // The thread now waits on the TXT query: answers replace the map; an
    // answer that went away and other record types change nothing.
    fake->DeliverQuery(txtQuery, 0, kKyDNSSDTypeTXT, {3, 'o', '=', '1'});
    fake->DeliverQuery(txtQuery, kAdd, 28, std::vector<uint8_t>(16, 1));
    fake->DeliverQuery(txtQuery, kAdd, kKyDNSSDTypeTXT, {4, 'R', 'P', '=', '9'});
    ASSERT_TRUE(fake->WaitProcessed(txtQuery));
    // Of the three answers above only the last counts. The first lacks the add flag and the second
    // has another record type, so neither raises an event or touches the map.
    EXPECT_EQ(services->CountEvents(kKyDNSEventTXTChanged, "Node 1"), 1);
    RecordedEvent changed;
    ASSERT_TRUE(services->WaitEvent(kKyDNSEventTXTChanged, "Node 1", &changed));
    // The new map holds RP alone. ORB from the resolve reply is gone, because an answer replaces
    // the map and is not merged into it.
    EXPECT_EQ(changed.txt, (KyTXTMap{{"RP", "9"}}));

    // The daemon keeps a replaced record for a moment, and a record that
    // comes back within it is not reported anew: the removal of the newest
    // record brings back the one before it; removing an older one changes
    // nothing.
    const auto txtOf = [&] {
        // The lock covers the search and the copy of the map: the return value is made before the
        // lock is released, so the caller compares a private copy.
        KyScopedLock lock(services->GetServiceListLock());
        return Discovered("Node 1")->txt;
    };
    fake->DeliverQuery(txtQuery, kAdd, kKyDNSSDTypeTXT, {4, 'R', 'P', '=', '7'});
    fake->DeliverQuery(txtQuery, 0, kKyDNSSDTypeTXT, {4, 'R', 'P', '=', '7'});
    ASSERT_TRUE(fake->WaitProcessed(txtQuery));
    // One event came before, for "9". Adding "7" makes the second, and removing "7" makes the
    // third, since going back to "9" is a change as well.
    EXPECT_EQ(services->CountEvents(kKyDNSEventTXTChanged, "Node 1"), 3);
    EXPECT_EQ(txtOf(), (KyTXTMap{{"RP", "9"}}));
    fake->DeliverQuery(txtQuery, kAdd, kKyDNSSDTypeTXT, {4, 'R', 'P', '=', '5'});
    fake->DeliverQuery(txtQuery, 0, kKyDNSSDTypeTXT, {4, 'R', 'P', '=', '9'});
    ASSERT_TRUE(fake->WaitProcessed(txtQuery));
    // Adding "5" is the fourth event. The removal of "9" concerns a record that is no longer the
    // newest, so it raises no fifth one and "5" stays.
    EXPECT_EQ(services->CountEvents(kKyDNSEventTXTChanged, "Node 1"), 4);
    EXPECT_EQ(txtOf(), (KyTXTMap{{"RP", "5"}}));
    EXPECT_EQ(fake->Misuses(), 0);
}

// Without the TXT watch the resolve reply starts a single query, for the address. When that has
// its answer nothing is left to wait on, and the record must not keep a handle that has been
// released.
TEST_F(KyDNSServicesFake, WithoutTXTWatchTheThreadStopsWaitingOnceTheAddressIsKnown)
{
    auto* resolve = DiscoverAndResolve("S", 1, false);
    // The single zero byte is how an empty TXT record is written: one entry of length 0.
    fake->DeliverResolve(resolve, "S._KyDOF._tcp.local.", "h.local.", htons(1), {0});
    ASSERT_TRUE(fake->WaitDeallocated(resolve));
    ASSERT_EQ(fake->Operations(Kind::Query).size(), 1u);
    auto* addressQuery = fake->Last(Kind::Query);
    fake->DeliverQuery(addressQuery, kAdd, kKyDNSSDTypeA, {10, 1, 2, 3});
    ASSERT_TRUE(fake->WaitDeallocated(addressQuery));
    // activeRef is changed by the service thread, so it is read under the list lock.
    KyScopedLock lock(services->GetServiceListLock());
    EXPECT_EQ(Discovered("S")->activeRef, nullptr);
}

// A resolve that the library refuses at the call must leave both handles of the record null.
// Otherwise the thread would wait on an operation that was never started.
TEST_F(KyDNSServicesFake, RefusedOperationsGoToOnErrorAndAreNotWaitedOn)
{
    // Only the resolve is refused. The browse has to succeed, or no service would be found to
    // resolve.
    fake->SetCallResult([](Kind kind, const std::string&) { return kind == Kind::Resolve ? kKyDNSSDErrUnknown : 0; });
    DiscoverAndResolve("S", 1, true);
    EXPECT_TRUE(services->WaitError(kKyDNSSDErrUnknown));
    KyScopedLock lock(services->GetServiceListLock());
    EXPECT_EQ(Discovered("S")->resolveRef, nullptr);
    EXPECT_EQ(Discovered("S")->activeRef, nullptr);
}

TEST_F(KyDNSServicesFake, RegistrationRefusedByTheCallLeavesNoRecord)
{
    fake->SetCallResult([](Kind, const std::string&) { return kKyDNSSDErrUnknown; });
    // The layer was not started: Register calls the library directly, so the refusal is known at
    // once and shows in the null return. The error goes to OnError as well.
    EXPECT_EQ(services->Register("_KyDOF._tcp.", u"RAZEV_QV x", 4000, {}, 0), nullptr);
    EXPECT_EQ(services->Errors(), (std::vector<int32_t>{kKyDNSSDErrUnknown}));
    EXPECT_EQ(services->GetRecordCount(), 0u);
}

// Shows the conversions on the way to the library: the UTF-16 name becomes UTF-8, the host-order
// port becomes network order, and the map becomes TXT bytes. The record keeps the port in network
// order and the TXT as a map.
TEST_F(KyDNSServicesFake, RegistrationPassesNamePortAndTXT)
{
    const KyTXTMap txt{{"RP", "4245"}, {"ORB", "3"}};
    KyDOFServiceRecord* record = services->Register("_KyDOF._tcp.", u"RAZEV_QV \u00e9", 4000, txt, 2);
    ASSERT_NE(record, nullptr);
    auto* op = fake->Last(Kind::Register);
    // The character U+00E9 takes two bytes in UTF-8, C3 A9.
    EXPECT_EQ(op->name, "RAZEV_QV \xc3\xa9");
    EXPECT_EQ(op->type, "_KyDOF._tcp.");
    EXPECT_EQ(op->domain, "local");
    EXPECT_EQ(op->port, htons(4000));
    EXPECT_EQ(op->interfaceIndex, 2u);
    EXPECT_EQ(op->txt, KyBuildTXTRecord(txt));
    EXPECT_EQ(record->port, htons(4000));
    EXPECT_EQ(record->txt, txt);
}

// The fake publishes no address records, as a library without them: a
// registration on a host of its own is refused, and leaves no record.
TEST_F(KyDNSServicesFake, RegistrationOnAHostIsRefusedByALibraryWithoutAddressRecords)
{
    EXPECT_EQ(services->RegisterOnHost("_KyDOF._tcp.", u"Svc", 1, {}, 0, "unit-7.local", KySocketAddress(127, 0, 0, 7)),
              nullptr);
    // The refusal is reported just once, and as the checks below show, it comes before a
    // registration is started: there is no record and no register operation to undo.
    EXPECT_EQ(services->Errors(), (std::vector<int32_t>{kKyDNSSDErrUnsupported}));
    EXPECT_EQ(services->GetRecordCount(), 0u);
    EXPECT_EQ(fake->Last(Kind::Register), nullptr);
    // Without a host it is a plain registration.
    EXPECT_NE(services->RegisterOnHost("_KyDOF._tcp.", u"Svc", 1, {}, 0, std::string(), KySocketAddress()), nullptr);
    EXPECT_NE(fake->Last(Kind::Register), nullptr);
}

// A conflict reported by the call itself is settled inside Register. It tries "Svc", "Svc (2)" and
// "Svc (3)" in turn, and the caller sees only the name that was accepted.
TEST_F(KyDNSServicesFake, NameTakenAlreadyIsRegisteredUnderTheNextName)
{
    fake->SetCallResult([](Kind kind, const std::string& name) {
        return kind == Kind::Register && (name == "Svc" || name == "Svc (2)") ? kKyDNSSDErrNameConflict : 0;
    });
    services->Start();
    KyDOFServiceRecord* record = services->Register("_KyDOF._tcp.", u"Svc", 1, {}, 0);
    ASSERT_NE(record, nullptr);
    auto* op = fake->Last(Kind::Register);
    EXPECT_EQ(op->name, "Svc (3)");
    // The fake lists accepted operations, so the two refused attempts do not count. They are not
    // passed to OnError either, as the last check shows.
    EXPECT_EQ(fake->Operations(Kind::Register).size(), 1u);

    fake->DeliverRegister(op, "Svc (3)");
    RecordedEvent confirmed;
    ASSERT_TRUE(services->WaitEvent(kKyDNSEventRegistered, "Svc (3)", &confirmed));
    // The confirmation carries the very record that Register returned, so a caller can match the
    // two by pointer.
    EXPECT_EQ(confirmed.record, record);
    EXPECT_EQ(confirmed.serviceType, "_KyDOF._tcp.");
    EXPECT_TRUE(services->Errors().empty());
}

// Here the conflict arrives in the reply, after Register has returned. The layer gives up the
// first operation and registers "Svc (2)" with a second one, but keeps the record, so the pointer
// the caller holds stays good.
TEST_F(KyDNSServicesFake, ConflictReportedLaterIsRegisteredUnderTheNextName)
{
    services->Start();
    KyDOFServiceRecord* record = services->Register("_KyDOF._tcp.", u"Svc", 1, {}, 0);
    auto* first = fake->Last(Kind::Register);
    fake->DeliverRegister(first, "", kKyDNSSDErrNameConflict);
    ASSERT_TRUE(fake->WaitDeallocated(first));
    auto* second = fake->Last(Kind::Register);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->name, "Svc (2)");
    fake->DeliverRegister(second, "Svc (2)");
    RecordedEvent confirmed;
    ASSERT_TRUE(services->WaitEvent(kKyDNSEventRegistered, "Svc (2)", &confirmed));
    EXPECT_EQ(confirmed.record, record);
    EXPECT_EQ(fake->Misuses(), 0);
}

// An error in the reply other than a name conflict is final: no other name is tried. The record
// ends as in Deregister, with the ending event, a released handle and a freed record, and the
// error goes to OnError.
TEST_F(KyDNSServicesFake, RegistrationRefusedInTheReplyIsWithdrawnAndFreed)
{
    services->Start();
    KyDOFServiceRecord* record = services->Register("_KyDOF._tcp.", u"Svc", 1, {}, 0);
    auto* op = fake->Last(Kind::Register);
    fake->DeliverRegister(op, "", kKyDNSSDErrBadParam);
    // The release shows that the handle was given up, and the second wait that the reply has been
    // dealt with. The record count below is read after both.
    ASSERT_TRUE(fake->WaitDeallocated(op));
    ASSERT_TRUE(fake->WaitProcessed(op));
    EXPECT_TRUE(services->WaitError(kKyDNSSDErrBadParam));
    const auto events = services->Events();
    // A single event means that the ending was reported without a registered event before it.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, kKyDNSEventRegistrationEnding);
    EXPECT_EQ(events[0].record, record);
    EXPECT_EQ(services->GetRecordCount(), 0u);
    EXPECT_EQ(fake->Misuses(), 0);

    // The freed record is no registration any more.
    services->Deregister(record);
    // The pointer now refers to freed memory. It may only be compared with the records the layer
    // still has, and must be refused before anything is read through it.
    services->UpdateTXTRecord(record, {{"a", "b"}});
    // Three errors in order: one from the reply, one from Deregister and one from UpdateTXTRecord.
    EXPECT_EQ(services->Errors(),
              (std::vector<int32_t>{kKyDNSSDErrBadParam, kKyDNSSDErrBadParam, kKyDNSSDErrBadParam}));
}

// The ending event comes while the handle is still live, and the release follows it. A second
// Deregister with the same pointer finds no registration, so it gives an error and no second
// event.
TEST_F(KyDNSServicesFake, DeregisterRaisesEvent6ThenWithdrawsOnce)
{
    services->Start();
    KyDOFServiceRecord* record = services->Register("_KyDOF._tcp.", u"Svc", 1, {}, 0);
    auto* op = fake->Last(Kind::Register);
    fake->DeliverRegister(op, "Svc");
    ASSERT_TRUE(services->WaitEvent(kKyDNSEventRegistered, "Svc"));

    // Starts as true so that the check below also fails if the handler is not run at all.
    bool withdrawnDuringEvent = true;
    services->SetOnEvent([&](int32_t event, KyDOFServiceRecord*) {
        if (event == kKyDNSEventRegistrationEnding)
            withdrawnDuringEvent = fake->IsDeallocated(op);
    });
    services->Deregister(record);
    EXPECT_TRUE(services->WaitEvent(kKyDNSEventRegistrationEnding, "Svc"));
    EXPECT_FALSE(withdrawnDuringEvent);
    EXPECT_TRUE(fake->WaitDeallocated(op));  // after the confirmation reply returns
    EXPECT_EQ(services->GetRecordCount(), 0u);

    services->Deregister(record);
    EXPECT_EQ(services->Errors(), (std::vector<int32_t>{kKyDNSSDErrBadParam}));
    EXPECT_EQ(services->CountEvents(kKyDNSEventRegistrationEnding, "Svc"), 1);
}

// A discovered service is a record of the layer too, but not one it registered. Both calls have to
// look at the kind of record as well as at the pointer.
TEST_F(KyDNSServicesFake, DeregisterOrUpdateOfADiscoveredServiceIsRefused)
{
    auto* browse = StartBrowsing();
    fake->DeliverBrowse(browse, kAdd, 1, "A");
    ASSERT_TRUE(fake->WaitProcessed(browse));
    KyDOFServiceRecord* record = Discovered("A");
    services->Deregister(record);
    services->UpdateTXTRecord(record, {});
    EXPECT_EQ(services->Errors(), (std::vector<int32_t>{kKyDNSSDErrBadParam, kKyDNSSDErrBadParam}));
    // A refused call leaves the discovered service in place, and no ending event is raised for it.
    EXPECT_EQ(Names(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(services->CountEvents(kKyDNSEventRegistrationEnding, "A"), 0);
}

// The new map takes the place of the old one in the library's registration and in the record: key
// "a" is gone from both. Nothing is delivered and the layer is not started, so this happens within
// the call.
TEST_F(KyDNSServicesFake, UpdateReplacesTheRegisteredTXT)
{
    KyDOFServiceRecord* record = services->Register("_KyDOF._tcp.", u"Svc", 1, {{"a", "1"}}, 0);
    const KyTXTMap next{{"RP", "1"}, {"MP", "224.1.239.42"}};
    services->UpdateTXTRecord(record, next);
    EXPECT_EQ(fake->Last(Kind::Register)->txt, KyBuildTXTRecord(next));
    EXPECT_EQ(record->txt, next);
    EXPECT_TRUE(services->Errors().empty());
}

// The handler withdraws the registration whose reply is running. The library is still using the
// handle then, so the release and the freeing of the record have to wait until the reply has
// returned.
TEST_F(KyDNSServicesFake, DeregisterInsideItsOwnConfirmationFreesAfterTheReply)
{
    // Set before Start, so the confirmation cannot arrive without a handler.
    services->SetOnEvent([this](int32_t event, KyDOFServiceRecord* record) {
        if (event == kKyDNSEventRegistered)
            services->Deregister(record);
    });
    services->Start();
    services->Register("_KyDOF._tcp.", u"Svc", 1, {}, 0);
    auto* op = fake->Last(Kind::Register);
    fake->DeliverRegister(op, "Svc");
    ASSERT_TRUE(fake->WaitDeallocated(op));
    ASSERT_TRUE(fake->WaitProcessed(op));
    EXPECT_EQ(services->CountEvents(kKyDNSEventRegistrationEnding, "Svc"), 1);
    EXPECT_EQ(services->GetRecordCount(), 0u);
    EXPECT_EQ(fake->Misuses(), 0);
}

// The same deferral as above, but asked for by a thread other than the one inside the reply, so a
// check for the service thread alone would not be enough to find out that the handle is in use.
TEST_F(KyDNSServicesFake, DeregisterFromAnotherThreadWhileTheReplyRunsFreesAfterIt)
{
    KyDOFServiceRecord* record = services->Register("_KyDOF._tcp.", u"Svc", 1, {}, 0);
    auto* op = fake->Last(Kind::Register);
    // While the library is still inside the reply, another thread withdraws.
    fake->SetAfterReply([&](FakeDNSSD::Operation& running) {
        // The join holds the reply open until Deregister has returned. Deregister therefore must
        // not wait for the reply to end, or the two threads would block each other; it leaves the
        // release to be done after the reply.
        if (&running == op)
            std::thread([&] { services->Deregister(record); }).join();
    });
    // Started after the hook is set, so the confirmation is sure to run into it.
    services->Start();
    fake->DeliverRegister(op, "Svc");
    ASSERT_TRUE(fake->WaitDeallocated(op));
    EXPECT_EQ(services->CountEvents(kKyDNSEventRegistrationEnding, "Svc"), 1);
    EXPECT_EQ(services->GetRecordCount(), 0u);
    EXPECT_EQ(fake->Misuses(), 0);
}

// The registration "Mine" is a record but not a discovered service, so the iteration passes over
// it. The others come in the order in which they were reported, and C is not visited once B has
// returned true.
TEST_F(KyDNSServicesFake, IterationVisitsDiscoveredServicesInOrderUntilTrue)
{
    services->Register("_KyDOF._tcp.", u"Mine", 1, {}, 0);
    auto* browse = StartBrowsing();
    for (const char* name : {"A", "B", "C"})
        fake->DeliverBrowse(browse, kAdd, 1, name);
    ASSERT_TRUE(fake->WaitProcessed(browse));
    NameCollector collect("B");
    services->IterateServices(collect);
    EXPECT_EQ(collect.names, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(services->GetRecordCount(), 5u);  // browse, registration, three services
}

// At the time of Stop a registration, a browse and a resolve are open together. No resolve reply
// is delivered, so there are no queries to check.
TEST_F(KyDNSServicesFake, StopEndsEveryOperationAndFreesEveryRecord)
{
    services->Register("_KyDOF._tcp.", u"Mine", 1, {}, 0);
    ASSERT_NE(DiscoverAndResolve("A", 1, true), nullptr);
    services->Stop();
    EXPECT_EQ(services->GetRecordCount(), 0u);
    for (auto kind : {Kind::Browse, Kind::Resolve, Kind::Register}) {
        for (auto* op : fake->Operations(kind))
            EXPECT_TRUE(fake->IsDeallocated(op));
    }
    EXPECT_EQ(fake->Misuses(), 0);
}

// Stop may come before the new thread has begun to wait, and must still end it. The repetition
// varies the timing, and the browse afterwards shows that the layer can be started again and still
// delivers events.
TEST_F(KyDNSServicesFake, StopRightAfterStartEndsTheThread)
{
    for (int i = 0; i < 20; ++i) {
        services->Start();
        services->Stop();
    }
    services->Start();
    services->Browse("_KyDOF._tcp.", 0);
    auto* browse = fake->Last(Kind::Browse);
    fake->DeliverBrowse(browse, kAdd, 1, "after restart");
    EXPECT_TRUE(services->WaitEvent(kKyDNSEventServiceAdded, "after restart"));
}

TEST_F(KyDNSServicesFake, RepliesRunOnTheThreadNamedBonjour)
{
    std::string threadName;
    services->SetOnEvent([&threadName](int32_t, KyDOFServiceRecord*) {
        // Sixteen bytes hold the longest thread name on Linux, 15 characters and the terminating
        // null.
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        threadName = name;
    });
    auto* browse = StartBrowsing();
    fake->DeliverBrowse(browse, kAdd, 1, "A");
    // The handler writes threadName on the service thread, so the test reads it only after the
    // reply has been handled.
    ASSERT_TRUE(fake->WaitProcessed(browse));
    EXPECT_EQ(threadName, "Bonjour");
}

TEST_F(KyDNSServicesFake, IdleThreadWaitsInsteadOfSpinning)
{
    // Nothing to wait on at first, then one operation without replies: each
    // pass waits for up to 500 ms, so a second holds only a few passes.
    services->Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const uint64_t idlePasses = services->GetWaitPasses();
    // At up to 500 ms a pass, 1100 ms hold two or three passes. The limit of 6 leaves room for
    // early wake-ups, while a thread that did not wait would go far beyond it.
    EXPECT_LE(idlePasses, 6u);
    services->Browse("_KyDOF._tcp.", 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // The first period is subtracted, so this counts just the passes since the browse was started.
    EXPECT_LE(services->GetWaitPasses() - idlePasses, 8u);
}

}  // namespace

namespace {

using Loss = FakeDNSSD::Loss;

// Counts the messages that begin with the given text. A search from the end that may start at
// position 0 only can match nowhere else, so the text further inside a message does not count.
int CountStarting(const std::vector<std::string>& messages, const std::string& start)
{
    return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                          [&](const std::string& message) { return message.rfind(start, 0) == 0; }));
}

// A layer over its own fake that resolves, with the TXT watched, every
// service its browse finds.
struct ResolvingLayer {
    ResolvingLayer()
    {
        auto library = std::make_unique<FakeDNSSD>();
        fake = library.get();
        services = std::make_unique<DNSServicesRecorder>(std::move(library));
        // The handler keeps a pointer to this object, so a layer must stay where it was built. It
        // is set before the browse starts, so it also sees the first service.
        services->SetOnEvent([this](int32_t event, KyDOFServiceRecord* record) {
            if (event == kKyDNSEventServiceAdded)
                services->Resolve(record, true);
        });
        services->Start();
        services->Browse("_KyDOF._tcp.", 0);
        browse = fake->Last(Kind::Browse);
    }
    void Discover(const std::string& name)
    {
        // Uses the newest browse, because after a daemon loss the one stored in the layer has been
        // released and replaced.
        fake->DeliverBrowse(fake->Last(Kind::Browse), kAdd, 1, name);
        // Waits for the event alone. Tests that also need the resolve to have started wait for it
        // separately.
        EXPECT_TRUE(services->WaitEvent(kKyDNSEventServiceAdded, name));
    }
    std::vector<std::string> Names()
    {
        NameCollector collect;
        services->IterateServices(collect);
        return collect.names;
    }

    FakeDNSSD* fake = nullptr;
    std::unique_ptr<DNSServicesRecorder> services;
    // The browse from before a daemon loss, kept so that tests can wait for its release.
    FakeDNSSD::Operation* browse = nullptr;
};

// Takes the layer through a daemon loss in four forms and expects the same outcome from each: the
// old handles are released, the calls are tried again until accepted, and the records live on with
// new handles.
TEST(KyDNSServicesDaemonLoss, EveryRegistrationAndBrowseStartsAgainOnceTheDaemonIsBack)
{
    struct Case {
        const char* what;
        Loss how;
        int32_t error;
    } const cases[] = {
        {"error reply, unknown", Loss::kErrorReply, kKyDNSSDErrUnknown},
        {"error reply, service not running", Loss::kErrorReply, kKyDNSSDErrServiceNotRunning},
        {"processing fails", Loss::kProcessError, kKyDNSSDErrUnknown},
        {"socket closed", Loss::kHangUp, kKyDNSSDErrServiceNotRunning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the layer, so it is destroyed after it and still receives reports made
        // while the layer shuts down.
        ReportCapture reports;
        ResolvingLayer layer;
        FakeDNSSD& fake = *layer.fake;
        DNSServicesRecorder& services = *layer.services;
        services.Register("_KyDOF._tcp.", u"One", 4000, {{"RP", "1"}}, 0);
        KyDOFServiceRecord* two = services.Register("_KyDOF._tcp.", u"Two", 4001, {{"RP", "2"}}, 0);
        // Both registrations are confirmed before the loss, so two registered events are already
        // on record when the renewed ones are counted.
        const auto registered = fake.Operations(Kind::Register);
        ASSERT_EQ(registered.size(), 2u);
        for (auto* op : registered) {
            fake.DeliverRegister(op, op->name);
            ASSERT_TRUE(services.WaitEvent(kKyDNSEventRegistered, op->name));
        }
        layer.Discover("A");
        ASSERT_TRUE(fake.WaitStarted(Kind::Resolve, 1));

        fake.LoseDaemon(c.how, c.error);
        for (auto* op : {layer.browse, registered[0], registered[1]})
            EXPECT_TRUE(fake.WaitDeallocated(op));
        // While it is away the layer keeps trying, and a TXT update waits
        // for the renewed registration.
        ASSERT_TRUE(fake.WaitRefusedCalls(2));
        // The record outlives the loss, so the pointer can still be used. The new TXT is kept in
        // the record and raises no error although there is no live registration to update.
        services.UpdateTXTRecord(two, {{"RP", "22"}});
        fake.RestoreDaemon();

        // These counts run from the beginning: one browse and two registrations before the loss,
        // and as many after it, make 2 and 4.
        ASSERT_TRUE(fake.WaitStarted(Kind::Browse, 2));
        ASSERT_TRUE(fake.WaitStarted(Kind::Register, 4));
        // Leaves out the released operations. The renewed ones come in the order of the first
        // registrations, with the port and TXT taken from the records.
        const auto renewed = fake.Live(Kind::Register);
        ASSERT_EQ(renewed.size(), 2u);
        EXPECT_EQ(renewed[0]->name, "One");
        EXPECT_EQ(renewed[0]->port, htons(4000));
        EXPECT_EQ(renewed[0]->txt, KyBuildTXTRecord({{"RP", "1"}}));
        EXPECT_EQ(renewed[1]->name, "Two");
        EXPECT_EQ(renewed[1]->port, htons(4001));
        EXPECT_EQ(renewed[1]->txt, KyBuildTXTRecord({{"RP", "22"}}));
        for (auto* op : renewed)
            fake.DeliverRegister(op, op->name);
        // Two confirmations from before the loss and two after it: a renewed registration is
        // confirmed with an event of its own.
        EXPECT_TRUE(services.WaitUntil([](const std::vector<RecordedEvent>& events) {
            return std::count_if(events.begin(), events.end(),
                                 [](const RecordedEvent& seen) { return seen.event == kKyDNSEventRegistered; }) == 4;
        }));

        // The renewed browse reports the known service again: the same
        // record, resolved again, and no new event.
        fake.DeliverBrowse(fake.Last(Kind::Browse), kAdd, 1, "A");
        ASSERT_TRUE(fake.WaitStarted(Kind::Resolve, 2));
        EXPECT_EQ(fake.Last(Kind::Resolve)->name, "A");
        EXPECT_EQ(services.CountEvents(kKyDNSEventServiceAdded, "A"), 1);
        EXPECT_EQ(layer.Names(), (std::vector<std::string>{"A"}));
        EXPECT_EQ(services.GetRecordCount(), 4u);  // browse, two registrations, A

        const auto messages = reports.Messages();
        // Several operations fail together, but the loss is reported once and not for each of
        // them.
        EXPECT_EQ(CountStarting(messages, "DNS-SD daemon lost"), 1);
        EXPECT_EQ(CountStarting(messages, "DNS-SD daemon back: 2 registrations and 1 browses started again"), 1);
        // The loss and the refused attempts go to the report hook, not to OnError, because the
        // layer recovers from them by itself.
        EXPECT_TRUE(services.Errors().empty());
        EXPECT_EQ(fake.Misuses(), 0);
    }
}

// After a loss the known services are kept until the renewed browse has had time to report them. A
// is reported again and stays; B is not, and is removed with the usual event once that time is
// over.
TEST(KyDNSServicesDaemonLoss, KnownServiceNotReportedAgainIsRemoved)
{
    ResolvingLayer layer;
    layer.Discover("A");
    layer.Discover("B");
    ASSERT_TRUE(layer.fake->WaitStarted(Kind::Resolve, 2));
    layer.fake->LoseDaemon(Loss::kErrorReply);
    ASSERT_TRUE(layer.fake->WaitDeallocated(layer.browse));
    layer.fake->RestoreDaemon();
    ASSERT_TRUE(layer.fake->WaitStarted(Kind::Browse, 2));
    layer.fake->DeliverBrowse(layer.fake->Last(Kind::Browse), kAdd, 1, "A");
    // A and B took the first two resolves, so the third is the one for A after the return.
    ASSERT_TRUE(layer.fake->WaitStarted(Kind::Resolve, 3));  // A resolved again

    // B stays known for a while, then goes as if the browse had removed it.
    EXPECT_EQ(layer.Names(), (std::vector<std::string>{"A", "B"}));
    // The 30 seconds are an upper limit that leaves room for the waiting time of the layer; the
    // event ends the wait early.
    ASSERT_TRUE(layer.services->WaitEvent(kKyDNSEventServiceRemoved, "B", nullptr, std::chrono::seconds(30)));
    EXPECT_EQ(layer.services->CountEvents(kKyDNSEventServiceRemoved, "A"), 0);
    // B is freed right after its event, before the thread handles C.
    layer.Discover("C");
    EXPECT_EQ(layer.Names(), (std::vector<std::string>{"A", "C"}));

    // The renewed browse removes A as usual.
    layer.fake->DeliverBrowse(layer.fake->Last(Kind::Browse), 0, 1, "A");
    // One removal is enough although A was reported before and after the loss: the count starts
    // afresh with the renewed browse. If it had gone on to 2, this removal would have been silent.
    EXPECT_TRUE(layer.services->WaitEvent(kKyDNSEventServiceRemoved, "A"));
    EXPECT_EQ(layer.fake->Misuses(), 0);
}

}  // namespace
