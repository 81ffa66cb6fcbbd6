// The one writer of whole files: what it replaces, what it writes through,
// and what a failure leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/TruthError.h"
#include "files/InputFile.h"
#include "files/OutputFile.h"
#include "tests/files/ScratchDir.h"

namespace truth {
namespace {

namespace fs = std::filesystem;

using test::ReadBytes;

// Each test starts in an empty folder, so comparing Listing() with the exact names expected also
// catches a temporary file that a write left behind.
class OutputFileTest : public test::TScratchDirTest {
protected:
    void Write(const std::string& name, const std::string& bytes) {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // it, so the bytes can be read from the next line on.
        std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    // The code of the InOutError that writing `bytes` to `path` throws, 0 when none.
    static int WriteCode(const std::string& path, const std::string& bytes) {
        // An exception that is not an InOutError passes through and fails the calling test instead
        // of being taken for a code.
        try {
            WriteWholeFile(path, bytes);
            return 0;
        } catch (const InOutError& e) {
            return e.Code();
        }
    }
};

const std::string kText = "a document\n";

// A device node is written through and stays a device; so do the system's.
TEST_F(OutputFileTest, DeviceNodesAreWrittenThroughNeverReplaced) {
    // On Linux 1,3 and 1,7 are the numbers of the null and full devices. Making a device node
    // needs a privilege that an ordinary user or a container may lack, hence the skip.
    if (mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        mknod(Path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "mknod refused here";
    struct Case {
        std::string path;
        int code;
    };
    // The full device answers a write with "no space left", which has to come out as kDiskFull.
    const Case cases[] = {{Path("null"), 0}, {"/dev/null", 0}, {Path("full"), kDiskFull}, {"/dev/full", kDiskFull}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WriteCode(c.path, kText), c.code);
        // A writer that renamed a finished temporary file over the path would leave a regular file
        // here.
        EXPECT_TRUE(fs::is_character_file(c.path));
    }
    EXPECT_EQ(Listing(), (std::vector<std::string>{"full", "null"}));
}

TEST_F(OutputFileTest, AFifoGivesItsReaderTheText) {
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    // Without a reader the FIFO is refused rather than waited on.
    EXPECT_NE(WriteCode(Path("fifo"), kText), 0);
    // The reader is there first; the text fits in the pipe's buffer.
    const int reader = open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Reader and writer share one thread, so neither may wait for the other: O_NONBLOCK let the
    // reader open before there was a writer, and 11 bytes need no reading before the write
    // returns.
    EXPECT_EQ(WriteCode(Path("fifo"), kText), 0);
    std::string got(100, '\0');
    const ssize_t n = read(reader, got.data(), got.size());
    close(reader);
    // A failed read gives -1. Taking it as 0 makes the comparison fail with an empty text, where a
    // cast to size_t would give a huge count.
    EXPECT_EQ(got.substr(0, n > 0 ? static_cast<size_t>(n) : 0), kText);
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
    EXPECT_EQ(Listing(), std::vector<std::string>{"fifo"});
}

TEST_F(OutputFileTest, ALinkIsWrittenThroughAndStaysALink) {
    fs::create_directory(Path("real"));
    Write("real/doc.txt", "old");
    chmod(Path("real/doc.txt").c_str(), 0640);
    // A relative target counts from the link's own folder, so this one means real/doc.txt under
    // the scratch folder, whatever the working directory is.
    fs::create_symlink("real/doc.txt", Path("link.txt"));
    fs::create_symlink("real/new.txt", Path("dangling.txt"));
    EXPECT_EQ(WriteCode(Path("link.txt"), kText), 0);
    EXPECT_EQ(WriteCode(Path("dangling.txt"), kText), 0);
    for (const char* link : {"link.txt", "dangling.txt"}) EXPECT_TRUE(fs::is_symlink(Path(link))) << link;
    EXPECT_EQ(ReadBytes(Path("real/doc.txt")), kText);
    EXPECT_EQ(ReadBytes(Path("real/new.txt")), kText);
    EXPECT_EQ(fs::status(Path("real/doc.txt")).permissions(), static_cast<fs::perms>(0640));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"dangling.txt", "link.txt", "real"}));
    EXPECT_EQ(Listing("real"), (std::vector<std::string>{"doc.txt", "new.txt"}));
}

// A write that fails half-way, or is stopped, leaves the old file byte for
// byte and no temporary file.
TEST_F(OutputFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    const std::string old = "old content";
    Write("doc.txt", old);
    fs::create_directory(Path("folder"));
    // Past a file size limit, in a child so the limit stays there.
    const pid_t pid = fork();
    if (pid == 0) {
        // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return an
        // error, which becomes the kDiskFull expected below.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The code travels to the parent as the exit status. _exit skips the exit handlers and the
        // buffered output that the child copied from the parent.
        _exit(WriteCode(Path("doc.txt"), std::string(10000, 'x')));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which cannot be mistaken for a code.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, kDiskFull);

    // Answers "stop" at the first report, so the write below ends after "new" and never reaches
    // "more".
    struct TStop final : TProgress {
        bool Step(int64_t, int64_t) override { return false; }
    } stop;
    EXPECT_THROW(WriteWholeFile(
                     Path("doc.txt"),
                     10,
                     [](TFileSink& sink, TProgress* progress) {
                         sink.Write("new", 3);
                         ReportProgress(progress, 1, 2);
                         sink.Write("more", 4);
                     },
                     &stop),
                 TCancelled);
    EXPECT_EQ(WriteCode(Path("folder"), kText), kAccessDenied);
    EXPECT_EQ(WriteCode(Path("nodir/doc.txt"), kText), kInvalidFilename);
    EXPECT_EQ(WriteCode("", kText), kInvalidFilename);
    // The write past the limit and the stopped one both aimed at doc.txt, so this one check covers
    // both.
    EXPECT_EQ(ReadBytes(Path("doc.txt")), old);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"doc.txt", "folder"}));
}

