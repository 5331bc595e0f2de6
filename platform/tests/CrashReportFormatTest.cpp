// Crash report formatting: the signal-safe printf, the report buffer and the
// sections that can be checked without crashing.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/CrashExceptionCodes.h"
#include "platform/CrashReportPaths.h"
#include "platform/CrashReportSections.h"
#include "platform/CrashReportWriter.h"
#include "platform/CrashSafeIo.h"
#include "platform/CrashTextFormat.h"

namespace {

// Capacity counts the terminator, so a capacity of 4 leaves room for three units. The string is
// cut to the count FormatV returns, so a wrong count shows up as a wrong length or as stray zero
// units. As with printf, the compiler does not match the arguments to the format here, so each
// caller must pass the right types.
std::u16string Fmt16(size_t capacity, const char* format, ...)
{
    std::u16string out(capacity, u'\0');
    va_list args;
    va_start(args, format);
    const size_t n = KyCrash::FormatV(out.data(), capacity, format, args);
    va_end(args);
    out.resize(n);
    return out;
}

std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// A report writer over a temporary file, read back as narrow text.
class ReportCapture {
public:
    // m_writer takes its descriptor from m_file, so m_file must stay declared before it: members
    // are initialised in declaration order.
    ReportCapture() : m_file(std::tmpfile()), m_writer(fileno(m_file)) {}
    ~ReportCapture() { std::fclose(m_file); }
    KyCrash::CrashReportWriter& Writer() { return m_writer; }
    std::u16string Text()
    {
        // The writer buffers its output and writes to the descriptor, past the FILE. Without the
        // flush, the tail of the report would be missing from what is read back. The rewind is
        // needed because both share one file offset, which stands at the end after writing.
        m_writer.Flush();
        std::u16string text;
        std::rewind(m_file);
        char16_t unit;
        while (std::fread(&unit, sizeof(unit), 1, m_file) == 1)
            text += unit;
        return text;
    }

private:
    FILE* m_file;
    KyCrash::CrashReportWriter m_writer;
};

TEST(CrashTextFormat, ConversionsMatchTheReportFormats)
{
    struct Case {
        std::u16string got;
        std::u16string want;
    };
    // A width is a minimum: "%08I64x" keeps all nine digits of 0x123456789, and the sign counts
    // towards the five places of "-0042". Plain %s takes UTF-8 and %ls takes UTF-16. In the row
    // with capacity 4, "ab" and the two units of the emoji would need five units with the
    // terminator, so the emoji is dropped whole, not split.
    const Case cases[] = {
        {Fmt16(64, "%5d:  <%s>\n", 3, "PATH=/bin"), u"    3:  <PATH=/bin>\n"},
        {Fmt16(64, "0x%08x", 0xC0000005u), u"0xc0000005"},
        {Fmt16(64, "0x%016I64x", 0x1234ULL), u"0x0000000000001234"},
        {Fmt16(64, "%08I64x", 0x123456789ULL), u"123456789"},
        {Fmt16(64, "%02x %04x %X", 7u, 0x33u, 0xabcu), u"07 0033 ABC"},
        {Fmt16(64, "%10u|", 24104u), u"     24104|"},
        {Fmt16(64, "%-10I64d|", 1839704LL), u"1839704   |"},
        {Fmt16(64, "%d %d", INT_MIN, -5), u"-2147483648 -5"},
        {Fmt16(64, "%05d", -42), u"-0042"},
        {Fmt16(64, "%u%%", 9u), u"9%"},
        {Fmt16(64, "%hc%c", 'A', 'b'), u"Ab"},
        {Fmt16(64, "%p", reinterpret_cast<void*>(0xABCDEFULL)), u"0000000000ABCDEF"},
        {Fmt16(64, "%s|%ls", "gr\xC3\xBC\xC3\x9F", u"\U0001F600"), u"gr\u00FC\u00DF|\U0001F600"},
        {Fmt16(64, "%hs %s", "vendor", static_cast<const char*>(nullptr)), u"vendor (null)"},
        // A full buffer keeps whole characters only.
        {Fmt16(4, "ab%ls", u"\U0001F600"), u"ab"},
        {Fmt16(4, "abcdef"), u"abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Narrow(c.want), Narrow(c.got)) << "length " << c.got.size();
    // Compared without Narrow, which would let any two non-ASCII units pass for this surrogate
    // pair.
    EXPECT_EQ(Fmt16(64, "%ls", u"\U0001F600"), std::u16string(u"\U0001F600"));
    char narrow[32];
    // The opposite direction: UTF-16 input comes out as UTF-8, two bytes each for the u-umlaut and
    // the sharp s.
    KyCrash::FormatNarrow(narrow, sizeof(narrow), "%ls-%s", u"gr\u00FC\u00DF", "x");
    EXPECT_STREQ("gr\xC3\xBC\xC3\x9F-x", narrow);
}

TEST(CrashReportWriter, FlushesWhenFullAndLosesNothing)
{
    ReportCapture capture;
    std::u16string expected;
    // Forty pieces make 40000 units. The first letter changes from piece to piece and repeats
    // after 26, so a lost or swapped piece changes the text.
    std::string piece(1000, 'x');
    for (int i = 0; i < 40; ++i) {
        piece[0] = static_cast<char>('A' + i % 26);
        capture.Writer().Printf("%s", piece.c_str());
        expected += std::u16string(piece.begin(), piece.end());
    }
    // A piece longer than the limit is cut to it.
    const std::string tooLong(3000, 'y');
    capture.Writer().Printf("%s", tooLong.c_str());
    // This holds only while kPieceUnits is at least 1000, or the pieces above would be cut as
    // well, and no more than 3000, or there would be nothing to cut.
    expected += std::u16string(KyCrash::CrashReportWriter::kPieceUnits, u'y');
    EXPECT_EQ(expected, capture.Text());
}

TEST(CrashReportSections, StackWordsOneLineEach)
{
    // Two literals, because in one the hex escape would run on into the letters B to F. 9 + 14
    // characters and the terminator fill the 24 bytes, which are three words: "ABCDEFGH", \x01
    // with "BCDEFGH", and "IJKLMNO" with a zero byte.
    alignas(16) char words[24] =
        "ABCDEFGH\x01"
        "BCDEFGHIJKLMNO";
    const auto base = reinterpret_cast<uintptr_t>(words);
    const auto head = [](uintptr_t address) {
        char text[64];
        std::snprintf(text, sizeof(text), "0x%016llx: ", static_cast<unsigned long long>(address));
        return std::string(text);
    };

    ReportCapture one;
    const uintptr_t first[] = {base};
    KyCrash::DumpStackWords(one.Writer(), first, 1);
    // The number is the little-endian value, so 'A' (0x41) at the lowest address is its last byte,
    // while the text column follows memory order.
    EXPECT_EQ("\r\n\r\nStack:\r\n" + head(base) + "4847464544434241 " + std::string(17, ' ') + "ABCDEFGH\r\n\r\n\r\n",
              Narrow(one.Text()));

    // Only the words asked for, in the order given.
    ReportCapture two;
    // The addresses are out of order and leave out base + 8, so a dump that sorted them or walked
    // through memory would fail. The zero byte at the end of the last word leads its number as 00
    // and appears as '.' in the text.
    const uintptr_t apart[] = {base + 16, base};
    KyCrash::DumpStackWords(two.Writer(), apart, 2);
    EXPECT_EQ("\r\n\r\nStack:\r\n" + head(base + 16) + "004f4e4d4c4b4a49 " + std::string(17, ' ') + "IJKLMNO.\r\n" +
                  head(base) + "4847464544434241 " + std::string(17, ' ') + "ABCDEFGH\r\n\r\n\r\n",
              Narrow(two.Text()));

    ReportCapture none;
    KyCrash::DumpStackWords(none.Writer(), nullptr, 0);
    EXPECT_EQ("\r\n\r\nStack:\r\n\r\n\r\n", Narrow(none.Text()));

    ReportCapture unreadable;
    // Address 16 cannot be read. The line already written for base must stay, and the message
    // takes the place of the remaining output.
    const uintptr_t bad[] = {base, 16};
    KyCrash::DumpStackWords(unreadable.Writer(), bad, 2);
    EXPECT_EQ("\r\n\r\nStack:\r\n" + head(base) + "4847464544434241 " + std::string(17, ' ') +
                  "ABCDEFGH\r\nException encountered during stack dump.\r\n\r\n",
              Narrow(unreadable.Text()));
}

TEST(CrashReportSections, CodeBytesShowUnreadableBytesAsQuestionMarks)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* mapping = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, mapping);
    auto* bytes = static_cast<unsigned char*>(mapping);
    for (size_t i = 0; i < 4; ++i)
        bytes[page - 4 + i] = static_cast<unsigned char>(0xA0 + i);
    ASSERT_EQ(0, mprotect(bytes + page, page, PROT_NONE));

    ReportCapture capture;
    KyCrash::DumpCodeBytes(capture.Writer(), reinterpret_cast<uintptr_t>(bytes + page - 4));
    std::string want = "\r\nBytes at CS:RIP:\r\na0 a1 a2 a3 ";
    for (int i = 0; i < 12; ++i)
        want += "?? ";
    EXPECT_EQ(want, Narrow(capture.Text()));
    munmap(mapping, 2 * page);
}

TEST(CrashReportSections, EnvironmentShowsNamesAndOnlyHarmlessValues)
{
    // The two entries that start with '=' are left out but still counted, so PATH is printed as
    // number 2. An entry without '=', such as PLAIN, is shown as it is. The null pointer ends the
    // list.
    char* env[] = {const_cast<char*>("=C:=C:\\"),
                   const_cast<char*>("=D:=D:\\"),
                   const_cast<char*>("PATH=/usr/bin"),
                   const_cast<char*>("SECRET_TOKEN=xyz"),
                   const_cast<char*>("DB_URL=postgres://u:pw@host/db"),
                   const_cast<char*>("LC_ALL=C"),
                   const_cast<char*>("PLAIN"),
                   nullptr};
    ReportCapture capture;
    KyCrash::DumpEnvironment(capture.Writer(), env);
    const std::string text = Narrow(capture.Text());
    EXPECT_EQ(
        "Environment Variables:\r\n"
        "    2:  <PATH=/usr/bin>\n"
        "    3:  <SECRET_TOKEN=(not shown)>\n"
        "    4:  <DB_URL=(not shown)>\n"
        "    5:  <LC_ALL=C>\n"
        "    6:  <PLAIN>\n"
        "\r\n\r\n",
        text);
}

TEST(CrashExceptionCodes, SignalsMapOntoTheSystemsCodes)
{
    struct Case {
        int signal;
        int signalCode;
        uintptr_t fault;
        uint32_t code;
        const char* description;
    };
    // A made-up stack pointer. An unmapped address just below it (sp - 8) counts as a stack
    // overflow, while the same signal and signal code at address 0 remain an access violation.
    const uintptr_t sp = 0x7000'0000'0000;
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, 0, 0xC0000005, "an Access Violation"},
        {SIGSEGV, SEGV_ACCERR, 0x1000, 0xC0000005, "an Access Violation"},
        {SIGSEGV, SEGV_MAPERR, sp - 8, 0xC00000FD, "a Stack Overflow"},
        {SIGBUS, BUS_ADRALN, 0x1001, 0x80000002, "a Datatype Misalignment"},
        {SIGBUS, BUS_ADRERR, 0x1000, 0xC0000006, "an In Page Error"},
        {SIGILL, ILL_ILLOPN, 0x1000, 0xC000001D, "an Illegal Instruction"},
        {SIGILL, ILL_PRVOPC, 0x1000, 0xC0000096, "a Privileged Instruction"},
        {SIGFPE, FPE_INTDIV, 0x1000, 0xC0000094, "an Integer Divide by Zero"},
        {SIGFPE, FPE_INTOVF, 0x1000, 0xC0000095, "an Integer Overflow"},
        {SIGFPE, FPE_FLTDIV, 0x1000, 0xC000008E, "a Float Divide by Zero"},
        {SIGFPE, FPE_FLTUND, 0x1000, 0xC0000093, "a Float Underflow"},
        {SIGABRT, 0, 0, 0x40000015, "an Unknown exception type"},
    };
    for (const Case& c : cases) {
        const uint32_t code = KyCrash::ExceptionCodeForSignal(c.signal, c.signalCode, c.fault, sp);
        EXPECT_EQ(c.code, code) << c.signal << "/" << c.signalCode;
        // Looks up the code that was returned, not the expected one, so the row checks both steps
        // in sequence.
        EXPECT_STREQ(c.description, KyCrash::GetExceptionDescription(code));
    }
    // These codes come from no signal in the table, so the descriptions are looked up directly.
    EXPECT_STREQ("a Control-C", KyCrash::GetExceptionDescription(0x40010005));
    EXPECT_STREQ("a DLL Initialization Failed", KyCrash::GetExceptionDescription(0xC0000142));
    EXPECT_NE(std::string::npos, std::string(KyCrash::GetExceptionDescription(0xE06D7363)).find("C++ Exception"));
}

