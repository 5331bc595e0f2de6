// The log lines of socket transfers: their texts and the tag list (Error, 62)
// that puts them into the socket category as well as the Error level.
#include "platform/tests/LoopbackPair.h"
#include "platform/tests/QLSTestCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<uint8_t> kErrorAndSocket{QLS::kError, 62};

class KyDataSocketLog : public QLSTest {
protected:
    void SetUp() override
    {
        QLSTest::SetUp();
        QLS::CLogManager::SetStructuredOutputCallback(&QLSCapture::Message);
    }
    static std::vector<QLSCaptured> Collected()
    {
        QLSCapture::Collect();
        return QLSCapture::Messages();
    }
};

TEST_F(KyDataSocketLog, TransferTimeOutsAreLoggedAsSocketErrors)
{
    LoopbackPair pair;
    pair.client.SetReadTimeout(KyTime(20000));
    char buffer[4];
    size_t size = sizeof buffer;
    ASSERT_EQ(pair.client.ReadAll(buffer, size), kKySockRes_Timeout);

    ASSERT_EQ(pair.client.SetBufferSizes(4096, 4096), 0);
    ASSERT_EQ(pair.server->SetBufferSizes(4096, 4096), 0);
    pair.client.SetWriteTimeout(KyTime(20000));
    const std::vector<char> block(8 << 20, 'b');
    size = block.size();
    ASSERT_EQ(pair.client.WriteAll(block.data(), size), kKySockRes_Timeout);

    const auto messages = Collected();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, "KyDataSocket::ReadAll():  timed out!");
    EXPECT_EQ(messages[1].message, "KyDataSocket::WriteAll():  timed out!");
    for (const QLSCaptured& message : messages)
        EXPECT_EQ(message.tags, kErrorAndSocket) << message.message;
}

TEST_F(KyDataSocketLog, AFailedWriteLogsItsCode)
{
    LoopbackPair pair;
    ASSERT_EQ(WriteUntilReset(pair), kKySockRes_ConnectionReset);

    const auto messages = Collected();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, "received error 48 trying to write these messages...");
    EXPECT_EQ(messages[0].tags, kErrorAndSocket);
}

TEST_F(KyDataSocketLog, NothingIsLoggedWhileLoggingIsOff)
{
    QLS::SetEnabled(false);
    LoopbackPair pair;
    pair.client.SetReadTimeout(KyTime(1000));
    char buffer[4];
    size_t size = sizeof buffer;
    ASSERT_EQ(pair.client.ReadAll(buffer, size), kKySockRes_Timeout);
    EXPECT_TRUE(Collected().empty());
}

}  // namespace
