// Feeds the DNS-SD layer the replies a daemon could send: browse adds and
// removes with arbitrary names, resolve answers with any host, port and TXT
// bytes, and address and TXT answers of any type and length, in any order and
// to any operation still open. The bytes are a script of steps; the fuzz
// thread stands in for the layer's own thread and runs each reply through the
// handler the layer gave the library. Properties: no record's fields come
// from anywhere but the answers meant for it (the TXT map is the resolve's
// TXT until a watched TXT record is added, then the newest one still present,
// and stays when the last one goes; the address only a four-byte A answer;
// the port the resolved one); the list never holds more records than
// services were added; and no operation is answered or ended after the layer
// let it go.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "framework/KyDNSServices.h"
#include "fuzz/FuzzCheck.h"

namespace {

// The steps' bytes, read front to back; whatever is missing reads as zero.
class Script {
public:
    Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Done() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() << 8 | Byte()); }
    // A length byte and as many bytes (fewer at the end).
    std::string Text()
    {
        const size_t length = Byte();
        const size_t taken = length < size_ - at_ ? length : size_ - at_;
        std::string text(reinterpret_cast<const char*>(data_ + at_), taken);
        at_ += taken;
        return text;
    }
    std::vector<uint8_t> Bytes() { return Raw(Text()); }
    static std::vector<uint8_t> Raw(const std::string& text) { return {text.begin(), text.end()}; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// A daemon that answers only when the script says: each call opens an
// operation and keeps its handler; an operation let go stays listed, marked,
// so that a later use of it shows.
class ScriptedDaemon final : public KyDNSSD {
public:
    enum class Kind { Browse, Resolve, Query, Register };
    struct Operation {
        Kind kind;
        uint16_t recordType = 0;
        KyDNSSDBrowseHandler browse = nullptr;
        KyDNSSDResolveHandler resolve = nullptr;
        KyDNSSDQueryHandler query = nullptr;
        void* context = nullptr;
        bool ended = false;
    };

    int32_t Browse(KyDNSSDRef& ref, uint32_t, uint32_t, const std::string&, const std::string&,
                   KyDNSSDBrowseHandler handler, void* context) override
    {
        Operation& op = Open(ref, Kind::Browse, context);
        op.browse = handler;
        return 0;
    }
    int32_t Resolve(KyDNSSDRef& ref, uint32_t, uint32_t, const std::string&, const std::string&, const std::string&,
                    KyDNSSDResolveHandler handler, void* context) override
    {
        Operation& op = Open(ref, Kind::Resolve, context);
        op.resolve = handler;
        return 0;
    }
    int32_t QueryRecord(KyDNSSDRef& ref, uint32_t, uint32_t, const std::string&, uint16_t recordType, uint16_t,
                        KyDNSSDQueryHandler handler, void* context) override
    {
        Operation& op = Open(ref, Kind::Query, context);
        op.recordType = recordType;
        op.query = handler;
        return 0;
    }
    int32_t Register(KyDNSSDRef& ref, uint32_t, uint32_t, const std::string&, const std::string&, const std::string&,
                     uint16_t, uint16_t, const uint8_t*, KyDNSSDRegisterHandler, void* context) override
    {
        Open(ref, Kind::Register, context);
        return 0;
    }
    int32_t UpdateTXT(KyDNSSDRef ref, uint16_t, const uint8_t*) override
    {
        Check(!Of(ref).ended);
        return 0;
    }
    int SocketOf(KyDNSSDRef) override { return -1; }
    int32_t ProcessResult(KyDNSSDRef) override { return 0; }
    void Deallocate(KyDNSSDRef ref) override
    {
        if (ref == nullptr)
            return;
        Operation& op = Of(ref);
        Check(!op.ended);  // let go once
        op.ended = true;
    }

    // The open operations of a kind, oldest first.
    std::vector<Operation*> Open(Kind kind)
    {
        std::vector<Operation*> open;
        for (const auto& op : operations_)
            if (op->kind == kind && !op->ended)
                open.push_back(op.get());
        return open;
    }
    static KyDNSSDRef Ref(Operation* op) { return reinterpret_cast<KyDNSSDRef>(op); }

private:
    Operation& Open(KyDNSSDRef& ref, Kind kind, void* context)
    {
        operations_.push_back(std::make_unique<Operation>(Operation{kind}));
        Operation& op = *operations_.back();
        op.context = context;
        ref = Ref(&op);
        return op;
    }
    static Operation& Of(KyDNSSDRef ref) { return *reinterpret_cast<Operation*>(ref); }

    std::vector<std::unique_ptr<Operation>> operations_;
};

// The layer with its events and errors kept quiet.
class Services final : public KyDNSServices {
public:
    explicit Services(std::unique_ptr<KyDNSSD> daemon) : KyDNSServices(std::move(daemon)) {}
    ~Services() override { Stop(); }
    void OnServiceEvent(int32_t, KyDOFServiceRecord*, uint32_t) override {}
    void OnError(int32_t) override {}

    // The listed records, in the list's order, into records (reused).
    void Listed(std::vector<KyDOFServiceRecord*>& records)
    {
        struct Collect : IterateFunctor {
            explicit Collect(std::vector<KyDOFServiceRecord*>& into) : records(into) { records.clear(); }
            bool operator()(KyDOFServiceRecord& record) override
            {
                records.push_back(&record);
                return false;
            }
            std::vector<KyDOFServiceRecord*>& records;
        } collect(records);
        IterateServices(collect);
    }
};

// What the last answers meant for a record said it should hold.
struct Expected {
    bool resolved = false;
    std::string hostTarget;
    uint16_t port = 0;
    bool txtKnown = false;
    KyTXTMap txt;
    std::vector<std::vector<uint8_t>> liveTXT;  // the watched TXT records present, oldest first
    bool addressKnown = false;
    KySocketAddress address;
};

// A service's name, type and domain as one key, in key (whose storage is
// reused); none of the three holds a NUL, which separates them.
const std::string& Identity(std::string_view name, std::string_view type, std::string_view domain, std::string& key)
{
    key.assign(name);
    key.push_back('\0');
    key.append(type);
    key.push_back('\0');
    key.append(domain);
    return key;
}

template <typename T>
T* Pick(const std::vector<T*>& from, uint8_t choice)
{
    return from.empty() ? nullptr : from[choice % from.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto owned = std::make_unique<ScriptedDaemon>();
    ScriptedDaemon& daemon = *owned;
    Services services(std::move(owned));
    services.Browse("_razev._tcp", 0);
    // The services added, as Identity keys; key is reused for look-ups.
    std::unordered_set<std::string> added;
    std::string key;
    std::map<const KyDOFServiceRecord*, Expected> expected;
    std::vector<KyDOFServiceRecord*> listed, present;

    Script script(data, size);
    for (int step = 0; step < 64 && !script.Done(); ++step) {
        const uint8_t kind = script.Byte();
        const uint8_t choice = script.Byte();
        switch (kind % 5) {
            case 0: {  // a service appears or goes
                ScriptedDaemon::Operation* browse = Pick(daemon.Open(ScriptedDaemon::Kind::Browse), choice);
                const uint32_t flags = script.Byte() & kKyDNSSDFlagsAdd;
                const std::string name = script.Text(), type = script.Text(), domain = script.Text();
                if (browse == nullptr)
                    break;
                KyDNSSDBrowseReply reply;
                reply.flags = flags;
                reply.instanceName = name.c_str();
                reply.serviceType = type.c_str();
                reply.domain = domain.c_str();
                if (flags != 0)
                    added.insert(Identity(name.c_str(), type.c_str(), domain.c_str(), key));
                browse->browse(ScriptedDaemon::Ref(browse), reply, browse->context);
                break;
            }
            case 1:  // a listed service is to be resolved
                services.Listed(listed);
                if (KyDOFServiceRecord* record = Pick(listed, choice))
                    services.Resolve(record, (script.Byte() & 1) != 0);
                break;
            case 2: {  // a resolve answers
                ScriptedDaemon::Operation* resolve = Pick(daemon.Open(ScriptedDaemon::Kind::Resolve), choice);
                const std::string fullName = script.Text(), host = script.Text();
                const uint16_t port = script.Word();
                const std::vector<uint8_t> txt = script.Bytes();
                if (resolve == nullptr)
                    break;
                KyDNSSDResolveReply reply;
                reply.fullName = fullName.c_str();
                reply.hostTarget = host.c_str();
                reply.port = port;
                reply.txt = txt.data();
                reply.txtLength = static_cast<uint16_t>(txt.size());
                Expected& e = expected[static_cast<KyDOFServiceRecord*>(resolve->context)];
                e.resolved = true;
                e.hostTarget = host.c_str();
                e.port = port;
                e.txtKnown = true;
                e.txt = KyDecodeTXTRecord(txt.data(), txt.size());
                e.liveTXT.clear();
                resolve->resolve(ScriptedDaemon::Ref(resolve), reply, resolve->context);
                break;
            }
            case 3: {  // an address or TXT question answers, with any type and length
                ScriptedDaemon::Operation* query = Pick(daemon.Open(ScriptedDaemon::Kind::Query), choice);
                const uint8_t how = script.Byte();
                const std::vector<uint8_t> answer = script.Bytes();
                if (query == nullptr)
                    break;
                KyDNSSDQueryReply reply;
                reply.flags = how & kKyDNSSDFlagsAdd;
                reply.recordType = (how & 4) != 0 ? static_cast<uint16_t>(how >> 3) : query->recordType;
                reply.data = answer.empty() ? nullptr : answer.data();
                reply.dataLength = static_cast<uint16_t>(answer.size());
                Expected& e = expected[static_cast<KyDOFServiceRecord*>(query->context)];
                if (reply.flags != 0 && reply.recordType == kKyDNSSDTypeA && answer.size() == 4) {
                    e.addressKnown = true;
                    e.address = KySocketAddress(answer[0], answer[1], answer[2], answer[3]);
                    e.address.SetPort(e.port, true);
                } else if (reply.recordType == kKyDNSSDTypeTXT) {
                    std::erase(e.liveTXT, answer);
                    if (reply.flags != 0)
                        e.liveTXT.push_back(answer);
                    if (!e.liveTXT.empty()) {
                        e.txtKnown = true;
                        e.txt = KyDecodeTXTRecord(e.liveTXT.back().data(), e.liveTXT.back().size());
                    }
                }
                query->query(ScriptedDaemon::Ref(query), reply, query->context);
                break;
            }
            default: {  // an operation fails (not with the daemon's loss: nothing restarts here)
                ScriptedDaemon::Operation* op = Pick(daemon.Open(ScriptedDaemon::Kind::Query), choice);
                if (op != nullptr)
                    op->query(ScriptedDaemon::Ref(op), KyDNSSDQueryReply{0, 0, kKyDNSSDErrBadParam}, op->context);
                break;
            }
        }

        services.Listed(listed);
        Check(listed.size() <= added.size());
        for (KyDOFServiceRecord* record : listed) {
            Check(added.count(Identity(record->instanceName, record->serviceType, record->domain, key)) == 1);
            const auto at = expected.find(record);
            if (at == expected.end())
                continue;
            const Expected& e = at->second;
            if (e.resolved)
                Check(record->hostTarget == e.hostTarget && record->port == e.port);
            if (e.txtKnown)
                Check(record->txt == e.txt);
            if (e.addressKnown)
                Check(record->address == e.address);
            else
                Check(record->address.GetAddress() == 0);
        }
        // A record that left the list may come back at the same address.
        present.assign(listed.begin(), listed.end());
        std::sort(present.begin(), present.end());
        for (auto it = expected.begin(); it != expected.end();) {
            const bool listedNow = std::binary_search(present.begin(), present.end(), it->first);
            it = listedNow ? std::next(it) : expected.erase(it);
        }
    }
    return 0;
}
