// Fuzz target: the table-file reader on arbitrary bytes, and the writer on
// whatever the reader accepted.
//
// The input is the file. It is opened into a workspace (sometimes holding an
// earlier table), checked against a byte-level model of the format, saved,
// opened again and saved again. A file this program wrote must come back byte
// for byte, and a file already in the writer's own form is written unchanged.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/IntConvert.h"
#include "engine/TruthError.h"
#include "engine/TruthWorkspace.h"
#include "files/TableFile.h"

using namespace truth;

namespace {

constexpr size_t kRec = TTableFileRecord::kSize;

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "FINDING: %s\n", what.c_str());
    std::abort();
}

// A private folder for the files of one run, removed at exit.
std::string g_dir;

void RemoveFolder() {
    if (DIR* d = opendir(g_dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) unlink((g_dir + "/" + e->d_name).c_str());
        closedir(d);
    }
    rmdir(g_dir.c_str());
}

std::vector<std::string> Listing() {
    std::vector<std::string> names;
    if (DIR* d = opendir(g_dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

std::string ReadAll(const std::string& path) {
    std::string bytes;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Finding("cannot read back " + path);
    char buf[65536];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
    close(fd);
    return bytes;
}

void WriteAll(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size)) Finding("cannot write " + path);
    close(fd);
}

int32_t Int32At(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

std::string CellOf(const uint8_t* rec) { return rec[0] ? std::string(1, static_cast<char>(rec[1])) : std::string(); }

std::string FormulaOf(const uint8_t* rec) {
    return std::string(reinterpret_cast<const char*>(rec) + 3, std::min<size_t>(rec[2], 200));
}

// The bytes a writer that zeroes every byte without meaning produces.
bool InWritersForm(const uint8_t* data, size_t size) {
    if (size == 0 || size % kRec) return false;
    const size_t records = size / kRec;
    if (data[0] || data[1] || Int32At(data + 204) != static_cast<int32_t>(records - 1)) return false;
    if (data[2] > 200 || data[203]) return false;
    for (size_t i = 3u + data[2]; i < 203; ++i)
        if (data[i]) return false;
    for (size_t k = 1; k < records; ++k) {
        const uint8_t* rec = data + k * kRec;
        if (rec[0] > 1 || (rec[0] == 0 && rec[1])) return false;
        if (std::memcmp(rec + 2, data + 2, kRec - 2)) return false;
    }
    return true;
}

struct TSnapshot {
    int32_t rows;
    std::vector<std::string> cells;
};

TSnapshot Snap(const TTruthWorkspace& ws, int32_t upTo) {
    TSnapshot s{ws.StringGrid2.RowCount(), {}};
    for (int32_t r = 0; r < upTo; ++r) s.cells.push_back(ws.StringGrid2.Cells(0, r));
    return s;
}

// Saves, checks the written bytes against the workspace, returns them.
std::string SaveAndCheck(const std::string& path, const TOpenedTable& table, const TTruthWorkspace& ws) {
    SaveTableFile(path, table.formula, table.varCount, ws);
    const std::string bytes = ReadAll(path);
    const int32_t rows = ws.StringGrid1.RowCount();
    if (bytes.size() != kRec * (1 + static_cast<size_t>(rows))) Finding("saved file has the wrong size");
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    if (!InWritersForm(p, bytes.size())) Finding("saved file is not in the writer's form");
    if (FormulaOf(p) != table.formula.substr(0, 200) || Int32At(p + 208) != table.varCount)
        Finding("saved header does not hold the formula and the variable count");
    for (int32_t r = 0; r < rows; ++r) {
        const std::string cell = ws.StringGrid2.Cells(0, r);
        if (CellOf(p + kRec * (1 + static_cast<size_t>(r))) != cell.substr(0, 1)) Finding("saved result differs");
    }
    return bytes;
}

uint32_t Hash(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h ^ static_cast<uint32_t>(size);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // $TMPDIR when set (fuzz/run.sh points it at its scratch folder, removed
    // even after a crash), else memory, where fsync costs nothing.
    for (std::string base : {std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : ""),
                             std::string("/dev/shm"),
                             std::string("/tmp")}) {
        if (base.empty()) continue;
        std::string templ = base + "/fuzz-tabl-XXXXXX";
        if (mkdtemp(templ.data())) {
            g_dir = templ;
            break;
        }
    }
    if (g_dir.empty()) Finding("no temporary folder");
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in = g_dir + "/in.tabl", first = g_dir + "/first.tabl", second = g_dir + "/second.tabl";
    WriteAll(in, data, size);
    const uint32_t options = Hash(data, size);
    const size_t records = size / kRec;

    TTruthWorkspace ws;
    if (options & 1) {
        // An earlier table: rows the file does not reach keep their results.
        FillTable(ws, 1 + static_cast<int32_t>((options >> 1) % 5));
        ws.StringGrid2.WriteColumnText(0, ws.StringGrid1.RowCount(), "kept");
    }
    const int32_t watched = static_cast<int32_t>(records) + 40;
    const TSnapshot before = Snap(ws, watched);

    TOpenedTable table;
    try {
        table = OpenTableFile(in, ws);
    } catch (const InOutError& e) {
        if (records == 0 && e.Code() == truth::kReadBeyondEnd) {
            const TSnapshot after = Snap(ws, watched);
            if (after.rows != before.rows || after.cells != before.cells) Finding("a failed open changed the table");
            return 0;
        }
        Finding(std::string("open failed: ") + e.what());
    }
    if (records == 0) Finding("a file shorter than one record opened");

    // The reader against the format: rows from the header, one cell per record
    // present, the formula and variable count of the last record.
    const int32_t headerRows = Int32At(data + 204);
    if (ws.StringGrid2.RowCount() != std::max(headerRows, 1)) Finding("row count is not the header's");
    for (int32_t r = 0; r < watched; ++r) {
        const size_t k = static_cast<size_t>(r) + 1;
        const std::string expected = k < records ? CellOf(data + k * kRec) : before.cells[static_cast<size_t>(r)];
        if (ws.StringGrid2.Cells(0, r) != expected) Finding("result cell " + std::to_string(r) + " read wrong");
    }
    const uint8_t* last = data + (records - 1) * kRec;
    if (table.formula != FormulaOf(last) || table.varCount != Int32At(last + 208))
        Finding("formula or variable count not from the last record");

    // Save as many rows as the file had records, or a table of another size;
    // now and then one that spans more than one block of the writer.
    int32_t rows = static_cast<int32_t>(records - 1);
    switch ((options >> 4) % 8) {
        case 0: rows += 3; break;
        case 1: rows = static_cast<int32_t>((options >> 8) % 8); break;
        case 2:
            if ((options >> 8) % 16 == 0) rows = 4096 + static_cast<int32_t>((options >> 12) % 3);
            break;
        default: break;
    }
    ws.StringGrid1.SetRowCount(rows);
    const std::string bytes1 = SaveAndCheck(first, table, ws);
    if (ws.StringGrid1.RowCount() == static_cast<int32_t>(records - 1) && InWritersForm(data, size) &&
        bytes1 != std::string(reinterpret_cast<const char*>(data), size))
        Finding("a file in the writer's form did not come back byte for byte");

    const TOpenedTable again = OpenTableFile(first, ws);
    if (again.formula != table.formula.substr(0, 200) || again.varCount != table.varCount)
        Finding("reopening changed the formula or the variable count");
    const std::string bytes2 = SaveAndCheck(second, again, ws);
    if (bytes2 != bytes1) Finding("the second save differs from the first");

    // No temporary file is left behind.
    if (Listing().size() != 3) Finding("stray files in the folder");
    return 0;
}
