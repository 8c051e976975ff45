// The palette operations of the title mode, the fades on the virtual clock,
// the logo, and the whole title sequence on the files of this build.
#include "assets_support.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "rules/files/files.h"
#include "screens/startup/title.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

// A headless machine that keeps the last 320x200 screen it was asked to
// show, so a test can look at the title picture after the sequence ended.
class SnapshotMachine : public HeadlessMachine {
  public:
    // Stays empty until the first Pump in the title mode, so a test checks its size before it
    // indexes it.
    std::vector<std::uint8_t> LastTitleFrame;
    std::array<DacColour, 256> LastTitleDac{};

  protected:
    // Copies the picture and its palette on each call in the title mode, so the newest one wins.
    // Calls in another mode change nothing, which keeps the last title picture after the sequence
    // has gone back to text.
    void Pump() override {
        if (CurrentVideoMode() == VideoMode::Vga320x200) {
            LastTitleFrame.assign(FrameBuffer(), FrameBuffer() + 320 * 200);
            for (int i = 0; i < 256; ++i) {
                LastTitleDac[static_cast<std::size_t>(i)] = GetDacEntry(i);
            }
        }
    }
};

// Starts each test in the title mode on a headless machine, with the screen state reset. The
// palette and fade tests need no files; the others name their directory themselves, and TearDown
// clears it.
class TitleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetMachine(&machine);
        // A fatal failure here makes gtest skip the test body, so no test draws without a mode.
        ASSERT_TRUE(SetGraphMode(VideoMode::Vga320x200));
        ResetScreenState();
    }
    void TearDown() override {
        SetMachine(nullptr);
        SetExecutablePath({});
        SetDataDirectoryOption({});
    }
    // Gives the whole palette one colour, so that entries written afterwards stand out.
    void FillDac(DacColour c) {
        for (int i = 0; i < 256; ++i) {
            SetDacEntry(i, c.R, c.G, c.B);
        }
    }
    // A palette with all components in the range 0 to 63. Entry 100 is (36, 63, 27), since 100 %
    // 64 is 36. Green is 63 throughout, so no entry can be mistaken for black or for the mark (1,
    // 2, 3).
    static PaletteRecord Ramp() {
        PaletteRecord p{};
        for (std::size_t i = 0; i < 256; ++i) {
            p[i] = {static_cast<std::uint8_t>(i % 64), 63, static_cast<std::uint8_t>(63 - i % 64)};
        }
        return p;
    }
    std::uint32_t Ticks() { return TickCount(); }

    SnapshotMachine machine;
};

TEST_F(TitleTest, SetColoursWritesFirstToFirstPlusCountMinusTwo) {
    const DacColour mark{1, 2, 3};
    struct Case {
        int First, Count, Low, High; // entries written: Low..High
    };
    // The last entry written is First + Count - 2, cut to the range 0 to 255. 15 and 20 give 33;
    // 250 and 20 give 268, cut to 255; -5 and 8 give 1, with the entries below 0 left out.
    const Case cases[] = {{15, 20, 15, 33}, {0, 257, 0, 255}, {250, 20, 250, 255}, {-5, 8, 0, 1}};
    for (const Case& c : cases) {
        FillDac(mark);
        SetColours(Ramp(), c.First, c.Count);
        for (int i = 0; i < 256; ++i) {
            bool written = i >= c.Low && i <= c.High;
            // An entry still equal to the mark was not written, so this checks both that the range
            // is filled and that nothing beside it is touched.
            EXPECT_EQ(GetDacEntry(i) == mark, !written) << c.First << "," << c.Count << " " << i;
        }
    }
    FillDac(mark);
    SetAllColours(Ramp());
    EXPECT_EQ(GetDacEntry(0), Ramp()[0]);
    EXPECT_EQ(GetDacEntry(255), Ramp()[255]);
}

