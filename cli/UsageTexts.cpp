#include "cli/UsageTexts.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

namespace truth::cli {
namespace {

// Terminal columns of a UTF-8 text: continuation bytes take none.
size_t DisplayWidth(std::string_view text) {
    size_t width = 0;
    for (const unsigned char c : text) width += (c & 0xC0) != 0x80;
    return width;
}

// Every Cyrillic letter begins with the byte D0 or D1; CLI11's own texts hold none.
bool HasCyrillic(std::string_view text) { return text.find_first_of("\xD0\xD1") != std::string_view::npos; }

bool IsOptionName(std::string_view arg) { return arg.size() > 1 && arg[0] == '-'; }

std::string Quoted(const std::string& text) { return "«" + text + "»"; }

// One line of the help: the name, then the description from `column` on, or
// on the next line when the name is too wide. CLI11 pads by bytes, which
// puts Cyrillic names out of line.
std::string HelpRow(const std::string& name, const std::string& description, size_t column) {
    std::string row = "  " + name;
    if (!description.empty()) {
        const size_t width = 2 + DisplayWidth(name);
        if (width >= column) row += "\n" + std::string(column, ' ');
        else row += std::string(column - width, ' ');
        for (const char c : description) {
            row += c;
            if (c == '\n') row += std::string(column, ' ');
        }
    }
    return row + "\n";
}

// The names in the order the command declares them (a std::set of pointers
// is in the order of their addresses), those of another command after them.
std::string OptionNames(const std::set<CLI::Option*>& options, const CLI::App* app) {
    std::vector<const CLI::Option*> ordered;
    if (app)
        for (const CLI::Option* opt : app->get_options())
            if (options.count(const_cast<CLI::Option*>(opt)) > 0) ordered.push_back(opt);
    for (const CLI::Option* opt : options)
        if (std::find(ordered.begin(), ordered.end(), opt) == ordered.end()) ordered.push_back(opt);
    std::string names;
    for (const CLI::Option* opt : ordered) names += (names.empty() ? "" : ", ") + opt->get_name();
    return names;
}

class TRussianFormatter : public CLI::Formatter {
public:
    TRussianFormatter() {
        label("Usage", "Использование");
        label("OPTIONS", "ПАРАМЕТРЫ");
        label("SUBCOMMAND", "КОМАНДА");
        label("SUBCOMMANDS", "КОМАНДЫ");
        label("Positionals", "Аргументы");
        label("Options", "Параметры");
        label("Subcommands", "Команды");
        label("REQUIRED", "обязательный");
    }

    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
        // The command whose options are listed, for their order in OptionNames.
        const CLI::App* const outer = app_;
        app_ = app;
        const std::string help = mode == CLI::AppFormatMode::Sub
                                     ? make_expanded(app)
                                     : make_description(app) + make_usage(app, name) + make_positionals(app) +
                                           make_groups(app, mode) + make_subcommands(app, mode) + "\n" +
                                           make_footer(app);
        app_ = outer;
        return help;
    }

    // Only the description: CLI11 adds English notes on required options.
    std::string make_description(const CLI::App* app) const override {
        const std::string description = app->get_description();
        return description.empty() ? "" : description + "\n";
    }

    // Group names are CLI11's defaults ("Options") or set here, so they go
    // through the labels.
    std::string make_group(std::string group, bool isPositional, std::vector<const CLI::Option*> opts) const override {
        std::string text = "\n" + get_label(group) + ":\n";
        for (const CLI::Option* opt : opts) text += make_option(opt, isPositional);
        return text;
    }

    std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode mode) const override {
        const std::vector<const CLI::App*> subs =
            app->get_subcommands([](const CLI::App* sub) { return !sub->get_name().empty() && !sub->get_disabled(); });
        std::vector<std::string> groups;
        for (const CLI::App* sub : subs)
            if (std::find(groups.begin(), groups.end(), sub->get_group()) == groups.end())
                groups.push_back(sub->get_group());
        std::string text;
        for (const std::string& group : groups) {
            if (group.empty()) continue;  // hidden
            text += "\n" + get_label(group) + ":\n";
            for (const CLI::App* sub : subs) {
                if (sub->get_group() != group) continue;
                if (mode == CLI::AppFormatMode::All) text += sub->help(sub->get_name(), CLI::AppFormatMode::Sub) + "\n";
                else text += make_subcommand(sub);
            }
        }
        return text;
    }

