// The instructions viewer: how it lays the text out, how its keys and the
// wheel scroll, and a whole run on the headless machine with the manual.
#include "platform/headless.h"
#include "support/fixtures.h"
#include "viewer/viewer.h"

#include <gtest/gtest.h>

namespace {

// The manual as the build copied it beside the game.
const std::filesystem::path Manual = std::filesystem::path(VARGOLEX_BUILD_DATA) / "VARGOLEX.DOC";

TEST(ViewerLayout, ExpandsTabsMarksControlBytesAndWrapsAtBlanks) {
    std::vector<std::string> lines = LayOutText("a\tb\r\n\x01\xE9z\n\nlast");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "a       b");
    EXPECT_EQ(lines[1], "??z");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "last");

    std::string words;
    for (int i = 0; i < 30; ++i) {
        words += "word ";
    }
    lines = LayOutText(words);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 79u); // 16 words and their blanks, cut at a blank
    EXPECT_EQ(lines[0].substr(0, 10), "word word ");

    lines = LayOutText(std::string(170, 'x'));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 80u); // no blank: cut at the last column
    EXPECT_EQ(lines[2].size(), 10u);
}

TEST(ViewerKeys, ScrollWithinTheTextAndLeaveOnEscOrQ) {
    struct Case {
        int StartTop, Ascii, Scan, Top;
    };
    const int last = 100 - ViewerPage;
    const Case cases[] = {
        {0, 0, ScanCode::Down, 1},
        {0, 0, ScanCode::Up, 0},
        {10, 0, ScanCode::Up, 9},
        {0, 0, ScanCode::PageDown, ViewerPage},
        {5, 0, ScanCode::PageUp, 0},
        {40, 0, ScanCode::Home, 0},
        {0, 0, ScanCode::End, last},
        {last, 0, ScanCode::Down, last},
        {last - 3, 0, ScanCode::PageDown, last},
        {0, ' ', 0, ViewerPage},
        {7, 'x', 0, 7},
        {7, 0, ScanCode::F1, 7},
    };
    for (const Case& c : cases) {
        ViewerState state;
        state.LineCount = 100;
        state.Top = c.StartTop;
        ViewerKey(state, c.Ascii, c.Scan);
        EXPECT_EQ(state.Top, c.Top) << c.StartTop << " " << c.Ascii << " " << c.Scan;
        EXPECT_FALSE(state.Done);
    }
    for (int key : {27, int{'q'}, int{'Q'}}) {
        ViewerState state;
        ViewerKey(state, key, 0);
        EXPECT_TRUE(state.Done) << key;
    }
    ViewerState shortText;
    shortText.LineCount = 5; // shorter than a page: nothing to scroll
    ViewerKey(shortText, 0, ScanCode::End);
    EXPECT_EQ(shortText.Top, 0);
}

TEST(ViewerKeys, TheWheelScrollsThreeLinesAStep) {
    ViewerState state;
    state.LineCount = 100;
    ViewerWheel(state, -2);
    EXPECT_EQ(state.Top, 6);
    ViewerWheel(state, 1);
    EXPECT_EQ(state.Top, 3);
    ViewerWheel(state, 5);
    EXPECT_EQ(state.Top, 0);
}

// Keeps the last 640x480 screen it was asked to show, and turns the wheel
// when a test asks it to.
class ViewerMachine : public HeadlessMachine {
  public:
    std::vector<std::uint8_t> LastFrame;
    int WheelAfterPolls = -1;
    int WheelSteps = 0;

  protected:
    void Pump() override {
        if (CurrentVideoMode() == VideoMode::Ega640x480) {
            LastFrame.assign(FrameBuffer(), FrameBuffer() + 640 * 480);
        }
        if (WheelAfterPolls >= 0 && WheelAfterPolls-- == 0) {
            AddWheelSteps(WheelSteps);
        }
    }
};

class ViewerRun : public ::testing::Test {
  protected:
    void SetUp() override { SetMachine(&machine); }
    void TearDown() override { SetMachine(nullptr); }
    // The ink colour of a character cell on the blue page, or -1 when blank.
    int CellInk(int column, int row) const {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 8; ++x) {
                std::size_t at = static_cast<std::size_t>((row * 16 + y) * 640 + column * 8 + x);
                if (machine.LastFrame[at] != 1) {
                    return machine.LastFrame[at];
                }
            }
        }
        return -1;
    }
    ViewerMachine machine;
};

TEST_F(ViewerRun, ShowsTheManualInTextModeColoursAndLeavesOnEsc) {
    machine.Wait(100).ExtendedKey(ScanCode::End).Wait(100).Key(27);
    EXPECT_EQ(RunViewer(Manual), 0);
    EXPECT_EQ(CurrentVideoMode(), VideoMode::Text);
    ASSERT_EQ(machine.LastFrame.size(), 640u * 480u);
    EXPECT_EQ(machine.LastFrame[0], 3); // the title bar is cyan
    // The page is blue: the last column, which no line of the manual reaches.
    EXPECT_EQ(machine.LastFrame[20 * 640 + 636], 1);
    EXPECT_EQ(machine.LastFrame[29 * 16 * 640 + 4], 3);
    // At the end of the manual its last line is on the last text row.
    std::vector<std::uint8_t> doc = ReadBytes(Manual);
    std::vector<std::string> lines = LayOutText(std::string(doc.begin(), doc.end()));
    const std::string& lastLine = lines.back();
    std::size_t first = lastLine.find_first_not_of(' ');
    EXPECT_EQ(CellInk(static_cast<int>(first), ViewerPage), 7);
}

TEST_F(ViewerRun, TheWheelScrollsTheShownPage) {
    ScratchDir dir;
    std::string text = "HEADING ONE\n";
    for (int i = 0; i < 60; ++i) {
        text += (i == 6 ? "X" : "") + std::string("\n");
    }
    WriteBytes(dir / "doc.txt", std::vector<unsigned char>(text.begin(), text.end()));
    machine.WheelAfterPolls = 3;
    machine.WheelSteps = -2; // towards the user: six lines down
    machine.Wait(500).Key('q');
    EXPECT_EQ(RunViewer(dir / "doc.txt"), 0);
    // Line 8 of the file ("X") is now the second line of the page.
    EXPECT_EQ(CellInk(0, 2), 7);
}

TEST_F(ViewerRun, AMissingFileIsSaidOnTheScreenAndInTheResult) {
    machine.Wait(100).Key(27);
    EXPECT_EQ(RunViewer("/nonexistent/VARGOLEX.DOC"), 1);
    EXPECT_EQ(CellInk(0, 1), 7); // "The file ... cannot be read." on the first row
}

// The console line (and the page, from the same words) says why the file cannot be read, as the
// system or the size check gave it.
TEST_F(ViewerRun, AFileThatCannotBeReadSaysWhy) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "folder.doc");
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {dir / "missing.doc", "No such file or directory"},
        {dir / "folder.doc", "Is a directory"},
        {"/dev/zero", "it is not a regular file"},
    };
    for (const auto& [file, why] : cases) {
        machine.Wait(100).Key(27);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(RunViewer(file), 1);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "vargolex-read: cannot read " + file.string() + ": " + why + "\n");
        EXPECT_EQ(CellInk(0, 1), 7) << "and on the page";
    }
}

} // namespace
