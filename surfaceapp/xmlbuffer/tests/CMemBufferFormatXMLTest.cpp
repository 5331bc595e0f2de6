// The document in memory: what a writer hands out (and only once), and the
// blocks a reader refuses before parsing them.
#include <gtest/gtest.h>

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

}  // namespace