TEST(CrashSafeIo, CivilTimeAndMapLines)
{
    char text[64];
    KyCrash::FormatCivilTime(0, 0, text, sizeof(text));
    EXPECT_STREQ("1/1/1970 00:00:00", text);
    // 951782400 is midnight UTC on 29 February 2000, a leap day in a century year; the added terms
    // give 03:04:05.
    KyCrash::FormatCivilTime(951782400 + 3 * 3600 + 4 * 60 + 5, 0, text, sizeof(text));
    EXPECT_STREQ("2/29/2000 03:04:05", text);
    // The second argument is an offset in seconds added to UTC. One hour carries 23:59:59 over
    // into the next day, month and year.
    KyCrash::FormatCivilTime(1798761599, 3600, text, sizeof(text));  // 2026-12-31 23:59:59 UTC
    EXPECT_STREQ("1/1/2027 00:59:59", text);

    KyCrash::MapEntry entry;
    // The path is the rest of the line after the padding, so the space in "my lib" and the
    // "(deleted)" mark belong to it.
    ASSERT_TRUE(
        KyCrash::ParseMapLine("7f0a1000-7f0a3000 r-xp 00002000 fd:01 1234    /opt/my lib/libx.so (deleted)", entry));
    EXPECT_EQ(0x7f0a1000u, entry.start);
    EXPECT_EQ(0x7f0a3000u, entry.end);
    EXPECT_STREQ("r-xp", entry.perms);
    EXPECT_EQ(0x2000u, entry.offset);
    EXPECT_STREQ("/opt/my lib/libx.so (deleted)", entry.path);
    // The entry still holds the previous path, so a line without one must clear it.
    ASSERT_TRUE(KyCrash::ParseMapLine("00400000-00401000 rw-p 00000000 00:00 0", entry));
    EXPECT_STREQ("", entry.path);
    EXPECT_FALSE(KyCrash::ParseMapLine("garbage", entry));

    int local = 7;
    ASSERT_TRUE(KyCrash::ProcMapsReader::Find(reinterpret_cast<uintptr_t>(&local), entry));
    EXPECT_EQ('r', entry.perms[0]);
    int copy = 0;
    EXPECT_TRUE(KyCrash::SafeRead(&copy, reinterpret_cast<uintptr_t>(&local), sizeof(copy)));
    EXPECT_EQ(7, copy);
    // Address 8 lies in the unmapped lowest page: the read has to report failure instead of
    // faulting.
    EXPECT_FALSE(KyCrash::SafeRead(&copy, 8, sizeof(copy)));
}

