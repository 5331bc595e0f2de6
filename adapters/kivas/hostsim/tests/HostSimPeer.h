// Test helper: razev_host_sim in a process of its own, fed one command a
// line; each command's result line and the message lines printed before it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dof_comm/tests/JsonLineField.h"
#include "dof_comm/tests/ProbeProcess.h"

// Bytes as the host simulator prints them: lower-case hexadecimal.
inline std::string HostHex(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", c);
        out += two;
    }
    return out;
}

class HostSimPeer : public ProbeProcess {
public:
    // The simulator with DODOREZE_HOME=home; Ready() once it said so.
    explicit HostSimPeer(const std::string& home)
        : ProbeProcess({}, {"DODOREZE_HOME=" + home}, RAZEV_HOST_SIM_PATH, true),
          ready_(Started() && !WaitForLineWith("\"kind\":\"ready\"").empty())
    {}
    bool Ready() const { return ready_; }

    // The command's result line; the message lines before it into messages.
    std::string Run(const std::string& command, std::vector<std::string>* messages = nullptr)
    {
        EXPECT_TRUE(WriteLine(command));
        std::string line;
        while (ReadLine(line, 60000)) {
            if (Field(line, "kind") == "result")
                return line;
            if (Field(line, "kind") == "message" && messages != nullptr)
                messages->push_back(line);
        }
        ADD_FAILURE() << "no result for " << command;
        return {};
    }
    std::vector<std::string> Messages(const std::string& command)
    {
        std::vector<std::string> messages;
        Run(command, &messages);
        return messages;
    }
    // "quit", then the exit status.
    int Quit()
    {
        WriteLine("quit");
        CloseInput();
        return Wait();
    }

private:
    bool ready_;
};
