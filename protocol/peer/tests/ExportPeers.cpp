/*
 * Stores settings for test peers, finds the broker proxy of a node by its process id, and brings a
 * processor peer P and a surface peer S to an attached pair. Settings go into a peer's home folder
 * before its "init" command. The fixture steps run in the order StartProcessor, StartSurface,
 * AttachSurface, since S searches for the persistence ID that P registered and then attaches
 * through the browser it found. A failed ASSERT leaves only the step it stands in, so a test wraps
 * each step in ASSERT_NO_FATAL_FAILURE.
 */
#include "protocol/peer/tests/ExportPeers.h"

#include <chrono>
#include <set>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "dof_comm/KyNodeService.h"
#include "platform/CKyRegistry.h"
#include "platform/KySettingsData.h"
#include "platform/KySettingsStore.h"
#include "platform/tests/AvahiBrowse.h"

namespace {

using Clock = std::chrono::steady_clock;

// The node-browser instances the daemon shows now (one avahi-browse, bounded
// by the time given).
std::set<std::string> NodeInstances(long long milliseconds)
{
    std::set<std::string> names;
    for (const std::string& line : AvahiResolvedLines("_KyDOF._tcp", milliseconds)) {
        const std::string name = AvahiInstanceName(line);
        // Keeps only names that begin with the node-browser type; the set folds repeated lines for
        // one instance into one name.
        if (name.rfind(KyDOF::kNodeBrowserServiceType, 0) == 0)
            names.insert(name);
    }
    return names;
}

}  // namespace

void StoreUserSetting(const std::string& home, const std::string& key, const std::string& name,
                      const std::string& value)
{
    const bool stored = KySettingsStore(home).Update([&](KySettingsData& data) {
        KySettingsValues& values = data.CreateKey(KySettingsRoot::CurrentUser, CKyRegistry::FullKeyPath({key}));
        // Erased first so that the new value replaces an earlier one of the same name.
        values.erase(name);
        values.emplace(name, KySettingsValue{true, value});
        return true;
    });
    ASSERT_TRUE(stored);
}

void EnableLibraryLog(const std::string& home)
{
    StoreUserSetting(home, "Razev", "EnableLogging", "1");
    StoreUserSetting(home, "Logging", "ClientLevel", "3");
}

std::unique_ptr<IDOF_KyNodeLocal> NodeOfProcess(pid_t pid, int milliseconds)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    // Names whose process id did not match; later rounds skip them and build no proxy for them
    // again.
    std::set<std::string> others;
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        for (const std::string& name : NodeInstances(left)) {
            if (others.count(name) != 0)
                continue;
            auto proxy = std::make_unique<IDOF_KyNodeLocal>(name);
            // A node that is not online yet stays out of others, so the next round tries it again.
            if (proxy->Module().GetState() != KyDOF::ClientModule::kOnline)
                continue;
            tString host, process, version;
            uint64_t processId = 0;
            proxy->GetNodeProcessInfo(host, process, version, processId);
            if (processId == static_cast<uint64_t>(pid))
                return proxy;
            others.insert(name);
        }
    }
    return nullptr;
}

void ExportPeers::StartProcessor(const std::string& forms)
{
    ASSERT_TRUE(p_.Ready());
    ASSERT_EQ(p_.Status("init"), 0);
    ASSERT_EQ(p_.Status("node " + forms), 0);
    ASSERT_EQ(p_.Status("persist 0 " + pPersistence_), 0);
    ASSERT_EQ(p_.Status("register 0 " + appName_), 0);
    ASSERT_EQ(p_.Status("processor"), 0);
    ASSERT_EQ(p_.Status("regproc 0 0"), 0);
}

void ExportPeers::StartSurface(const std::string& forms, const std::string& surfaceForms)
{
    ASSERT_TRUE(s_.Ready());
    ASSERT_EQ(s_.Status("init"), 0);
    ASSERT_EQ(s_.Status("node " + forms), 0);
    ASSERT_EQ(s_.Status("persist 0 " + sPersistence_), 0);
    ASSERT_EQ(s_.Status("register 0 " + UniqueName("SurfApp")), 0);
    ASSERT_EQ(s_.Status("surface " + surfaceForms), 0);
    ASSERT_EQ(s_.Status("regsurf 0 0"), 0);
    // The wait for the answer is twice the search's own limit (120000 ms against 60000), so a
    // search that runs out of time can still report its status.
    const std::string found =
        s_.Command("find " + pPersistence_ + " " + std::to_string(kNetworkMilliseconds), kNetworkMilliseconds * 2);
    ASSERT_EQ(IntField(found, "status"), 0) << found;
    browser_ = Field(found, "browser");
    ASSERT_FALSE(browser_.empty()) << found;
    foundNode_ = Field(found, "node");
}

void ExportPeers::AttachSurface()
{
    ASSERT_EQ(s_.Status("attach " + browser_ + " 0 SClass SType"), 0);
}