TEST_F(TitleTest, BuildRampsMakesTheGreenRampsOfTheTitleText) {
    // Makes two ramps of 16 entries: black to the given colour from 224, and that colour to white
    // from 240. Entry 232 is step 8 of 15: 63 * 8 / 15 is 33.6, so 34, and 10 * 8 / 15 is 5.3, so
    // 5. Entry 242 is step 2 of the second ramp: red 8.4 gives 8, blue 10 + 53 * 2 / 15 gives 17.
    BuildRamps(224, 0, 63, 10);
    EXPECT_EQ(CurrentPalette[224], (DacColour{0, 0, 0}));
    EXPECT_EQ(CurrentPalette[239], (DacColour{0, 63, 10}));
    EXPECT_EQ(CurrentPalette[240], (DacColour{0, 63, 10}));
    EXPECT_EQ(CurrentPalette[255], (DacColour{63, 63, 63}));
    EXPECT_EQ(CurrentPalette[232], (DacColour{0, 34, 5}));  // the shadow
    EXPECT_EQ(CurrentPalette[242], (DacColour{8, 63, 17})); // the text
    EXPECT_EQ(CurrentPalette[223], (DacColour{}));          // nothing below the base
}

TEST_F(TitleTest, ScaledPaletteRoundsEachComponent) {
    CurrentPalette = Ramp();
    // The argument is a percentage. The scaled colours go both to FadePalette and to the screen's
    // palette, and the checks look at one or the other.
    ScaledPalette(0);
    EXPECT_EQ(GetDacEntry(100), DacColour{});
    ScaledPalette(100);
    EXPECT_EQ(FadePalette, CurrentPalette);
    EXPECT_EQ(GetDacEntry(37), CurrentPalette[37]);
    CurrentPalette[0] = {63, 1, 3};
    ScaledPalette(50);
    EXPECT_EQ(FadePalette[0], (DacColour{32, 1, 2})); // 31.5, 0.5, 1.5 round up
}

TEST_F(TitleTest, FadesTakeOneStepPerClockTick) {
    // FadeIn works towards TargetPalette and leaves its colours in CurrentPalette. FadeOut then
    // starts from there and leaves CurrentPalette black.
    TargetPalette = Ramp();
    std::uint32_t start = Ticks();
    FadeIn();
    EXPECT_EQ(Ticks() - start, 26u);
    EXPECT_EQ(GetDacEntry(200), TargetPalette[200]);
    EXPECT_EQ(CurrentPalette, TargetPalette);

    start = Ticks();
    FadeOut();
    EXPECT_EQ(Ticks() - start, 26u);
    EXPECT_EQ(GetDacEntry(200), DacColour{});
    EXPECT_EQ(CurrentPalette, PaletteRecord{});
}

TEST_F(TitleTest, AKeyEndsAFadeAtOnceAndStaysWaiting) {
    TargetPalette = Ramp();
    machine.Wait(300).Key(' ');
    std::uint32_t start = Ticks();
    FadeIn();
    // The key comes after 300 ms, which is about 5.5 ticks at 18.2 a second; 7 leaves room for the
    // tick in progress.
    EXPECT_LE(Ticks() - start, 7u);
    EXPECT_EQ(GetDacEntry(200), TargetPalette[200]); // the full palette at once
    EXPECT_TRUE(KeyPressed());

    start = Ticks();
    // No new key is scripted. The one that ended the fade-in is still in the buffer and ends this
    // fade as well.
    FadeOut();
    EXPECT_LE(Ticks() - start, 1u);
    EXPECT_EQ(GetDacEntry(200), DacColour{});
}

TEST_F(TitleTest, WaitTicksEmptiesTheBufferThenWaitsForTicksOrAKey) {
    machine.Key('a');
    // Waits until the key is really in the buffer. Otherwise it could arrive during WaitTicks and
    // cut short the wait that is to ignore it.
    while (!KeyPressed()) {
    }
    std::uint32_t start = Ticks();
    WaitTicks(72);
    EXPECT_EQ(Ticks() - start, 72u); // the key waiting before did not cut it short
    machine.Wait(1000).Key('b');
    start = Ticks();
    WaitTicks(72);
    // 1000 ms are 18.2 ticks, so the wait ended with the key and not after its 72 ticks.
    EXPECT_NEAR(static_cast<double>(Ticks() - start), 18.2, 1.5);
    EXPECT_TRUE(KeyPressed());
}

