// The real SDL machine in a window on a private X server (Xvfb): the test
// card is shown, F12 writes its screenshot, the pointer is followed, Esc
// leaves. Needs the Debian packages xvfb and xdotool.
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/sdl/sdl_machine.h"
#include "platform/testcard.h"
#include "support/fixtures.h"
#include "support/png_read.h"
#include "support/xserver.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// The display's driver libraries (Mesa, X) keep a few blocks until the
// process ends, in modules already unloaded by then: not ours to find.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

class WindowTest : public XServerTest {};

TEST_F(WindowTest, TestCardScreenshotMatchesTheHeadlessDrawingAndInputArrives) {
    std::string error;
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
            if (!Xdotool(std::move(args))) {
                failedStep = what;
                return false;
            }
            return true;
        };
        const bool ok = step({"search", "--sync", "--onlyvisible", "--name", "Vargolex III",
                              "windowfocus", "--sync", "%1", "mousemove", "--window", "%1", "100",
                              "200", "sleep", "0.5", "key", "F12"},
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
                        step({"key", "Escape"}, "pressing Esc");
        driverOk = ok;
        if (!ok) {
            SDL_Event esc{};
            esc.type = SDL_KEYDOWN;
            esc.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&esc);
        }
    });
    // The speaker runs through the audio thread, silently on SDL's dummy driver.
    Tone(440);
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
    ASSERT_TRUE(SetGraphMode(VideoMode::Ega640x480));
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
