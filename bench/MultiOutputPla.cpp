// The multi-output minimiser on one PLA file, for bench/multiout_compare.py:
//   ./build/bench/bench_multiout_pla FILE [LIMIT_MS] [products|literals]
// reads the file (.i, .o, .type f or fd: output '1' on, '-' free, others
// off; input parts of 0, 1 and -), minimises it and prints the cover as a
// PLA, then one line "# rows R literals L exact E gap G ms T". A reader for
// this bench only: plain files it writes itself.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "minimize/MultiOutput.h"

using namespace truth;

// Expands each product row of the file into the input rows it covers, marking them in one table of
// ones and one of free rows per output, then joins the two tables into partly defined outputs.
// Only the minimiser's call is timed, not the reading or printing. Returns 2 on a missing
// argument, unusable sizes, a row of the wrong width or a file with no product rows.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: bench_multiout_pla FILE [LIMIT_MS] [products|literals]\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    const std::chrono::milliseconds limit(argc > 2 ? std::stoll(argv[2]) : 10000);
    const bool products = argc <= 3 || std::string(argv[3]) != "literals";
    int n = -1, m = -1;
    std::vector<TBitFunction> ones, frees;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string a, b;
        if (!(words >> a) || a[0] == '#') continue;
        if (a == ".i") words >> n;
        else if (a == ".o") words >> m;
        else if (a == ".e" || a == ".end") break;
        else if (a[0] == '.') continue;
        else {
            // The tables are sized at the first product row, so .i and .o must come before it. The
            // bound on n keeps each table within 2^24 rows.
            if (ones.empty()) {
                if (n < 1 || n > 24 || m < 1) return 2;
                ones.assign(static_cast<size_t>(m), TBitFunction(n));
                frees.assign(static_cast<size_t>(m), TBitFunction(n));
            }
            words >> b;
            if (static_cast<int>(a.size()) != n || static_cast<int>(b.size()) != m) return 2;
            int64_t fixed = 0, value = 0;
            for (int i = 0; i < n; ++i) {
                // The first character of the input part is the highest bit of the row index.
                const int64_t bit = int64_t{1} << (n - 1 - i);
                if (a[static_cast<size_t>(i)] != '-') fixed |= bit;
                if (a[static_cast<size_t>(i)] == '1') value |= bit;
            }
            // The mask drops the bits above n that the complement sets.
            const int64_t freeBits = ~fixed & ((int64_t{1} << n) - 1);
            int64_t sub = 0;
            // Walks the subsets of freeBits in rising order until it wraps to 0. For "1-0-", value
            // is 8 and freeBits is 5, so sub takes 0, 1, 4, 5 and the rows are 8, 9, 12, 13. With
            // no '-' the body still runs once.
            do {
                for (int j = 0; j < m; ++j) {
                    if (b[static_cast<size_t>(j)] == '1') ones[static_cast<size_t>(j)].Set(value | sub, true);
                    if (b[static_cast<size_t>(j)] == '-') frees[static_cast<size_t>(j)].Set(value | sub, true);
                }
                sub = (sub - freeBits) & freeBits;
            } while (sub != 0);
        }
    }
    if (ones.empty()) return 2;
    TMultiOutputFunction f;
    for (int j = 0; j < m; ++j) {
        TBitFunction care(n);
        for (int64_t r = 0; r < care.Rows(); ++r) {
            // A row marked both '1' and '-' by overlapping products counts as a one.
            const bool free = frees[static_cast<size_t>(j)].At(r) && !ones[static_cast<size_t>(j)].At(r);
            care.Set(r, !free);
        }
        // The ones are moved out only after the loop above has read them.
        f.outputs.emplace_back(std::move(ones[static_cast<size_t>(j)]), std::move(care));
    }
    const auto start = std::chrono::steady_clock::now();
    const TMultiOutputCover cover =
        MinimizeMultiOutput(f, products ? TMultiOutputCost::Products : TMultiOutputCost::Literals, limit);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf(".i %d\n.o %d\n.p %zu\n", n, m, cover.terms.size());
    for (const TMultiOutputTerm& t : cover.terms) {
        std::string row;
        // Here bit i of the masks goes to column i, unlike the row index above: for n = 3, care
        // 101 and positive 001 in binary print "1-0".
        for (int i = 0; i < n; ++i) row += !((t.term.care >> i) & 1) ? '-' : ((t.term.positive >> i) & 1) ? '1' : '0';
        row += ' ';
        for (bool o : t.outputs) row += o ? '1' : '0';
        std::printf("%s\n", row.c_str());
    }
    std::printf(".e\n# rows %zu literals %lld exact %d gap %lld ms %.1f\n",
                cover.terms.size(),
                static_cast<long long>(cover.literals),
                cover.exact ? 1 : 0,
                static_cast<long long>(cover.gap),
                ms);
}
