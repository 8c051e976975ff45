// The headless machine: scripted input, the virtual clock, logs and captures;
// and the shared machine behaviour it exposes (BIOS keys, mouse driver).
#include "platform/screenshot.h"
#include "support/fixtures.h"
#include "support/headless_fixture.h"
#include "support/png_read.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using HeadlessMachineTest = HeadlessTest;

bool WriteProcFile(const char* file, const std::string& text) {
    const int fd = open(file, O_WRONLY);
    const bool written =
        fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) {
        close(fd);
    }
    return written;
}

TEST_F(HeadlessMachineTest, KeysArriveWithExtendedKeysAsZeroThenScanCode) {
    machine.Key('a').ExtendedKey(ScanCode::F1).Key(13).ExtendedKey(ScanCode::Up).Key(27);
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_TRUE(KeyPressed()); // the scan code is still waiting
    EXPECT_EQ(ReadKey(), 59);
    EXPECT_EQ(ReadKey(), 13);
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ReadKey(), 72);
    EXPECT_EQ(ReadKey(), 27);
    EXPECT_FALSE(KeyPressed());
}

TEST_F(HeadlessMachineTest, ScriptedInputWaitsForThePollingGameAndItsGaps) {
    // Nothing is delivered while the game is busy: a single poll finds nothing.
    machine.Wait(500).Key('x');
    EXPECT_FALSE(KeyPressed());
    EXPECT_EQ(machine.ScriptLeft(), 1u);
    // A waiting loop gets the key once its gap has passed on the virtual clock.
    while (!KeyPressed()) {
    }
    EXPECT_GE(machine.VirtualMicros(), 500'000);
    EXPECT_LT(machine.VirtualMicros(), 560'000);
    EXPECT_EQ(ReadKey(), 'x');

    // A computation that checks the keyboard now and then (the movement
    // step) does not take the script's next key; a longer loop on the
    // keyboard is a wait, and does.
    machine.Key('g');
    for (int ship = 0; ship < 200; ++ship) {
        ASSERT_FALSE(KeyPressed()) << ship;
    }
    while (!KeyPressed()) {
    }
    EXPECT_EQ(ReadKey(), 'g');
}

TEST_F(HeadlessMachineTest, AWaitOnAnEmptyScriptFailsInsteadOfHanging) {
    EXPECT_THROW(ReadKey(), ScriptExhausted);

    machine.SetIdleLimit(2000);
    try {
        while (!KeyPressed()) {
        }
        FAIL() << "the poll loop ended without input";
    } catch (const ScriptExhausted& e) {
        EXPECT_NE(std::string(e.what()).find("input script is empty"), std::string::npos);
    }
    // Mouse polls time out the same way.
    int x = 0, y = 0, buttons = 0;
    EXPECT_THROW(
        for (;;) { machine.MouseStatus(x, y, buttons); }, ScriptExhausted);
}

TEST_F(HeadlessMachineTest, DelaysAndTickWaitsRunOnTheVirtualClock) {
    EXPECT_EQ(TickCount(), 0u);
    Delay(1000);
    EXPECT_EQ(machine.VirtualMicros(), 1'000'000);
    EXPECT_EQ(TickCount(), 18u); // 18.2 ticks per second
    WaitNextTick();
    EXPECT_EQ(TickCount(), 19u);
    // Exactly at the start of tick 19: 19 * 65536 / 1193182 s.
    EXPECT_EQ(machine.VirtualMicros(), (19LL * 65536 * 1'000'000 + 1193181) / 1193182);

    // A loop on the tick count alone ends too.
    const std::uint32_t start = TickCount();
    while (TickCount() < start + 5) {
    }
    EXPECT_EQ(TickCount(), start + 5);

    // A key cuts a tick wait short when asked to.
    machine.Key('k');
    const std::int64_t before = machine.VirtualMicros();
    WaitNextTick(true);
    EXPECT_EQ(machine.VirtualMicros(), before);
    EXPECT_TRUE(KeyPressed());
}

// A replay may name any tick a 32-bit count can hold; the first time of each
// tick is the time the clock turns to it, over the whole range.
TEST(TickTimes, EveryTickStartsWhereTheClockTurnsToIt) {
    EXPECT_EQ(TickStartMicros(0), 0);
    EXPECT_EQ(TickStartMicros(19), (19LL * 65536 * 1'000'000 + 1193181) / 1193182);
    for (const std::uint32_t tick :
         {1u, 18u, 19u, 1u << 20, 0x7fff'ffffu, 0xffff'fffeu, 0xffff'ffffu}) {
        const std::int64_t start = TickStartMicros(tick);
        EXPECT_EQ(TickOfMicros(start), tick) << tick;
        EXPECT_EQ(TickOfMicros(start - 1), tick - 1) << tick;
    }
    // About 7.5 years of ticks: 2^32 * 65536 / 1193182 seconds.
    EXPECT_EQ(TickStartMicros(0xffff'ffffu) / 1'000'000, 235'902'801);
}

TEST_F(HeadlessMachineTest, TonesAreLoggedWithTheirVirtualTimes) {
    Tone(440);
    Delay(5);
    Tone(880);
    Delay(20);
    NoTone();
    ASSERT_EQ(machine.ToneLog().size(), 3u);
    EXPECT_EQ(machine.ToneLog()[0].Hz, 440);
    EXPECT_EQ(machine.ToneLog()[1].Micros, 5000);
    EXPECT_EQ(machine.ToneLog()[2].Hz, 0);
    EXPECT_EQ(machine.ToneLog()[2].Micros, 25000);
    EXPECT_EQ(machine.CurrentTone(), 0);
}

TEST_F(HeadlessMachineTest, ClicksAreSeenPressedThenReleasedWithinTheRanges) {
    machine.MouseReset();
    machine.MouseRangeX(600, 10); // either order
    machine.MouseRangeY(0, 400);
    machine.Click(100, 50).MouseMove(700, 470).MousePress(MouseRightButton | MouseLeftButton);
    int x = 0, y = 0, buttons = 0;
    do {
        machine.MouseStatus(x, y, buttons);
    } while (buttons == 0);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(buttons, MouseLeftButton);
    do {
        machine.MouseStatus(x, y, buttons);
    } while (buttons != 0);
    do {
        machine.MouseStatus(x, y, buttons);
    } while (buttons == 0);
    EXPECT_EQ(x, 600); // clamped
    EXPECT_EQ(y, 400);
    EXPECT_EQ(buttons, MouseLeftButton | MouseRightButton);

    machine.MouseMoveTo(-5, 1000);
    machine.MouseStatus(x, y, buttons);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 400);
}

TEST_F(HeadlessMachineTest, TheDriverCursorCountsHidesAsTheDriverDoes) {
    machine.MouseReset();
    EXPECT_FALSE(machine.MouseCursorVisible());
    machine.MouseShow();
    EXPECT_TRUE(machine.MouseCursorVisible());
    machine.MouseShow(); // never above visible
    machine.MouseHide();
    EXPECT_FALSE(machine.MouseCursorVisible());
    machine.MouseHide();
    machine.MouseShow();
    EXPECT_FALSE(machine.MouseCursorVisible());
    machine.MouseShow();
    EXPECT_TRUE(machine.MouseCursorVisible());
}

TEST_F(HeadlessMachineTest, ScreenSavesAsPng) {
    SetFillStyle(FillPattern::Solid, 12);
    Bar(0, 0, 639, 479);
    PutPixel(3, 4, 9);
    ScratchDir dir;
    std::string error;
    ASSERT_TRUE(machine.SaveScreenPng(dir / "shot.png", error)) << error;
    PngPicture picture;
    ASSERT_TRUE(ReadPng(dir / "shot.png", picture));
    EXPECT_EQ(picture.Width, 640);
    EXPECT_EQ(picture.Height, 480);
    EXPECT_EQ(picture.At(0, 0), 0xFF5555u);
    EXPECT_EQ(picture.At(3, 4), 0x5555FFu);

    EXPECT_FALSE(machine.SaveScreenPng(dir / "missing" / "shot.png", error));
    EXPECT_FALSE(error.empty());
}

TEST(Png, RgbaPixelsKeepTheirAlpha) {
    ScratchDir dir;
    std::string error;
    const std::vector<std::uint32_t> pixels = {0x11223344, 0xFF000000, 0x00FF00FF,
                                               0xFFFFFF80, 0,          0x01020304};
    ASSERT_TRUE(WritePngRgba(dir / "icon.png", 3, 2, pixels, error)) << error;
    PngPicture picture;
    ASSERT_TRUE(ReadPngRgba(dir / "icon.png", picture));
    EXPECT_EQ(picture.Width, 3);
    EXPECT_EQ(picture.Height, 2);
    EXPECT_EQ(picture.Pixels, pixels);
    EXPECT_FALSE(WritePngRgba(dir / "bad.png", 2, 2, pixels, error)) << "six pixels are not 2x2";
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.png"));
}

TEST_F(HeadlessMachineTest, ScreenshotsAreNumberedInAFolderMadeForThem) {
    ScratchDir dir;
    std::string error;
    const auto folder = dir / "Pictures" / "vargolex";
    EXPECT_EQ(SaveScreenshot(machine, folder, error), folder / "vargolex-0001.png") << error;
    EXPECT_EQ(SaveScreenshot(machine, folder, error), folder / "vargolex-0002.png") << error;
    PngPicture picture;
    EXPECT_TRUE(ReadPng(folder / "vargolex-0002.png", picture));

    WriteBytes(dir / "file", {1});
    EXPECT_TRUE(SaveScreenshot(machine, dir / "file" / "shots", error).empty());
    EXPECT_NE(error.find("cannot create the folder"), std::string::npos) << error;
}

// A screenshot's error message, taken in a child process where `dir` is a
// small file system of its own (a private mount namespace): full, or
// mounted read-only. nullopt where the system allows no such namespace.
enum class Disk { AsItIs, Full, ReadOnly };

std::optional<std::string> ScreenshotError(const std::filesystem::path& dir,
                                           const std::filesystem::path& folder, Disk disk) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return std::nullopt;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        if (disk != Disk::AsItIs) {
            const uid_t uid = geteuid();
            const bool alone =
                unshare(CLONE_NEWNS) == 0 ||
                (unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 &&
                 WriteProcFile("/proc/self/setgroups", "deny") &&
                 WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1"));
            if (!alone || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("none", dir.c_str(), "tmpfs", disk == Disk::ReadOnly ? MS_RDONLY : 0,
                      "size=4k") != 0) {
                _exit(77);
            }
            if (disk == Disk::Full) {
                // Filled to the last byte: the screenshot's file is made, its bytes find no room.
                const int fd = open((dir / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
                const std::vector<char> block(512, 'x');
                while (write(fd, block.data(), block.size()) > 0) {
                }
                close(fd);
            }
        }
        HeadlessMachine machine;
        SetMachine(&machine);
        SetGraphMode(VideoMode::Ega640x480);
        std::string error;
        SaveScreenshot(machine, folder, error);
        const bool sent =
            write(pipeFds[1], error.data(), error.size()) == static_cast<ssize_t>(error.size());
        _exit(sent ? 0 : 1);
    }
    close(pipeFds[1]);
    std::string error;
    char chunk[256];
    ssize_t n = 0;
    while ((n = read(pipeFds[0], chunk, sizeof chunk)) > 0) {
        error.append(chunk, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return error;
}

// A screenshot that cannot be written says why, in one message: the
// system's reason, or what stands in the way of its folder.
TEST(ScreenshotFailureTest, TheMessageSaysWhy) {
    struct Case {
        const char* Name;
        Disk On;
        const char* Folder; // in the scratch folder
        const char* Expected;
    };
    const Case cases[] = {
        {"a full disk", Disk::Full, "",
         "cannot write @/vargolex-0001.png: No space left on device"},
        {"a read-only folder", Disk::ReadOnly, "",
         "cannot create @/vargolex-0001.png: Read-only file system"},
        {"a read-only disk under a new folder", Disk::ReadOnly, "shots",
         "cannot create the folder @/shots: Read-only file system"},
        {"a dangling link as the folder", Disk::AsItIs, "link",
         "cannot create the folder @/link: @/link is a link to @/gone, which does not exist"},
        {"a dangling link above the folder", Disk::AsItIs, "link/vargolex",
         "cannot create the folder @/link/vargolex: @/link is a link to @/gone, which does not "
         "exist"},
        {"a file as the folder", Disk::AsItIs, "file/shots",
         "cannot create the folder @/file/shots: @/file is not a folder"},
    };
    for (const Case& c : cases) {
        ScratchDir scratch;
        const std::filesystem::path dir = scratch.Path();
        std::filesystem::create_symlink(dir / "gone", dir / "link");
        WriteBytes(dir / "file", {1});
        const std::optional<std::string> error = ScreenshotError(dir, dir / c.Folder, c.On);
        if (!error) {
            std::cout << "skipped (no mount namespace here): " << c.Name << "\n";
            continue;
        }
        std::string expected = c.Expected;
        for (std::size_t at = 0; (at = expected.find('@', at)) != std::string::npos;) {
            expected.replace(at, 1, dir.string());
            at += dir.string().size();
        }
        if (std::string(c.Folder).empty()) {
            // "dir/" and "dir" name the same folder; the message has no "//".
            EXPECT_EQ(error->find("//"), std::string::npos) << c.Name << ": " << *error;
        }
        EXPECT_EQ(*error, expected) << c.Name;
    }
}

// F12's numbered screenshots: a name already taken, by a file or by a link
// planted under it or under a temporary name, is never written through.
TEST_F(HeadlessMachineTest, ScreenshotsNeverOverwriteOrFollowLinks) {
    ScratchDir dir;
    WriteBytes(dir / "precious", {1, 2, 3});
    std::filesystem::create_symlink(dir / "precious", dir / "vargolex-0001.png");
    std::filesystem::create_symlink(dir / "precious", dir / "vargolex-0002.png.tmp");
    std::filesystem::create_symlink(dir / "absent", dir / "vargolex-0002.png");
    WriteBytes(dir / "vargolex-0003.png", {4});
    std::string error;
    EXPECT_EQ(SaveScreenshot(machine, dir.Path(), error), dir / "vargolex-0004.png") << error;
    EXPECT_EQ(SaveScreenshot(machine, dir.Path(), error), dir / "vargolex-0005.png") << error;
    EXPECT_EQ(ReadBytes(dir / "precious"), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(dir / "absent"));
    EXPECT_EQ(ReadBytes(dir / "vargolex-0003.png"), (std::vector<unsigned char>{4}));
    PngPicture picture;
    EXPECT_TRUE(ReadPng(dir / "vargolex-0004.png", picture));
    // Nothing else is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              7);
}

TEST_F(HeadlessMachineTest, ProgramsAreLoggedNotRun) {
    machine.SetProgramResult(3);
    EXPECT_EQ(RunAndWait("READ.EXE", "VARGOLEX.DOC"), 3);
    ASSERT_EQ(machine.ProgramRuns().size(), 1u);
    EXPECT_EQ(machine.ProgramRuns()[0].Argument, "VARGOLEX.DOC");
}

// The real program runner of the window machine, reached through the base class.
TEST_F(HeadlessMachineTest, RealProgramsGetTheirArgumentAsOneArgumentNeverAsACommand) {
    ScratchDir dir;
    const auto marker = dir / "made";
    // test(1) is true for a non-empty string; a shell would have run touch.
    const std::string hostile = "x; touch " + marker.string() + " $(touch " + marker.string() + ")";
    EXPECT_EQ(machine.Machine::RunAndWait("/usr/bin/test", hostile, {}), 0);
    EXPECT_EQ(machine.Machine::RunAndWait("/usr/bin/test", "", {}), 1);
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(machine.Machine::RunAndWait(dir / "no-such-program", "x", {}), -1);
}

// A machine that must leave while its program runs, as the window machine
// does on a signal: the program is ended at its next look and RunAndWait
// comes back at once, whether the program leaves when asked or must be killed.
class LeavingMachine : public HeadlessMachine {
  public:
    int Looks = 0;

  protected:
    void WhileProgramRuns(std::int64_t micros) override {
        if (++Looks == 3) {
            EndRunningProgram();
        }
        Machine::WhileProgramRuns(micros);
    }
};

TEST(RunningProgramTest, AMachineThatMustLeaveEndsItsProgram) {
    for (const char* script : {"sleep 30", "trap '' TERM; while :; do sleep 0.05; done"}) {
        LeavingMachine machine;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(machine.Machine::RunAndWait("/bin/sh", script, {"-c"}), -1) << script;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << script;
        EXPECT_EQ(machine.Looks, 3) << script;
    }
}

TEST_F(HeadlessMachineTest, AFileNameThatLooksLikeAnOptionIsGivenAsAFile) {
    ScratchDir dir;
    const auto script = dir / "show";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/got\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    for (const auto& [given, got] : std::vector<std::pair<std::string, std::string>>{
             {"-notes.txt", "./-notes.txt"}, {"--help", "./--help"}, {"-", "-"}, {"a-b", "a-b"}}) {
        ASSERT_EQ(machine.Machine::RunAndWait(script, given, {}), 0) << given;
        std::ifstream in(dir / "got");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, got) << given;
    }
}

TEST_F(HeadlessMachineTest, OptionsComeBeforeTheArgument) {
    ScratchDir dir;
    const auto script = dir / "show";
    std::ofstream(script) << "#!/bin/sh\nIFS='|'\nprintf '%s' \"$*\" > \"$(dirname \"$0\")/got\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    ASSERT_EQ(machine.Machine::RunAndWait(script, "-a b.txt", {"--scale", "2", "--fullscreen"}), 0);
    std::ifstream in(dir / "got");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "--scale|2|--fullscreen|./-a b.txt");
}

} // namespace
