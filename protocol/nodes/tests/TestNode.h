// TestNode: a DOF_KyNode whose application-node slots only record what they
// were asked (as one text per call) and answer from a few settable values,
// so that the node-browser and node methods are seen on their own. It can
// put processors and surfaces into its lists and read its attached nodes.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/KyText.h"
#include "platform/TString.h"
#include "protocol/nodes/DOF_KyNode.h"

// Slots may run on another thread than the test's, so recording, reading and waiting share
// callLock_. Slots that only answer a question (NodeIsFrozen, GetAttachedNodes, the path and file
// ones) record nothing and so do not count in WaitForCalls.
class TestNode : public DOF_KyNode {
public:
    // nodeId_ is a member of a base class, so it cannot stand in the initializer list and is set
    // once the base is built.
    explicit TestNode(KyNodeClient& client, int32_t nodeId) : DOF_KyNode(client) { nodeId_ = nodeId; }
    // Withdrawn here and not left to the base: in this body the overrides and the members they
    // record into still exist, whereas both are gone once the base destructor runs.
    ~TestNode() override { WithdrawService(); }

    // Appends straight to the node's list under its lock; the record is neither checked for
    // duplicates nor told that it was added.
    void AddProcessor(const KyRegisteredObject& record)
    {
        KyScopedLock lists(listsLock_);
        processors_.push_back(record);
    }
    void AddSurface(const KyRegisteredObject& record)
    {
        KyScopedLock lists(listsLock_);
        surfaces_.push_back(record);
    }
    // The caller gets a snapshot taken under the peer lock; later changes to the attached nodes do
    // not show in it.
    KyAttachedNodes Attached()
    {
        KyAttachedNodes copy;
        GetAttachedNodes(copy);
        return copy;
    }
    // Returns a copy, so the test can compare it while further calls are being recorded.
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> hold(callLock_);
        return calls_;
    }
    // Also restarts the count of WaitForCalls.
    void ClearCalls()
    {
        std::lock_guard<std::mutex> hold(callLock_);
        calls_.clear();
    }
    // Waits until count calls were recorded (one-way calls); false after 5 s.
    bool WaitForCalls(size_t count)
    {
        std::unique_lock<std::mutex> hold(callLock_);
        // The count is the total since the last ClearCalls, not the number of new calls: with two
        // recorded, waiting for one more takes 3. The condition is tested before sleeping, so
        // calls that came earlier end the wait at once.
        return called_.wait_for(hold, std::chrono::seconds(5), [&] { return calls_.size() >= count; });
    }
    // An AppSet entry and the file ReadWholeFile answers with.
    void AddAppSet(const std::string& className, const std::string& uid, const std::vector<uint8_t>& file)
    {
        // The entry and files_ must use the same name for ReadWholeFile to find the bytes: class
        // "A" is stored as "file-of-A" in both. Adding the class again replaces its bytes.
        StoreAppSet(KyWideString(className), KyAppSetEntry{KyWideString("file-of-" + className), KyWideString(uid)});
        files_[KyWideString("file-of-" + className)] = file;
    }

    // Read by NodeIsFrozen without a lock, so set it before another thread can ask.
    bool frozenMark = false;
    std::vector<tString> knownPaths;  // what FindByPersistencePath finds (whole path components)

    void GetAttachedNodes(KyAttachedNodes& nodes) override
    {
        KyScopedLock peers(peerLock_);
        nodes = attachedNodes_;
    }
    bool UnassignAllProcessorsWithThisNodeId(int32_t nodeId, bool flag, bool wait) override
    {
        // Flags print as 0 or 1: (7, true, false) gives "Unassign 7 1 0".
        Record("Unassign " + std::to_string(nodeId) + " " + std::to_string(flag) + " " + std::to_string(wait));
        return true;
    }
    void SetOnline(bool online) override { Record("SetOnline " + std::to_string(online)); }
    void SetShuttingDown(bool down) override { Record("SetShuttingDown " + std::to_string(down)); }
    int32_t DisconnectAllPeers() override
    {
        Record("DisconnectAllPeers");
        return 0;
    }
    void TouchPeer(int32_t nodeId) override { Record("TouchPeer " + std::to_string(nodeId)); }
    bool NodeIsFrozen() override { return frozenMark; }
    void DoSendAllTables(const tString& tuid) override { Record("DoSendAllTables " + KyNarrowString(tuid)); }
    void DoSendKnobMapSets(const tString& tuid, int32_t mode) override
    {
        Record("DoSendKnobMapSets " + KyNarrowString(tuid) + " " + std::to_string(mode));
    }
    void RemoteSetMeterInfo(const DOF_RAZEV_Types::OneMeterInfo&) override { Record("RemoteSetMeterInfo"); }
    void RemoteSetAllMeterInfo() override { Record("RemoteSetAllMeterInfo"); }
    void EnableHeartbeat(bool enable) override { Record("EnableHeartbeat " + std::to_string(enable)); }
    void PostPreferences(bool flag) override { Record("PostPreferences " + std::to_string(flag)); }
    void RaiseReserved3(int32_t a, int32_t b) override
    {
        Record("RaiseReserved3 " + std::to_string(a) + " " + std::to_string(b));
    }
    void RaiseCommandProcThaw(const DOF_RAZEV_Types::BackdoorSendData& r) override
    {
        // Only the number of texts is kept, not their content.
        Record("RaiseCommandProcThaw " + std::to_string(r.texts.size()));
    }
    void doNodeLevelAttributeChange(const DOF_RAZEV_Types::BackdoorSendData& r) override
    {
        // Records the second value, so the data has to carry at least two.
        Record("doNodeLevelAttributeChange " + std::to_string(r.values[1]));
    }
    void RaiseNodeEvent(int32_t code, int32_t a, int32_t b) override
    {
        Record("RaiseNodeEvent " + std::to_string(code) + " " + std::to_string(a) + " " + std::to_string(b));
    }
    void RaiseTestEvent(const DOF_RAZEV_Types::BackdoorSendData& r) override
    {
        Record("RaiseTestEvent " + std::to_string(r.values[1]));
    }
    void ForwardRelMgrEvent(int32_t code, const DOF_RAZEV_Types::BackdoorSendData&) override
    {
        Record("ForwardRelMgrEvent " + std::to_string(code));
    }
    void StopPeriodicUpdates() override { Record("StopPeriodicUpdates"); }
    int32_t testConnection(const tString& tuid) override
    {
        Record("testConnection " + KyNarrowString(tuid));
        return 0;
    }
    bool ExpandPersistencePath(tString& path, const tString& ownId) override
    {
        if (path.size() >= 2 && path[0] == u'*' && path[1] == u'/')
            path = ownId + path.substr(1);
        return true;
    }
    bool FindByPersistencePath(const std::vector<tString>& components, size_t index) override
    {
        // The index check comes first, which also keeps back() off an empty list. Only the last
        // component is looked up: with "Fader" known, Node, Strip, Fader is found from index 0 to
        // 2 and not from 3.
        return index < components.size() &&
               std::find(knownPaths.begin(), knownPaths.end(), components.back()) != knownPaths.end();
    }
    int32_t ReadWholeFile(const tString& path, std::vector<uint8_t>& bytes) override
    {
        const auto it = files_.find(path);
        // A name AddAppSet never stored answers this status and leaves bytes untouched.
        if (it == files_.end())
            return 52;
        bytes = it->second;
        return 0;
    }
    void OnVisibilityHandlesChanged(const std::vector<DOF_RAZEV_Types::IdPair>& released,
                                    const std::vector<DOF_RAZEV_Types::IdPair>& acquired) override
    {
        // The sizes of both lists are recorded, not the ids in them.
        Record("OnVisibilityHandlesChanged " + std::to_string(released.size()) + " " + std::to_string(acquired.size()));
    }
    void OnPeerVisibilityChanged(const std::vector<DOF_RAZEV_Types::IdPair>& hidden,
                                 const std::vector<DOF_RAZEV_Types::OneVisibilityRecord>& records) override
    {
        Record("OnPeerVisibilityChanged " + std::to_string(hidden.size()) + " " + std::to_string(records.size()));
    }

private:
    void Record(const std::string& call)
    {
        // The call is added under the lock WaitForCalls tests its condition with, so a waiter
        // cannot miss the notification between its test and its sleep.
        std::lock_guard<std::mutex> hold(callLock_);
        calls_.push_back(call);
        called_.notify_all();
    }

    std::mutex callLock_;
    std::condition_variable called_;
    std::vector<std::string> calls_;
    // Not covered by callLock_: add the files before another thread can read them.
    std::map<tString, std::vector<uint8_t>> files_;
};
