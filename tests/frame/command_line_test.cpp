// zeva's command line as a user types it: the help and the version without a display, refused
// options, the export's dial position and caption, and file names that are not UTF-8, which are
// the system's bytes and never another name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/command_line.h"
#include "support/window_test.h"

namespace {

using testsupport::crlf;
using testsupport::mp;

// The code stays -1 when no pipe could be made. No exit status has that value, so such a run
// cannot pass for a result the tests expect.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// Collects until read returns 0, which happens once no process holds the write end any more, or a
// negative value for an error. The caller must therefore close its own copy of the write end
// first, or the loop would wait for ever.
std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// Runs zeva with the arguments as bytes, in the folder given, with no display unless the
// offscreen platform is asked for.
Outcome zeva(const std::vector<std::string>& args, const std::string& folder, bool offscreen = false) {
    std::vector<std::string> env;
    // The variables that pick a display are left out of the copied environment, so a test gives
    // the same result on a desktop and on a machine without a screen.
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
            entry.rfind("QT_QPA_PLATFORM=", 0) == 0)
            continue;
        env.emplace_back(entry);
    }
    if (offscreen) env.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> argv{const_cast<char*>(ZEVA_PROGRAM)};
    // The pointers lead into the caller's strings, which outlive the call. The bytes pass
    // unchanged, so a name such as "m\xe9.mxf" reaches the program as written.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // Taken in a second loop, once env has its final size: growing the vector moves its strings,
    // and a pointer taken earlier could be left dangling.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        // From the fork on, the child leaves through execve or _exit. With _exit, the test
        // program's exit handlers and copied stream buffers do not run a second time in the child.
        // The code 127 marks a folder that could not be entered or a program that could not be
        // started.
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Outcome r;
    r.out = readAll(out[0]);
    r.err = readAll(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by a signal is reported the way a shell does it: signal 11 gives 128 + 11 = 139, which
    // differs from the codes 0, 1 and 2 that the tests look for.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// A fresh folder for each test, holding one midpoint file and one chart of eleven positions. The
// runs use it as their working folder, so the tests can give bare file names and then look at what
// was left behind.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the framework skip the test body, so no test runs on a folder
        // that was not created.
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path().toStdString();
        testsupport::writeFile(path("m.mxf"), crlf({mp("SuMo", "15Ari23", "Sun", "Moon"),
                                                    mp("JuSa", "16Lib10", "Jupiter", "Saturn")}));
        testsupport::writeFile(path("c.chf"),
                               testsupport::chart({"15Ari00", " 1Tau00", " 2Tau00", " 3Tau00", " 4Tau00",
                                                   " 5Tau00", " 6Tau00", " 7Tau00", " 8Tau00", " 9Tau00",
                                                   "10Tau00"}));
    }
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    // Sorted because the directory iterator promises no order, while the tests compare whole
    // lists.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Read in binary so that comparisons are exact. A file that cannot be opened gives an empty
    // string, so the callers check the exit code before they compare contents.
    std::string bytesOf(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // The X's are replaced to make a unique name, and the folder is removed with its contents when
    // the fixture is destroyed.
    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/zevacl-XXXXXX")};
    std::string folder_;
};

TEST_F(CommandLineTest, HelpAndVersionNeedNoDisplay) {
    for (const char* ask : {"--help", "-h"}) {
        const Outcome r = zeva({ask}, folder_);
        EXPECT_EQ(0, r.code) << ask << ": " << r.err;
        for (const char* option : {"--data-dir DIR", "--export-picture FILE", "--mxf MXF", "--at DEG",
                                   "--harmonic H", "--chart CHF", "--progressed PRG", "--size PIXELS",
                                   "--export-report FILE.pdf", "--pad TEXT", "--help", "--version",
                                   "15Ari23"})
            EXPECT_NE(r.out.find(option), std::string::npos) << ask << " lacks " << option;
    }
    // Asked for beside other options, the help still comes first.
    EXPECT_EQ(0, zeva({"--export-picture", "x.png", "--help"}, folder_).code);
    for (const char* ask : {"--version", "-v"}) {
        const Outcome r = zeva({ask}, folder_);
        EXPECT_EQ(0, r.code) << ask << ": " << r.err;
        EXPECT_EQ(std::string("zeva ") + ZEVA_VERSION + "\n", r.out) << ask;
    }
    // Neither help nor version wrote a file, and the x.png asked for beside --help was not made
    // either.
    EXPECT_EQ(files(), (std::vector<std::string>{"c.chf", "m.mxf"}));
}

TEST_F(CommandLineTest, AnOptionItDoesNotKnowIsRefused) {
    // In turn: an unknown option, a bare file name, an option without its value, an empty value,
    // and an option given twice. The offscreen platform is on, so a refusal cannot be put down to
    // a missing display.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--bogus"}, {"natal.mxf"}, {"--data-dir"}, {"--data-dir", ""},
          {"--data-dir", "a", "--data-dir", "b"}}) {
        const Outcome r = zeva(args, folder_, true);
        EXPECT_EQ(2, r.code) << args.front() << ": " << r.err;
        EXPECT_NE(r.err.find("zeva: "), std::string::npos) << args.front();
        EXPECT_NE(r.err.find("--help"), std::string::npos) << args.front();
    }
}

