// The frame of an exported call: its signature line with the arguments its
// format shows, one more level of indentation for every call made inside
// it, the level given back however the call ends, and a caught exception
// logged under the export's name.
#include "protocol/api/KyApiCall.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/TString.h"
#include "platform/tests/QLSTestCapture.h"

namespace {

// Gives the first line that contains the text. The pointer leads into the vector passed in, so
// that vector has to outlive it and stay unchanged; nullptr stands for no match.
const std::string* FindLine(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos)
            return &line;
    }
    return nullptr;
}

// The number of "|  " in front of the line's message, -1 when it is absent.
int DepthOf(const std::vector<std::string>& lines, const std::string& message)
{
    const std::string* line = FindLine(lines, message);
    if (line == nullptr)
        return -1;
    const std::size_t at = line->find(message);
    int depth = 0;
    // Steps over three characters per match and stops at the message, so bars inside the message
    // itself do not count. For "|  |  Inner" the matches are at 0 and 3, the message is at 6, and
    // the depth is 2.
    for (std::size_t pos = line->find("|  "); pos != std::string::npos && pos < at; pos = line->find("|  ", pos + 3))
        ++depth;
    return depth;
}

using KyApiCallTest = QLSTest;

TEST_F(KyApiCallTest, LogsTheSignatureWithItsArgumentsAndIndentsNestedCalls)
{
    int object = 0;
    {
        KyApiCall outer(QLS::kTags<0, 20>, "%s this = %x, name = \"%S\"", "enum tERR __cdecl Outer::Call(void)",
                        static_cast<const void*>(&object), tString(u"Fader 1"));
        {
            KyApiCall inner(QLS::kTags<0, 20>, "%s this = %x", "enum tERR __cdecl Inner::Call(void)",
                            static_cast<const void*>(&object));
        }
        KyApiCall second(QLS::kTags<0, 20>, "%s", "enum tERR __cdecl Second::Call(void)");
    }
    KyApiCall after(QLS::kTags<0, 20>, "%s", "enum tERR __cdecl After::Call(void)");
    QLSCapture::Collect();
    const std::vector<std::string> lines = QLSCapture::Lines();
    const std::string* outer = FindLine(lines, "Outer::Call(void)");
    ASSERT_NE(outer, nullptr);
    EXPECT_NE(outer->find("name = \"Fader 1\""), std::string::npos) << *outer;
    EXPECT_NE(outer->find("this = "), std::string::npos) << *outer;
    // The outer call's own depth is the reference, so the test depends on differences and not on
    // the level at which the process happens to be.
    const int base = DepthOf(lines, "enum tERR __cdecl Outer::Call");
    EXPECT_EQ(DepthOf(lines, "enum tERR __cdecl Inner::Call"), base + 1);
    EXPECT_EQ(DepthOf(lines, "enum tERR __cdecl Second::Call"), base + 1);
    EXPECT_EQ(DepthOf(lines, "enum tERR __cdecl After::Call"), base);
}

TEST_F(KyApiCallTest, AnExceptionGivesTheLevelBack)
{
    KyApiCall probe(QLS::kTags<0, 20>, "%s", "probe");
    // Taken inside probe, which stays open to the end of the test: base is the depth with one
    // frame already open.
    const int base = QLS::CLogManager::PeekContext()->GetDepth();
    try {
        KyApiCall call(QLS::kTags<0, 20>, "%s", "throwing call");
        EXPECT_EQ(QLS::CLogManager::PeekContext()->GetDepth(), base + 1);
        // Unwinding destroys the frame before the handler's body runs, so the line about the
        // exception is logged with the level already given back.
        throw std::runtime_error("lost connection");
    } catch (const std::runtime_error&) {
        // The exception is not passed in, yet its text is expected in the log, so this call
        // belongs inside a handler, where the exception is still current.
        KyApiCaught("KyNodeFreeze");
    }
    EXPECT_EQ(QLS::CLogManager::PeekContext()->GetDepth(), base);
    EXPECT_TRUE(QLSCapture::Logged("KyNodeFreeze: caught exception: lost connection"));
}

TEST_F(KyApiCallTest, WithLoggingOffNothingIsWrittenButTheLevelStillMoves)
{
    KyApiCall probe(QLS::kTags<0, 20>, "%s", "probe");
    const int base = QLS::CLogManager::PeekContext()->GetDepth();
    // From here on the frame writes nothing but still counts, which keeps its raise and its
    // lowering paired whatever the switch says.
    QLS::SetEnabled(false);
    {
        KyApiCall call(QLS::kTags<0, 20>, "%s", "silent call");
        EXPECT_EQ(QLS::CLogManager::PeekContext()->GetDepth(), base + 1);
    }
    EXPECT_EQ(QLS::CLogManager::PeekContext()->GetDepth(), base);
    EXPECT_FALSE(QLSCapture::Logged("silent call"));
}

TEST(KyApiCallWithoutLogging, AFrameWithoutALogManagerDoesNothing)
{
    // A plain TEST without the fixture, because the case needs a process without a log manager;
    // the last check shows that neither call creates one.
    ASSERT_FALSE(QLS::CLogManager::IsCreated());
    KyApiCall call(QLS::kTags<0, 20>, "%s", "no manager");
    KyApiCaught("nothing to log into");
    EXPECT_FALSE(QLS::CLogManager::IsCreated());
}

}  // namespace
