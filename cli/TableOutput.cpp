#include "cli/TableOutput.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Cp1251.h"

namespace truth::cli {
namespace {

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

void PrintTable(std::ostream& out, TTableFormat format, int32_t n, const TTextGrid& results, int64_t rows) {
    const char sep = format == TTableFormat::Csv ? ',' : ' ';
    std::vector<size_t> widths;
    if (format != TTableFormat::Results) {
        std::string header;
        for (int32_t c = 1; c <= n; ++c) {
            std::string name = "x" + std::to_string(c);
            widths.push_back(name.size());
            header += name;
            header += sep;
        }
        header += 'F';
        out << header << '\n';
    }
    std::string line;
    for (int64_t r = 0; r < rows; ++r) {
        line.clear();
        if (format != TTableFormat::Results) {
            for (int32_t c = 0; c < n; ++c) {
                const int bit = n - 1 - c;
                line += bit < 63 && ((r >> bit) & 1) ? '1' : '0';
                if (format == TTableFormat::Text) line.append(widths[static_cast<size_t>(c)] - 1, ' ');
                line += sep;
            }
        }
        std::string text = Cp1251ToUtf8(results.Cells(0, static_cast<int32_t>(r)));
        line += format == TTableFormat::Csv ? CsvField(text) : text;
        line += '\n';
        out << line;
    }
}

}  // namespace truth::cli
