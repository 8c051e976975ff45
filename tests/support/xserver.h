// Support of the window tests: child processes, a private X server (Xvfb),
// xdotool and a fixture that runs a test on its own display. Every wait has a
// time limit, so a stuck step fails its test instead of hanging the run.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <vector>

// True when the program is an executable file in one of the PATH folders.
bool OnPath(const std::string& program);

// Starts args[0], looked up on the PATH; the child's process id, or -1.
pid_t Spawn(std::vector<std::string> args, const posix_spawn_file_actions_t* actions = nullptr);

// Waits for a child to end, however long it takes; its exit code, or -1 when
// it did not exit by itself.
int Reap(pid_t pid);

// Waits for a child up to the limit; its exit code, or -1 when it did not exit
// by itself. Past the limit it is killed.
int WaitFor(pid_t pid, std::chrono::milliseconds limit);

// Runs a command to its end (killed past the limit); true when it exits 0.
bool RunCommand(std::vector<std::string> args, std::chrono::milliseconds limit);

// xdotool with these arguments, stopped after 20 seconds; true when it succeeded.
bool Xdotool(std::vector<std::string> args);
// The same, giving what it printed without the line breaks; empty when it failed.
std::string XdotoolOutput(std::vector<std::string> args);

// What a window manager sends when the window's close button is pressed
// (WM_DELETE_WINDOW); the window tests run with none, so the test sends it.
bool AskWindowToClose(const std::string& window);

// The first window named `name` that the X server shows (mapped and
// viewable), other than `besides`, looked for every few milliseconds up to
// the limit; empty when none came. Quicker than xdotool's search, which looks
// twice a second.
std::string FindShownWindow(const std::string& name, std::chrono::milliseconds limit,
                            const std::string& besides = {});

// Whether the window answers the desktop: a window manager's _NET_WM_PING
// sent to it comes back to the root window within the limit.
bool WindowAnswersPing(const std::string& window, std::chrono::milliseconds limit);

// What the X server shows of the window, as 0xRRGGBB rows: the picture as
// the player sees it, notes and cursor included. False when it cannot be read.
bool GrabWindow(const std::string& window, int& width, int& height,
                std::vector<std::uint32_t>& pixels);

// What the window tells a window manager: the size of its icon
// (_NET_WM_ICON; 0 without one) and its minimum size (WM_NORMAL_HINTS).
struct WindowHints {
    int IconWidth = 0;
    int IconHeight = 0;
    int MinWidth = 0;
    int MinHeight = 0;
};
bool ReadWindowHints(const std::string& window, WindowHints& hints);

// An X server of our own; -displayfd lets it pick a free display number.
// Stopped when the object goes.
class PrivateXServer {
  public:
    PrivateXServer() = default;
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    ~PrivateXServer();

    // False with the reason when the server did not come up. screen is
    // Xvfb's WIDTHxHEIGHTxDEPTH.
    bool Start(std::string& error, const std::string& screen = "1024x768x24");
    // ":N", for DISPLAY.
    const std::string& Display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// Where a child runs and where its output goes; empty paths keep ours.
struct ChildSetup {
    std::filesystem::path Folder = {};
    std::filesystem::path Stdout = {};
    std::filesystem::path Stderr = {};
};

// A program run as a child process, killed if it is still running when the
// object goes (a test that gives up leaves nothing behind).
class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    bool Start(std::vector<std::string> args, const ChildSetup& setup = {});
    bool Running();
    // The exit code once it has ended by itself within the limit, else -1.
    int WaitForExit(std::chrono::milliseconds limit);
    // Sends the signal while the child runs.
    void Signal(int signal);

  private:
    // Takes the child's status if it has ended; true then.
    bool Ended();

    pid_t pid_ = -1;
    bool ended_ = false;
    int exitCode_ = -1;
};

// Runs the test on a private X server of its own, with SDL's sound on the
// silent driver; skipped where Xvfb or xdotool is missing.
class XServerTest : public ::testing::Test {
  protected:
    void SetUp() override;

  private:
    PrivateXServer server_;
};
