// Faults caused for real: a save killed half-way, names that are not a table,
// a file that changes size while it is read, and the largest table round trip.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/FormulaEvaluator.h"
#include "engine/IntConvert.h"
#include "engine/TruthError.h"
#include "engine/TruthWorkspace.h"
#include "files/TableFile.h"
#include "tests/files/ScratchDir.h"

namespace truth {
namespace {

namespace fs = std::filesystem;

constexpr size_t kRec = TTableFileRecord::kSize;

using test::ReadBytes;

// Everything a command could have changed in a workspace, for before/after checks.
std::vector<std::string> Snapshot(const TTruthWorkspace& ws) {
    std::vector<std::string> s;
    for (const TTextGrid* g : {&ws.StringGrid1, &ws.StringGrid2, &ws.StringGrid3, &ws.StringGrid4, &ws.StringGrid5}) {
        s.push_back(std::to_string(g->ColCount()) + "x" + std::to_string(g->RowCount()));
        for (int32_t r = 0; r < 10; ++r)
            for (int32_t c = 0; c < 4; ++c) s.push_back(g->Cells(c, r));
    }
    return s;
}

class FaultsTest : public test::TScratchDirTest {};

// A save killed with SIGKILL never gets to its rename: the old file stays as
// it was. What may be left is the temporary file ".NAME.XXXXXXXX.tmp" beside
// it: hidden, not a ".tabl" name the open dialog lists, and never reused,
// since every save creates a fresh name with O_EXCL.
TEST_F(FaultsTest, SaveKilledHalfWayLeavesTheOldFile) {
    const std::string target = Path("t.tabl");
    TTruthWorkspace small;
    FillTable(small, 2);
    TFormulaEvaluator::ComputeResults(small, "(x1^x2)~x1");
    SaveTableFile(target, "(x1^x2)~x1", 2, small);
    const std::string old = ReadBytes(target);

    // When to kill: as soon as the temporary file exists, then after some of
    // the 890 MB table is written.
    for (const off_t written : {off_t{0}, off_t{1} << 20, off_t{64} << 20}) {
        SCOPED_TRACE("killed after " + std::to_string(written) + " bytes");
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TTruthWorkspace ws;
            FillTable(ws, 22);
            TFormulaEvaluator::ComputeResults(ws, "x1^x22");
            SaveTableFile(target, "x1^x22", 22, ws);
            _exit(0);
        }
        bool killed = false;
        while (!killed) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the save ended before it could be killed";
            for (const std::string& name : Listing()) {
                struct stat st {};
                if (name != "t.tabl" && stat(Path(name).c_str(), &st) == 0 && st.st_size >= written) {
                    kill(pid, SIGKILL);
                    killed = true;
                    break;
                }
            }
            if (!killed) usleep(100);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        EXPECT_EQ(ReadBytes(target), old);
        const std::vector<std::string> names = Listing();
        ASSERT_EQ(names.size(), 2u);
        const std::string& leftover = names[0];
        EXPECT_EQ(leftover.rfind(".t.tabl.", 0), 0u) << leftover;
        EXPECT_EQ(leftover.size() - leftover.rfind(".tmp"), 4u) << leftover;
        EXPECT_EQ(names[1], "t.tabl");

        // The table still opens, and the next save replaces it beside the leftover.
        TTruthWorkspace ws;
        EXPECT_EQ(OpenTableFile(target, ws).formula, "(x1^x2)~x1");
        SaveTableFile(target, "(x1^x2)~x1", 2, small);
        EXPECT_EQ(ReadBytes(target), old);
        EXPECT_EQ(Listing(), names);
        fs::remove(Path(leftover));
    }
}

// Names that are not a table give the classic message and leave the
// workspace exactly as it was.
TEST_F(FaultsTest, OpeningWhatIsNotATableChangesNothing) {
    fs::create_directory(Path("folder"));
    TTruthWorkspace table;
    FillTable(table, 2);
    SaveTableFile(Path("t.tabl"), "x1", 2, table);
    fs::create_directory_symlink("folder", Path("folder-link"));
    fs::create_symlink("gone.tabl", Path("dangling.tabl"));

    // Relative names are read from the current folder.
    const int cwd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(cwd, 0);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    struct Case {
        std::string name;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"missing.tabl", truth::kFileNotFound, "File not found"},
        {Path("missing.tabl"), 2, "File not found"},
        {"dangling.tabl", truth::kFileNotFound, "File not found"},
        {"nodir/t.tabl", truth::kInvalidFilename, "Invalid filename"},
        {Path("nodir/deeper/t.tabl"), 3, "Invalid filename"},
        {"t.tabl/", truth::kInvalidFilename, "Invalid filename"},
        {".", truth::kAccessDenied, "File access denied"},
        {"folder/", truth::kAccessDenied, "File access denied"},
        {Path("folder-link"), 5, "File access denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTruthWorkspace ws;
        FillTable(ws, 3);
        TFormulaEvaluator::ComputeResults(ws, "x1vx3");
        const auto before = Snapshot(ws);
        try {
            OpenTableFile(c.name, ws);
            ADD_FAILURE() << "no error";
        } catch (const InOutError& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.Code(), c.code);
        }
        EXPECT_EQ(Snapshot(ws), before);
    }
    EXPECT_EQ(fchdir(cwd), 0);
    close(cwd);
    EXPECT_FALSE(fs::exists(Path("nodir")));
}

