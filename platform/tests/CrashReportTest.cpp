// Crash reports of real crashes: each test runs ky_crash_child in a process of
// its own, lets it fault and reads what it left behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The child's own crash handler must run, not the sanitizer's.
constexpr char kAsanOptions[] =
    "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:handle_abort=0:"
    "allow_user_segv_handler=1:detect_leaks=0";
constexpr int kCrashExitStatus = 255;  // exit code -1
constexpr char kSecretValue[] = "xyz-very-secret-9431";
// A crashing child that has not ended by then hangs.
constexpr int kChildDeadlineMs = 60000;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The report as UTF-8; empty unless it starts with the UTF-16 byte-order mark.
std::string ReadReport(const fs::path& path)
{
    const std::string bytes = ReadFile(path);
    if (bytes.size() < 2 || bytes.size() % 2 != 0 || bytes.compare(0, 2, "\xFF\xFE") != 0)
        return {};
    std::string text;
    for (size_t i = 2; i < bytes.size(); i += 2) {
        const unsigned unit = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
        text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return text;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The text between two markers of the report.
std::string Section(const std::string& text, const std::string& from, const std::string& to)
{
    const size_t begin = text.find(from);
    if (begin == std::string::npos)
        return {};
    const size_t end = text.find(to, begin + from.size());
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

struct ChildResult {
    int status = -1;  // exit status, or -1 when it did not exit normally
    pid_t pid = 0;
    std::string out;
    std::string err;
};

// Waits for the child's end within kChildDeadlineMs; a child still running
// then is killed and reported as hanging.
int WaitBounded(pid_t pid)
{
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (handle >= 0) {
        pollfd ended{handle, POLLIN, 0};
        int ready;
        while ((ready = poll(&ended, 1, kChildDeadlineMs)) < 0 && errno == EINTR) {
        }
        close(handle);
        if (ready == 0) {
            ADD_FAILURE() << "the child hangs: no exit within " << kChildDeadlineMs << " ms";
            kill(pid, SIGKILL);
        }
    } else {
        ADD_FAILURE() << "pidfd_open: " << strerror(errno);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The hexadecimal numbers that the first group of pattern matches in text.
std::vector<uint64_t> HexMatches(const std::string& text, const std::regex& pattern)
{
    std::vector<uint64_t> numbers;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        numbers.push_back(std::stoull((*it)[1].str(), nullptr, 16));
    return numbers;
}

// The word of each line of the "Stack:" section.
std::vector<uint64_t> StackWords(const std::string& report)
{
    return HexMatches(Section(report, "\r\n\r\nStack:\r\n", "Environment Variables:"),
                      std::regex("0x[0-9a-f]{16}: ([0-9a-f]{16}) "));
}

// The frame addresses of the "Stack Trace:" section.
std::set<uint64_t> TraceAddresses(const std::string& report)
{
    const std::vector<uint64_t> addresses =
        HexMatches(Section(report, "Stack Trace:\r\n", "\r\n\r\nStack:\r\n"), std::regex("\r\n([0-9A-F]{16}) \\("));
    return {addresses.begin(), addresses.end()};
}

class CrashReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char scratch[] = "/tmp/crash-report-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(scratch));
        m_dir = scratch;
        m_home = m_dir / "home";
        m_reports = m_home / "Vize_CrashReports";
        fs::create_directories(m_home);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // A copy of the child named programName in a folder with a fake Quillet
    // that appends its arguments to quillet.txt.
    fs::path ProgramWithQuillet(const std::string& programName)
    {
        const fs::path bin = m_dir / "bin";
        fs::create_directories(bin);
        const fs::path program = bin / programName;
        fs::copy_file(KY_CRASH_CHILD_PATH, program);
        const fs::path quillet = bin / "Quillet";
        std::ofstream(quillet) << "#!/bin/sh\nprintf '%s|%s|%s|%s\\n' \"$0\" \"$1\" \"$2\" \"$#\" >> \""
                               << QuilletLog().string() << ".part\"\nmv \"" << QuilletLog().string() << ".part\" \""
                               << QuilletLog().string() << "\"\n";
        fs::permissions(quillet, fs::perms::owner_all);
        return program;
    }
    fs::path QuilletLog() const { return m_dir / "quillet.txt"; }

    // The fake Quillet runs after the crashed process has gone: wait for it.
    std::string WaitForQuillet()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(QuilletLog()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ReadFile(QuilletLog());
    }

    // The files of the report folder with that extension, by name.
    std::vector<fs::path> ReportFiles(const std::string& extension) const
    {
        std::vector<fs::path> files;
        std::error_code error;
        for (fs::directory_iterator it(m_reports, error), end; !error && it != end; it.increment(error)) {
            if (it->path().extension() == extension)
                files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // The one file with that extension; empty (and a failure) unless there
    // is exactly one.
    fs::path OnlyReport(const std::string& extension) const
    {
        const std::vector<fs::path> files = ReportFiles(extension);
        EXPECT_EQ(1u, files.size()) << extension;
        return files.size() == 1 ? files[0] : fs::path();
    }

    ChildResult Run(const fs::path& program, const std::string& mode, const std::vector<std::string>& extraEnv = {})
    {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            if (strncmp(*e, "ASAN_OPTIONS=", 13) != 0 && strncmp(*e, "DODOREZE_HOME=", 14) != 0)
                env.emplace_back(*e);
        }
        env.emplace_back(kAsanOptions);
        env.emplace_back("DODOREZE_HOME=" + m_home.string());
        env.emplace_back(std::string("SECRET_TOKEN=") + kSecretValue);
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string programText = program.string();
        std::string modeText = mode;
        char* argv[] = {programText.data(), modeText.data(), nullptr};

        const fs::path out = m_dir / "child.out";
        const fs::path err = m_dir / "child.err";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ChildResult result;
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << program << ": " << strerror(rc);
            return result;
        }
        result.pid = pid;
        const int status = WaitBounded(pid);
        if (WIFEXITED(status))
            result.status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            ADD_FAILURE() << "child ended by signal " << WTERMSIG(status);
        result.out = ReadFile(out);
        result.err = ReadFile(err);
        return result;
    }

    fs::path m_dir;
    fs::path m_home;
    fs::path m_reports;
};

// The minidump: header, then REGS, MAPS, FRAM and STAK sections that fill
// the file.
struct MiniDump {
    uint32_t code = 0;
    int32_t signal = 0;
    uint64_t address = 0;
    std::string regs, maps, frames, stack;
    bool ok = false;
};

MiniDump ParseMiniDump(const std::string& bytes)
{
    MiniDump dump;
    constexpr size_t kHeader = 40;
    if (bytes.size() < kHeader || bytes.compare(0, 4, "KYMD") != 0)
        return dump;
    uint32_t version = 0, sections = 0;
    memcpy(&version, bytes.data() + 4, 4);
    memcpy(&dump.code, bytes.data() + 8, 4);
    memcpy(&dump.signal, bytes.data() + 12, 4);
    memcpy(&dump.address, bytes.data() + 16, 8);
    memcpy(&sections, bytes.data() + 36, 4);
    if (version != 2 || sections != 4)
        return dump;
    size_t at = kHeader;
    for (uint32_t i = 0; i < sections; ++i) {
        uint64_t size = 0;
        if (bytes.size() - at < 16)
            return dump;
        memcpy(&size, bytes.data() + at + 8, 8);
        const std::string tag = bytes.substr(at, 4);
        at += 16;
        if (bytes.size() - at < size)
            return dump;
        const std::string body = bytes.substr(at, size);
        at += size;
        if (tag == "REGS")
            dump.regs = body;
        else if (tag == "MAPS")
            dump.maps = body;
        else if (tag == "FRAM")
            dump.frames = body;
        else if (tag == "STAK")
            dump.stack = body;
    }
    dump.ok = at == bytes.size();
    return dump;
}

TEST_F(CrashReportTest, NullWriteInWorkerLeavesReportDumpAndStartsQuillet)
{
    // Only the last extension is cut from the report's name.
    const fs::path program = ProgramWithQuillet("Host.App.exe");
    const ChildResult child = Run(program, "null-write");
    EXPECT_EQ(kCrashExitStatus, child.status) << child.err;

    // Each report has a name of its own: program, time and process id.
    const fs::path reportPath = OnlyReport(".log");
    EXPECT_TRUE(std::regex_match(reportPath.filename().string(),
                                 std::regex("Host\\.App_[0-9]{8}-[0-9]{6}_" + std::to_string(child.pid) + "\\.log")))
        << reportPath;
    const std::string report = ReadReport(reportPath);
    ASSERT_FALSE(report.empty()) << child.err;
    EXPECT_EQ(0u, report.find("Host.App caused an Access Violation (0xc0000005) \r\nin module Host.App.exe at 0033:"))
        << report.substr(0, 200);
    EXPECT_NE(std::string::npos, report.find("\r\nWrite to location 00000000 caused an access violation.\r\n"));
    EXPECT_NE(std::string::npos, report.find("\r\nContext:\r\nRDI:   0x"));
    EXPECT_NE(std::string::npos, report.find("\r\nBytes at CS:RIP:\r\n"));
    const std::string trace = Section(report, "\r\n\r\nStack Trace:\r\n", "\r\n\r\nStack:\r\n");
    // The first frame is the faulting function, later ones the thread's wrapper.
    const std::string firstFrame = Section(trace, "\r\nStack Trace:\r\n", "\r\n0");
    EXPECT_NE(std::string::npos, firstFrame.find("(Host.App.exe): (filename not available): ")) << trace;
    EXPECT_NE(std::string::npos, firstFrame.find("CrashChildWriteThroughNull")) << trace;
    EXPECT_NE(std::string::npos, trace.find("RunWrapperCrashReport"));
    // The address in the module is what addr2line resolves to the function.
    std::smatch inModule;
    ASSERT_TRUE(std::regex_search(firstFrame, inModule, std::regex("\\[Host\\.App\\.exe\\+(0x[0-9a-f]+)\\]")))
        << firstFrame;
    const std::string command = "addr2line -f -e '" + program.string() + "' " + inModule[1].str();
    std::string resolved;
    if (FILE* tool = popen(command.c_str(), "r")) {
        char chunk[512];
        while (fgets(chunk, sizeof(chunk), tool) != nullptr)
            resolved += chunk;
        pclose(tool);
    }
    EXPECT_NE(std::string::npos, resolved.find("CrashChildWriteThroughNull")) << command << "\n" << resolved;
    // The raw stack holds the return addresses that chain the frames, no
    // other stack memory.
    const std::vector<uint64_t> words = StackWords(report);
    const std::set<uint64_t> frames = TraceAddresses(report);
    EXPECT_FALSE(words.empty());
    for (uint64_t word : words)
        EXPECT_EQ(1u, frames.count(word)) << std::hex << word;
    EXPECT_NE(std::string::npos, report.find("Environment Variables:\r\n"));
    const std::string module = Section(report, "\r\nModule 1\r\n", "\r\nModule 2\r\n");
    EXPECT_EQ(0u, module.find("\r\nModule 1\r\n" + program.string() + "\r\nImage Base: 0x")) << module;
    // The program's version note gives file and product version.
    EXPECT_NE(std::string::npos, module.find("   FileVer:    2.1.0.17\r\n   ProdVer:    2.1.0.17\r\n")) << module;
    EXPECT_TRUE(report.ends_with("\r\n===== [end of ERRORLOG.TXT] =====\r\n"));

    fs::path dumpPath = reportPath;
    const MiniDump dump = ParseMiniDump(ReadFile(dumpPath.replace_extension(".dmp")));
    ASSERT_TRUE(dump.ok);
    EXPECT_EQ(0xC0000005u, dump.code);
    EXPECT_EQ(SIGSEGV, dump.signal);
    ASSERT_EQ(sizeof(gregset_t), dump.regs.size());
    uint64_t rip = 0;
    memcpy(&rip, dump.regs.data() + REG_RIP * 8, 8);
    EXPECT_EQ(dump.address, rip);
    EXPECT_NE(std::string::npos, dump.maps.find(program.string()));
    // Frames (address, stack pointer) from the faulting instruction on, and
    // their return-address words.
    ASSERT_GE(dump.frames.size(), 32u);
    ASSERT_EQ(0u, dump.frames.size() % 16);
    uint64_t firstIp = 0;
    memcpy(&firstIp, dump.frames.data(), 8);
    EXPECT_EQ(rip, firstIp);
    ASSERT_FALSE(dump.stack.empty());
    ASSERT_EQ(0u, dump.stack.size() % 16);
    for (size_t at = 0; at < dump.stack.size(); at += 16) {
        uint64_t word = 0;
        memcpy(&word, dump.stack.data() + at + 8, 8);
        EXPECT_EQ(1u, frames.count(word)) << std::hex << word;
    }

    // Quillet from the program's folder: the host's file name, then 1.
    EXPECT_EQ((m_dir / "bin" / "Quillet").string() + "|Host.App.exe|1|2\n", WaitForQuillet());
    EXPECT_EQ(1u, Count(child.err, "Quillet \"Host.App.exe\" 1\r\n"));
}

TEST_F(CrashReportTest, FaultsMapOntoTheSystemsExceptions)
{
    struct Case {
        const char* mode;
        const char* headline;
        const char* function;  // in the stack trace
    };
    const Case cases[] = {
        {"main-null-write", "caused an Access Violation (0xc0000005)", "CrashChildWriteThroughNull"},
        {"divide", "caused an Integer Divide by Zero (0xc0000094)", "CrashChildDivideByZero"},
        {"illegal", "caused an Illegal Instruction (0xc000001d)", "RunWrapperCrashReport"},
        {"stack-overflow", "caused a Stack Overflow (0xc00000fd)", "CrashChildRecurse"},
        {"main-stack-overflow", "caused a Stack Overflow (0xc00000fd)", "CrashChildRecurse"},
        {"throw", "caused a C++ Exception", "CrashChildThrow"},
        {"abort", "caused an Unknown exception type (0x40000015)", "abort"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        fs::remove_all(m_reports);
        // No Quillet beside the build's program: the report is written all the same.
        const ChildResult child = Run(KY_CRASH_CHILD_PATH, c.mode);
        EXPECT_EQ(kCrashExitStatus, child.status) << child.err;
        const std::string report = ReadReport(OnlyReport(".log"));
        EXPECT_EQ(0u, report.find(std::string("ky_crash_child ") + c.headline)) << report.substr(0, 200);
        EXPECT_NE(std::string::npos, Section(report, "Stack Trace:", "\r\n\r\nStack:\r\n").find(c.function));
        EXPECT_TRUE(report.ends_with("===== [end of ERRORLOG.TXT] =====\r\n"));
        EXPECT_EQ(1u, ReportFiles(".dmp").size());
    }
}

TEST_F(CrashReportTest, SecretsOfTheEnvironmentNeverReachTheReport)
{
    // A fault on the main thread, whose stack holds the environment strings.
    const ChildResult child = Run(KY_CRASH_CHILD_PATH, "main-null-write");
    EXPECT_EQ(kCrashExitStatus, child.status) << child.err;
    const std::string report = ReadReport(OnlyReport(".log"));
    ASSERT_FALSE(report.empty());
    EXPECT_NE(std::string::npos, report.find(":  <SECRET_TOKEN=(not shown)>\n"));
    EXPECT_EQ(std::string::npos, report.find(kSecretValue));
    const std::string dump = ReadFile(OnlyReport(".dmp"));
    ASSERT_TRUE(ParseMiniDump(dump).ok);
    EXPECT_EQ(std::string::npos, dump.find(kSecretValue));
    EXPECT_EQ(std::string::npos, child.err.find(kSecretValue));
}

TEST_F(CrashReportTest, SecondFaultWritesNoSecondReport)
{
    const fs::path program = ProgramWithQuillet("ky_crash_child");
    // One report through the entry point, a second call, then a real fault:
    // neither writes anything.
    const ChildResult child = Run(program, "record-then-fault");
    EXPECT_EQ(kCrashExitStatus, child.status) << child.out << child.err;
    EXPECT_EQ("recorded 1 0\n", child.out);
    const std::string first = ReadReport(OnlyReport(".log"));
    EXPECT_EQ(0u, first.find("ky_crash_child caused an Access Violation (0xc0000005)"));
    // The record carries no parameters: no line on the faulting address.
    EXPECT_EQ(std::string::npos, first.find("caused an access violation"));
    EXPECT_TRUE(ParseMiniDump(ReadFile(OnlyReport(".dmp"))).ok);
    EXPECT_EQ(1u, Count(child.err, "Quillet \"ky_crash_child\" 1\r\n")) << child.err;
    EXPECT_EQ(3u, Count(child.err, "in RecordExceptionInfo\r\n")) << child.err;
    EXPECT_EQ(1u, Count(WaitForQuillet(), "|ky_crash_child|1|"));
}

TEST_F(CrashReportTest, TwoThreadsFaultingAtOnceWriteOneWholeReport)
{
    const ChildResult child = Run(KY_CRASH_CHILD_PATH, "two-faults");
    EXPECT_EQ(kCrashExitStatus, child.status) << child.err;
    EXPECT_EQ(1u, Count(child.err, "writing minidump")) << child.err;
    EXPECT_EQ(1u, Count(child.err, "Quillet \"ky_crash_child\" 1\r\n")) << child.err;
    const std::string report = ReadReport(OnlyReport(".log"));
    EXPECT_EQ(1u, Count(report, "caused an Access Violation"));
    EXPECT_TRUE(report.ends_with("===== [end of ERRORLOG.TXT] =====\r\n"));
}

// A fault inside the allocator while it holds its lock: the handler must
// neither allocate nor free, or it waits for that lock for ever.
TEST_F(CrashReportTest, FaultInsideTheAllocatorStillEndsWithAReport)
{
    // Without a sanitizer every allocation must take the arena lock.
    const ChildResult child =
        Run(KY_CRASH_CHILD_PATH, "fault-in-allocator", {"GLIBC_TUNABLES=glibc.malloc.tcache_count=0"});
    EXPECT_EQ(kCrashExitStatus, child.status) << child.out << child.err;
    const std::string report = ReadReport(OnlyReport(".log"));
    EXPECT_EQ(0u, report.find("ky_crash_child caused an Access Violation (0xc0000005)")) << report.substr(0, 200);
    // The trace runs through the allocator (malloc_stats, or malloc under a
    // sanitizer).
    EXPECT_NE(std::string::npos, Section(report, "Stack Trace:", "\r\n\r\nStack:\r\n").find("malloc"));
    EXPECT_TRUE(report.ends_with("===== [end of ERRORLOG.TXT] =====\r\n"));
    EXPECT_TRUE(ParseMiniDump(ReadFile(OnlyReport(".dmp"))).ok);
}

// What the program keeps on its stack stays out of report and minidump.
TEST_F(CrashReportTest, DataOnTheFaultingStackReachesNeitherReportNorDump)
{
    // Put together by the child on its stack (see CrashChildTokenOnStack).
    const std::string token = "QQz7tK3pWm9Xv2cR";
    const ChildResult child = Run(KY_CRASH_CHILD_PATH, "token-on-stack");
    EXPECT_EQ(kCrashExitStatus, child.status) << child.err;
    const std::string report = ReadReport(OnlyReport(".log"));
    ASSERT_FALSE(report.empty());
    EXPECT_NE(std::string::npos, report.find("CrashChildTokenOnStack"));
    // The report shows stack words as text eight bytes at a time.
    for (size_t at = 0; at < token.size(); at += 8)
        EXPECT_EQ(std::string::npos, report.find(token.substr(at, 8))) << token.substr(at, 8);
    const MiniDump dump = ParseMiniDump(ReadFile(OnlyReport(".dmp")));
    ASSERT_TRUE(dump.ok);
    ASSERT_FALSE(dump.frames.empty());
    for (const std::string* section : {&dump.maps, &dump.frames, &dump.stack})
        EXPECT_EQ(std::string::npos, section->find(token.substr(0, 8)));
}

TEST_F(CrashReportTest, EveryCrashLeavesAReportOfItsOwn)
{
    const ChildResult first = Run(KY_CRASH_CHILD_PATH, "main-null-write");
    const ChildResult second = Run(KY_CRASH_CHILD_PATH, "divide");
    EXPECT_EQ(kCrashExitStatus, first.status);
    EXPECT_EQ(kCrashExitStatus, second.status);
    const std::vector<fs::path> reports = ReportFiles(".log");
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ(2u, ReportFiles(".dmp").size());
    std::string both;
    for (const fs::path& path : reports)
        both += ReadReport(path).substr(0, 80) + "\n";
    EXPECT_EQ(1u, Count(both, "caused an Access Violation")) << both;
    EXPECT_EQ(1u, Count(both, "caused an Integer Divide by Zero")) << both;
}

// Installing the handler removes all but the newest reports of the program;
// other programs' reports and other files stay.
TEST_F(CrashReportTest, InstallKeepsTheNewestReportsOfTheProgram)
{
    constexpr int kOld = 13;
    constexpr int kKept = 10;
    fs::create_directories(m_reports);
    std::vector<std::string> stems;
    for (int i = 0; i < kOld; ++i) {
        char stem[64];
        // Days 10..22 of one month; older ones get the higher process ids.
        std::snprintf(stem, sizeof(stem), "ky_crash_child_202001%02d-120000_%d", 10 + i, 9000 - i);
        stems.push_back(stem);
        for (const char* extension : {".log", ".dmp"})
            std::ofstream(m_reports / (stems.back() + extension)) << "old";
    }
    const std::vector<std::string> others = {"Other_20000101-000000_1.log", "ky_crash_child.log", "notes.txt",
                                             "ky_crash_child_2000-01-01_1.log"};
    for (const std::string& name : others)
        std::ofstream(m_reports / name) << "other";

    const ChildResult child = Run(KY_CRASH_CHILD_PATH, "normal");
    EXPECT_EQ(0, child.status) << child.err;
    for (int i = 0; i < kOld; ++i) {
        const bool kept = i >= kOld - kKept;
        for (const char* extension : {".log", ".dmp"})
            EXPECT_EQ(kept, fs::exists(m_reports / (stems[i] + extension))) << stems[i] << extension;
    }
    for (const std::string& name : others)
        EXPECT_TRUE(fs::exists(m_reports / name)) << name;
}

TEST_F(CrashReportTest, ABodyThatReturnsWritesNothing)
{
    const ChildResult child = Run(KY_CRASH_CHILD_PATH, "normal");
    EXPECT_EQ(0, child.status) << child.err;
    EXPECT_EQ("ran 1\n", child.out);
    EXPECT_FALSE(fs::exists(m_reports));
}

}  // namespace