TEST_F(TitleTest, DrawLogoFileCentresTheLogoAndKeepsColourZeroTransparent) {
    ScratchDir dir;
    SetDataDirectoryOption(dir.Path());
    std::vector<std::uint8_t> logo;
    // The header holds the width, the height and then each of them less one; the pixels follow row
    // by row.
    PutInt16(logo, 100);
    PutInt16(logo, 20);
    PutInt16(logo, 99);
    PutInt16(logo, 19);
    for (int i = 0; i < 100 * 20; ++i) {
        logo.push_back(i % 100 == 50 ? 0 : 77);
    }
    WriteBytes(dir / "logo.DAT", logo); // found whatever the case of its name
    // The logo's top left corner is at 160 - 50 and 70 - 10, so this pixel (160, 60) lies under
    // column 50 of its first row, the column filled with zeros.
    FrameBuffer()[60 * 320 + 160] = 9;
    std::string fault;
    ASSERT_TRUE(DrawLogoFile(160, 70, "Logo.dat", fault)) << fault;
    EXPECT_EQ(machine.Pixel(109, 60), 0);
    EXPECT_EQ(machine.Pixel(110, 60), 77); // a width of 100 at x 160 starts at 110
    EXPECT_EQ(machine.Pixel(209, 79), 77);
    EXPECT_EQ(machine.Pixel(210, 79), 0);
    EXPECT_EQ(machine.Pixel(160, 60), 9); // a zero byte leaves the screen alone
}

TEST_F(TitleTest, ALogoLargerThanTheScreenIsClippedToIt) {
    ScratchDir dir;
    SetDataDirectoryOption(dir.Path());
    std::vector<std::uint8_t> logo;
    PutInt16(logo, 700);
    PutInt16(logo, 500);
    PutInt16(logo, 699);
    PutInt16(logo, 499);
    logo.resize(logo.size() + 700 * 500, 33);
    WriteBytes(dir / "LOGO.DAT", logo);
    std::string fault;
    // Centred on (0, 0), the logo reaches from (-350, -250) to (349, 249). It covers the whole
    // screen and sticks out on all four sides.
    ASSERT_TRUE(DrawLogoFile(0, 0, "LOGO.DAT", fault));
    EXPECT_EQ(machine.Pixel(0, 0), 33);
    EXPECT_EQ(machine.Pixel(319, 199), 33);
}

TEST_F(TitleTest, MissingFilesFallBackAndDamagedOnesAreReported) {
    ScratchDir dir;
    SetExecutablePath(dir / "vargolex"); // no data files beside the executable
    SetDataDirectoryOption(dir.Path());
    std::string fault;
    CurrentPalette[5] = {1, 1, 1};
    EXPECT_FALSE(LoadPaletteFile("VARGOLEX.PAL", fault));
    // False with an empty fault means that the file is missing, which the caller may pass over.
    // False with a text means that the file is there but damaged.
    EXPECT_TRUE(fault.empty());
    EXPECT_EQ(CurrentPalette[5], (DacColour{1, 1, 1})); // nothing changed

    EXPECT_FALSE(DrawLogoFile(160, 100, "LOGO.DAT", fault));
    EXPECT_TRUE(fault.empty());
    int lit = 0;
    for (int x = 70; x < 250; ++x) {
        // Counts the columns with a white pixel in either of the two middle rows, at most one for
        // each column.
        lit += machine.Pixel(x, 100) == 15 || machine.Pixel(x, 99) == 15;
    }
    EXPECT_GT(lit, 20); // "Logo File Not Found!" centred there

    WriteBytes(dir / "VARGOLEX.PAL", {'1', ' ', '2', '\n'});
    EXPECT_FALSE(LoadPaletteFile("VARGOLEX.PAL", fault));
    EXPECT_EQ(fault, "VARGOLEX.PAL: line 1 does not start with three numbers.");
    WriteBytes(dir / "VARGOLEX.SCN", std::vector<unsigned char>(100));
    EXPECT_FALSE(LoadTitleScreen("VARGOLEX.SCN", fault));
    EXPECT_EQ(fault, "VARGOLEX.SCN: it has 100 bytes; a title picture has 64768.");
}

