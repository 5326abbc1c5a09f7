// The window's command line.
#include <gtest/gtest.h>

#include "app/start_options.h"

// Each row pairs arguments with the kind and picture expected. Problem text must be present
// exactly when the kind is Problem. "--" makes the next argument a picture even if it looks like
// an option, and a help option wins over a picture named before it.
TEST(StartOptions, OnePictureOptionsAndWrongLines) {
    using K = TStartOptions::TKind;
    const struct {
        std::vector<std::string> Arguments;
        K Kind;
        std::string Picture;
    } cases[] = {
        {{}, K::Window, ""},
        {{""}, K::Window, ""},  // a launcher's empty file field
        {{"photo.png"}, K::Window, "photo.png"},
        {{"--", "-dash.png"}, K::Window, "-dash.png"},
        {{"-"}, K::Window, "-"},
        {{"--version"}, K::Version, ""},
        {{"photo.png", "--help"}, K::Help, ""},
        {{"-h"}, K::Help, ""},
        {{"a.png", "b.png"}, K::Problem, ""},
        {{"--verbose"}, K::Problem, ""},
        {{"--", "--version"}, K::Window, "--version"},
    };
    for (const auto& row : cases) {
        const TStartOptions options = ParseStartOptions(row.Arguments);
        // Failure messages show only the first argument of the row.
        const std::string line = row.Arguments.empty() ? "(none)" : row.Arguments.front();
        EXPECT_EQ(options.Kind, row.Kind) << line;
        EXPECT_EQ(options.Picture, row.Picture) << line;
        EXPECT_EQ(options.Problem.empty(), row.Kind != K::Problem) << line;
    }
}

// A toolkit option is dropped together with its value, whether written with one dash, two dashes
// or "=". Everything after "--", and names that only begin like a toolkit option, stay in the
// program's own list.
TEST(StartOptions, ToolkitOptionsAreLeftToTheToolkit) {
    const struct {
        std::vector<std::string> Arguments;
        std::vector<std::string> Own;
    } cases[] = {
        {{"-platform", "offscreen", "--bogus"}, {"--bogus"}},
        {{"--style=fusion", "-reverse", "photo.png"}, {"photo.png"}},
        {{"--platform", "xcb", "-qwindowtitle", "T", "--version"}, {"--version"}},
        {{"--", "-platform", "x"}, {"--", "-platform", "x"}},  // pictures, not options
        {{"-platformx", "--styles"}, {"-platformx", "--styles"}},
    };
    for (const auto& row : cases) EXPECT_EQ(WithoutToolkitOptions(row.Arguments), row.Own) << row.Arguments.front();
}
