// Files and streams as a new user abuses them, through the command line:
// special files as --output, signals during a save, endless inputs, full
// disks, and the messages that name the file and say why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/FunctionSource.h"
#include "engine/TruthError.h"
#include "tests/cli/CliRun.h"
#include "tests/cli/TableFiles.h"

namespace truth::cli {
namespace {

namespace fs = std::filesystem;

using test::ReadBytes;
using test::RunTool;
using TRun = test::TCliRun;

class FileSafetyTest : public test::TCliFilesTest {
protected:
    // Starts the program with standard output and error into files of the
    // scratch folder (or standard output into `out`).
    pid_t Start(const std::vector<std::string>& args, const std::string& out = "") {
        std::vector<const char*> argv{TRUTHTABLE_CLI_PATH};
        for (const std::string& a : args) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        const std::string outPath = out.empty() ? Path("out") : out, errPath = Path("err");
        const pid_t pid = fork();
        if (pid == 0) {
            const int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(100);
            signal(SIGINT, SIG_DFL);
            signal(SIGTERM, SIG_DFL);
            execv(argv[0], const_cast<char* const*>(argv.data()));
            _exit(102);
        }
        return pid;
    }
    // Its exit status, or 128 + the signal that ended it.
    static int Wait(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int Run(const std::vector<std::string>& args, const std::string& out = "") { return Wait(Start(args, out)); }
    // The hidden temporary files in the scratch folder.
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> temps;
        for (const std::string& name : Listing())
            if (name.starts_with('.') && name.ends_with(".tmp")) temps.push_back(name);
        return temps;
    }
};

const std::vector<std::string> kExplain = {"explain", "3", "x1>x2>x3", "--format", "markdown"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// explain --output and post --output write a device node, a FIFO and a
// symbolic link through, never replacing them.
TEST_F(FileSafetyTest, OutputWritesSpecialFilesThrough) {
    const std::string document = RunTool(kExplain).out;
    ASSERT_FALSE(document.empty());

    if (mknod(Path("nulldev").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        for (const char* command : {"explain", "post"}) {
            SCOPED_TRACE(command);
            const std::vector<std::string> args =
                std::string(command) == "explain"
                    ? With(kExplain, {"--output", Path("nulldev")})
                    : std::vector<std::string>{"post", "--vector", "0001", "0110", "--output", Path("nulldev")};
            const TRun run = RunTool(args);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(fs::is_character_file(Path("nulldev")));
        }
    }

    fs::create_directory(Path("real"));
    std::ofstream(Path("real/doc.md")) << "old";
    fs::create_symlink("real/doc.md", Path("link.md"));
    const TRun link = RunTool(With(kExplain, {"--output", Path("link.md")}));
    EXPECT_EQ(link.status, 0) << link.err;
    EXPECT_TRUE(fs::is_symlink(Path("link.md")));
    EXPECT_EQ(ReadBytes(Path("real/doc.md")), document);

    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    const int reader = open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const pid_t writer = Start(With(kExplain, {"--output", Path("fifo")}));
    fcntl(reader, F_SETFL, 0);
    std::string got;
    char buffer[4096];
    // The writer is connected once the program has opened the FIFO; until
    // then a read sees no data and no writer.
    for (int idle = 0; got.size() < document.size() && idle < 3000;) {
        const ssize_t n = read(reader, buffer, sizeof buffer);
        if (n < 0) break;
        if (n == 0) {
            ++idle;
            usleep(10000);
        }
        got.append(buffer, static_cast<size_t>(n));
    }
    close(reader);
    EXPECT_EQ(Wait(writer), 0) << ReadBytes(Path("err"));
    EXPECT_EQ(got, document);
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
    EXPECT_TRUE(TempFiles().empty());
}

// Ctrl+C or SIGTERM during a long save over an existing file: the old file
// stays byte for byte and no temporary file is left; the program ends by
// the signal, as usual.
TEST_F(FileSafetyTest, SignalDuringSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
    // A save that cannot fit is refused before it writes anything.
    struct statvfs fs {};
    ASSERT_EQ(statvfs(dir_.c_str(), &fs), 0);
    if (uint64_t(fs.f_bavail) * fs.f_frsize < ((uint64_t{1} << 24) + 1) * 212) GTEST_SKIP() << "no room for 3.5 GB";
    const std::string target = Path("big.tabl");
    ASSERT_EQ(RunTool({"save", "2", "x1^x2", target}).status, 0);
    const std::string old = ReadBytes(target);
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        const pid_t pid = Start({"save", "24", "x1^x24", target});
        // Signalled once the temporary file holds some of the 3.5 GB.
        bool writing = false;
        for (int polls = 0; !writing && polls < 60000; ++polls) {
            for (const std::string& temp : TempFiles()) {
                struct stat st {};
                writing = writing || (stat(Path(temp).c_str(), &st) == 0 && st.st_size > (1 << 20));
            }
            if (!writing) usleep(1000);
        }
        ASSERT_TRUE(writing);
        kill(pid, sig);
        EXPECT_EQ(Wait(pid), 128 + sig);
        EXPECT_EQ(ReadBytes(target), old);
        EXPECT_EQ(Listing(), (std::vector<std::string>{"big.tabl", "err", "out"}));
    }
}

// The help and the version into a full disk are a failure, as every command's output is.
TEST_F(FileSafetyTest, HelpAndVersionIntoAFullDiskFail) {
    for (const char* flag : {"--help", "--version"}) {
        SCOPED_TRACE(flag);
        EXPECT_EQ(Run({flag}, "/dev/full"), 1);
        EXPECT_EQ(ReadBytes(Path("err")), "Не удалось записать вывод\n");
        EXPECT_EQ(Run({flag}, Path("shown")), 0);
        EXPECT_FALSE(ReadBytes(Path("shown")).empty());
    }
}

// Every file the command line opens: the message names the file and says
// why, in Russian, with status 1.
TEST_F(FileSafetyTest, FileErrorsNameTheFileAndSayWhy) {
    fs::create_directory(Path("folder"));
    std::ofstream(Path("short.tabl")) << "short";
    const std::string none = Path("none"), nodir = Path("nodir/x"), folder = Path("folder");
    const std::string noSuchFolder = "недопустимое имя файла или нет такой папки";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"save", "2", "x1", "/dev/full"}, "Не удалось записать файл «/dev/full»: диск заполнен"},
        {{"save", "2", "x1", nodir}, "Не удалось записать файл «" + nodir + "»: " + noSuchFolder},
        {{"save", "2", "x1", folder}, "Не удалось записать файл «" + folder + "»: это папка, а не файл"},
        {{"show", none}, "Не удалось прочитать файл «" + none + "»: файл не найден"},
        {{"show", folder}, "Не удалось прочитать файл «" + folder + "»: это папка, а не файл"},
        {{"show", "/dev/zero"}, "Не удалось прочитать файл «/dev/zero»: это устройство, а не файл"},
        {{"show", Path("short.tabl")},
         "Не удалось прочитать файл «" + Path("short.tabl") + "»: файл короче одной записи таблицы"},
        {{"analyze", "--file", none}, "Не удалось прочитать файл «" + none + "»: файл не найден"},
        {{"minimize", "--file", folder}, "Не удалось прочитать файл «" + folder + "»: это папка, а не файл"},
        {{"analyze", "--vector", "@" + none},
         "Не удалось прочитать вектор значений из файла «" + none + "»: файл не найден"},
        {{"post", "--vector", "@" + folder},
         "Вектор «@" + folder + "»: Не удалось прочитать вектор значений из файла «" + folder +
             "»: это папка, а не файл"},
        {With(kExplain, {"--output", "/dev/full"}), "Не удалось записать файл «/dev/full»: диск заполнен"},
        {With(kExplain, {"--output", nodir}), "Не удалось записать файл «" + nodir + "»: " + noSuchFolder},
        {With(kExplain, {"--output", folder}), "Не удалось записать файл «" + folder + "»: это папка, а не файл"},
        {{"post", "--vector", "01", "--output", "/dev/full"}, "Не удалось записать файл «/dev/full»: диск заполнен"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args.back());
        const TRun run = RunTool(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.message + "\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(Listing(), (std::vector<std::string>{"folder", "short.tabl"}));
}

// An endless input of values stops at the longest vector there is, an
// endless run of blanks a little later, and a character that is not a value
// at once: reading never runs until memory does.
TEST(VectorInput, StopsAtTheLongestVector) {
    // A small limit stands in for 2^30 values.
    constexpr uint64_t kLimit = 1000;
    struct Case {
        const char* name;
        std::string block;  // repeated without end
        std::string message;
    };
    const Case cases[] = {
        {"values", "0110", "больше 1000 значений"},
        {"values among blanks", "0 \r\n", "больше 1000 значений"},
        {"blanks", " \r\n\t", "больше 8096 байт"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVectorText vector(kLimit);
        try {
            for (int blocks = 0; blocks < 100000 && vector.Take(c.block); ++blocks) {
            }
            ADD_FAILURE() << "no error";
        } catch (const TruthError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("чтение остановлено"), std::string::npos) << e.what();
        }
        EXPECT_LE(vector.Values().size(), kLimit);
    }
    // The longest vector itself, with three blanks after every value, is taken whole.
    TVectorText longest(kLimit);
    for (uint64_t i = 0; i < kLimit; ++i) ASSERT_TRUE(longest.Take("1 \r\n"));
    EXPECT_EQ(longest.Values(), std::string(kLimit, '1'));

    // A character that is not a value ends the input, whole for the message.
    TVectorText bad;
    EXPECT_TRUE(bad.Take("01 1"));
    EXPECT_TRUE(bad.Take("0\xD0"));
    EXPECT_FALSE(
        bad.Take("\xAF"
                 "0000"));
    EXPECT_EQ(bad.Values(), "0110\xD0\xAF");

    // /dev/zero is refused at its first byte, as a file holding that byte is.
    std::ofstream(testing::TempDir() + "nul.txt", std::ios::binary) << std::string(3, '\0');
    const TRun zero = RunTool({"analyze", "--vector", "@/dev/zero"});
    EXPECT_EQ(zero.status, 1);
    EXPECT_EQ(zero.err, RunTool({"analyze", "--vector", "@" + testing::TempDir() + "nul.txt"}).err);
    EXPECT_NE(
        zero.err.find("допустимы только 0, 1 и - (или *) для неопределённых, а на месте 1 стоит символ с кодом 0"),
        std::string::npos)
        << zero.err;
    std::remove((testing::TempDir() + "nul.txt").c_str());
}

}  // namespace
}  // namespace truth::cli
