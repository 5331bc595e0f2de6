// Test support: services of other names that come and go every few
// milliseconds over the fake DNS-SD layer, so that the discovered services
// never stay unchanged for long, until stopped or a cap of changes is reached.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "framework/tests/FakeBroker.h"

class ServiceChurn {
public:
    ServiceChurn(FakeBroker& broker, int milliseconds, int maxChanges)
        : thread_([this, &broker, milliseconds, maxChanges] {
              for (int i = 0; !stop_.load(); ++i) {
                  if (i == maxChanges) {
                      capped_.store(true);
                      return;
                  }
                  const std::string name = "RAZEV_Node_Browser churn" + std::to_string(i / 2 % 4);
                  if (i % 2 == 0)
                      broker.Discover(name, 4000, {{"RP", "4001"}});
                  else
                      broker.Remove(name);
                  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
              }
          })
    {}
    ~ServiceChurn() { Stop(); }
    ServiceChurn(const ServiceChurn&) = delete;
    ServiceChurn& operator=(const ServiceChurn&) = delete;

    // True once the cap ended the changes.
    bool Capped() const { return capped_.load(); }
    void Stop()
    {
        stop_.store(true);
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> capped_{false};
    std::thread thread_;
};
