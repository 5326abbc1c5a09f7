/*
 * Turns the palette tool's argument list into TToolOptions, one argument at a time, stopping at
 * the first problem found. Known flags are tried first, then options that take a value, which are
 * looked up in ValueOptions and handed to ApplyValue. Any argument not starting with '-', a lone
 * "-", or anything after "--" is a picture. Once the loop ends without a problem, and neither help
 * nor version was asked for, the pictures are checked for presence and for their use of the
 * standard streams.
 */
#include "app/palette_tool/command_line.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "app/palette_tool/standard_streams.h"

namespace {

// Options that take a value, as "--name VALUE" or "--name=VALUE".
struct TValueOption {
    const char* ShortName;  // may be null
    const char* LongName;
    const char* ValueName;
};
// ValueName completes the message "option 'X' needs VALUENAME" when the value is missing.
constexpr TValueOption ValueOptions[] = {
    {"-o", "--output-dir", "a directory"}, {"-f", "--format", "a list of formats"},
    {nullptr, "--sort", "an order"},       {nullptr, "--frames", "first or all"},
    {"-j", "--jobs", "a number"},
};

// An exact match leaves the value to the next argument. "--name=VALUE" is matched only for the
// long name: "--jobs=4" gives inlineValue "4", while "-j4" matches nothing and becomes an unknown
// option.
const TValueOption* FindValueOption(const std::string& argument, std::string& inlineValue, bool& hasInline) {
    for (const TValueOption& option : ValueOptions) {
        const std::string longName = option.LongName;
        if (argument == longName || (option.ShortName && argument == option.ShortName)) {
            hasInline = false;
            return &option;
        }
        // rfind from position 0 is a prefix test, so "--format=bmp" matches but "x--format=" does
        // not.
        if (argument.rfind(longName + "=", 0) == 0) {
            inlineValue = argument.substr(longName.size() + 1);
            hasInline = true;
            return &option;
        }
    }
    return nullptr;
}

std::string ParseJobs(const std::string& text, unsigned& jobs) {
    // The four-digit limit is checked before stoi, so stoi never sees a number too large for int.
    // The digit test rejects signs and spaces, and the < 1 test rejects "0" and "0000", which
    // leaves 1 to 9999.
    if (text.empty() || text.size() > 4 || !std::all_of(text.begin(), text.end(), ::isdigit) || std::stoi(text) < 1)
        return "--jobs needs a number from 1 to 9999, not '" + text + "'";
    jobs = static_cast<unsigned>(std::stoi(text));
    return "";
}

std::string ParseFrames(const std::string& text, TFrameChoice& frames) {
    if (text != "first" && text != "all") return "--frames needs first or all, not '" + text + "'";
    frames = text == "all" ? TFrameChoice::All : TFrameChoice::First;
    return "";
}

// Every long name other than the four tested here is taken as --sort. A new entry in ValueOptions
// therefore needs its own branch here, or its value is parsed as an order.
std::string ApplyValue(const TValueOption& option, const std::string& value, TToolOptions& options) {
    const std::string name = option.LongName;
    if (name == "--output-dir") {
        options.OutputDirectory = value;
        return "";
    }
    if (name == "--format") return ParseFormatList(value, options.Outputs);
    if (name == "--jobs") return ParseJobs(value, options.Jobs);
    if (name == "--frames") return ParseFrames(value, options.Frames);
    const auto order = PaletteOrderFromName(value);
    if (!order) return "unknown sort order '" + value + "' (luminosity, hue, count or first)";
    options.Order = *order;
    return "";
}

// Returns false when the argument is not a known flag.
bool ApplyFlag(const std::string& argument, TToolOptions& options) {
    if (argument == "-h" || argument == "--help")
        options.Help = true;
    else if (argument == "--version")
        options.Version = true;
    else if (argument == "--json-summary")
        options.JsonSummary = true;
    else if (argument == "-p" || argument == "--parents")
        options.Parents = true;
    else
        return false;
    return true;
}

}  // namespace

std::string ParseFormatList(const std::string& list, TPaletteWriters& selection) {
    std::istringstream items(list);
    std::string item;
    std::vector<std::string> names;
    // getline yields no item after a trailing comma, so "bmp," gives only "bmp"; the check on
    // list.back() below refuses it.
    while (std::getline(items, item, ',')) {
        if (!FindPaletteWriter(item)) return "unknown format '" + item + "' (" + PaletteWriterNames() + ")";
        names.push_back(item);
    }
    // names.empty() is tested first, so list.back() is never called on an empty list.
    if (names.empty() || list.back() == ',') return "--format needs a comma-separated list of formats";
    selection = ChoosePaletteWriters(names);
    return "";
}

TToolOptions ParseCommandLine(const std::vector<std::string>& arguments) {
    TToolOptions options;
    bool optionsEnded = false;
    // The loop stops at the first problem, so later arguments are never examined.
    for (size_t i = 0; i < arguments.size() && options.Problem.empty(); ++i) {
        const std::string& argument = arguments[i];
        std::string value;
        bool hasInline = false;
        // An empty argument counts as a picture, and so does "-", which stands for standard input.
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            options.Pictures.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (ApplyFlag(argument, options)) {
        } else if (const TValueOption* option = FindValueOption(argument, value, hasInline)) {
            // The next argument is taken as the value even when it starts with '-'. For example,
            // "-o --help" sets the output folder to "--help".
            if (!hasInline && i + 1 == arguments.size())
                options.Problem = "option '" + argument + "' needs " + option->ValueName;
            else
                options.Problem = ApplyValue(*option, hasInline ? value : arguments[++i], options);
        } else {
            options.Problem = "unknown option '" + argument + "'";
        }
    }
    // Help and version skip these checks, so "--help" alone succeeds without a picture.
    if (options.Problem.empty() && !options.Help && !options.Version) {
        if (options.Pictures.empty())
            options.Problem = "no picture given";
        else
            options.Problem = StandardStreamProblem(options);
    }
    return options;
}
