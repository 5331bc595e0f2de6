// Test helper: a simulated workstation's focus report sent until the test's
// Deravu attached the reported application's node.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/app/tests/LinePeer.h"

// Has the workstation send that focus report until Deravu, logging into
// home, attached a node for the `attachment`th time. Deravu takes a report
// naming a node its own DNS-SD browse has not found yet for an application
// without one ("Bogus Node found"): the report is sent again each time it
// says so, as a workstation does at the application's next activation.
inline void FocusUntilAttached(LinePeer& workstation, const std::filesystem::path& home, const std::string& report,
                               const std::string& node, size_t attachment)
{
    const std::string attached = "KyNodeQV ATTACHED TO RAZEV NODE";
    const std::string bogus = "DOF_QV2:: Bogus Node found " + node;
    const size_t bogusBefore = DeravuProcess::Logged(home, bogus).size();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
    size_t sent = 0;
    while (DeravuProcess::Logged(home, attached).size() < attachment) {
        if (DeravuProcess::Logged(home, bogus).size() >= bogusBefore + sent) {
            const std::string answer = workstation.Command(report);
            ASSERT_TRUE(Succeeded(answer)) << answer;
            ++sent;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), deadline)
            << "Deravu never attached the node (" << sent << " focus reports, "
            << DeravuProcess::Logged(home, bogus).size() - bogusBefore << " naming a node it had not found)";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