    std::string make_subcommand(const CLI::App* sub) const override {
        return HelpRow(sub->get_display_name(true), sub->get_description(), column_width_);
    }

    std::string make_option(const CLI::Option* opt, bool isPositional) const override {
        return HelpRow(
            make_option_name(opt, isPositional) + make_option_opts(opt), make_option_desc(opt), column_width_);
    }

    // The value's name (a positional is its own name), "..." for several
    // values; what the option needs or excludes goes to its description.
    std::string make_option_opts(const CLI::Option* opt) const override {
        if (!opt->get_option_text().empty()) return " " + opt->get_option_text();
        std::string text;
        if (opt->get_type_size() == 0) return text;
        if (opt->nonpositional()) {
            const std::string value = ValueName(opt->get_type_name());
            if (!value.empty()) text += " " + value;
            if (!opt->get_default_str().empty()) text += "=" + opt->get_default_str();
        }
        if (opt->get_expected_max() == CLI::detail::expected_max_vector_size) text += " ...";
        else if (opt->get_expected_min() > 1) text += " x " + std::to_string(opt->get_expected());
        if (opt->get_required() && opt->nonpositional()) text += " (" + get_label("REQUIRED") + ")";
        return text;
    }

    std::string make_option_desc(const CLI::Option* opt) const override {
        std::string description = opt->get_description();
        if (!opt->get_needs().empty()) description += " (только вместе с " + OptionNames(opt->get_needs(), app_) + ")";
        if (!opt->get_excludes().empty())
            description += " (не вместе с " + OptionNames(opt->get_excludes(), app_) + ")";
        return description;
    }

private:
    mutable const CLI::App* app_ = nullptr;

    // The commands name their values in Russian; CLI11's type names (TEXT,
    // INT, with a validator's description after ":") become a plain word.
    static std::string ValueName(const std::string& typeName) {
        const std::string name = typeName.substr(0, typeName.find(':'));
        if (name.empty()) return name;
        return HasCyrillic(name) ? name : "ЗНАЧЕНИЕ";
    }
};

// Whether `arg` is spelled like an option but is none of the top level's nor
// of the command given (get_subcommands() lists the parsed ones).
bool UnknownOption(const CLI::App& app, const std::string& arg) {
    bool unknown = IsOptionName(arg) && arg != "--" && app.get_option_no_throw(arg) == nullptr;
    for (const CLI::App* sub : app.get_subcommands()) unknown = unknown && sub->get_option_no_throw(arg) == nullptr;
    return unknown;
}

// CLI11 keeps only the English text of an error: the names in it are taken
// from the known forms of its messages.
std::string RequiredMessage(const CLI::App& app, const std::string& text) {
    if (text.starts_with("A subcommand") || text.starts_with("Requires at least")) {
        // A word that names no command is left over at the top.
        std::vector<std::string> rest = app.remaining();
        std::erase(rest, "--");
        if (!rest.empty())
            return (IsOptionName(rest.front()) ? "неизвестный параметр " : "неизвестная команда ") +
                   Quoted(rest.front());
        return "не указана команда";
    }
    // A mistyped option is why a value seems missing: "save 2 x1 --bogus".
    for (const std::string& arg : app.remaining(true))
        if (UnknownOption(app, arg)) return "неизвестный параметр " + Quoted(arg);
    static constexpr std::string_view kSuffix = " is required";
    if (text.ends_with(kSuffix)) {
        const std::string what = text.substr(0, text.size() - kSuffix.size());
        return (IsOptionName(what) ? "не задан параметр " : "не задан аргумент ") + what;
    }
    return "не заданы обязательные аргументы";
}

std::string ExtrasMessage(const CLI::App& app, const std::string& text) {
    // CLI11 keeps the "--" that ends the options among them.
    std::vector<std::string> extras = app.remaining(true);
    std::erase(extras, "--");
    if (extras.size() == 1) {
        // A known option is left over when it came after "--" or before
        // the command.
        const std::string& arg = extras.front();
        return (UnknownOption(app, arg) ? "неизвестный параметр " : "лишний аргумент ") + Quoted(arg);
    }
    std::string list;
    for (const std::string& arg : extras) list += (list.empty() ? "" : ", ") + Quoted(arg);
    if (list.empty()) {
        const size_t colon = text.find(": ");
        if (colon != std::string::npos) list = text.substr(colon + 2);
    }
    return list.empty() ? "лишние аргументы" : "лишние аргументы: " + list;
}

