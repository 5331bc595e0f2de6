// Message formatting, seen through the structured output (the bare message).
#include "QLSTestCapture.h"

#include <climits>

namespace {

using QLS::CLogArgument;

// One row: args are logged with format, and the message the collector hands on has to equal
// expected.
struct Case {
    const char* format;
    std::vector<CLogArgument> args;
    std::string expected;
};

class QLSFormatter : public QLSTest {
protected:
    // Logs a single record and returns its text after a pass on the calling thread. The structured
    // callback must be installed first: SetUp installs the plain one, with which Messages() stays
    // empty and the result is "<0 messages>".
    std::string Format(const char* format, const std::vector<CLogArgument>& args)
    {
        QLSCapture::Clear();
        QLS::LogList(QLS::kTags<QLS::kInfo>, format, args.data(), int(args.size()));
        QLSCapture::Collect();
        const auto messages = QLSCapture::Messages();
        // Another count than one comes back as text such as "<2 messages>", so the comparison
        // fails with the number shown.
        if (messages.size() == 1)
            return messages[0].message;
        std::string count = "<";
        count += std::to_string(messages.size());
        return count + " messages>";
    }
};

TEST_F(QLSFormatter, MessagesFromTextAndTypedArguments)
{
    QLS::CLogManager::SetStructuredOutputCallback(&QLSCapture::Message);
    static const char16_t kWide[] = u"wide \u00e9\U0001F600";
    static const char16_t kLong[] = u"abcdef";
    const std::string owned = "owned";
    const std::u16string x = u"x";
    // Narrow conversions keep the low bits: 70000 - 65536 = 4464 for %hd, 300 - 256 = 44 for %hhu,
    // and 0x100000005 prints 5 for %d. Int64Low32(0x1FFFFFFFF) keeps 0xFFFFFFFF, which is -1.
    // Values left without a conversion are listed in parentheses; conversions left without a value
    // end up in the bracketed note, with '%' turned into '_'.
    const std::vector<Case> cases = {
        {"Open %s port %d", {"a", 5}, "Open a port 5"},
        {"Value", {5}, "Value (5) "},
        {"Pair", {1, 2}, "Pair (1, 2) "},
        {"A %d B %d", {1}, "A 1[extra format arguments:  B _d ]"},
        {"x=%5.2f!", {3.14159}, "x= 3.14!"},
        {"100%% %d", {7}, "100% 7"},
        {"no args 50%% done", {}, "no args 50% done"},
        {"caller forgot %d its value", {}, "caller forgot %d its value"},
        {"%S and %ls", {kWide, x}, "wide \u00e9\U0001F600 and x"},
        {"%.3S|%-4s|", {kLong, "ab"}, "abc|ab  |"},
        {"%s", {owned}, "owned"},
        {"null %s %S",
         {static_cast<const char*>(nullptr), static_cast<const char16_t*>(nullptr)},
         "null <NULL> <NULL>"},
        {"%d %u %x %o %c", {-3, 4000000000u, 255, 8, 'A'}, "-3 4000000000 ff 10 A"},
        {"%lld %llu", {int64_t(-5000000000), uint64_t(18000000000000000000ull)}, "-5000000000 18000000000000000000"},
        {"%hd %hhu", {70000, 300}, "4464 44"},
        {"%d", {int64_t(0x100000005)}, "5"},
        {"%f %g", {1.5f, 0.25}, "1.500000 0.25"},
        {"%p", {reinterpret_cast<const void*>(0x1234)}, "0x1234"},
        {"Low", {CLogArgument::Int64Low32(0x1FFFFFFFF)}, "Low (-1) "},
        {"Ptr", {reinterpret_cast<const void*>(0x123456789)}, "Ptr (0x123456789) "},
        {"Mixed", {int8_t(-2), uint16_t(65535), 2.5, "s"}, "Mixed (-2, 65535, 2.5, s) "},
        {"%s / %S", {CLogArgument::WideString2(u"two"), "narrow"}, "two / narrow"},
        {"bad %d %d", {CLogArgument::Raw(3, 0), 7}, "bad <BAD ARG> I'm horribly confused 7"},
        {"bad2 %d", {CLogArgument::Raw(19, 0)}, "bad2 <BAD ARG> I'm horribly confused"},
        {"escaped \\%d %d", {9}, "escaped \\%d 9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
}

// A conversion that does not fit the recorded type prints the value with its
// type's own conversion: nothing is ever read that was not recorded, and "%n"
// never writes.
TEST_F(QLSFormatter, MismatchedConversionsPrintTheValueByItsType)
{
    QLS::CLogManager::SetStructuredOutputCallback(&QLSCapture::Message);
    // In the last row "% s" counts as a conversion with a space flag and takes the 6, giving
    // "1006"; "ure %d" is then left without a value. Forms such as "%*d" and "%5$d" stay in the
    // output as text, followed by the value.
    const std::vector<Case> cases = {
        {"%s", {42}, "42"},
        {"%S", {-1}, "-1"},
        {"%n", {5}, "5"},
        {"%hn", {"text"}, "text"},
        {"%d", {"text"}, "text"},
        {"%f", {5}, "5"},
        {"%d", {2.5}, "2.5"},
        {"%p", {7u}, "7"},
        {"%s", {u"wide"}, "wide"},
        {"%S", {"narrow"}, "narrow"},
        {"%lu", {1.0f}, "1.000000"},
        {"%*d", {5}, "%*d5"},
        {"%5$d", {5}, "%5$d5"},
        {"100% sure %d", {6}, "1006[extra format arguments: ure _d ]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
}

TEST_F(QLSFormatter, LongStringsAreCutAtTheLengthFieldNotWrapped)
{
    QLS::CLogManager::SetStructuredOutputCallback(&QLSCapture::Message);
    // The length field has two bytes, so 65535 is the longest string that fits. The second string
    // has 65546 characters: a wrapped length would be 65546 - 65536 = 10, while a cut one keeps
    // 65535.
    const std::string exact(65535, 'a');
    const std::string longer(65536 + 10, 'b');
    EXPECT_EQ(Format("%s", {exact}).size(), 65535u);
    EXPECT_EQ(Format("%s", {longer}), std::string(65535, 'b'));
}

TEST_F(QLSFormatter, WidthsBeyondThePieceLimitAreCut)
{
    QLS::CLogManager::SetStructuredOutputCallback(&QLSCapture::Message);
    // The single digit is padded only up to 65535 characters, far short of the width asked for.
    EXPECT_EQ(Format("%999999999d", {1}).size(), 65535u);
}

}  // namespace
