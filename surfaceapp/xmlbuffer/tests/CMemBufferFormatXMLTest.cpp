// The document in memory: what a writer hands out (and only once), and the
// blocks a reader refuses, by an exception or, when asked, by its result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "surfaceapp/xmlbuffer/CMemBufferFormatXML.h"

namespace {

TEST(MemBufferFormatXMLTest, TheWrittenDocumentIsHandedOutOnceWithAByteMoreThanItsLength)
{
    CMemBufferFormatXML writer(u"Doc");
    uint32_t length = 7;
    EXPECT_EQ(writer.TakeBuffer(length), nullptr) << "nothing before the root is closed";
    EXPECT_EQ(length, 0U);
    writer.BeginElement(u"Doc");
    writer.BeginElement(u"A", {{u"ID", u"\u00e9"}});
    writer.WriteText(u"x<y");
    writer.EndElement();
    writer.EndElement();
    CMemBufferFormatXML::Buffer buffer = writer.TakeBuffer(length);
    ASSERT_NE(buffer, nullptr);
    const std::string text(buffer.get(), length);
    EXPECT_EQ(buffer[length], '\0');
    EXPECT_NE(text.find("<A ID=\"\xC3\xA9\">x&lt;y</A>"), std::string::npos) << text;
    EXPECT_EQ(writer.TakeBuffer(length), nullptr) << "the caller owns it now";

    CMemBufferFormatXML reader(buffer.get(), text.size());
    EXPECT_EQ(reader.ReadFirstChildElement(), u"A");
    tString read;
    ASSERT_TRUE(reader.ReadElementText(read));
    EXPECT_EQ(read, u"x<y");
}

TEST(MemBufferFormatXMLTest, BlocksThatCannotBeADocumentAreRefused)
{
    const std::string huge(CMemBufferFormatXML::kMaxLength + 1, ' ');
    EXPECT_THROW(CMemBufferFormatXML(huge.data(), huge.size()), std::runtime_error);
    EXPECT_THROW(CMemBufferFormatXML(nullptr, 3), std::runtime_error);
    EXPECT_THROW(CMemBufferFormatXML("<a>", 3), std::runtime_error);
    EXPECT_THROW(CMemBufferFormatXML("", 0), std::runtime_error);
}

TEST(MemBufferFormatXMLTest, AReaderAskedToReportRefusesWithoutThrowing)
{
    const std::string huge(CMemBufferFormatXML::kMaxLength + 1, ' ');
    using Result = CFileFormatXML::ReadResult;
    struct Case {
        const char* bytes;
        std::size_t length;
        Result result;
        const char* problem;
    };
    const Case cases[] = {
        {huge.data(), huge.size(), Result::Unreadable, "larger than"},
        {nullptr, 3, Result::Unreadable, "no bytes"},
        {"<a>", 3, Result::Malformed, "line 1"},
        {"", 0, Result::Malformed, ""},
        {"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", 40, Result::Malformed, ""},
        {"<a><b>x</b></a>", 15, Result::Parsed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bytes == nullptr ? "(null)" : c.bytes, std::min<std::size_t>(c.length, 40)));
        const CMemBufferFormatXML reader(c.bytes, c.length, CMemBufferFormatXML::ReportRefusal{});
        EXPECT_EQ(reader.Result(), c.result);
        EXPECT_NE(reader.Problem().find(c.problem), std::string::npos) << reader.Problem();
        EXPECT_EQ(reader.Problem().empty(), c.result == Result::Parsed) << reader.Problem();
        // The throwing reader refuses exactly these, saying the same.
        if (c.result == Result::Parsed) {
            EXPECT_NO_THROW(CMemBufferFormatXML(c.bytes, c.length));
            continue;
        }
        try {
            CMemBufferFormatXML(c.bytes, c.length);
            ADD_FAILURE() << "not refused";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(reader.Problem()), std::string::npos) << e.what();
        }
    }
}

}  // namespace
