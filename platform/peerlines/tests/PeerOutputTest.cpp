// The queued output of the test peers: lines printed while nobody reads the
// output do not hold the printer, and come out whole and in order.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/peerlines/PeerOutput.h"

namespace RazevPeer {
namespace {

// A pipe whose write end is a stdio stream.
class OutputPipe {
public:
    OutputPipe()
    {
        int fds[2] = {-1, -1};
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        read_ = fds[0];
        write_ = ::fdopen(fds[1], "w");
    }
    ~OutputPipe()
    {
        CloseWriteEnd();
        if (read_ >= 0)
            ::close(read_);
    }
    OutputPipe(const OutputPipe&) = delete;
    OutputPipe& operator=(const OutputPipe&) = delete;

    bool IsOpen() const { return read_ >= 0 && write_ != nullptr; }
    std::FILE* WriteEnd() const { return write_; }
    void CloseWriteEnd()
    {
        if (write_ != nullptr)
            std::fclose(write_);
        write_ = nullptr;
    }
    // Everything until the write end is closed.
    std::string ReadAll()
    {
        std::string text;
        char buffer[4096];
        for (ssize_t got = 0; (got = ::read(read_, buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(got));
        return text;
    }

private:
    int read_ = -1;
    std::FILE* write_ = nullptr;
};

// Polls until done is set or about ten seconds passed.
bool Eventually(const std::atomic<bool>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done.load();
}

TEST(QueuedOutputTest, PrintingDoesNotWaitForAReaderAndTheLinesComeInOrder)
{
    OutputPipe pipe;
    ASSERT_TRUE(pipe.IsOpen());
    // Far more than a pipe holds: a printer writing them itself would wait
    // for the reader after the first few hundred.
    constexpr int kLines = 4000;
    const std::string padding(200, 'x');
    std::string text;
    {
        auto output = std::make_unique<QueuedOutput>(pipe.WriteEnd());
        std::atomic<bool> printed{false};
        std::thread printer([&] {
            for (int i = 0; i < kLines; ++i)
                JsonLine("line").Add("n", i).Add("pad", padding).Print();
            printed.store(true);
        });
        const bool returned = Eventually(printed);
        // The reader starts only now, and lets a stuck printer go either way.
        std::thread reader([&] { text = pipe.ReadAll(); });
        printer.join();
        EXPECT_TRUE(returned) << "the printer waited for the reader";
        // The queue writes what waits before it goes; the end of the pipe
        // then ends the reading.
        output.reset();
        pipe.CloseWriteEnd();
        reader.join();
    }
    std::istringstream lines(text);
    int expected = 0;
    for (std::string line; std::getline(lines, line); ++expected)
        ASSERT_NE(line.find("\"kind\":\"line\",\"n\":" + std::to_string(expected) + ",\"pad\":\"" + padding + "\"}"),
                  std::string::npos)
            << "line " << expected << ": " << line;
    EXPECT_EQ(expected, kLines);
}

}  // namespace
}  // namespace RazevPeer
