// The boundary peer's commands of groups and relationship managers: groups
// made in a node's manager, processors and surfaces added as members or set
// as master, a group shown with its members, master and dead state, all
// groups of a node listed, a group destroyed, a push asked for, and a
// processor of another node assigned to a surface.
#include "client/KyClientText.h"
#include "client/RazevExports.h"
#include "client/tests/boundary/BoundaryPeerSession.h"

namespace BoundaryPeer {
namespace {

// "kind:index" of a wrapper the peer gave the library, "null" for none.
std::string WrapperName(void* wrapper)
{
    // The library hands back the same pointer the peer gave it, so null here means that it named
    // no object.
    if (wrapper == nullptr)
        return "null";
    // The cast holds only for pointers that began as a ClientWrapper; a library handle passed in
    // here would be read as the wrong type. Kind "surface" with index 2 gives "surface:2".
    const auto* known = static_cast<const ClientWrapper*>(wrapper);
    return std::string(known->kind) + ":" + std::to_string(known->index);
}

std::string NameOf(void* group, int32_t& status)
{
    // The export fills the record of result, and Deliver then turns that record and the export's
    // status into name and the status handed to the caller. The text is wide, so it becomes UTF-8
    // before it is printed.
    KyTextResult result;
    tString name;
    status = result.Deliver(RazevExports::KyGroupGetGroupName(group, result.record()), name);
    return Utf8FromWide(name);
}

}  // namespace

std::vector<Session::Command> Session::GroupCommands()
{
    // The handlers read words[1] up to words[N] without checking the size, where N is the number
    // in their row. A handler that reads one more word needs a higher number here.
    return {
        {"grpcreate", "NODE NAME", 2, &Session::GroupCreate},
        {"grpmember", "NODE NAME processor|surface INDEX", 4, &Session::GroupMember},
        {"grpmaster", "NODE NAME processor|surface INDEX", 4, &Session::GroupMaster},
        {"grpshow", "NODE NAME", 2, &Session::GroupShow},
        {"grpall", "NODE", 1, &Session::GroupAll},
        {"grpdestroy", "NODE NAME", 2, &Session::GroupDestroy},
        {"grppush", "NODE", 1, &Session::GroupPush},
        {"grpassign", "BROWSER SURFACE", 2, &Session::GroupAssign},
    };
}

void* Session::ManagerOf(const std::string& word, JsonLine& result)
{
    // ObjectAt also refuses a node that is gone, so node->handle is used only while the node
    // lives.
    Object* node = ObjectAt(nodes_, word, "node", result);
    if (node == nullptr)
        return nullptr;
    void* wrapper = nullptr;
    void* manager = nullptr;
    const int32_t status = RazevExports::KyNodeGetRelationshipManager(node->handle, &wrapper, &manager);
    // A null manager counts as a failure even with status 0. Callers therefore need to test the
    // pointer alone, and on null they return without adding to the error already in the result.
    if (status != 0 || manager == nullptr) {
        result.Add("error", "no relationship manager").Add("status", status);
        return nullptr;
    }
    return manager;
}

void* Session::GroupNamed(const std::string& node, const std::string& name, JsonLine& result)
{
    // The group is looked up anew for each command and its handle is not kept in the session, so a
    // later command can't reuse the handle of a group destroyed in between.
    void* manager = ManagerOf(node, result);
    if (manager == nullptr)
        return nullptr;
    KyTextArgument text(WideFromUtf8(name.c_str()));
    void* wrapper = nullptr;
    void* group = nullptr;
    const int32_t status = RazevExports::KyRelationshipManagerGetGroupByName(manager, text.record(), &wrapper, &group);
    if (status != 0 || group == nullptr) {
        result.Add("error", "no group " + name).Add("status", status);
        return nullptr;
    }
    return group;
}

void Session::GroupCreate(const Words& words, JsonLine& result)
{
    void* manager = ManagerOf(words[1], result);
    if (manager == nullptr)
        return;
    KyTextArgument name(WideFromUtf8(words[2].c_str()));
    void* wrapper = nullptr;
    void* group = nullptr;
    const int32_t status = RazevExports::KyRelationshipManagerCreateGroup(manager, name.record(), &wrapper, &group);
    // "group" tells whether a handle came back, apart from the status, so the output shows both
    // answers of the export.
    result.Add("status", status).Add("group", group != nullptr);
}

void Session::GroupMember(const Words& words, JsonLine& result)
{
    void* group = GroupNamed(words[1], words[2], result);
    // The object is looked up only when the group was found, so a failing command reports the
    // first error alone. Without an object the export is not called and no status of it is added.
    Object* object = group != nullptr ? AnyObjectAt(words[3], words[4], result) : nullptr;
    if (object != nullptr)
        result.Add("status", RazevExports::KyGroupAddChannelStripMember(group, object->handle));
}

void Session::GroupMaster(const Words& words, JsonLine& result)
{
    void* group = GroupNamed(words[1], words[2], result);
    Object* object = group != nullptr ? AnyObjectAt(words[3], words[4], result) : nullptr;
    if (object != nullptr)
        result.Add("status", RazevExports::KyGroupSetMaster(group, object->handle));
}

void Session::GroupShow(const Words& words, JsonLine& result)
{
    void* group = GroupNamed(words[1], words[2], result);
    if (group == nullptr)
        return;
    // Members arrive as client wrappers and not as handles, which is why WrapperName can print
    // them as the kind and index used in the commands, for example "processor:0 surface:1".
    KyListResult wrappers;
    const int32_t status = RazevExports::KyGroupGetChannelStripMembers(group, wrappers.record());
    std::string members;
    for (void* wrapper : wrappers.Values()) {
        if (!members.empty())
            members += ' ';
        members += WrapperName(wrapper);
    }
    void* master = nullptr;
    const int32_t masterStatus = RazevExports::KyGroupGetMaster(group, &master);
    // The flag starts as false and keeps that value unless the export writes to it.
    bool dead = false;
    RazevExports::KyGroupIsDead(group, &dead);
    int32_t nameStatus = 0;
    const std::string name = NameOf(group, nameStatus);
    result.Add("status", status)
        .Add("name", name)
        .Add("members", members)
        .Add("masterStatus", masterStatus)
        .Add("master", WrapperName(master))
        .Add("dead", dead);
}

void Session::GroupAll(const Words& words, JsonLine& result)
{
    void* manager = ManagerOf(words[1], result);
    if (manager == nullptr)
        return;
    // The export fills two lists, the client wrappers and the group handles. The names are asked
    // for through the handles, so only the second list is read.
    KyListResult wrappers;
    KyListResult groups;
    const int32_t status = RazevExports::KyRelationshipManagerGetAllGroups(manager, wrappers.record(), groups.record());
    std::string names;
    for (void* group : groups.Values()) {
        int32_t nameStatus = 0;
        // The separator is '|' here, where the members of one group are parted by spaces.
        if (!names.empty())
            names += '|';
        names += NameOf(group, nameStatus);
    }
    result.Add("status", status).Add("count", static_cast<uint64_t>(groups.Values().size())).Add("names", names);
}

void Session::GroupDestroy(const Words& words, JsonLine& result)
{
    void* group = GroupNamed(words[1], words[2], result);
    if (group == nullptr)
        return;
    // GroupNamed returns only the group, so the manager is asked for again by the same node word;
    // the destroying export needs both.
    void* manager = ManagerOf(words[1], result);
    result.Add("status", RazevExports::KyRelationshipManagerDestroyGroup(manager, group));
}

void Session::GroupPush(const Words& words, JsonLine& result)
{
    if (void* manager = ManagerOf(words[1], result))
        result.Add("status", RazevExports::KyRelationshipManagerRequestToPushGroupsToSurface(manager));
}

void Session::GroupAssign(const Words& words, JsonLine& result)
{
    // BROWSER must number a processor browser. The session's list holds node browsers as well, and
    // a void* doesn't tell the two apart. The surface is one of this peer's own objects, so its
    // kind is fixed and only its index comes from the command.
    void* browser = BrowserAt(words[1], result);
    Object* surface = browser != nullptr ? AnyObjectAt("surface", words[2], result) : nullptr;
    if (surface != nullptr)
        result.Add("status", RazevExports::KyProcessorBrowserAssignToSurface(browser, surface->handle, 0));
}

}  // namespace BoundaryPeer
