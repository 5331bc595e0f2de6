// What the work-queue tests share: a trace that commands write into from any
// thread, plain commands, a running worker thread, a gate that holds it, the
// global application lock published for a scope and the table row that names
// a trace's expected text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/KyEvent.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/runtime/KyWorkerThread.h"

namespace WorkQueueTest {

// What the commands of one row did, in order, from any thread.
class Trace {
public:
    void Add(const std::string& word)
    {
        std::lock_guard<std::mutex> held(mutex_);
        text_ += text_.empty() ? word : " " + word;
    }
    std::string Text()
    {
        std::lock_guard<std::mutex> held(mutex_);
        return text_;
    }

private:
    std::mutex mutex_;
    std::string text_;
};

class Call : public KyWorkQueue::CCommand {
public:
    explicit Call(std::function<void()> body) : body_(std::move(body)) {}
    void Execute() override { body_(); }

private:
    std::function<void()> body_;
};

inline KyWorkQueue::CommandPtr Make(std::function<void()> body)
{
    return std::make_shared<Call>(std::move(body));
}

inline int32_t Post(KyWorkQueue& queue, KyWorkQueue::CommandPtr command, bool last = false)
{
    int32_t seq = -2;
    queue.PostCommand(command, &seq, last);
    return seq;
}

// Returns once every command posted to queue before the call has run.
inline void Drain(KyWorkQueue& queue)
{
    queue.WaitForCommand(Post(queue, Make([] {})));
}

// A worker thread that runs until the row stops it or the row ends.
struct Worker {
    KyWorkerThread thread{"QV Worker Thread"};
    Worker() { thread.Start(); }
};

// Blocks the worker inside a command until Release.
struct Gate {
    KyEvent entered{0, 0};
    KyEvent release{0, 0};
    KyWorkQueue::CommandPtr Command(Trace& trace, const std::string& word)
    {
        return Make([this, &trace, word] {
            trace.Add(word);
            entered.Set();
            release.Wait(-1);
        });
    }
    // Posts a command that holds the queue's thread and waits until it does.
    void Hold(KyWorkQueue& queue, Trace& trace)
    {
        Post(queue, Command(trace, "busy"));
        entered.Wait(-1);
    }
};

// The global application lock, published while it lives.
struct PublishedAppLock {
    PublishedAppLock() { KyPublishGlobalAppLock(true); }
    ~PublishedAppLock() { KyPublishGlobalAppLock(false); }
    PublishedAppLock(const PublishedAppLock&) = delete;
    PublishedAppLock& operator=(const PublishedAppLock&) = delete;
};

// One row of a table: run drives the code under test and writes into the
// trace, which must read expected afterwards.
struct Row {
    const char* name;
    std::function<void(Trace&)> run;
    const char* expected;
};

// Runs the row and checks the text of its trace.
inline void ExpectRow(const Row& row)
{
    Trace trace;
    row.run(trace);
    EXPECT_EQ(trace.Text(), row.expected);
}

inline std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    return "row" + std::to_string(info.index);
}

}  // namespace WorkQueueTest
