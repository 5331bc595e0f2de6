#include "dof_comm/nodepeer/NodePeerAttach.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <vector>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "dof_comm/KyNodeService.h"
#include "dof_comm/SDOF_KyNode.h"
#include "dof_comm/nodepeer/RecordingNode.h"
#include "dof_comm/probe/PeerProgram.h"
#include "framework/BonjORB.h"
#include "platform/KyText.h"

namespace KyDOF::Node {
namespace {

using Probe::Line;

constexpr char kClassName[] = "MixClass";
constexpr char kTypeName[] = "MixType";

std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * bytes.size());
    for (uint8_t b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0x0F]);
    }
    return text;
}

std::vector<std::string> SplitList(const std::string& list)
{
    std::vector<std::string> items(1);
    for (char c : list) {
        if (c == ',')
            items.emplace_back();
        else
            items.back().push_back(c);
    }
    return items;
}

void PrintCalls(RecordingNode& node)
{
    std::vector<RecordedCall> calls;
    node.TakeCalls(calls);
    for (const RecordedCall& call : calls)
        Line("CALL %s %s", KyNarrowString(call.operation).c_str(), Hex(call.arguments).c_str());
    Line("END %zu", calls.size());
}

// message CODE V0 V1 V2 V3 TEXTS INTS; false when the words do not say one.
bool ParseMessage(std::istringstream& words, int32_t& code, DOF_RAZEV_Types::BackdoorSendData& message)
{
    std::string texts, integers;
    if (!(words >> code >> message.values[0] >> message.values[1] >> message.values[2] >> message.values[3] >> texts >>
          integers))
        return false;
    for (const std::string& text : SplitList(texts))
        message.texts.push_back(KyWideString(text));
    for (const std::string& number : SplitList(integers)) {
        try {
            message.integers.push_back(std::stoi(number));
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

void RunCommands(RecordingNode& node, IDOF_KyNodeLocal& processor)
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "calls") {
            PrintCalls(node);
        } else if (command == "message") {
            int32_t code = 0;
            DOF_RAZEV_Types::BackdoorSendData message;
            if (ParseMessage(words, code, message)) {
                processor.SendNodeMessage(code, message);
                Line("SENT");
            } else {
                Line("usage: message CODE V0 V1 V2 V3 TEXTS INTS");
            }
        } else if (!command.empty()) {
            Line("unknown command %s", command.c_str());
        }
    }
}

}  // namespace

int RunAttachedNode(const std::string& processorInstance, const std::string& name)
{
    BonjORB::Create();
    int status = 0;
    {
        RecordingNode node;
        SDOF_KyNode nodeStub(&node);
        NodePeerControlStub controlStub(&node);
        KyNodeService service(nodeStub, name);
        service.Module().RegisterStub(&controlStub);
        if (service.Register() != 0) {
            Line("node: registration failed");
            status = 3;
        } else {
            Line("NODE %s", service.GetInstanceId().c_str());
            IDOF_KyNodeLocal processor(processorInstance);
            if (processor.Module().GetState() != ClientModule::kOnline) {
                Line("node: %s is not online", processorInstance.c_str());
                status = 3;
            } else {
                std::string targetInstance;
                tString targetPersistenceId;
                int32_t targetNodeId = 0;
                const tString id = KyWideString(name);
                const int32_t attached =
                    processor.AttachToNode(service.GetInstanceId(), id, id, static_cast<int32_t>(getpid()), kClassName,
                                           kTypeName, targetInstance, targetPersistenceId, targetNodeId);
                Line("ATTACHED %d %d %s", attached, targetNodeId, KyNarrowString(targetPersistenceId).c_str());
                RunCommands(node, processor);
            }
            service.Unregister();
        }
    }
    BonjORB::Destroy();
    return status;
}

}  // namespace KyDOF::Node