// True when `got` has the length of `own` and each byte is own's or zero.
bool OwnOrZeroBytes(const std::string& got, const std::string& own) {
    if (got.size() != own.size()) return false;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != own[i] && got[i] != '\0') return false;
    return true;
}

std::string LittleEndian(int32_t v) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    return bytes;
}

// One thread grows and shrinks a table file while the test opens it again and
// again. Every byte the file ever holds is the byte of one fixed table at that
// offset, so an open may end early but never finds a record out of place.
// The file system may add zeros: a read that races a cut and the regrowth
// after it can return zeros for the cut part (plain read() does that too),
// and the cut may fall inside a record. So each byte read is either the
// table's own byte or zero, and every field is checked against that.
TEST_F(FaultsTest, FileChangingSizeWhileReadGivesCleanTablesOrAnError) {
    constexpr int32_t kRows = 6000;  // more records than one block of the reader
    auto value = [](int32_t row) { return static_cast<char>('A' + row % 26); };
    std::string ideal;
    for (int32_t k = 0; k <= kRows; ++k) {
        std::string rec(kRec, '\0');
        rec[0] = k > 0 ? 1 : 0;
        rec[1] = k > 0 ? value(k - 1) : '\0';
        rec[2] = 4;
        rec.replace(3, 4, "grow");
        for (int i = 0; i < 4; ++i) {
            rec[204 + i] = static_cast<char>(static_cast<uint32_t>(kRows) >> (8 * i));
            rec[208 + i] = static_cast<char>(13u >> (8 * i));
        }
        ideal += rec;
    }
    const std::string path = Path("changing.tabl");
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);

    std::atomic<bool> done{false};
    std::atomic<int> changes{0};
    std::thread mutator([&] {
        std::mt19937 rng(5);
        off_t size = 0;
        while (!done) {
            // Whole records, or a cut inside one; sometimes the whole table.
            const off_t target =
                rng() % 4 == 0 ? static_cast<off_t>(ideal.size()) : static_cast<off_t>(rng() % ideal.size());
            if (target < size) {
                if (ftruncate(fd, target) != 0) break;
            } else if (target > size) {
                if (pwrite(fd, ideal.data() + size, static_cast<size_t>(target - size), size) != target - size) break;
            }
            size = target;
            ++changes;
        }
    });

    int tables = 0, errors = 0, partial = 0;
    auto openRepeatedly = [&] {
        for (int i = 0; i < 300; ++i) {
            TTruthWorkspace ws;
            try {
                const TOpenedTable t = OpenTableFile(path, ws);
                ++tables;
                ASSERT_TRUE(t.formula.empty() || OwnOrZeroBytes(t.formula, "grow")) << t.formula;
                ASSERT_TRUE(t.varCount == 0 || t.varCount == 13) << t.varCount;
                // Rows is 6000: bytes 0x70 0x17 0 0; an all-zero field gives 1.
                const int32_t rowCount = ws.StringGrid2.RowCount();
                ASSERT_TRUE(rowCount == 1 || OwnOrZeroBytes(LittleEndian(rowCount), LittleEndian(kRows))) << rowCount;
                int32_t read = 0;
                for (int32_t r = 0; r < kRows; ++r) {
                    const std::string cell = ws.StringGrid2.Cells(0, r);
                    if (cell == std::string(1, value(r))) ++read;
                    ASSERT_TRUE(cell.empty() || OwnOrZeroBytes(cell, std::string(1, value(r))))
                        << "row " << r << ": " << cell;
                }
                partial += read > 0 && read < kRows;
            } catch (const InOutError& e) {
                ++errors;
                ASSERT_EQ(e.Code(), truth::kReadBeyondEnd) << e.what();
            }
        }
    };
    while (changes == 0) std::this_thread::yield();
    openRepeatedly();  // a failed check returns from here, so the thread is still joined
    done = true;
    mutator.join();
    close(fd);
    EXPECT_GT(changes.load(), 0);
    RecordProperty("tables", tables);
    RecordProperty("errors", errors);
    RecordProperty("partial", partial);
    RecordProperty("changes", changes.load());
}

