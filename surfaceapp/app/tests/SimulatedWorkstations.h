// Test helper: simulated workstations (razev_workstation_sim) in processes
// of their own, one per host id, and the wait until this process's
// workstation list has found every one of them through DNS-SD.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dof_comm/tests/ProbeProcess.h"
#include "surfaceapp/app/CWorkstationList.h"
#include "surfaceapp/service/include/DOF_QV2.h"

struct SimulatedWorkstations {
    std::vector<std::unique_ptr<ProbeProcess>> sims;
    // The record the application is given for each, and its service's
    // instance name.
    std::vector<RazevWSInfo> records;
    std::vector<std::string> instances;

    // Starts one per host id, named "<prefix><pid>-<i>", and waits until
    // each is ready and found.
    void Start(const std::string& prefix, const std::vector<std::string>& hostIds, int waitMs)
    {
        for (size_t i = 0; i < hostIds.size(); ++i) {
            const std::string name = prefix + std::to_string(getpid()) + "-" + std::to_string(i);
            sims.push_back(
                std::make_unique<ProbeProcess>(std::vector<std::string>{"--host-id", hostIds[i], "--name", name},
                                               std::vector<std::string>{}, RAZEV_WORKSTATION_SIM_PATH, true));
            ASSERT_FALSE(sims.back()->WaitForLineWith("\"kind\":\"ready\"", waitMs).empty());
            RazevWSInfo record;
            record.hostName = name;
            record.hostId = hostIds[i];
            records.push_back(record);
            instances.push_back("RAZEV_Workstation " + name);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (!AllFound() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // DNS-SD's pace
        ASSERT_TRUE(AllFound());
    }
    bool AllFound() const
    {
        size_t found = 0;
        for (const CFoundWorkstation& each : CWorkstationList::FindAll()) {
            for (size_t i = 0; i < records.size(); ++i)
                found += each.instanceName == instances[i] && each.hostId == records[i].hostId ? 1 : 0;
        }
        return found == records.size();
    }
};