TEST_F(CommandLineTest, TheDataFolderIsTheFolderGivenByteForByte) {
    // The byte E9 is an accented e in Latin-1. Alone at the end of a name it is not valid UTF-8,
    // so a conversion to text and back would change it.
    const std::string latin1 = "d\xe9";
    char a0[] = "zeva", a1[] = "--data-dir";
    std::string value = latin1;
    char* argv[] = {a0, a1, value.data(), nullptr};
    // Called in this process rather than through zeva(), so the resulting path can be compared
    // byte for byte.
    const frame::StartOptions start = frame::readStartOptions(3, argv);
    ASSERT_EQ(frame::StartOptions::Action::Run, start.action) << start.message;
    // A relative folder is made absolute against the current folder of the test process, not
    // against folder_.
    EXPECT_EQ(std::filesystem::current_path().string() + "/" + latin1, start.dataDir);

    // The value may also follow an equals sign. The path is tidied as text: "x/.." cancels out and
    // the last slash goes, which leaves /tmp/ and the name.
    std::string joined = "--data-dir=/tmp/x/../" + latin1 + "/";
    char* argv2[] = {a0, joined.data(), nullptr};
    EXPECT_EQ("/tmp/" + latin1, frame::readStartOptions(2, argv2).dataDir);
}

// --at takes what zeva-batch takes; the picture's legend names the files drawn.
TEST_F(CommandLineTest, ExportTakesAPositionAsZevaBatchDoesAndNamesItsFiles) {
    const Outcome sign = zeva({"--export-picture", "sign.svg", "--mxf", "m.mxf", "--at", "15Ari23",
                               "--harmonic", "4", "--chart", "c.chf"},
                              folder_);
    ASSERT_EQ(0, sign.code) << sign.err;
    // The same position in decimal: 23 minutes are 23 / 60 = 0.38333 degrees, so 15Ari23 is
    // 15.38333.
    const Outcome decimal = zeva({"--export-picture", "decimal.svg", "--mxf", "m.mxf", "--at",
                                  "15.383333333333333", "--harmonic", "4", "--chart", "c.chf"},
                                 folder_);
    ASSERT_EQ(0, decimal.code) << decimal.err;
    // Equal bytes show that both spellings lead to the same drawing, down to the last digit
    // printed in it.
    EXPECT_EQ(bytesOf("sign.svg"), bytesOf("decimal.svg"));
    const std::string svg = bytesOf("sign.svg");
    EXPECT_NE(svg.find("Midpoints: m.mxf"), std::string::npos);
    EXPECT_NE(svg.find("Transit: c.chf"), std::string::npos);

    const Outcome alone = zeva({"--export-picture", "alone.svg", "--mxf", path("m.mxf"), "--at", "0Can00",
                                "--harmonic", "4"},
                               folder_);
    ASSERT_EQ(0, alone.code) << alone.err;
    // The legend repeats the name as it was given, here with its whole path. Without --chart there
    // is no transit line.
    EXPECT_NE(bytesOf("alone.svg").find("Midpoints: " + path("m.mxf")), std::string::npos);
    EXPECT_EQ(bytesOf("alone.svg").find("Transit:"), std::string::npos);

    // The degree within a sign ends at 29 and the minute at 59, the sign's capital letter counts,
    // and 361 lies beyond the circle. Each is refused with code 2 and a message that names --at.
    for (const char* bad : {"30Ari00", "15Ari60", "15ari23", "361"}) {
        const Outcome r = zeva({"--export-picture", "bad.svg", "--mxf", "m.mxf", "--at", bad,
                                "--harmonic", "4"},
                               folder_);
        EXPECT_EQ(2, r.code) << bad;
        EXPECT_NE(r.err.find("--at"), std::string::npos) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(path("bad.svg")));
}

// A name that is not UTF-8: read as the system's bytes; a picture is never written under
// another name.
TEST_F(CommandLineTest, FileNamesThatAreNotUtf8AreNeverOtherNames) {
    const std::string mxf = "m\xe9.mxf";
    std::filesystem::copy_file(path("m.mxf"), path(mxf));
    const Outcome read = zeva({"--export-picture", "read.png", "--mxf", mxf, "--at", "15", "--harmonic", "4"},
                              folder_);
    EXPECT_EQ(0, read.code) << read.err;
    EXPECT_TRUE(std::filesystem::exists(path("read.png")));

    const std::string picture = "p\xe9.png";
    // Taken after the first run, so the list already holds read.png and the copied midpoint file,
    // and any further name would show up as a difference.
    const auto before = files();
    const Outcome r = zeva({"--export-picture", picture, "--mxf", "m.mxf", "--at", "15", "--harmonic", "4"},
                           folder_);
    // Code 1, not 2: the options were understood and it is the file that could not be made.
    EXPECT_EQ(1, r.code) << r.err;
    EXPECT_NE(r.err.find("Cannot create file"), std::string::npos) << r.err;
    const Outcome report = zeva({"--export-report", "r\xe9.pdf", "--mxf", "m.mxf", "--at", "15",
                                 "--harmonic", "4"},
                                folder_);
    EXPECT_EQ(1, report.code) << report.err;
    EXPECT_EQ(before, files());  // nothing written, under no name
}

}  // namespace