// The largest table saved and opened in reasonable time: N = 22, 4,194,305
// records, about 890 MB on disk twice over for a moment (removed at the end).
constexpr int32_t kBigN = 22;

// Compares two files in blocks; returns the offset of the first difference,
// or -1 when they are the same.
int64_t FirstDifference(const std::string& a, const std::string& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::vector<char> ba(1 << 20), bb(1 << 20);
    int64_t offset = 0;
    for (;;) {
        fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
        fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
        const auto na = fa.gcount(), nb = fb.gcount();
        const auto same = std::mismatch(ba.begin(), ba.begin() + std::min(na, nb), bb.begin()).first - ba.begin();
        if (same < std::min(na, nb) || na != nb) return offset + same;
        if (na == 0) return -1;
        offset += na;
    }
}

TEST_F(FaultsTest, LargestTableSavesOpensAndSavesAgainIdentically) {
    const int32_t rows = int32_t{1} << kBigN;
    const std::string formula = "(x1^x2)v(x3+x" + std::to_string(kBigN) + ")";
    const std::string first = Path("first.tabl"), second = Path("second.tabl");
    {
        TTruthWorkspace ws;
        FillTable(ws, kBigN);
        TFormulaEvaluator::ComputeResults(ws, formula);
        SaveTableFile(first, formula, kBigN, ws);
    }
    ASSERT_EQ(fs::file_size(first), kRec * (size_t{1} + static_cast<size_t>(rows)));

    // Every record against the formula worked out from the row number.
    {
        std::ifstream in(first, std::ios::binary);
        std::vector<char> block(kRec * 4096);
        std::string header(kRec, '\0');
        in.read(header.data(), kRec);
        ASSERT_EQ(header.substr(2, 1 + formula.size()), static_cast<char>(formula.size()) + formula);
        int32_t row = 0;
        while (row < rows) {
            in.read(block.data(), static_cast<std::streamsize>(block.size()));
            const auto got = static_cast<size_t>(in.gcount()) / kRec;
            ASSERT_GT(got, 0u);
            for (size_t i = 0; i < got; ++i, ++row) {
                const char* rec = block.data() + i * kRec;
                const auto bit = [&](int var) { return (row >> (kBigN - var)) & 1; };
                const char expected = ((bit(1) & bit(2)) | (bit(3) ^ bit(kBigN))) ? '1' : '0';
                ASSERT_TRUE(rec[0] == 1 && rec[1] == expected) << "row " << row;
                ASSERT_EQ(std::memcmp(rec + 2, header.data() + 2, kRec - 2), 0) << "row " << row;
            }
        }
    }

    // As the user does it: open, fill for the opened N, save under a new name.
    TTruthWorkspace ws;
    const TOpenedTable opened = OpenTableFile(first, ws);
    EXPECT_EQ(opened.formula, formula);
    ASSERT_EQ(opened.varCount, kBigN);
    EXPECT_EQ(ws.StringGrid2.RowCount(), rows);
    const TColumnTally tally = ws.StringGrid2.TallyColumn(0, 0, rows);
    FillTable(ws, opened.varCount);
    SaveTableFile(second, opened.formula, opened.varCount, ws);
    EXPECT_EQ(FirstDifference(first, second), -1);
    fs::remove(first);

    TTruthWorkspace again;
    const TOpenedTable reopened = OpenTableFile(second, again);
    EXPECT_EQ(reopened.formula, formula);
    EXPECT_EQ(reopened.varCount, kBigN);
    EXPECT_EQ(again.StringGrid2.TallyColumn(0, 0, rows), tally);
    EXPECT_EQ(tally.ones + tally.zeros, rows);
}

}  // namespace
}  // namespace truth
