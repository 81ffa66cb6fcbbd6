// Checks that a written document is well formed: tags of HTML, environments
// and braces of LaTeX, the alignment of plain-text tables.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace truth::test {

/// Every HTML element closed in order; void elements and "/>" stand alone.
inline ::testing::AssertionResult HtmlBalanced(const std::string& html) {
    static const std::set<std::string> kVoid = {"meta", "img", "br", "hr", "!doctype", "link", "input"};
    std::vector<std::string> open;
    for (size_t i = html.find('<'); i != std::string::npos; i = html.find('<', i + 1)) {
        const size_t end = html.find('>', i);
        if (end == std::string::npos) return ::testing::AssertionFailure() << "unclosed '<' at " << i;
        const std::string tag = html.substr(i + 1, end - i - 1);
        if (tag.empty() || tag.find('<') != std::string::npos)
            return ::testing::AssertionFailure() << "raw '<' at " << i;
        const bool closing = tag[0] == '/';
        std::string name = tag.substr(closing ? 1 : 0, tag.find_first_of(" \n/", closing ? 1 : 0) - (closing ? 1 : 0));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (closing) {
            if (open.empty() || open.back() != name)
                return ::testing::AssertionFailure()
                       << "</" << name << "> closes <" << (open.empty() ? "nothing" : open.back()) << "> at " << i;
            open.pop_back();
        } else if (!kVoid.count(name) && tag.back() != '/') {
            open.push_back(name);
        }
        i = end;
    }
    if (!open.empty()) return ::testing::AssertionFailure() << "<" << open.back() << "> never closed";
    if (html.find('>') < html.find('<')) return ::testing::AssertionFailure() << "raw '>' before the first tag";
    return ::testing::AssertionSuccess();
}

/// \begin and \end nest, braces balance (escaped ones aside), $ pairs.
inline ::testing::AssertionResult LatexBalanced(const std::string& tex) {
    std::vector<std::string> envs;
    int braces = 0, dollars = 0;
    for (size_t i = 0; i < tex.size(); ++i) {
        const char c = tex[i];
        if (c == '\\') {
            for (const char* cmd : {"begin{", "end{"}) {
                const std::string word = cmd;
                if (tex.compare(i + 1, word.size(), word) == 0) {
                    const size_t from = i + 1 + word.size(), close = tex.find('}', from);
                    const std::string env = tex.substr(from, close - from);
                    if (word == "begin{") envs.push_back(env);
                    else if (envs.empty() || envs.back() != env)
                        return ::testing::AssertionFailure() << "\\end{" << env << "} at " << i;
                    else envs.pop_back();
                }
            }
            ++i;  // an escaped character or the first letter of a command
            continue;
        }
        if (c == '%') return ::testing::AssertionFailure() << "unescaped % at " << i;
        if (c == '{') ++braces;
        if (c == '}' && --braces < 0) return ::testing::AssertionFailure() << "extra } at " << i;
        if (c == '$') ++dollars;
    }
    if (!envs.empty()) return ::testing::AssertionFailure() << "\\begin{" << envs.back() << "} never ended";
    if (braces != 0) return ::testing::AssertionFailure() << braces << " braces left open";
    if (dollars % 2 != 0) return ::testing::AssertionFailure() << "odd number of $";
    return ::testing::AssertionSuccess();
}

/// Every character outside ASCII is one that T2A with utf8 input sets:
/// Cyrillic, guillemets, dashes, the numero sign.
inline ::testing::AssertionResult LatexCharactersSet(const std::string& tex) {
    for (size_t i = 0; i < tex.size();) {
        const auto b = static_cast<unsigned char>(tex[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        const size_t len = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (size_t k = 1; k < len && i + k < tex.size(); ++k) c = (c << 6) | (tex[i + k] & 0x3F);
        const bool ok = (c >= 0x0401 && c <= 0x0451) || c == U'«' || c == U'»' || c == U'—' || c == U'–' || c == U'№';
        if (!ok)
            return ::testing::AssertionFailure() << "U+" << std::hex << static_cast<uint32_t>(c) << " at " << std::dec
                                                 << i << ": " << tex.substr(i > 40 ? i - 40 : 0, 80);
        i += len;
    }
    return ::testing::AssertionSuccess();
}

inline size_t DisplayWidth(const std::string& s) {
    size_t w = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++w;
    return w;
}

/// The code point at display column `col` of `line`, as a string ("" past its end).
inline std::string CharAt(const std::string& line, size_t col) {
    size_t w = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
        if (w++ == col) {
            size_t len = 1;
            while (i + len < line.size() && (static_cast<unsigned char>(line[i + len]) & 0xC0) == 0x80) ++len;
            return line.substr(i, len);
        }
    }
    return "";
}

/// The plain-text tables (a header, a rule of dashes, rows up to a blank
/// line): every cell starts at its column, after a gap of two spaces.
/// Returns the number of tables seen through `tables`.
inline ::testing::AssertionResult TextTablesAligned(const std::string& text, int& tables) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    tables = 0;
    for (size_t r = 1; r < lines.size(); ++r) {
        const std::string& rule = lines[r];
        if (rule.empty() || rule[0] != '-' || rule.find_first_not_of("- ") != std::string::npos) continue;
        // A heading's underline (or a table without rows) has a blank line after it.
        if (r + 1 >= lines.size() || lines[r + 1].empty()) continue;
        std::vector<size_t> starts;
        for (size_t i = 0; i < rule.size(); ++i)
            if (rule[i] == '-' && (i == 0 || rule[i - 1] == ' ')) starts.push_back(i);
        ++tables;
        for (size_t k = r - 1; k < lines.size() && !lines[k].empty(); ++k) {
            if (k == r) continue;
            const std::string& line = lines[k];
            for (size_t s : starts) {
                if (s == 0) continue;
                if (DisplayWidth(line) <= s) break;
                if (CharAt(line, s - 1) != " " || CharAt(line, s - 2) != " ")
                    return ::testing::AssertionFailure() << "cell at column " << s << " not aligned in \"" << line
                                                         << "\" (table headed \"" << lines[r - 1] << "\")";
            }
            if (DisplayWidth(line) > DisplayWidth(rule))
                return ::testing::AssertionFailure() << "\"" << line << "\" runs past its rule";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace truth::test
