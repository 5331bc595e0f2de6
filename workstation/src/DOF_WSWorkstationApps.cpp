// The application table's operations of DOF_WSWorkstation: node arrivals
// and departures, focus changes, and the list and focus queries.
#include <algorithm>

#include "DOF_WSWorkstation.h"
#include "WSLogCategories.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyText.h"
#include "platform/QLSLog.h"

// Files a node's process in the table, makes it the focused entry and assigns it to the bound
// host. A repeated notice for the same name and process id updates the entry already there.
void DOF_WSWorkstation::NodeCreated(const std::string& nodeId, const tString& hostName, const tString& appName,
                                    const tString& version, uint64_t processId)
{
    QLS::Log(QLS::kTags<QLS::kVerbose, kWSCategoryVerbose>, "DOF_WS: NodeCreated called: %s %S %S %S %llu", nodeId,
             hostName, appName, version, static_cast<unsigned long long>(processId));
    if (!CallerIsLocal())
        return;
    KyScopedLock hold(lock_);
    // For a name outside the known native ones, the publishing process's id is remembered so that
    // HandleFocusChanged can find this entry when another process of that name takes focus. This
    // has to precede MakeAppSetName, which keeps the registered name for such an application
    // instead of taking the image name.
    if (!appName.empty() && !WSAppTable::IsKnownNativeApp(appName)) {
        QLS::Log(QLS::kTags<QLS::kVerbose, kWSCategoryVerbose>, "DOF_WS: NodeCreated: setting id for app");
        table_.EmulatedAppIds()[appName] = processId;
    }
    if (table_.IsIgnored(appName))
        return;
    const std::u16string appSetName = table_.MakeAppSetName(appName, processId);
    const std::string key = WSAppTable::MakeProcInfoKey(appName, processId);
    auto& entries = table_.Entries();
    const auto found = entries.find(key);
    if (found == entries.end()) {
        QLS::Log(QLS::kTags<QLS::kInfo, kWSCategory>, "DOF_WS: NodeCreated: inserting into map...");
        entries[key] = ProcInfo{processId, appName, appSetName, version, nodeId};
    } else {
        QLS::Log(QLS::kTags<QLS::kInfo, kWSCategory>, "DOF_WS: NodeCreated: app already in map...,");
        // An entry first made by a focus change has no version and no node id. The version is
        // filled in once and then kept, while the node id follows the latest notice.
        if (found->second.version.empty())
            found->second.version = version;
        found->second.nodeId = nodeId;
    }
    table_.FocusedKey() = key;
    // The table is already up to date here, so a node that arrives while no host is online is
    // still known to later focus changes.
    if (HostOnline()) {
        QLS::Log(QLS::kTags<QLS::kInfo, kWSCategory>, "DOF_WS: NodeCreated: AssignToRazevNode, appSetName = %S",
                 appSetName);
        host_.AssignToRazevNode(nodeId, hostName, appSetName, static_cast<int64_t>(processId), version);
    }
}

// Finds the entry by its key or, failing that, by node id and process id, releases the node at the
// host and then forgets the process. A notice that matches no entry changes nothing.
void DOF_WSWorkstation::NodeDestroyed(const std::string& nodeId, const tString& hostName, const tString& appName,
                                      uint64_t processId)
{
    if (!CallerIsLocal())
        return;
    KyScopedLock hold(lock_);
    if (table_.IsIgnored(appName))
        return;
    QLS::Log(QLS::kTags<QLS::kInfo, kWSCategory>, "DOF_WS: being destroyed... %s %S %S %llu", nodeId, hostName, appName,
             static_cast<unsigned long long>(processId));
    auto& entries = table_.Entries();
    auto found = entries.find(WSAppTable::MakeProcInfoKey(appName, processId));
    if (found == entries.end()) {
        // The library names the node's end by the program's file name, its
        // start by the name the node registered: the node's instance name
        // and process find the entry then.
        found = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
            return !nodeId.empty() && entry.second.nodeId == nodeId && entry.second.processId == processId;
        });
    }
    if (found == entries.end())
        return;
    // The stored set name repeats what the table was given when the entry was made; computing it
    // again would query a process that may have ended.
    if (HostOnline())
        host_.ReleaseRazevNode(nodeId, hostName, found->second.appSetName, static_cast<int64_t>(processId));
    // Whatever the send did: a node that is gone must not be named by later
    // focus reports.
    table_.EmulatedAppIds().erase(found->second.appName);
    // After the fallback search the notice's name can differ from the entry's, so both are erased.
    // The entry's own name has to be read before the entry is erased, which invalidates the
    // iterator.
    table_.EmulatedAppIds().erase(appName);
    entries.erase(found);
    // With no focused key, the next focus report for a name that is not ignored counts as a
    // change.
    table_.FocusedKey().reset();
    QLS::Log(QLS::kTags<QLS::kInfo, kWSCategory>, "DOF_WS: Erased node from map...");
}