// What a handler of SIGINT or SIGTERM removes: the temporary file of the
// write under way, and nothing else.
TEST_F(OutputFileTest, UnfinishedFilesAreThoseBeingWritten) {
    Write("doc.txt", "old");
    std::vector<std::string> during, after;
    EXPECT_THROW(WriteWholeFile(Path("doc.txt"),
                                3,
                                [&](TFileSink& sink, TProgress*) {
                                    sink.Write("new", 3);
                                    // The callback runs while the temporary file exists, which
                                    // makes this the place to see it beside the still untouched
                                    // doc.txt.
                                    during = Listing();
                                    RemoveUnfinishedFiles();
                                    after = Listing();
                                    // The temporary file is gone by now, so the write is ended
                                    // here rather than left to go on without it.
                                    throw TCancelled();
                                }),
                 TCancelled);
    ASSERT_EQ(during.size(), 2u);
    // Names are sorted and '.' comes before 'd', so the temporary file is the first of the two.
    EXPECT_TRUE(during[0].starts_with(".doc.txt.") && during[0].ends_with(".tmp")) << during[0];
    EXPECT_EQ(after, std::vector<std::string>{"doc.txt"});
    // Once a write is done, there is nothing to remove.
    WriteWholeFile(Path("doc.txt"), kText);
    RemoveUnfinishedFiles();
    EXPECT_EQ(Listing(), std::vector<std::string>{"doc.txt"});
    EXPECT_EQ(ReadBytes(Path("doc.txt")), kText);
}

TEST_F(OutputFileTest, InputIsReadBlockByBlockAsFarAsWanted) {
    std::string taken;
    size_t blocks = 0;
    ReadFileBlocks("/dev/zero", [&](std::string_view block) {
        taken += block;
        // Gives true after blocks 1 and 2 and false after block 3. /dev/zero has no end, so
        // without that false the reading would not stop.
        return ++blocks < 3;
    });
    EXPECT_EQ(blocks, 3u);
    // The block size is left open: the text is compared with as many zero bytes as came in.
    EXPECT_EQ(taken, std::string(taken.size(), '\0'));
    EXPECT_GT(taken.size(), 0u);

    Write("in.txt", std::string(100000, '1'));
    taken.clear();
    ReadFileBlocks(Path("in.txt"), [&](std::string_view block) {
        taken += block;
        return true;
    });
    EXPECT_EQ(taken, std::string(100000, '1'));

    fs::create_directory(Path("folder"));
    struct Case {
        std::string path;
        int code;
    };
    const Case cases[] = {{Path("none"), kFileNotFound},
                          {Path("nodir/x"), kInvalidFilename},
                          {Path("folder"), kAccessDenied},
                          {"", kInvalidFilename}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            ReadFileBlocks(c.path, [](std::string_view) { return true; });
            // Not fatal, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const InOutError& e) {
            EXPECT_EQ(e.Code(), c.code);
        }
    }
}

}  // namespace
}  // namespace truth
