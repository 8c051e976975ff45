// The real SDL machine in a window on a private X server (Xvfb): the test
// card is shown, F12 writes its screenshot, the pointer is followed, Esc
// leaves. Needs the Debian packages xvfb and xdotool.
#include "platform/headless.h"
#include "platform/png_read.h"
#include "platform/sdl_machine.h"
#include "platform/testcard.h"
#include "support/fixtures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

// The display's driver libraries (Mesa, X) keep a few blocks until the
// process ends, in modules already unloaded by then: not ours to find.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string file = dirs.substr(start, end - start) + "/" + program;
        if (access(file.c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

pid_t Spawn(std::vector<std::string> args, posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    return pid;
}

// Runs a command to its end; true when it exits 0.
bool RunCommand(std::vector<std::string> args) {
    const pid_t pid = Spawn(std::move(args));
    if (pid < 0) {
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An X server of our own; -displayfd lets it pick a free display number.
class PrivateXServer {
  public:
    bool Start(std::string& error) {
        int fds[2];
        if (pipe(fds) != 0) {
            error = "no pipe";
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The read end first: it may itself be descriptor 3.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        pid_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                     &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            error = "cannot start Xvfb";
            return false;
        }
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            error = "Xvfb did not report its display";
            return false;
        }
        display_ = ":" + number;
        return true;
    }
    const std::string& Display() const { return display_; }
    ~PrivateXServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

TEST(WindowTest, TestCardScreenshotMatchesTheHeadlessDrawingAndInputArrives) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) {
        GTEST_SKIP() << "Xvfb and xdotool are needed (Debian packages xvfb, xdotool)";
    }
    PrivateXServer server;
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1); // the sound path runs, silently

    ScratchDir dir;
    SdlOptions options;
    options.Scale = 1;
    options.ScreenshotFolder = dir.Path();
    auto machine = CreateSdlMachine(options, error);
    ASSERT_NE(machine, nullptr) << error;
    SetMachine(machine.get());

    // The player, through the X server: wait for the window, F12, move the
    // pointer, Esc. Should any step fail, Esc is sent straight to SDL so the
    // card ends and the test reports the failure instead of hanging.
    std::atomic<bool> driverOk{false};
    std::string failedStep;
    const auto shot = dir / "vargolex-0001.png";
    std::thread player([&] {
        auto step = [&](std::vector<std::string> args, const char* what) {
            args.insert(args.begin(), {"timeout", "20"});
            if (!RunCommand(std::move(args))) {
                failedStep = what;
                return false;
            }
            return true;
        };
        const bool ok = step({"xdotool", "search", "--sync", "--onlyvisible", "--name",
                              "Vargolex III", "windowfocus", "--sync", "%1", "mousemove",
                              "--window", "%1", "100", "200", "sleep", "0.5", "key", "F12"},
                             "finding the window, moving the pointer, pressing F12") &&
                        [&] {
                            for (int i = 0; i < 200 && !std::filesystem::exists(shot); ++i) {
                                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                            }
                            if (!std::filesystem::exists(shot)) {
                                failedStep = "waiting for the screenshot";
                                return false;
                            }
                            return true;
                        }() &&
                        step({"xdotool", "key", "Escape"}, "pressing Esc");
        driverOk = ok;
        if (!ok) {
            SDL_Event esc{};
            esc.type = SDL_KEYDOWN;
            esc.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&esc);
        }
    });
    Tone(440); // the speaker runs through the audio thread
    Delay(20);
    NoTone();
    const int code = RunTestCard();
    player.join();
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(driverOk) << "failed: " << failedStep;
    EXPECT_EQ(machine->MouseX(), 100);
    EXPECT_EQ(machine->MouseY(), 200);
    SetMachine(nullptr);
    machine.reset();

    // The same card drawn headless is the expected picture, pixel for pixel;
    // the mouse cursor is never part of a screenshot.
    HeadlessMachine reference;
    SetMachine(&reference);
    ASSERT_TRUE(SetVideoMode(VideoMode::Ega640x480));
    DrawTestCard();
    const std::vector<std::uint32_t> expected = reference.RenderRgb();
    SetMachine(nullptr);

    PngPicture picture;
    ASSERT_TRUE(ReadPng(shot, picture));
    ASSERT_EQ(picture.Width, 640);
    ASSERT_EQ(picture.Height, 480);
    int differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        differing += picture.Pixels[i] != expected[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    // A few telling pixels: the frame, colour swatches 0, 4, 14.
    EXPECT_EQ(picture.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(picture.At(5, 50), 0x000000u);
    EXPECT_EQ(picture.At(165, 50), 0xAA0000u);
    EXPECT_EQ(picture.At(565, 50), 0xFFFF55u);
}

} // namespace
