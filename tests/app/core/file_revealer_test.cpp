// Revealing a written file on a desktop where no file manager answers: the
// folder is opened instead. Runs the real bus helpers against a private bus
// without a file manager, with stand-in openers found through PATH.

#include "app/core/file_revealer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> OnPath(const std::string& program, const std::string& path) {
    std::istringstream folders(path);
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((fs::path(folder) / program).c_str(), X_OK) == 0)
            return fs::path(folder) / program;
    return std::nullopt;
}

// A session bus of our own on which nothing can be started on demand.
class TPrivateBus {
public:
    explicit TPrivateBus(const fs::path& folder) {
        const fs::path config = folder / "bus.conf";
        std::ofstream(config) << "<busconfig><type>session</type><listen>unix:dir=" << folder.string()
                              << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                 "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                 "<allow own=\"*\"/></policy></busconfig>\n";
        const std::string command =
            "dbus-daemon --fork --print-address=1 --print-pid=1 --config-file=" + config.string();
        FILE* daemon = ::popen(command.c_str(), "r");
        if (daemon == nullptr) return;
        char line[512];
        if (std::fgets(line, sizeof line, daemon)) FAddress = std::string(line, std::strcspn(line, "\n"));
        if (std::fgets(line, sizeof line, daemon)) FPid = std::atoi(line);
        ::pclose(daemon);
    }
    // The daemon removes its socket as it goes: waited for (2 s at most), so
    // that removing the folder afterwards does not race with it.
    ~TPrivateBus() {
        if (FPid <= 0 || ::kill(FPid, SIGTERM) != 0) return;
        for (int waited = 0; waited < 200 && Running(); ++waited) ::usleep(10000);
    }
    const std::string& Address() const { return FAddress; }

private:
    // Gone, or a zombie that nobody has reaped yet.
    bool Running() const {
        std::ifstream stat("/proc/" + std::to_string(FPid) + "/stat");
        std::string pid, name, state;
        return static_cast<bool>(stat >> pid >> name >> state) && state != "Z";
    }

    std::string FAddress;
    pid_t FPid = 0;
};

// Sets an environment variable while it lives.
class TEnvironment {
public:
    TEnvironment(const char* name, const std::string& value) : FName(name) {
        if (const char* previous = ::getenv(name)) FPrevious = previous;
        ::setenv(name, value.c_str(), 1);
    }
    ~TEnvironment() {
        if (FPrevious)
            ::setenv(FName, FPrevious->c_str(), 1);
        else
            ::unsetenv(FName);
    }

private:
    const char* FName;
    std::optional<std::string> FPrevious;
};

class FileRevealFallback : public ::testing::Test {
protected:
    void SetUp() override {
        FFolder = fs::temp_directory_path() / ("tw_reveal_" + std::to_string(::getpid()));
        fs::remove_all(FFolder);
        fs::create_directories(FFolder / "bin");
        // Records the folder it was asked to open instead of opening it.
        const fs::path opener = FFolder / "bin" / "xdg-open";
        // (The test's PATH holds only the stand-ins: /bin/mv by its path.)
        const std::string partial = (FFolder / "opened.tmp").string();
        std::ofstream(opener) << "#!/bin/sh\necho \"$1\" > '" << partial << "' && /bin/mv '" << partial << "' '"
                              << (FFolder / "opened").string() << "'\n";
        fs::permissions(opener, fs::perms::owner_all);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(FFolder, ignored);
    }

    std::optional<fs::path> Installed(const std::string& program) const { return OnPath(program, FSystemPath); }

    // A bus helper of the system, linked into the test's own PATH.
    void Offer(const std::string& program) {
        if (const auto found = Installed(program)) fs::create_symlink(*found, FFolder / "bin" / program);
    }

    // What xdg-open was asked to open, waiting up to 10 s for it.
    std::string Opened() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(FFolder / "opened") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(FFolder / "opened");
        std::string line;
        std::getline(in, line);
        return line;
    }

    fs::path FFolder;
    const std::string FSystemPath = ::getenv("PATH") ? ::getenv("PATH") : "";
};

}  // namespace

TEST_F(FileRevealFallback, OpensTheFolderWhenNoFileManagerAnswers) {
    if (!Installed("dbus-daemon") || !Installed("dbus-send")) GTEST_SKIP() << "no dbus-daemon or dbus-send";
    const TPrivateBus bus(FFolder);
    ASSERT_FALSE(bus.Address().empty());
    // The bus answers, so that what follows is a bus without a file manager
    // rather than no bus at all.
    ASSERT_EQ(std::system(("DBUS_SESSION_BUS_ADDRESS='" + bus.Address() +
                           "' dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                           "org.freedesktop.DBus.ListNames >/dev/null")
                              .c_str()),
              0);
    const TEnvironment address("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    const TEnvironment path("PATH", (FFolder / "bin").string());

    // dbus-send alone, as on a desktop without gdbus: the call is sent, but
    // no one is there to show the file.
    Offer("dbus-send");
    TDesktopFileRevealer().Reveal("/srv/palettes/Palette.bmp");
    EXPECT_EQ(Opened(), "/srv/palettes/");

    // gdbus as well; and no bus at all.
    fs::remove(FFolder / "opened");
    Offer("gdbus");
    TDesktopFileRevealer().Reveal("/srv/palettes/Palette.bmp");
    EXPECT_EQ(Opened(), "/srv/palettes/");
    fs::remove(FFolder / "opened");
    const TEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (FFolder / "no-bus").string());
    TDesktopFileRevealer().Reveal("/srv/palettes/Palette.bmp");
    EXPECT_EQ(Opened(), "/srv/palettes/");
}