// Decides whether a focus report is news, maps it to a table entry, adding one if needed, and
// tells the host when it is online.
void DOF_WSWorkstation::HandleFocusChanged(const std::u16string& appName, uint64_t processId, bool forced)
{
    const std::u16string hostName = KyGetHostName();
    QLS::Log(QLS::kTags<QLS::kVerbose, kWSCategoryVerbose>, "DOF_WS: HandleFocusChanged: %S %S %llu", hostName, appName,
             static_cast<unsigned long long>(processId));
    KyScopedLock hold(lock_);
    const ProcInfo* focused = table_.Focused();
    // With "Foo" and process 42 focused, an unforced report of "Foo" and 42 is dropped, while the
    // same report with forced set goes through.
    const bool changed = forced || focused == nullptr || focused->appName != appName || focused->processId != processId;
    if (table_.IsIgnored(appName) || !changed) {
        QLS::Log(QLS::kTags<QLS::kVerbose, kWSCategoryVerbose>, "DOF_WS: Focus change ignored");
        return;
    }
    auto& emulated = table_.EmulatedAppIds();
    // The process with focus need not be the one that published the node. If NodeCreated recorded
    // 42 for "Foo" and focus reports 77, the id becomes 42 and the key "Foo_42", which is the
    // node's entry. The swap must come before the set name and key are made.
    if (const auto found = emulated.find(appName); found != emulated.end()) {
        processId = found->second;
        QLS::Log(QLS::kTags<QLS::kInfo, kWSCategory>, "DOF_WS: HFC: found emulated app: %S", appName);
    }
    const std::u16string appSetName = table_.MakeAppSetName(appName, processId);
    const std::string key = WSAppTable::MakeProcInfoKey(appName, processId);
    auto& entries = table_.Entries();
    if (entries.count(key) == 0) {
        // A process known by focus alone gets an empty version and node id, so GetApplications
        // reports it as no node.
        entries[key] = ProcInfo{processId, appName, appSetName, u"", ""};
        QLS::Log(QLS::kTags<QLS::kInfo, kWSCategory>, "DOF_WS: HFC: inserting into proc info map...");
    }
    table_.FocusedKey() = key;
    const ProcInfo& entry = entries[key];
    if (!HostOnline())
        return;
    QLS::Log(QLS::kTags<QLS::kInfo, kWSCategory>,
             "DOF_WS: calling bound QV's AppFocusChange method, appSetName = %S, QV node = %s", appSetName,
             entry.nodeId);
    host_.AppFocusChange(hostName, appSetName, processId, entry.nodeId, 0, entry.version);
    QLS::Log(QLS::kTags<QLS::kInfo, kWSCategory>,
             entry.nodeId.empty() ? "APP FOCUS CHANGE -> NON-RAZEV NODE" : "APP FOCUS CHANGE -> RAZEV NODE");
}

// The list is both input and output: an empty one is filled with every entry, and one with
// elements is treated as a query by name and process id.
void DOF_WSWorkstation::GetApplications(std::vector<QVTypes::tWSApplication>& applications)
{
    KyScopedLock hold(lock_);
    auto& entries = table_.Entries();
    if (applications.empty()) {
        for (const auto& [key, entry] : entries)
            applications.push_back({entry.appName, u"", entry.processId, !entry.version.empty()});
        return;
    }
    for (QVTypes::tWSApplication& application : applications) {
        const auto found = entries.find(WSAppTable::MakeProcInfoKey(application.name, application.processId));
        if (found == entries.end())
            continue;
        // The version travels in the second name here, whereas the full listing leaves that field
        // empty.
        application.secondName = found->second.version;
        application.isNode = !found->second.version.empty();
        break;
    }
}

// Gives the id as decimal text, such as "42", or an empty string when nothing has focus.
std::u16string DOF_WSWorkstation::GetFocusedProcessId()
{
    KyScopedLock hold(lock_);
    const ProcInfo* focused = table_.Focused();
    return focused == nullptr ? std::u16string() : KyWideString(std::to_string(focused->processId));
}