TEST_F(TitleTest, LoadTitleScreenShowsThePictureWithItsPalette) {
    SetDataDirectoryOption(VARGOLEX_BUILD_DATA);
    std::vector<std::uint8_t> file = ReadBuildDataFile("VARGOLEX.SCN");
    std::string fault;
    ASSERT_TRUE(LoadTitleScreen("vargolex.scn", fault)) << fault;
    // The picture follows the 768 palette bytes. Entry n of the palette is at 3 * n, so colour 100
    // is in bytes 300 to 302.
    EXPECT_TRUE(std::equal(file.begin() + 768, file.end(), FrameBuffer()));
    EXPECT_EQ(GetDacEntry(100), (DacColour{file[300], file[301], file[302]}));
}

TEST_F(TitleTest, TheSequenceShowsTheTitlePictureUntilAKey) {
    SetDataDirectoryOption(VARGOLEX_BUILD_DATA);
    SetGraphMode(VideoMode::Text);
    // A key cuts the fade-in short; the four-second pause is emptied of it
    // and needs its own, which also ends the fade-out; the title picture
    // waits for one more.
    machine.Wait(200).Key(' ').Wait(500).Key(' ').Wait(3000).Key(' ');
    EXPECT_EQ(RunTitleSequence(), 0);
    EXPECT_EQ(CurrentVideoMode(), VideoMode::Text);
    EXPECT_EQ(machine.ScriptLeft(), 0u);
    // The script's waits add up to 3.7 seconds, while the sequence without keys needs about 6.8
    // before the title picture alone.
    EXPECT_LT(machine.VirtualMicros(), 5'000'000);

    // The last picture shown: the title file's pixels, with the green title
    // text and its shadow drawn over them, in the ramps' colours.
    ASSERT_EQ(machine.LastTitleFrame.size(), 64000u);
    std::vector<std::uint8_t> file = ReadBuildDataFile("VARGOLEX.SCN");
    int same = 0, text = 0, shadow = 0;
    for (std::size_t i = 0; i < 64000; ++i) {
        same += machine.LastTitleFrame[i] == file[768 + i];
        // Entries 242 and 232 belong to the ramps that start at 224, one for the text and one for
        // its shadow.
        text += machine.LastTitleFrame[i] == 242;
        shadow += machine.LastTitleFrame[i] == 232;
    }
    EXPECT_GT(same, 60000);
    EXPECT_GT(text, 100);
    EXPECT_GT(shadow, 50);
    EXPECT_EQ(machine.LastTitleDac[242], (DacColour{8, 63, 17}));
    EXPECT_EQ(machine.LastTitleDac[100], (DacColour{file[300], file[301], file[302]}));
}

TEST_F(TitleTest, WithoutKeysTheSequenceTakesItsFullTime) {
    SetDataDirectoryOption(VARGOLEX_BUILD_DATA);
    // The fades and the pause take 124 ticks, about 6.8 seconds, so a key after 20 seconds can
    // only be the one that leaves the title picture.
    machine.Wait(20000).Key(' ');
    EXPECT_EQ(RunTitleSequence(), 0);
    // 26 ticks in, 72 waiting, 26 out: about 6.8 seconds before the title.
    EXPECT_GE(machine.VirtualMicros(), 6'700'000);
}

TEST_F(TitleTest, AnExtendedKeyOnTheTitleIsTakenWhole) {
    SetDataDirectoryOption(VARGOLEX_BUILD_DATA);
    // After 8 seconds the title picture is up. Nothing of the key may stay in the buffer, where
    // the next wait would take it for new input.
    machine.Wait(8000).ExtendedKey(ScanCode::F1);
    EXPECT_EQ(RunTitleSequence(), 0);
    EXPECT_FALSE(KeyPressed());
}

TEST_F(TitleTest, TheSequenceReportsADamagedFileAndLeavesTheTitleMode) {
    ScratchDir dir;
    InstallDataFiles(dir.Path());
    SetExecutablePath(dir / "vargolex");
    // Two bytes do not even fill the eight-byte header. The other files are in place, so the logo
    // alone decides the result.
    WriteBytes(dir / "LOGO.DAT", {1, 0});
    ConsoleCapture console;
    EXPECT_EQ(RunTitleSequence(), 2);
    EXPECT_EQ(CurrentVideoMode(), VideoMode::Text);
    ASSERT_EQ(console.Lines().size(), 1u);
    EXPECT_EQ(console.Lines()[0], "LOGO.DAT: it has 2 bytes, too few for a logo.");
}

} // namespace
