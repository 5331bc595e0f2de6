/*
 * Runs a test peer that reads commands line by line from standard input, carries them out on the
 * library through RazevExports and answers with JSON lines. A command finds its handler in the
 * table from Commands; the handler reads the words, calls the library and fills a result. Nodes,
 * processors and surfaces stay in vectors for the whole session, and later commands name them by
 * their index there. The library's log lines come in through a callback, apart from the command
 * loop, and are shared with the log commands under a mutex.
 */
#include "client/tests/boundary/BoundaryPeer.h"

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// Declared by hand inside the guard, because the symbol comes from the address sanitizer's runtime
// and can be linked only in such a build. Heap calls it under the same condition.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <mutex>
#include <sstream>

#include "client/KyClientText.h"
#include "client/RazevExports.h"
#include "client/tests/boundary/BoundaryPeerSession.h"

namespace BoundaryPeer {
namespace {

// What a client passes when it initialises: priority, interface revision,
// build number.
constexpr int32_t kPriority = 2;
constexpr uint32_t kRevision = 26;
constexpr uint32_t kBuild = 6865161;
// The longest wait of "waitlog".
constexpr int64_t kLongestWaitMilliseconds = 120000;

// The library's log lines, in the order the output callback received them.
struct CapturedLog {
    // Guards lines and taken, which must grow together: taken[i] says whether a waitlog has
    // already handed out lines[i].
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<std::string> lines;
    std::vector<bool> taken;
};

// The callback receives the text alone, with no context pointer, so the record has to be reachable
// from a plain function. A local static is made on first use, and the language lets just one
// thread construct it.
CapturedLog& Log()
{
    static CapturedLog log;
    return log;
}

void OnLogLine(const char* line)
{
    // The text is copied at once, so nothing here depends on the caller's buffer afterwards. A
    // null line is kept as an empty one and still takes up an index.
    std::string text = line == nullptr ? std::string() : std::string(line);
    // Strips all trailing line ends: "done\r\n" loses the \n, then the \r, and is stored as
    // "done".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    CapturedLog& log = Log();
    {
        std::lock_guard<std::mutex> hold(log.lock);
        log.lines.push_back(std::move(text));
        log.taken.push_back(false);
    }
    // Sent after the inner block has released the lock, so a waiter that wakes up does not run
    // straight into a mutex still held here.
    log.arrived.notify_all();
}

// The first status of the calls that is not 0, else 0.
int32_t FirstFailure(std::initializer_list<int32_t> statuses)
{
    // The calls sit in the braced list, so all of them have been made before this loop starts; a
    // failing registration does not hold back the later ones in its list. For {0, 41, 47} the
    // result is 41.
    for (const int32_t status : statuses) {
        if (status != 0)
            return status;
    }
    return 0;
}

}  // namespace

// The wrappers whose addresses the library received are owned by the object vectors. Those members
// are destroyed after this body has run, so a wrapper outlives the library object made with it.
Session::~Session()
{
    // Browsers go first, while the manager and the nodes still exist. The loop variable is a
    // reference so that the slot itself is set to null.
    for (void*& browser : browsers_) {
        RazevExports::KyBrowserDestroy(browser);
        browser = nullptr;
    }
    // The manager's stop unregisters the nodes still registered, which must
    // be alive then; a node's end unregisters its processors and surfaces,
    // which go after it.
    if (initialised_)
        RazevExports::RazevManagerDestroy();
    // A node that Release brought to its end is marked as not alive and skipped, since its handle
    // is already gone.
    for (Object& node : nodes_) {
        if (node.alive)
            RazevExports::KyNodeDestructor(node.handle);
    }
    // No alive test here or for the processors: Release clears that flag for nodes only.
    for (Object& surface : surfaces_)
        RazevExports::KySurfaceDestructor(surface.handle);
    for (Object& processor : processors_)
        RazevExports::KyProcessorDestructor(processor.handle);
}

const std::vector<Session::Command>& Session::Commands()
{
    // The number in each entry is how many words must follow the command. Handlers index the words
    // up to that number without testing the size: tosurface has 3 and reads words[1] to words[3].
    // A handler that reads further needs a larger number here. Optional words, as for node, count
    // as 0 and are tested by FormsAt.
    static const std::vector<Command> commands = [] {
        std::vector<Command> all{
            {"init", "", 0, &Session::Init},
            {"destroy", "", 0, &Session::Destroy},
            {"node", "[none|plain|v21|both]", 0, &Session::MakeNode},
            {"processor", "[none|plain|v21|both]", 0, &Session::MakeProcessor},
            {"surface", "[none|plain|v21|both]", 0, &Session::MakeSurface},
            {"persist", "NODE ID", 2, &Session::Persist},
            {"register", "NODE APPNAME", 2, &Session::Register},
            {"regproc", "NODE PROC", 2, &Session::RegisterProcessor},
            {"regsurf", "NODE SURF", 2, &Session::RegisterSurface},
            {"contained", "NODE", 1, &Session::ContainedProcessors},
            {"freeze", "NODE", 1, &Session::Freeze},
            {"thaw", "NODE", 1, &Session::Thaw},
            {"tosurface", "NODE ID SIZE", 3, &Session::SendToSurface},
            {"requestdata", "NODE ID", 2, &Session::RequestFromSurface},
            {"retain", "node|processor|surface INDEX", 2, &Session::Retain},
            {"release", "node|processor|surface INDEX", 2, &Session::Release},
            {"procbrowser", "PROC", 1, &Session::ProcessorBrowser},
            {"pfreeze", "PROC", 1, &Session::FreezeProcessor},
            {"answer", "EVENT [VALUE ...]", 1, &Session::Answer},
            {"objanswer", "EVENT [VALUE ...]", 1, &Session::ObjectAnswer},
            {"provide", "ID SIZE", 2, &Session::Provide},
            {"waitlog", "MS TEXT...", 2, &Session::WaitLog},
            {"logcount", "TEXT...", 1, &Session::LogCount},
            {"heap", "", 0, &Session::Heap},
            {"nodes", "", 0, &Session::Nodes},
            {"find", "PERSISTENCEID MS", 2, &Session::Find},
            {"attach", "BROWSER NODE CLASS TYPE", 4, &Session::Attach},
            {"senddata", "BROWSER ID SIZE", 3, &Session::SendData},
            {"getdata", "BROWSER ID", 2, &Session::GetData},
        };
        // Adds the tables of the other command groups once, while the static list is being made;
        // later calls get the finished list.
        for (const auto& more : {ControlCommands(), GroupCommands(), KnobMapCommands()})
            all.insert(all.end(), more.begin(), more.end());
        return all;
    }();
    return commands;
}

bool Session::Run(const std::string& line)
{
    // The boolean goes back to the loop in BoundaryPeer::Run, where false ends the session.
    return RazevPeer::RunPeerCommand(*this, Commands(), line, sequence_);
}

std::string Session::Rest(const Words& words, size_t from)
{
    return RazevPeer::JoinWords(words, from);
}

// Callers return at once on false and add nothing of their own, so the explanation in the result
// is left to ParseNumber.
bool Session::Number(const std::string& word, int64_t& value, JsonLine& result)
{
    return RazevPeer::ParseNumber(word, value, result);
}

// The bounds are what let callers narrow the value afterwards: ids are held to INT32_MAX before
// they are cast to int32_t and uint32_t.
bool Session::NumberIn(const std::string& word, int64_t low, int64_t high, const char* what, int64_t& value,
                       JsonLine& result)
{
    return RazevPeer::ParseNumberIn(word, low, high, what, value, result);
}

bool Session::FormsAt(const Words& words, size_t at, Forms& forms, JsonLine& result)
{
    // The default is set before the word is looked for, so a bare "node" registers the V21
    // callbacks. An unknown word is an error and does not fall back to the default.
    forms = Forms::kV21;
    if (words.size() <= at)
        return true;
    if (ParseForms(words[at], forms))
        return true;
    result.Add("error", "not a form: " + words[at]);
    return false;
}

// Null means that the error is already in the result, so callers just return. The pointer leads
// into the vector and holds until the next Keep on that same vector, which may move its elements.
Session::Object* Session::ObjectAt(std::vector<Object>& objects, const std::string& word, const char* what,
                                   JsonLine& result)
{
    int64_t index = 0;
    if (!Number(word, index, result))
        return nullptr;
    // The range is tested before the subscript. With two nodes, "2" stops at the size test, while
    // "1" goes on to the alive flag; a node that has ended gives the same error as an index that
    // was never handed out.
    if (index < 0 || static_cast<uint64_t>(index) >= objects.size() || !objects[size_t(index)].alive) {
        result.Add("error", std::string("no ") + what + " " + word);
        return nullptr;
    }
    return &objects[size_t(index)];
}

Session::Object* Session::AnyObjectAt(const std::string& kind, const std::string& word, JsonLine& result)
{
    if (kind == "node")
        return ObjectAt(nodes_, word, "node", result);
    if (kind == "processor")
        return ObjectAt(processors_, word, "processor", result);
    if (kind == "surface")
        return ObjectAt(surfaces_, word, "surface", result);
    result.Add("error", "not an object kind: " + kind);
    return nullptr;
}

// Takes over the wrapper and returns the slot it went into. Growth of the vector moves the owning
// pointers but not the ClientWrapper objects, so the address given to the library's constructor
// stays right. Entries are not erased, which keeps the indexes already reported valid.
size_t Session::Keep(std::vector<Object>& objects, void* handle, std::unique_ptr<ClientWrapper> wrapper)
{
    Object object;
    object.handle = handle;
    object.wrapper = std::move(wrapper);
    objects.push_back(std::move(object));
    return objects.size() - 1;
}

void Session::Init(const Words&, JsonLine& result)
{
    const int32_t status = RazevExports::RazevManagerInitializeV21(kPriority, kRevision, kBuild);
    // A later init that fails does not clear the flag, so the destructor still stops a manager
    // that an earlier init started.
    initialised_ = initialised_ || status == 0;
    result.Add("status", status);
}

void Session::Destroy(const Words&, JsonLine& result)
{
    const int32_t status = RazevExports::RazevManagerDestroy();
    // Cleared only by a stop that succeeded. After a failed one the destructor tries again.
    initialised_ = initialised_ && status != 0;
    result.Add("status", status);
}

void Session::MakeNode(const Words& words, JsonLine& result)
{
    Forms forms;
    if (!FormsAt(words, 1, forms, result))
        return;
    // The wrapper is told the current size as its index, which is the slot Keep fills below;
    // nothing may be added to nodes_ in between.
    auto wrapper = std::make_unique<ClientWrapper>(ClientWrapper{"node", nodes_.size()});
    // The library gets a plain pointer and the unique_ptr keeps ownership. If no node comes back,
    // the wrapper is freed on return.
    void* node = RazevExports::KyNodeConstructor(wrapper.get());
    if (node == nullptr) {
        result.Add("error", "no node");
        return;
    }
    // A form that was not asked for counts as 0, which is success, so "none" leaves a node without
    // callbacks and with status 0.
    const int32_t status = FirstFailure({
        HasPlain(forms) ? RazevExports::KyNodeRegisterOnCallback(node, NodeCallback(false)) : 0,
        HasV21(forms) ? RazevExports::KyNodeRegisterOnCallbackV21(node, NodeCallback(true)) : 0,
    });
    // The node is kept even when a registration failed: the answer then has a non-zero status
    // together with a usable index, and the destructor still ends the node.
    result.Add("status", status).Add("node", static_cast<uint64_t>(Keep(nodes_, node, std::move(wrapper))));
}

void Session::MakeProcessor(const Words& words, JsonLine& result)
{
    Forms forms;
    if (!FormsAt(words, 1, forms, result))
        return;
    auto wrapper = std::make_unique<ClientWrapper>(ClientWrapper{"processor", processors_.size()});
    void* processor = RazevExports::KyProcessorConstructor(wrapper.get());
    if (processor == nullptr) {
        result.Add("error", "no processor");
        return;
    }
    // Stays 0 for "none", as neither branch below runs.
    int32_t status = 0;
    if (HasPlain(forms))
        status = FirstFailure({
            RazevExports::KyProcessorRegisterOnConfirmValueCallback(processor, ProcessorConfirmValueCallback(false)),
            RazevExports::KyProcessorRegisterOnPrimitiveCallback(processor, ProcessorPrimitiveCallback(false)),
            RazevExports::KyProcessorRegisterOnControlCallback(processor, ProcessorControlCallback(false)),
            RazevExports::KyProcessorRegisterOnProcessorCallback(processor, ProcessorProcessorCallback(false)),
        });
    // With "both", the V21 callbacks are registered only after all the plain ones succeeded;
    // otherwise the first plain failure is what gets reported. Nodes differ here, since their two
    // forms are both tried.
    if (status == 0 && HasV21(forms))
        status = FirstFailure({
            RazevExports::KyProcessorRegisterOnConfirmValueCallbackV21(processor, ProcessorConfirmValueCallback(true)),
            RazevExports::KyProcessorRegisterOnPrimitiveCallbackV21(processor, ProcessorPrimitiveCallback(true)),
            RazevExports::KyProcessorRegisterOnControlCallbackV21(processor, ProcessorControlCallback(true)),
            RazevExports::KyProcessorRegisterOnProcessorCallbackV21(processor, ProcessorProcessorCallback(true)),
        });
    result.Add("status", status)
        .Add("processor", static_cast<uint64_t>(Keep(processors_, processor, std::move(wrapper))));
}

void Session::MakeSurface(const Words& words, JsonLine& result)
{
    Forms forms;
    if (!FormsAt(words, 1, forms, result))
        return;
    auto wrapper = std::make_unique<ClientWrapper>(ClientWrapper{"surface", surfaces_.size()});
    void* surface = RazevExports::KySurfaceConstructor(wrapper.get());
    if (surface == nullptr) {
        result.Add("error", "no surface");
        return;
    }
    int32_t status = 0;
    if (HasPlain(forms))
        status = FirstFailure({
            RazevExports::KySurfaceRegisterOnPrimitiveCallback(surface, SurfacePrimitiveCallback(false)),
            RazevExports::KySurfaceRegisterOnControlCallback(surface, SurfaceControlCallback(false)),
            RazevExports::KySurfaceRegisterOnSurfaceCallback(surface, SurfaceSurfaceCallback(false)),
            RazevExports::KySurfaceRegisterOnPrimitiveAssignmentCompletionCallback(
                surface, SurfaceAssignmentCompletionCallback(false)),
        });
    // Same rule as for processors: a failure among the plain callbacks keeps the V21 ones from
    // being registered.
    if (status == 0 && HasV21(forms))
        status = FirstFailure({
            RazevExports::KySurfaceRegisterOnPrimitiveCallbackV21(surface, SurfacePrimitiveCallback(true)),
            RazevExports::KySurfaceRegisterOnControlCallbackV21(surface, SurfaceControlCallback(true)),
            RazevExports::KySurfaceRegisterOnSurfaceCallbackV21(surface, SurfaceSurfaceCallback(true)),
            RazevExports::KySurfaceRegisterOnPrimitiveAssignmentCompletionCallbackV21(
                surface, SurfaceAssignmentCompletionCallback(true)),
        });
    result.Add("status", status).Add("surface", static_cast<uint64_t>(Keep(surfaces_, surface, std::move(wrapper))));
}

void Session::Persist(const Words& words, JsonLine& result)
{
    Object* node = ObjectAt(nodes_, words[1], "node", result);
    if (node == nullptr)
        return;
    // A named local, so that the text behind record() lasts until the call has returned.
    KyTextArgument id(WideFromUtf8(words[2].c_str()));
    result.Add("status", RazevExports::KyNodeSetPersistenceID(node->handle, id.record()));
}

void Session::RegisterProcessor(const Words& words, JsonLine& result)
{
    Object* node = ObjectAt(nodes_, words[1], "node", result);
    // The processor is looked up only once the node has been found, so that a command with two bad
    // indexes reports one error.
    Object* processor = node != nullptr ? ObjectAt(processors_, words[2], "processor", result) : nullptr;
    if (processor != nullptr)
        result.Add("status", RazevExports::KyNodeRegisterProcessor(node->handle, processor->handle));
}

void Session::RegisterSurface(const Words& words, JsonLine& result)
{
    Object* node = ObjectAt(nodes_, words[1], "node", result);
    Object* surface = node != nullptr ? ObjectAt(surfaces_, words[2], "surface", result) : nullptr;
    if (surface != nullptr)
        result.Add("status", RazevExports::KyNodeRegisterSurface(node->handle, surface->handle));
}

void Session::ContainedProcessors(const Words& words, JsonLine& result)
{
    Object* node = ObjectAt(nodes_, words[1], "node", result);
    if (node == nullptr)
        return;
    KyListResult list;
    const int32_t status = RazevExports::KyNodeGetContainedProcessors(node->handle, list.record());
    // Each processor as the index this session made it with, -1 for one it
    // did not make.
    std::string json = "[";
    // The reader at the other end cannot use raw handles, so each is turned into a session index.
    // If the library lists processors 2 and 0 and one that is unknown here, the output is
    // [2,0,-1].
    for (void* handle : list.Values()) {
        const auto found = std::find_if(processors_.begin(), processors_.end(),
                                        [handle](const Object& processor) { return processor.handle == handle; });
        // The string starts as "[" with size 1, so the comma is left out before the first entry
        // only.
        if (json.size() > 1)
            json += ',';
        json += std::to_string(found == processors_.end() ? -1 : found - processors_.begin());
    }
    result.Add("status", status).AddJson("processors", json + "]");
}

void Session::Freeze(const Words& words, JsonLine& result)
{
    if (Object* node = ObjectAt(nodes_, words[1], "node", result)) {
        // Freezing has its own statement ahead of the query, so frozen tells the state after the
        // call, also when the status is a failure.
        const int32_t status = RazevExports::KyNodeFreeze(node->handle);
        result.Add("status", status).Add("frozen", RazevExports::KyNodeNodeIsFrozen(node->handle));
    }
}

void Session::Thaw(const Words& words, JsonLine& result)
{
    if (Object* node = ObjectAt(nodes_, words[1], "node", result)) {
        const int32_t status = RazevExports::KyNodeThaw(node->handle);
        result.Add("status", status).Add("frozen", RazevExports::KyNodeNodeIsFrozen(node->handle));
    }
}

void Session::SendToSurface(const Words& words, JsonLine& result)
{
    Object* node = ObjectAt(nodes_, words[1], "node", result);
    int64_t id = 0, size = 0;
    // The tests stop at the first one that fails, which keeps the result to one error. They also
    // bound id and size so that the casts below lose nothing.
    if (node == nullptr || !NumberIn(words[2], 0, INT32_MAX, "id", id, result) ||
        !NumberIn(words[3], 0, kLargestBlock, "size", size, result))
        return;
    // The content follows from id and size alone, and the digest goes into the answer, so the data
    // can be compared elsewhere without being printed.
    const std::vector<uint8_t> block = PatternBlock(static_cast<int32_t>(id), static_cast<size_t>(size));
    result
        .Add("status", RazevExports::KyNodeSendDataToSurfaceNode(
                           node->handle, block.data(), static_cast<uint32_t>(size), static_cast<uint32_t>(id)))
        .Add("digest", Digest(block.data(), block.size()));
}

void Session::RequestFromSurface(const Words& words, JsonLine& result)
{
    Object* node = ObjectAt(nodes_, words[1], "node", result);
    int64_t id = 0;
    if (node == nullptr || !NumberIn(words[2], 0, INT32_MAX, "id", id, result))
        return;
    // Preset to nothing, so that a call which delivers no data reports null and size 0 instead of
    // leftover values.
    void* data = nullptr;
    uint32_t size = 0;
    const int32_t status =
        RazevExports::KyNodeRequestDataFromSurfaceNodeV21(node->handle, &data, &size, static_cast<uint32_t>(id));
    AddBlock(result.Add("status", status), static_cast<int32_t>(id), size, data);
    // The array comes from the library, so it goes back through the library's own allocator export
    // and not through delete[] here. This has to follow AddBlock, which still reads the data.
    RazevExports::RazevMemoryAllocatorRazevDeleteArray(data);
}

void Session::Retain(const Words& words, JsonLine& result)
{
    if (Object* object = AnyObjectAt(words[1], words[2], result)) {
        // Only successful retains of nodes are counted, because Release needs the number just to
        // know when a node has ended.
        const int32_t status = RazevExports::KyRefCountedObjretain(object->handle);
        if (status == 0 && words[1] == "node")
            ++object->retains;
        result.Add("status", status);
    }
}

void Session::Release(const Words& words, JsonLine& result)
{
    if (Object* object = AnyObjectAt(words[1], words[2], result)) {
        // The comparison uses the count before it goes down. After two retains the first release
        // finds 2 and leaves the node alive; the second finds 1 and clears alive. From then on
        // ObjectAt refuses the index and the destructor passes the node over.
        const int32_t status = RazevExports::KyRefCountedObjrelease(object->handle);
        // A node's release from one retain deletes it: never touched again.
        if (status == 0 && words[1] == "node" && object->retains-- == 1)
            object->alive = false;
        result.Add("status", status);
    }
}

void Session::ProcessorBrowser(const Words& words, JsonLine& result)
{
    Object* processor = ObjectAt(processors_, words[1], "processor", result);
    if (processor == nullptr)
        return;
    // Preset to values the export must overwrite.
    int marker = 0;
    // Starting from a non-null address makes a reported "null" proof that the export wrote it. An
    // output left alone would read "set", and the kind would stay -1.
    void* first = &marker;
    void* second = &marker;
    int32_t kind = -1;
    const int32_t status = RazevExports::KyProcessorGetKyProcessorBrowser(processor->handle, &first, &second, &kind);
    result.Add("status", status)
        .Add("first", first == nullptr ? "null" : "set")
        .Add("second", second == nullptr ? "null" : "set")
        .Add("browserKind", kind);
}

void Session::FreezeProcessor(const Words& words, JsonLine& result)
{
    if (Object* processor = ObjectAt(processors_, words[1], "processor", result))
        result.Add("status", RazevExports::KyProcessorFreeze(processor->handle));
}

void Session::WaitLog(const Words& words, JsonLine& result)
{
    int64_t milliseconds = 0;
    if (!NumberIn(words[1], 0, kLongestWaitMilliseconds, "wait", milliseconds, result))
        return;
    const std::string text = Rest(words, 2);
    CapturedLog& log = Log();
    // A unique_lock, because wait_until has to release the mutex while it sleeps; otherwise the
    // callback could not add the line that is awaited.
    std::unique_lock<std::mutex> hold(log.lock);
    // Kept across wake-ups, so that lines already looked at are not searched again.
    size_t checked = 0;
    bool found = false;
    // Fixed once, so wake-ups for other lines do not lengthen the wait, and on the steady clock,
    // so a change of the system time does not shift it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Takes the first line not taken before that holds the text.
    while (!found) {
        // The scan comes before the first wait, so a line that arrived earlier is found at once,
        // even with a wait of 0. If two lines hold the text, one waitlog answers index 0 and the
        // next one index 1, as the first is marked taken.
        for (; checked < log.lines.size() && !found; ++checked) {
            if (!log.taken[checked] && log.lines[checked].find(text) != std::string::npos) {
                log.taken[checked] = true;
                result.Add("line", log.lines[checked]).Add("index", static_cast<uint64_t>(checked));
                found = true;
            }
        }
        // A timeout ends the search only when no unread lines are left. A line that came in just
        // as the time ran out makes checked smaller than the size, and the loop scans once more.
        if (!found && log.arrived.wait_until(hold, deadline) == std::cv_status::timeout && checked == log.lines.size())
            break;
    }
    // Running out of time is reported as status 1 without an error entry.
    result.Add("status", found ? 0 : 1);
}

void Session::LogCount(const Words& words, JsonLine& result)
{
    const std::string text = Rest(words, 1);
    CapturedLog& log = Log();
    std::lock_guard<std::mutex> hold(log.lock);
    uint64_t count = 0;
    // Counts lines and not occurrences, so a line holding the text twice adds 1. Lines already
    // taken by waitlog are counted too, and none are marked here.
    for (const std::string& line : log.lines)
        count += line.find(text) != std::string::npos ? 1 : 0;
    result.Add("status", 0).Add("count", count);
}

void Session::Heap(const Words&, JsonLine& result)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator keeps its own books: the bytes asked for.
    const uint64_t inUse = __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    // glibc keeps large blocks that it maps on their own in hblkhd, apart from uordblks; without
    // the sum, a leak of such blocks would not show.
    const uint64_t inUse = info.uordblks + info.hblkhd;
#endif
    result.Add("status", 0).Add("inuse", inUse);
}

int Run(const std::string& role)
{
    // The library's log lines are kept from the start, so that "waitlog"
    // can wait for one.
    RazevExports::RazevManagerSetKyQLSOutputCallback(&OnLogLine);
    // Printed after the callback is in place and before the first command is read, so whoever
    // drives the peer can wait for this line.
    JsonLine("ready").Add("role", role).Print();
    // A local, so leaving the loop, by end of input or by a command that stops it, runs the
    // destructor and takes the library objects down before the function returns.
    Session session;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!session.Run(line))
            break;
    }
    return 0;
}

}  // namespace BoundaryPeer
