// DNSServicesRecorder: a KyDNSServices that keeps a copy of each event's
// record and every error, and lets a test wait for them with a deadline or
// act on an event while it is raised.
#pragma once

#include "framework/KyDNSServices.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct RecordedEvent {
    int32_t event = -1;
    KyDOFServiceRecord* record = nullptr;  // compare only; may be freed
    std::string instanceName;
    std::string serviceType;
    std::string hostTarget;
    std::string fullName;
    uint16_t port = 0;
    uint32_t address = 0;
    uint16_t addressPort = 0;
    KyTXTMap txt;
};

class DNSServicesRecorder : public KyDNSServices {
public:
    using KyDNSServices::KyDNSServices;
    ~DNSServicesRecorder() override { Stop(); }

    using EventHandler = std::function<void(int32_t event, KyDOFServiceRecord* record)>;

    // Runs on the raising thread, after the event was recorded. Replacing it
    // waits for no call of the old one.
    void SetOnEvent(EventHandler handler)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_onEvent = std::make_shared<const EventHandler>(std::move(handler));
    }

    void OnServiceEvent(int32_t event, KyDOFServiceRecord* record, uint32_t) override
    {
        RecordedEvent copy;
        copy.event = event;
        copy.record = record;
        {
            // Other threads change a record's fields under this lock.
            KyScopedLock fields(GetServiceListLock());
            copy.instanceName = record->instanceName;
            copy.serviceType = record->serviceType;
            copy.hostTarget = record->hostTarget;
            copy.fullName = record->fullName;
            copy.port = record->port;
            copy.address = record->address.GetAddress();
            copy.addressPort = record->address.GetPort();
            copy.txt = record->txt;
        }
        std::shared_ptr<const EventHandler> handler;
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_events.push_back(copy);
            handler = m_onEvent;
        }
        m_changed.notify_all();
        if (handler != nullptr && *handler)
            (*handler)(event, record);
    }
    void OnError(int32_t code) override
    {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_errors.push_back(code);
        }
        m_changed.notify_all();
    }

    // Waits until the events so far satisfy the test (false at the deadline).
    bool WaitUntil(const std::function<bool(const std::vector<RecordedEvent>&)>& test,
                   std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, limit, [&] { return test(m_events); });
    }
    // The first event of that number for that instance name, waited for.
    bool WaitEvent(int32_t event, const std::string& name, RecordedEvent* found = nullptr,
                   std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        return WaitUntil(
            [&](const std::vector<RecordedEvent>& events) {
                for (const auto& seen : events) {
                    if (seen.event == event && seen.instanceName == name) {
                        if (found != nullptr)
                            *found = seen;
                        return true;
                    }
                }
                return false;
            },
            limit);
    }
    bool WaitError(int32_t code, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, limit, [&] {
            for (int32_t seen : m_errors) {
                if (seen == code)
                    return true;
            }
            return false;
        });
    }
    int CountEvents(int32_t event, const std::string& name)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        int count = 0;
        for (const auto& seen : m_events)
            count += seen.event == event && seen.instanceName == name ? 1 : 0;
        return count;
    }
    std::vector<RecordedEvent> Events()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_events;
    }
    std::vector<int32_t> Errors()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_errors;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<RecordedEvent> m_events;
    std::vector<int32_t> m_errors;
    std::shared_ptr<const EventHandler> m_onEvent;
};
