#pragma once
// What users may put on the window's command line:
//
//   tintwright [PICTURE]     the window; PICTURE is loaded once it is shown
//   tintwright --version     the version and the update server, if any
//   tintwright --help

#include <string>
#include <vector>

struct TStartOptions {
    enum class TKind { Window, Version, Help, Problem };
    TKind Kind = TKind::Window;
    std::string Picture;  // empty: none
    std::string Problem;  // for TKind::Problem, what is wrong
};

// `arguments` without the program's own name.
TStartOptions ParseStartOptions(const std::vector<std::string>& arguments);

// `arguments` without the options the toolkit takes for itself (-platform
// NAME, -style=NAME, -reverse and the like, with one dash or two), as it
// would leave them: what the program's own options are checked on before
// the toolkit starts, so that a wrong command line is answered without a
// display.
std::vector<std::string> WithoutToolkitOptions(const std::vector<std::string>& arguments);

extern const char* const WindowUsageText;