// "A excludes B", "A requires B": the two names either side of `word`.
bool SplitPair(const std::string& text, const std::string& word, std::string& first, std::string& second) {
    const size_t at = text.find(word);
    if (at == std::string::npos) return false;
    first = text.substr(0, at);
    second = text.substr(at + word.size());
    return true;
}

std::string MismatchMessage(const std::string& text) {
    std::string option;
    if (text.starts_with("Expected ")) {
        const size_t to = text.find(" to "), got = text.rfind(", got");
        if (to != std::string::npos && got != std::string::npos && got > to) option = text.substr(to + 4, got - to - 4);
    } else if (const size_t colon = text.find(": "); colon != std::string::npos) {
        option = text.substr(0, colon);
    }
    static constexpr std::string_view kOverride = " was given a disallowed flag override";
    if (text.ends_with(kOverride))
        return "флаг " + text.substr(0, text.size() - kOverride.size()) + " не принимает такого значения";
    const std::string named = option.empty() ? "" : " " + option;
    if (text.ends_with(" missing")) return "не задано значение параметра" + named;
    // A one-value option given twice.
    if (text.find(": At Most 1 required") != std::string::npos) return "параметр" + named + " задаётся только один раз";
    return "неверное число значений параметра" + named;
}

std::string ConversionMessage(const std::string& text) {
    static constexpr std::string_view kCould = "Could not convert: ";
    if (text.starts_with(kCould)) {
        const size_t eq = text.find(" = ", kCould.size());
        if (eq != std::string::npos)
            return "недопустимое значение параметра " + text.substr(kCould.size(), eq - kCould.size()) + ": " +
                   Quoted(text.substr(eq + 3));
    }
    static constexpr std::string_view kValue = "The value ", kFor = " is not an allowed value for ";
    if (text.starts_with(kValue)) {
        const size_t at = text.find(kFor);
        if (at != std::string::npos)
            return "недопустимое значение параметра " + text.substr(at + kFor.size()) + ": " +
                   Quoted(text.substr(kValue.size(), at - kValue.size()));
    }
    if (const size_t colon = text.find(": "); colon != std::string::npos) {
        const std::string option = text.substr(0, colon);
        if (text.ends_with("too many inputs for a flag")) return "флаг " + option + " задан с несколькими значениями";
        return "недопустимое значение параметра " + option;
    }
    return "недопустимое значение параметра";
}

}  // namespace

void UseRussianTexts(CLI::App& app) {
    app.formatter(std::make_shared<TRussianFormatter>());
    app.set_help_flag("-h,--help", "Показать эту справку и выйти");
}

std::string UsageErrorMessage(const CLI::App& app, const CLI::ParseError& error) {
    // By class: get_name() of some errors is the subcommand's name.
    const std::string text = error.what();
    if (dynamic_cast<const CLI::RequiredError*>(&error)) return RequiredMessage(app, text);
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) return ExtrasMessage(app, text);
    std::string first, second;
    if (dynamic_cast<const CLI::ExcludesError*>(&error))
        return SplitPair(text, " excludes ", first, second) ? "нельзя задать вместе " + first + " и " + second
                                                            : "несовместимые параметры";
    if (dynamic_cast<const CLI::RequiresError*>(&error))
        return SplitPair(text, " requires ", first, second) ? first + " задаётся только вместе с " + second
                                                            : "не хватает связанного параметра";
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) return MismatchMessage(text);
    if (dynamic_cast<const CLI::ConversionError*>(&error)) return ConversionMessage(text);
    if (dynamic_cast<const CLI::ValidationError*>(&error)) {
        // The commands' own checks speak Russian; anything else is CLI11's.
        if (HasCyrillic(text)) return text;
        const size_t colon = text.find(": ");
        return colon == std::string::npos ? "недопустимое значение"
                                          : "недопустимое значение параметра " + text.substr(0, colon);
    }
    return "неверный вызов программы";
}

}  // namespace truth::cli