TEST(CrashReportPaths, BaseNameCutsOnlyTheLastExtension)
{
    char out[KyCrash::kPathCapacity];
    KyCrash::ReportBaseName("/opt/app/Host.App.exe", out, sizeof(out));
    EXPECT_STREQ("Host.App", out);
    KyCrash::ReportBaseName("/opt/app/Deravu", out, sizeof(out));
    EXPECT_STREQ("Deravu", out);
    // The reporter sits in the program's own folder: the directory is kept and the whole file name
    // replaced.
    KyCrash::ReporterPath("/opt/app/Host.App.exe", out, sizeof(out));
    EXPECT_STREQ("/opt/app/Quillet", out);
}

}  // namespace

namespace {

// Sets or clears an environment variable for one test and puts it back.
class EnvironmentValue {
public:
    // A null value clears the variable. The old value is copied because setenv or unsetenv may
    // invalidate the pointer from getenv.
    EnvironmentValue(const char* name, const char* value) : m_name(name)
    {
        const char* old = getenv(name);
        // Tells a variable that was unset from one set to an empty string, so that each is put
        // back as it was.
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvironmentValue()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

std::string Folder()
{
    char out[KyCrash::kPathCapacity];
    return KyCrash::ReportFolder(out, sizeof(out)) ? std::string(out) : "<none:" + std::string(out) + ">";
}

TEST(CrashReportPaths, FolderFollowsThePathRule)
{
    char scratch[] = "/tmp/crash-paths-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(scratch));
    const std::string config = std::string(scratch) + "/config";
    ASSERT_TRUE(KyCrash::MakeDirectories(config.c_str()));

    EnvironmentValue home("HOME", "/home/u");
    // Points at a folder that is still empty, so the user-dirs file of whoever runs the test has
    // no influence.
    EnvironmentValue xdgConfig("XDG_CONFIG_HOME", config.c_str());
    {
        // With both variables set DODOREZE_HOME wins, and its trailing slash is not doubled.
        EnvironmentValue dodoreze("DODOREZE_HOME", "/tmp/dodo/");
        EnvironmentValue documents("XDG_DOCUMENTS_DIR", "/elsewhere");
        EXPECT_EQ("/tmp/dodo/Vize_CrashReports/", Folder());
    }
    EnvironmentValue dodoreze("DODOREZE_HOME", nullptr);
    {
        EnvironmentValue documents("XDG_DOCUMENTS_DIR", "/data/docs");
        EXPECT_EQ("/data/docs/Vize_CrashReports/", Folder());
    }
    EnvironmentValue documents("XDG_DOCUMENTS_DIR", nullptr);
    // Nothing names a documents folder yet, so the path falls back to Documents under HOME.
    EXPECT_EQ("/home/u/Documents/Vize_CrashReports/", Folder());

    const std::string userDirs = config + "/user-dirs.dirs";
    FILE* file = std::fopen(userDirs.c_str(), "w");
    ASSERT_NE(nullptr, file);
    std::fputs(
        "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n"
        "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n",
        file);
    // Closing writes out the buffered text; before that, Folder() might find the file empty.
    std::fclose(file);
    // The entry is picked by its key, past the comment and the desktop line, and $HOME in it is
    // replaced by the test's HOME.
    EXPECT_EQ("/home/u/Papers/Vize_CrashReports/", Folder());

    {
        EnvironmentValue noConfig("XDG_CONFIG_HOME", nullptr);
        EnvironmentValue noHome("HOME", nullptr);
        EXPECT_EQ("<none:>", Folder());
    }

    const std::string nested = std::string(scratch) + "/a/b/c/";
    EXPECT_TRUE(KyCrash::MakeDirectories(nested.c_str()));
    // Directories that already exist count as success.
    EXPECT_TRUE(KyCrash::MakeDirectories(nested.c_str()));
    unlink(userDirs.c_str());
    // rmdir removes only empty directories, so the file goes first, then the deepest folder, and
    // the scratch folder itself ("") last.
    for (const char* dir : {"/a/b/c", "/a/b", "/a", "/config", ""})
        rmdir((std::string(scratch) + dir).c_str());
}

}  // namespace
