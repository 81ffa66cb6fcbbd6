/*
 * Checks how truth tables are saved to and opened from files of 212-byte records, a header
 * followed by one record per row. Expected files are built by Record and CleanRecord, apart from
 * the code under test, and SameBytes compares them with the real ones. SaveTableFile takes the row
 * count from StringGrid1 and the results from StringGrid2; OpenTableFile puts results back into
 * StringGrid2 and returns the formula and variable count. Work that needs its own limits or user
 * runs through InChild, which hands back the error code as an exit status.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/FormulaEvaluator.h"
#include "engine/TruthError.h"
#include "engine/TruthWorkspace.h"
#include "files/TableFile.h"
#include "tests/files/ScratchDir.h"

namespace truth {
namespace {

namespace fs = std::filesystem;

constexpr size_t kRec = TTableFileRecord::kSize;

using test::ReadBytes;

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// One record built byte by byte, independently of the writer.
std::string Record(int valueLength, char value, const std::string& formula, int formulaLength, int32_t rows,
                   int32_t varCount) {
    // Starting from zeros leaves the unused bytes zero. Byte 0 is the value's length, 1 the value,
    // 2 the formula's length, 3 to 202 the formula, 204 to 207 the rows and 208 to 211 the
    // variable count; byte 203 belongs to no field.
    std::string r(kRec, '\0');
    r[0] = static_cast<char>(valueLength);
    r[1] = value;
    r[2] = static_cast<char>(formulaLength);
    // Replaces as many bytes as it puts in, so the record keeps its size. The formula may have at
    // most 200 bytes here, or it would run past its field.
    r.replace(3, formula.size(), formula);
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first, whatever the machine's own order. The cast to unsigned keeps negative
        // numbers well defined: -5 becomes FB FF FF FF, and 4 becomes 04 00 00 00.
        r[204 + i] = static_cast<char>(static_cast<uint32_t>(rows) >> (8 * i));
        r[208 + i] = static_cast<char>(static_cast<uint32_t>(varCount) >> (8 * i));
    }
    return r;
}

// A record whose length bytes agree with its content. An empty value gives length 0 and a zero
// byte, which is also how the header is built; of a longer value the first character is taken.
std::string CleanRecord(const std::string& value, const std::string& formula, int32_t rows, int32_t n) {
    return Record(
        value.empty() ? 0 : 1, value.empty() ? '\0' : value[0], formula, static_cast<int>(formula.size()), rows, n);
}

// Byte strings compared with a short report: sizes and the first difference.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    // When one string is the beginning of the other, the search stops at the shorter one's length.
    // An offset of 426 is reported as record 2, byte 2, the length byte of the second row's
    // formula.
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << actual.size() << " bytes, expected " << expected.size()
                                         << "; first difference at offset " << at << " (record " << at / kRec
                                         << ", byte " << at % kRec << ")";
}

// Results of the assignment grid's rows, as the evaluator would leave them.
void SetTable(TTruthWorkspace& ws, int32_t rows, const std::vector<std::string>& results) {
    // The two grids are sized separately because saving goes by the rows of StringGrid1. `results`
    // may be shorter than `rows`; the cells left out are then saved as empty.
    ws.StringGrid1.SetRowCount(rows);
    for (size_t r = 0; r < results.size(); ++r) ws.StringGrid2.SetCells(0, static_cast<int32_t>(r), results[r]);
    ws.StringGrid2.SetRowCount(rows);
}

std::vector<std::string> ResultCells(const TTruthWorkspace& ws) {
    std::vector<std::string> cells;
    for (int32_t r = 0; r < ws.StringGrid2.RowCount(); ++r) cells.push_back(ws.StringGrid2.Cells(0, r));
    return cells;
}

// Runs `fn` in a child process, as user nobody when `dropRoot`; returns the
// InOutError code it threw, 0 when it returned, 255 for anything else.
int InChild(const std::function<void()>& fn, bool dropRoot = false, std::vector<gid_t> groups = {}) {
    // Limits, used-up descriptors and a changed user cannot be undone in the test process, so they
    // are left to die with a child. An EXPECT that fails in the child does not reach the parent;
    // the exit status does.
    const pid_t pid = fork();
    if (pid == 0) {
        // The order matters: once setuid has given up root, the groups can no longer be changed.
        // The default empty list also drops root's extra groups. Started by an ordinary user, the
        // test skips this step and runs as that user.
        if (dropRoot && geteuid() == 0 &&
            (setgroups(groups.size(), groups.data()) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(254);
        try {
            fn();
        } catch (const InOutError& e) {
            // An exit status keeps the low 8 bits, so codes up to 255 arrive unchanged; 250, 254
            // and 255 already have meanings in these tests.
            _exit(e.Code());
        } catch (...) {
            _exit(255);
        }
        // _exit leaves the parent's exit handlers alone and does not print its buffered output a
        // second time.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // -1 stands for a child ended by a signal and equals none of the codes expected.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class TableFileTest : public test::TScratchDirTest {};

const std::string kFormula = "(x1^x2)~x1";

TEST_F(TableFileTest, WorkedExampleByteForByteAndBack) {
    TTruthWorkspace ws;
    SetTable(ws, 4, {"1", "1", "0", "1"});
    SaveTableFile(Path("t.tabl"), kFormula, 2, ws);

    const std::string bytes = ReadBytes(Path("t.tabl"));
    // One header and four rows: 5 * 212 = 1060. The check is fatal because the substr calls below
    // would throw on a shorter file.
    ASSERT_EQ(bytes.size(), 1060u);
    // The length byte 0x0A for ten characters, then the formula in ASCII.
    const std::string formulaBytes("\x0A\x28\x78\x31\x5E\x78\x32\x29\x7E\x78\x31", 11);
    // Starts at record 0, since the header carries the same formula and counts as the rows.
    for (size_t r = 0; r < 5; ++r) {
        const std::string rec = bytes.substr(r * kRec, kRec);
        EXPECT_EQ(rec.substr(2, 11), formulaBytes) << "record " << r;
        // The explicit length 8 is needed because the literal contains zero bytes; without it the
        // string would end after the first \x04.
        EXPECT_EQ(rec.substr(204, 8), std::string("\x04\0\0\0\x02\0\0\0", 8)) << "record " << r;
    }
    // Row r is stored in record r + 1. The two bytes are the length 1 and the character '1'.
    EXPECT_EQ(bytes.substr(1 * kRec, 2), "\x01\x31");
    EXPECT_EQ(bytes.substr(2 * kRec, 2), "\x01\x31");
    EXPECT_EQ(bytes.substr(3 * kRec, 2), "\x01\x30");
    EXPECT_EQ(bytes.substr(4 * kRec, 2), "\x01\x31");
    // Every byte without meaning is zero: the whole file is exactly this.
    std::string expected = CleanRecord("", kFormula, 4, 2);
    for (const char* v : {"1", "1", "0", "1"}) expected += CleanRecord(v, kFormula, 4, 2);
    EXPECT_TRUE(SameBytes(bytes, expected));

    // A second workspace, so that the cells compared can come from nowhere but the file.
    TTruthWorkspace fresh;
    const TOpenedTable opened = OpenTableFile(Path("t.tabl"), fresh);
    EXPECT_EQ(opened.formula, kFormula);
    EXPECT_EQ(opened.varCount, 2);
    EXPECT_EQ(ResultCells(fresh), (std::vector<std::string>{"1", "1", "0", "1"}));
}

TEST_F(TableFileTest, FillComputeSaveGivesTheWorkedExample) {
    TTruthWorkspace ws;
    FillTable(ws, 2);
    // With ^ as "and" and ~ as "equals", rows 00, 01, 10, 11 give 1, 1, 0, 1: in the third, x1^x2
    // is 0 while x1 is 1. The file must equal the one made from results set by hand.
    TFormulaEvaluator::ComputeResults(ws, kFormula);
    SaveTableFile(Path("t.tabl"), kFormula, 2, ws);
    std::string expected = CleanRecord("", kFormula, 4, 2);
    for (const char* v : {"1", "1", "0", "1"}) expected += CleanRecord(v, kFormula, 4, 2);
    EXPECT_TRUE(SameBytes(ReadBytes(Path("t.tabl")), expected));
}

TEST_F(TableFileTest, SaveThenOpenKeepsWhatTheFormatCanHold) {
    std::string everyByte;
    // 37 is odd, so the 200 steps give 200 different bytes: 11, 48, 85 and so on. Zero comes up at
    // b = 145, so a formula treated as a zero-terminated string would be cut there.
    for (int b = 0; b < 200; ++b) everyByte += static_cast<char>((b * 37 + 11) & 0xFF);
    std::string highBytes;
    for (int b = 128; b < 256; ++b) highBytes += static_cast<char>(b);  // 0x98 included
    struct Case {
        const char* name;
        std::string formula;
        std::vector<std::string> results;
        std::string savedFormula;
        std::vector<std::string> openedResults;
    };
    // A formula field holds 200 bytes and a result field one. Of 150 a's and 100 b's, the a's and
    // the first 50 b's survive; "10" becomes "1". A zero byte with length 1 is a value and stays
    // distinct from the empty result with length 0.
    const Case cases[] = {
        {"long formula is cut to 200",
         std::string(150, 'a') + std::string(100, 'b'),
         {"1", "0"},
         std::string(150, 'a') + std::string(50, 'b'),
         {"1", "0"}},
        {"formula of exactly 200", std::string(200, 'z'), {"0"}, std::string(200, 'z'), {"0"}},
        {"multi-character results keep their first",
         kFormula,
         {"10", "", "x1", "\xC0\xC1"},
         kFormula,
         {"1", "", "x", "\xC0"}},
        {"every byte value round-trips",
         everyByte,
         {"\x98", "\xFF", std::string(1, '\0'), "\x80"},
         everyByte,
         {"\x98", "\xFF", std::string(1, '\0'), "\x80"}},
        {"Windows-1251 letters", highBytes, {"\xE0"}, highBytes, {"\xE0"}},
        {"empty formula", "", {""}, "", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTruthWorkspace ws;
        SetTable(ws, static_cast<int32_t>(c.results.size()), c.results);
        // The 7 does not fit the number of rows in these cases, which shows that the count is
        // stored as given and not worked out from the table.
        SaveTableFile(Path("r.tabl"), c.formula, 7, ws);
        EXPECT_EQ(ReadBytes(Path("r.tabl")).size(), kRec * (1 + c.results.size()));
        TTruthWorkspace fresh;
        const TOpenedTable opened = OpenTableFile(Path("r.tabl"), fresh);
        EXPECT_EQ(opened.formula, c.savedFormula);
        EXPECT_EQ(opened.varCount, 7);
        EXPECT_EQ(ResultCells(fresh), c.openedResults);
    }
}

TEST_F(TableFileTest, SaveWritesOneRecordPerAssignmentRow) {
    // Right after opening, without filling: the assignment grid has one row.
    TTruthWorkspace ws;
    SetTable(ws, 4, {"1", "1", "0", "1"});
    SaveTableFile(Path("a.tabl"), kFormula, 2, ws);
    TTruthWorkspace opened;
    OpenTableFile(Path("a.tabl"), opened);
    // `opened` has four results but was never filled, so the second file has a header and the
    // first result alone, and its Rows field says 1.
    SaveTableFile(Path("b.tabl"), kFormula, 2, opened);
    EXPECT_TRUE(
        SameBytes(ReadBytes(Path("b.tabl")), CleanRecord("", kFormula, 1, 2) + CleanRecord("1", kFormula, 1, 2)));

    // More assignment rows than result cells: the missing ones are empty.
    TTruthWorkspace wide;
    // Rows 1 and 2 were never given a result. Their records are still written, with length 0, so
    // the file has four records.
    SetTable(wide, 3, {"1"});
    SaveTableFile(Path("c.tabl"), "f", 31, wide);
    EXPECT_TRUE(SameBytes(ReadBytes(Path("c.tabl")),
                          CleanRecord("", "f", 3, 31) + CleanRecord("1", "f", 3, 31) + CleanRecord("", "f", 3, 31) +
                              CleanRecord("", "f", 3, 31)));
}

TEST_F(TableFileTest, StreamsTablesLargerThanOneBlock) {
    // 2^13 rows cross the reader's and the writer's block boundaries.
    TTruthWorkspace ws;
    const int32_t rows = 1 << 13;
    std::vector<int16_t> codes(rows);
    // The pattern repeats after 21 rows: an empty cell at multiples of 7, otherwise '0', '1' or
    // '2' by the remainder of 3. A block put down in the wrong place shows unless it is off by a
    // multiple of 21.
    for (int32_t r = 0; r < rows; ++r) codes[r] = r % 7 == 0 ? kEmptyCell : static_cast<int16_t>('0' + r % 3);
    ws.StringGrid1.SetRowCount(rows);
    ws.StringGrid2.WriteColumnCodes(0, codes);
    SaveTableFile(Path("big.tabl"), "x1", 13, ws);
    // 8193 records of 212 bytes, 1,736,916 in all.
    ASSERT_EQ(ReadBytes(Path("big.tabl")).size(), kRec * (rows + 1));

    TTruthWorkspace fresh;
    OpenTableFile(Path("big.tabl"), fresh);
    ASSERT_EQ(fresh.StringGrid2.RowCount(), rows);
    std::vector<int16_t> back(rows);
    fresh.StringGrid2.ReadColumnCodes(0, 0, rows, back.data());
    EXPECT_EQ(back, codes);
}

TEST_F(TableFileTest, ReaderTakesWhatIsPresentWhateverTheHeaderSays) {
    // The row records say 0 rows, unlike most headers below, so the expected row counts show that
    // the header's number is the one used.
    const std::string rec1 = CleanRecord("1", "f", 0, 3);
    const std::string rec0 = CleanRecord("0", "f", 0, 3);
    struct Case {
        const char* name;
        std::string bytes;
        int32_t rowCount;
        std::vector<std::string> firstCells;  // rows 0.. after opening
        std::string formula;
        int32_t varCount;
    };
    // The header decides the row count, with -5 giving 1 row, while the records present decide
    // which cells are written, even beyond that count. Formula and variable count come from the
    // last whole record. Length bytes are cut to the field: 9 counts as 1 and 255 as 200. The
    // header's own value, such as 'q', becomes no result.
    const Case cases[] = {
        {"Rows above the records present",
         CleanRecord("", "f", 10, 3) + rec1 + rec0,
         10,
         {"1", "0", "old2", "old3"},
         "f",
         3},
        {"Rows below the records present",
         CleanRecord("", "f", 1, 3) + rec1 + rec0 + rec1,
         1,
         {"1", "0", "1", "old3"},
         "f",
         3},
        {"Rows negative", CleanRecord("", "f", -5, 3) + rec1, 1, {"1", "old1"}, "f", 3},
        {"Rows the largest int32", CleanRecord("", "f", INT32_MAX, 3) + rec1, INT32_MAX, {"1", "old1"}, "f", 3},
        {"header only", CleanRecord("", "head", 4, 9), 4, {"old0"}, "head", 9},
        {"trailing partial record ignored",
         CleanRecord("", "f", 2, 3) + rec1 + rec0 + std::string(100, '\x01'),
         2,
         {"1", "0", "old2"},
         "f",
         3},
        {"the last record gives formula and count",
         CleanRecord("", "head", 2, 1) + CleanRecord("1", "mid", 2, 2) + CleanRecord("0", "tail", 2, -8),
         2,
         {"1", "0"},
         "tail",
         -8},
        {"length bytes above capacity are clamped",
         Record(0, 'q', "h", 1, 1, 1) + Record(9, 'v', std::string(200, 'w'), 255, 1, 1),
         1,
         {"v"},
         std::string(200, 'w'),
         1},
        {"bytes past a length are ignored",
         Record(0, 'q', "abcdef", 2, 2, 1) + Record(0, 'v', "abcdef", 3, 2, 1),
         2,
         {"", "old1"},
         "abc",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Path("in.tabl"), c.bytes);
        TTruthWorkspace ws;
        // Old texts in rows 0 to 3 show which cells the reader touched: a row without a record
        // keeps its "old" text.
        for (int32_t r = 0; r < 4; ++r) ws.StringGrid2.SetCells(0, r, "old" + std::to_string(r));
        const TOpenedTable opened = OpenTableFile(Path("in.tabl"), ws);
        EXPECT_EQ(ws.StringGrid2.RowCount(), c.rowCount);
        for (size_t r = 0; r < c.firstCells.size(); ++r)
            EXPECT_EQ(ws.StringGrid2.Cells(0, static_cast<int32_t>(r)), c.firstCells[r]) << "row " << r;
        EXPECT_EQ(opened.formula, c.formula);
        EXPECT_EQ(opened.varCount, c.varCount);
        EXPECT_LT(ws.StringGrid2.StoredBlocks(), 8u);  // nothing allocated per row of Rows
    }
}

TEST_F(TableFileTest, FileShorterThanOneRecordChangesNothing) {
    // Nothing, one byte, and 211 bytes, one short of a header.
    for (size_t size : {size_t{0}, size_t{1}, kRec - 1}) {
        SCOPED_TRACE(size);
        WriteBytes(Path("short.tabl"), std::string(size, '\x05'));
        TTruthWorkspace ws;
        // Seven rows and a known text would give away a reader that resized or cleared the grid
        // before it had a whole header.
        ws.StringGrid2.SetRowCount(7);
        ws.StringGrid2.SetCells(0, 0, "keep");
        try {
            OpenTableFile(Path("short.tabl"), ws);
            ADD_FAILURE() << "no error";
        } catch (const InOutError& e) {
            EXPECT_STREQ(e.what(), "Read beyond end of file");
            EXPECT_EQ(e.Code(), truth::kReadBeyondEnd);
        }
        EXPECT_EQ(ws.StringGrid2.RowCount(), 7);
        EXPECT_EQ(ws.StringGrid2.Cells(0, 0), "keep");
    }
}

TEST_F(TableFileTest, FileErrorsCarryTheClassicMessages) {
    fs::create_directory(Path("folder"));
    // Serves two cases: as a path component that is not a folder, and as a FIFO without a writer,
    // which must read as empty rather than block the test.
    mkfifo(Path("fifo").c_str(), 0600);
    TTruthWorkspace ws;
    SetTable(ws, 2, {"1", "0"});
    struct Case {
        const char* name;
        std::function<void()> run;
        int code;
        const char* message;
    };
    // A missing name is "File not found", but a missing or false folder on the way is "Invalid
    // filename". ReadFileBlocks does read /dev/zero, so refusing it is a rule of opening tables,
    // where the whole content is wanted.
    const Case cases[] = {
        {"open a missing file", [&] { OpenTableFile(Path("none.tabl"), ws); }, truth::kFileNotFound, "File not found"},
        {"open in a missing folder",
         [&] { OpenTableFile(Path("nodir/t.tabl"), ws); },
         truth::kInvalidFilename,
         "Invalid filename"},
        {"open under a file as folder",
         [&] { OpenTableFile(Path("fifo/t.tabl"), ws); },
         truth::kInvalidFilename,
         "Invalid filename"},
        {"open an empty name", [&] { OpenTableFile("", ws); }, truth::kInvalidFilename, "Invalid filename"},
        {"open a folder", [&] { OpenTableFile(Path("folder"), ws); }, truth::kAccessDenied, "File access denied"},
        {"open an endless device", [&] { OpenTableFile("/dev/zero", ws); }, truth::kAccessDenied, "File access denied"},
        {"open a FIFO nobody writes",
         [&] { OpenTableFile(Path("fifo"), ws); },
         truth::kReadBeyondEnd,
         "Read beyond end of file"},
        {"save in a missing folder",
         [&] { SaveTableFile(Path("nodir/t.tabl"), "f", 1, ws); },
         truth::kInvalidFilename,
         "Invalid filename"},
        {"save onto a folder",
         [&] { SaveTableFile(Path("folder"), "f", 1, ws); },
         truth::kAccessDenied,
         "File access denied"},
        {"save to a full disk", [&] { SaveTableFile("/dev/full", "f", 1, ws); }, truth::kDiskFull, "Disk full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
            ADD_FAILURE() << "no error";
        } catch (const InOutError& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.Code(), c.code);
        }
    }
    // The failed saves have left neither a target nor a temporary file.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"fifo", "folder"}));
}

TEST_F(TableFileTest, TooManyOpenFiles) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' own checks open a pipe, and there is no descriptor left for it.
    GTEST_SKIP() << "needs free file descriptors under the sanitizers";
#endif
    // Written before the child starts, because the child will have no descriptor left to do it.
    WriteBytes(Path("t.tabl"), CleanRecord("", "f", 1, 1));
    const int code = InChild([&] {
        rlimit limit{32, 32};
        setrlimit(RLIMIT_NOFILE, &limit);
        // Copies descriptor 0 until the limit of 32 is reached, so the open that follows finds
        // none free.
        while (dup(0) >= 0) {
        }
        TTruthWorkspace ws;
        OpenTableFile(Path("t.tabl"), ws);
    });
    EXPECT_EQ(code, truth::kTooManyOpenFiles);
}

TEST_F(TableFileTest, SaveFailingHalfWayLeavesTheOldFile) {
    // Both records say "old" and the failing save says "new", so a single replaced record would
    // show in the comparison.
    const std::string old = CleanRecord("", "old", 1, 1) + CleanRecord("1", "old", 1, 1);
    WriteBytes(Path("t.tabl"), old);
    // 1025 records do not fit under a file size limit of 50,000 bytes.
    const int code = InChild([&] {
        // Without this the signal would end the child, and the status would be -1 instead of the
        // code.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{50000, 50000};
        setrlimit(RLIMIT_FSIZE, &limit);
        TTruthWorkspace ws;
        // Ten variables make 1024 rows. With the header that is 1025 * 212 = 217,300 bytes, so the
        // limit is met about a quarter of the way in.
        FillTable(ws, 10);
        ws.StringGrid2.WriteColumnText(0, 1024, "1");
        SaveTableFile(Path("t.tabl"), "new", 10, ws);
    });
    EXPECT_EQ(code, truth::kDiskFull);
    EXPECT_TRUE(SameBytes(ReadBytes(Path("t.tabl")), old));
    EXPECT_EQ(Listing(), std::vector<std::string>{"t.tabl"});  // no temporary file left
}

// Stops the work at its `stopAt`-th report.
class TStopAt final : public TProgress {
public:
    explicit TStopAt(int stopAt) : stopAt_(stopAt) {}
    bool Step(int64_t done, int64_t total) override {
        // A negative total means that the size is not known; `done` is then compared with itself,
        // which holds.
        EXPECT_LE(done, total < 0 ? done : total);
        // With stopAt 3, reports 1 and 2 return true and the third returns false. Later reports
        // return false too.
        return ++steps_ < stopAt_;
    }
    int steps_ = 0;

private:
    int stopAt_;
};

TEST_F(TableFileTest, StoppedSaveAndOpenChangeNothing) {
    const std::string old = CleanRecord("", "old", 1, 1) + CleanRecord("1", "old", 1, 1);
    WriteBytes(Path("t.tabl"), old);
    TTruthWorkspace ws;
    FillTable(ws, 14);  // four blocks of records
    TFormulaEvaluator::ComputeResults(ws, "x1^x14");
    TStopAt stopSave(3);
    EXPECT_THROW(SaveTableFile(Path("t.tabl"), "x1^x14", 14, ws, &stopSave), TCancelled);
    // Exactly three reports: the work ends at the first refusal and does not ask again.
    EXPECT_EQ(stopSave.steps_, 3);
    EXPECT_TRUE(SameBytes(ReadBytes(Path("t.tabl")), old));
    EXPECT_EQ(Listing(), std::vector<std::string>{"t.tabl"});  // no temporary file left
    // Written in place, the old content is gone at once: the save goes on to the end.
    TStopAt stopDevice(1);
    // This progress refuses from its first report on, and the save must return normally all the
    // same. More than three reports show that it kept going through the blocks.
    SaveTableFile("/dev/null", "x1^x14", 14, ws, &stopDevice);
    EXPECT_GT(stopDevice.steps_, 3);

    SaveTableFile(Path("big.tabl"), "x1^x14", 14, ws);
    TTruthWorkspace opened;
    SetTable(opened, 2, {"a", "b"});
    // The second report comes after reading has begun, yet the caller's grid must still hold its
    // two old rows. A table that is half read never shows.
    TStopAt stopOpen(2);
    EXPECT_THROW(OpenTableFile(Path("big.tabl"), opened, &stopOpen), TCancelled);
    EXPECT_EQ(ResultCells(opened), (std::vector<std::string>{"a", "b"}));
    // Unstopped, the same progress sees the whole file.
    TStopAt never(1 << 30);
    OpenTableFile(Path("big.tabl"), opened, &never);
    EXPECT_EQ(opened.StringGrid2.RowCount(), 1 << 14);
    // The last row has all variables at 1, so x1^x14 is 1 there.
    EXPECT_EQ(opened.StringGrid2.Cells(0, (1 << 14) - 1), "1");
}

TEST_F(TableFileTest, TableLargerThanTheFreeSpaceIsRefusedAtOnce) {
    // A billion rows take 227 GB; no byte of it is written where it cannot fit.
    struct statvfs fs {};
    ASSERT_EQ(statvfs(dir_.c_str(), &fs), 0);
    // 1,073,741,825 records, header included, or 227,633,266,900 bytes. The 64-bit type is needed
    // because the product does not fit in 32 bits.
    const uint64_t needed = ((uint64_t{1} << 30) + 1) * 212;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize. Where the table
    // would fit, the save would really write it, so the test is skipped.
    if (uint64_t(fs.f_bavail) * fs.f_frsize >= needed) GTEST_SKIP() << "this disk could hold it";
    const std::string old = CleanRecord("", "old", 0, 1);
    WriteBytes(Path("t.tabl"), old);
    TTruthWorkspace ws;
    FillTable(ws, 30);
    try {
        SaveTableFile(Path("t.tabl"), "x1", 30, ws);
        FAIL() << "no error";
    } catch (const InOutError& e) {
        EXPECT_STREQ(e.what(), "Disk full");
    }
    // The old file must survive, since the refusal comes before anything is replaced.
    EXPECT_TRUE(SameBytes(ReadBytes(Path("t.tabl")), old));
    EXPECT_EQ(Listing(), std::vector<std::string>{"t.tabl"});
}

TEST_F(TableFileTest, ReplacingKeepsPermissionsAndLinks) {
    TTruthWorkspace ws;
    SetTable(ws, 1, {"1"});
    const std::string saved = CleanRecord("", "f", 1, 1) + CleanRecord("1", "f", 1, 1);

    WriteBytes(Path("mode.tabl"), "old");
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so a replacement
    // that forgot to copy the mode would be noticed.
    chmod(Path("mode.tabl").c_str(), 0640);
    SaveTableFile(Path("mode.tabl"), "f", 1, ws);
    EXPECT_TRUE(SameBytes(ReadBytes(Path("mode.tabl")), saved));
    EXPECT_EQ(fs::status(Path("mode.tabl")).permissions(), static_cast<fs::perms>(0640));

    // A new file gets the usual mode for new files.
    const mode_t mask = umask(022);
    umask(mask);
    SaveTableFile(Path("new.tabl"), "f", 1, ws);
    EXPECT_EQ(fs::status(Path("new.tabl")).permissions(), static_cast<fs::perms>(0666 & ~mask));

    // Saving through a symbolic link replaces the file it points to.
    fs::create_directory(Path("real"));
    WriteBytes(Path("real/t.tabl"), "old");
    fs::create_symlink("real/t.tabl", Path("link.tabl"));
    SaveTableFile(Path("link.tabl"), "f", 1, ws);
    EXPECT_TRUE(fs::is_symlink(Path("link.tabl")));
    EXPECT_TRUE(SameBytes(ReadBytes(Path("real/t.tabl")), saved));
    // The link still stands as an entry of its own, and no temporary file lies beside it.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"link.tabl", "mode.tabl", "new.tabl", "real"}));
}

TEST_F(TableFileTest, PermissionsAsAnOrdinaryUser) {
    // As user nobody, so that root's overrides do not hide the checks.
    fs::permissions(dir_, fs::perms::all);
    fs::create_directory(Path("locked"));
    const std::string old = CleanRecord("", "old", 1, 1) + CleanRecord("0", "old", 1, 1);
    WriteBytes(Path("readonly.tabl"), old);
    chmod(Path("readonly.tabl").c_str(), 0444);
    WriteBytes(Path("locked/writable.tabl"), old);
    chmod(Path("locked/writable.tabl").c_str(), 0666);
    // Locked last, after its file has been made. Mode 0555 lets names be looked up but not
    // created, so no temporary file can be put there.
    chmod(Path("locked").c_str(), 0555);
    auto save = [](const std::string& path) {
        // Captures the path by value, because the returned function runs after the argument it
        // came from is gone.
        return [path] {
            TTruthWorkspace ws;
            SetTable(ws, 1, {"1"});
            SaveTableFile(path, "new", 1, ws);
        };
    };
    struct Case {
        const char* name;
        std::function<void()> run;
        int code;
    };
    // The scratch folder would permit a rename over readonly.tabl, so code 5 there shows that the
    // file's own write permission is respected. In the locked folder the opposite holds: no new
    // name can be made, but the writable file can be written in place.
    const Case cases[] = {
        {"open a read-only file",
         [&] {
             TTruthWorkspace ws;
             // A wrong formula is reported by exit status 250, as a failed EXPECT in the child
             // would be lost.
             if (OpenTableFile(Path("readonly.tabl"), ws).formula != "old") _exit(250);
         },
         0},
        {"save over a read-only file", save(Path("readonly.tabl")), 5},
        {"save a new file in a read-only folder", save(Path("locked/new.tabl")), 5},
        {"save over a writable file in a read-only folder", save(Path("locked/writable.tabl")), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InChild(c.run, true), c.code);
    }
    const std::string saved = CleanRecord("", "new", 1, 1) + CleanRecord("1", "new", 1, 1);
    EXPECT_TRUE(SameBytes(ReadBytes(Path("readonly.tabl")), old));
    EXPECT_TRUE(SameBytes(ReadBytes(Path("locked/writable.tabl")), saved));
    // The refused save must not have left an empty file under the new name.
    EXPECT_FALSE(fs::exists(Path("locked/new.tabl")));

    // Files of another user need root to set up.
    if (geteuid() != 0) return;
    // In a sticky folder such as /tmp another user's file cannot be renamed
    // over, but a writable one can still be saved.
    fs::create_directory(Path("sticky"));
    chmod(Path("sticky").c_str(), 01777);
    WriteBytes(Path("sticky/shared.tabl"), old);
    chmod(Path("sticky/shared.tabl").c_str(), 0666);
    EXPECT_EQ(InChild(save(Path("sticky/shared.tabl")), true), 0);
    EXPECT_TRUE(SameBytes(ReadBytes(Path("sticky/shared.tabl")), saved));
    // One name, so an attempt at a temporary file that could not be renamed has been cleaned up.
    EXPECT_EQ(Listing("sticky"), std::vector<std::string>{"shared.tabl"});

    // A group member saving a group file keeps its group, so the group can still read it.
    constexpr gid_t kGroup = 4321;
    fs::create_directory(Path("team"));
    chmod(Path("team").c_str(), 0777);
    WriteBytes(Path("team/t.tabl"), old);
    // Owned by root, with a group that nobody has only through the list given to InChild. The
    // number needs no entry in the group database.
    ASSERT_EQ(chown(Path("team/t.tabl").c_str(), 0, kGroup), 0);
    chmod(Path("team/t.tabl").c_str(), 0660);
    // With mode 0660, group membership is the child's only way to write here. Its own group is
    // 65534, which a newly made file would normally get.
    EXPECT_EQ(InChild(save(Path("team/t.tabl")), true, {kGroup}), 0);
    struct stat st {};
    ASSERT_EQ(stat(Path("team/t.tabl").c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, kGroup);
    // The mask keeps the permission bits along with set-user, set-group and sticky, and drops the
    // file type.
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_TRUE(SameBytes(ReadBytes(Path("team/t.tabl")), saved));
}

TEST_F(TableFileTest, PathsNearTheSystemLimitSave) {
    // The temporary name is longer than the target's; a path that is legal
    // for the target may be too long for it.
    std::string folder = dir_;
    while (folder.size() + 201 < PATH_MAX - 40) folder += "/" + std::string(200, 'd');
    fs::create_directories(folder);
    std::string path = folder + "/";
    // Pads the name so that the path has PATH_MAX - 1 characters, the longest allowed once the
    // closing zero is counted. From 4041 that takes a slash, 48 f's and ".tabl", 4095 in all.
    path += std::string(PATH_MAX - 6 - path.size(), 'f') + ".tabl";
    ASSERT_EQ(path.size(), size_t{PATH_MAX} - 1);
    TTruthWorkspace ws;
    SetTable(ws, 1, {"1"});
    // The first turn creates the file and the second replaces it, since either could need the
    // longer temporary name.
    for (const char* formula : {"new", "again"}) {
        SaveTableFile(path, formula, 1, ws);
        TTruthWorkspace back;
        EXPECT_EQ(OpenTableFile(path, back).formula, formula);
    }
    // Counts entries without building longer paths by hand; one entry means no temporary file
    // stayed after the two saves.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
}

}  // namespace
}  // namespace truth
