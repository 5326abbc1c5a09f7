// The window program's command line as a user types it, without a display:
// whatever asks for no window is answered before the toolkit would need one.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct TWindowRun {
    int Status = -1;  // -1: ended by a signal
    std::string Err;
};

TWindowRun RunWithoutDisplay(const std::string& arguments) {
    const std::filesystem::path err =
        std::filesystem::temp_directory_path() / ("tw_window_line_" + std::to_string(::getpid()));
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                std::string(TW_WINDOW_PROGRAM) + "' " + arguments + " >/dev/null 2>'" + err.string() +
                                "'";
    const int status = std::system(command.c_str());
    TWindowRun run;
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    std::ostringstream text;
    text << in.rdbuf();
    run.Err = text.str();
    std::filesystem::remove(err);
    return run;
}

}  // namespace

TEST(WindowCommandLine, WrongLinesAreAnsweredWithoutADisplay) {
    const struct {
        const char* Arguments;
        const char* Problem;
    } cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"-platform offscreen --bogus", "unknown option '--bogus'"},  // the toolkit's options are not ours to refuse
        {"a.png b.png", "only one picture at a time"},
    };
    for (const auto& row : cases) {
        const TWindowRun run = RunWithoutDisplay(row.Arguments);
        EXPECT_EQ(run.Status, 2) << row.Arguments;
        EXPECT_EQ(run.Err,
                  std::string("tintwright: ") + row.Problem + "\nTry 'tintwright --help' for more information.\n")
            << row.Arguments;
    }
    EXPECT_EQ(RunWithoutDisplay("--help").Status, 0);
}
