/*
 * Reads the window program's command line in two passes. WithoutToolkitOptions first drops the
 * options the GUI toolkit takes for itself. ParseStartOptions then sorts what remains into a
 * window with at most one picture, a help or version request, or a problem message. Both passes
 * stop reading options at "--".
 */
#include "app/start_options.h"

#include <algorithm>
#include <string_view>

// This text is printed for TKind::Help.
const char* const WindowUsageText =
    "Usage: tintwright [PICTURE]\n"
    "\n"
    "Shows the window that turns a picture into a colour palette. PICTURE (BMP,\n"
    "PNG, JPG/JPEG, GIF, TIF/TIFF) is loaded once the window is shown, as if it\n"
    "had been chosen with \"Load Source Image\".\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and the update server, and exit\n";

TStartOptions ParseStartOptions(const std::vector<std::string>& arguments) {
    TStartOptions options;
    std::vector<std::string> pictures;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (argument.empty()) continue;  // what a file manager passes for no file
        // A lone "-" and anything after "--" count as pictures, even when they start with a dash.
        if (optionsEnded || argument[0] != '-' || argument == "-") {
            pictures.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--version") {
            options.Kind = TStartOptions::TKind::Version;
            return options;
        } else if (argument == "-h" || argument == "--help") {
            options.Kind = TStartOptions::TKind::Help;
            return options;
        } else {
            options.Kind = TStartOptions::TKind::Problem;
            options.Problem = "unknown option '" + argument + "'";
            return options;
        }
    }
    // A second picture is a problem only once every argument has passed as valid.
    if (pictures.size() > 1) {
        options.Kind = TStartOptions::TKind::Problem;
        options.Problem = "only one picture at a time";
    } else if (pictures.size() == 1) {
        options.Picture = pictures.front();
    }
    return options;
}

namespace {

// The toolkit's documented options. Taking out one it would not take only
// leaves the line to the check after it has started.
constexpr std::string_view ToolkitOptionsWithValue[] = {
    "platform",   "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry", "geometry", "qwindowicon",
    "icon",       "qwindowtitle",       "title",         "session", "display",         "name",     "style",
    "stylesheet", "qmljsdebugger",
};
constexpr std::string_view ToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// "-name" or "--name" without its dashes; empty for anything else.
std::string_view OptionName(std::string_view argument) {
    // A single character, anything without a leading dash, and "--" give an empty name, which no
    // list contains. For example, "-x" gives "x" and "--style=a" gives "style=a".
    if (argument.size() < 2 || argument[0] != '-' || argument == "--") return {};
    argument.remove_prefix(argument[1] == '-' ? 2 : 1);
    return argument;
}

// The `auto` parameter makes this a template, so it takes either constant array.
bool Listed(std::string_view name, const auto& list) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

}  // namespace

std::vector<std::string> WithoutToolkitOptions(const std::vector<std::string>& arguments) {
    std::vector<std::string> own;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view name = OptionName(arguments[i]);
        // "--" and everything after it are kept unchanged, so a picture named like a toolkit
        // option survives.
        if (arguments[i] == "--") {
            own.insert(own.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
            break;
        }
        const size_t equals = name.find('=');
        // With "=", the value sits in the same argument, so "-style=fusion" is dropped alone.
        if (equals != std::string_view::npos && Listed(name.substr(0, equals), ToolkitOptionsWithValue)) continue;
        // These flags take no value, so only the argument itself is dropped.
        if (Listed(name, ToolkitFlags)) continue;
        if (Listed(name, ToolkitOptionsWithValue)) {
            // "-platform offscreen" drops both arguments. When the option comes last, i passes the
            // end and the loop stops.
            ++i;  // and its value
            continue;
        }
        own.push_back(arguments[i]);
    }
    return own;
}
