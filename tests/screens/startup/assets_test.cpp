// The data files: the ones the asset maker drew, read back as the game reads
// them and measured against where the screens put them; and the loaders'
// refusal of damaged files.
#include "assets_support.h"
#include "screens/assets/assets.h"
#include "support/headless_fixture.h"

#include <algorithm>
#include <string>

namespace {

// ---- the files the asset maker drew --------------------------------------

class MadeImages : public HeadlessTest {
  protected:
    // The base SetUp comes first because DecodeImage draws on the current machine's screen. If the
    // file does not parse, the assertion ends SetUp and GoogleTest skips the test body, so no test
    // asks Picture for an entry of an empty list.
    void SetUp() override {
        HeadlessTest::SetUp();
        bool outOfMemory = false;
        std::string error;
        ASSERT_TRUE(ParseImageFile(ReadBuildDataFile("VARGOLEX.BMG"), images, error, outOfMemory))
            << error;
        for (int n = 1; n <= ImageCount; ++n) {
            // The image table counts from 1 and this vector from 0, so image n lands at index n -
            // 1, as Picture expects.
            pictures.push_back(DecodeImage(images[n].Bytes()));
        }
    }
    const DecodedPicture& Picture(int n) const { return pictures[static_cast<std::size_t>(n - 1)]; }
    // Counts every colour but 0, which measures how much of a picture shows against black.
    int LitPixels(int n) const {
        const auto& p = Picture(n).Pixels;
        return static_cast<int>(std::count_if(p.begin(), p.end(), [](int c) { return c != 0; }));
    }

    ImageTableRecord images;
    std::vector<DecodedPicture> pictures;
};

// Where the zoomed map puts a picture relative to its 14-pixel cell: the
// picture's centre must fall on the cell's centre (pixel 7), within a pixel.
struct CellFit {
    const char* What;
    int First, Last; // image numbers
    // Pixels from the cell's top left corner to the picture's; negative when the picture overhangs
    // the cell, as the star does by one.
    int OffsetX, OffsetY;
    int MaxW, MaxH;
};

TEST_F(MadeImages, MapPicturesSitCentredInTheirCellsAtTheMapsOffsets) {
    const CellFit fits[] = {
        {"hole", HoleImage, HoleImage, 2, 2, 12, 12},
        {"star", StarImage, StarImage, -1, -1, 17, 17},
        {"starbases", StarBaseImage(1), StarBaseImage(4), 2, 2, 12, 12},
        {"torpedo", TorpedoImage, TorpedoImage, 5, 5, 5, 5},
        {"mine", MineImage, MineImage, 6, 6, 3, 3},
    };
    for (const CellFit& f : fits) {
        for (int n = f.First; n <= f.Last; ++n) {
            const DecodedPicture& p = Picture(n);
            SCOPED_TRACE(std::string(f.What) + " image " + std::to_string(n));
            EXPECT_LE(p.Width, f.MaxW);
            EXPECT_LE(p.Height, f.MaxH);
            // The division is in floating point so that even widths keep their half pixel. For the
            // hole, 2 + (w - 1) / 2 must lie between 6 and 8, so w may be 9 to 13, which MaxW cuts
            // to 9 to 12. By the same sum a star may be 15 to 17 wide and a mine 1 to 3.
            EXPECT_NEAR(f.OffsetX + (p.Width - 1) / 2.0, 7, 1.0);
            EXPECT_NEAR(f.OffsetY + (p.Height - 1) / 2.0, 7, 1.0);
            // A blank picture of the right size would pass the checks above.
            EXPECT_GT(LitPixels(n), 0);
        }
    }
}

TEST_F(MadeImages, ShipsFitBelowTheCellCentreAndGrowWithTheirSizeClass) {
    for (int player = 1; player <= 4; ++player) {
        for (int k = 0; k <= 6; ++k) {
            const DecodedPicture& p = Picture(ShipImage(player, k));
            SCOPED_TRACE("player " + std::to_string(player) + " class " + std::to_string(k));
            // Put at (sx - 1, sy + 6): within the cell's columns (one pixel
            // spare each side) and above the cell's bottom row sy + 13.
            EXPECT_LE(p.Width, 16);
            EXPECT_LE(p.Height, 8);
            // Neighbouring classes may have equal counts; class 0 has no smaller neighbour to
            // compare with.
            if (k > 0) {
                EXPECT_GE(LitPixels(ShipImage(player, k)), LitPixels(ShipImage(player, k - 1)));
            }
            // Each player's ships are drawn in that player's colour.
            const int colour[] = {0, 10, 12, 13, 11};
            // The colour table is indexed by player number from 1, so its first entry is a filler.
            // One pixel of the player's colour is enough, and other colours may stand beside it.
            EXPECT_NE(std::find(p.Pixels.begin(), p.Pixels.end(), colour[player]), p.Pixels.end());
        }
        // Without this strict check, ships that all had the same number of lit pixels would
        // satisfy the loop.
        EXPECT_GT(LitPixels(ShipImage(player, 5)), LitPixels(ShipImage(player, 0)));
    }
}

TEST_F(MadeImages, MarkersAndFlashesAreCentredOnTheirPoint) {
    for (int n : {MiningMarker, DestMarker, BaseMarker, TorpMarker}) {
        EXPECT_EQ(Picture(n).Width, 20) << n;
        EXPECT_EQ(Picture(n).Height, 20) << n;
    }
    // Mining and destination markers are put on the same point in XOR: a
    // shared pixel would vanish.
    for (std::size_t i = 0; i < Picture(MiningMarker).Pixels.size(); ++i) {
        // Both markers are 20 x 20, so index i is the same point in each.
        EXPECT_FALSE(Picture(MiningMarker).Pixels[i] != 0 && Picture(DestMarker).Pixels[i] != 0);
    }
    // The blast's corner is 16 up and left of the square's centre, the hit's
    // (9, 7) (the fight view puts it at 171 + 14 dx, 173 + 14 dy).
    EXPECT_NEAR((Picture(BlastImage).Width - 1) / 2.0, 16, 0.5);
    // Half a pixel of tolerance admits sizes 32 to 34, since (32 - 1) / 2.0 is 15.5.
    EXPECT_NEAR((Picture(BlastImage).Height - 1) / 2.0, 16, 0.5);
    // The wider tolerance admits widths 17 to 21 here and heights 13 to 17 on the next line.
    EXPECT_NEAR((Picture(HitImage).Width - 1) / 2.0, 9, 1.0);
    EXPECT_NEAR((Picture(HitImage).Height - 1) / 2.0, 7, 1.0);
}

TEST_F(MadeImages, SideViewPiecesAreThirtyTwoWideAndJoinIntoOneHull) {
    // The rows, both ends included, that a piece must fill at each edge where it meets a
    // neighbour. With columns 0 and 31 lit in all 13 rows, two pieces side by side show no black
    // gap in the hull.
    constexpr int HullTop = 9, HullBottom = 21;
    for (int piece = 0; piece < 24; ++piece) {
        const DecodedPicture& p = Picture(PodImage(piece));
        SCOPED_TRACE("piece " + std::to_string(piece));
        EXPECT_EQ(p.Width, 32);
        // Top at y - 15 in a ship view box whose rows run 433..474 below that.
        EXPECT_GE(p.Height, 28);
        // Rows 433 to 474 are 42 rows, so a taller piece would run out of the box.
        EXPECT_LE(p.Height, 42);
        if (piece == 7) {
            continue; // the flame: checked with the tails
        }
        // Pieces 4 and 15 close the hull on the left, pieces 5 and 6 on the right, so their outer
        // edges may have black rows.
        bool nose = piece == 4 || piece == 15;
        bool tail = piece == 5 || piece == 6;
        for (int y = HullTop; y <= HullBottom; ++y) {
            if (!nose) {
                EXPECT_NE(p.At(0, y), 0) << "left edge, row " << y;
            }
            if (!tail) {
                EXPECT_NE(p.At(31, y), 0) << "right edge, row " << y;
            }
        }
    }
    // The booster flame is laid over either tail with OR: it must only fill
    // pixels the tails leave black, or the colours would mix.
    const DecodedPicture& flame = Picture(PodImage(7));
    for (int tail : {5, 6}) {
        const DecodedPicture& t = Picture(PodImage(tail));
        // Pieces are 32 wide, so the same index means the same column and row in flame and tail.
        // OR with black (0) leaves the other colour as it is, while two lit pixels could mix: 12
        // over 3 would give 15.
        for (std::size_t i = 0; i < flame.Pixels.size(); ++i) {
            EXPECT_FALSE(flame.Pixels[i] != 0 && t.Pixels[i] != 0) << "tail " << tail;
        }
    }
    // An empty flame would pass the overlap check, hence this floor.
    EXPECT_GT(LitPixels(PodImage(7)), 20);
}

TEST_F(MadeImages, EveryPodPieceIsADifferentPicture) {
    for (int a = 0; a < 24; ++a) {
        for (int b = a + 1; b < 24; ++b) {
            // At a common width of 32, equal pixel lists also mean equal heights, so the sizes
            // need no comparison of their own. Starting b above a tests each of the 276 pairs
            // once.
            EXPECT_NE(Picture(PodImage(a)).Pixels, Picture(PodImage(b)).Pixels) << a << " " << b;
        }
    }
}

TEST_F(MadeImages, BaseSceneFitsItsBoxAndTheFootOfTheSetupPage) {
    const DecodedPicture& p = Picture(BaseSceneImage);
    // At (475, 235) inside the frame (375, 209)-(630, 299).
    EXPECT_LE(475 + p.Width - 1, 629);
    EXPECT_LE(235 + p.Height - 1, 298);
    // At (30, 430) and (554, 430) on the setup page, inside its frame.
    EXPECT_LE(554 + p.Width - 1, 635);
    // The setup page is the tighter of the two places: 554 + 82 - 1 is 635 and 430 + 45 - 1 is
    // 474, so the scene may be at most 82 x 45, while the box above would take 155 x 64. The copy
    // at x 30 has more room to its right and needs no check.
    EXPECT_LE(430 + p.Height - 1, 474);
    EXPECT_GT(LitPixels(BaseSceneImage), p.Width * p.Height / 4);
}

TEST_F(MadeImages, NoPictureUsesTheCycledColourSix) {
    // The input wait cycles palette entry 6 at every tick to flash a ship.
    for (int n = 1; n <= ImageCount; ++n) {
        const auto& px = Picture(n).Pixels;
        EXPECT_EQ(std::find(px.begin(), px.end(), 6), px.end()) << "image " << n;
    }
}

TEST(MadeTitleFiles, PaletteTitleAndLogoLoadAndLeaveRoomForTheSequence) {
    PaletteRecord palette{};
    std::string error;
    std::vector<std::uint8_t> file = ReadBuildDataFile("VARGOLEX.PAL");
    ASSERT_TRUE(ParsePaletteText(std::string(file.begin(), file.end()), palette, error)) << error;
    EXPECT_NE(palette[3], DacColour{}); // the colour of "A Kestrelwane Production"

    std::vector<std::uint8_t> pixels;
    // This has to follow the check of entry 3, because ParseTitleScreen puts the title file's own
    // colours into the same palette.
    ASSERT_TRUE(ParseTitleScreen(ReadBuildDataFile("VARGOLEX.SCN"), palette, pixels, error));
    // The last 32 entries must be black and also absent from the picture, so giving them other
    // colours later changes no pixel of the title.
    for (int i = 224; i <= 255; ++i) {
        EXPECT_EQ(palette[static_cast<std::size_t>(i)], DacColour{}) << i;
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), i), 0) << i;
    }
    // A real picture: many colours, and not mostly black.
    std::vector<bool> used(256);
    for (std::uint8_t c : pixels) {
        used[c] = true;
    }
    EXPECT_GT(std::count(used.begin(), used.end(), true), 100);
    // Fewer than 6400 of the 64000 pixels may have colour 0.
    EXPECT_LT(std::count(pixels.begin(), pixels.end(), 0), 64000 / 10);

    LogoRecord logo;
    ASSERT_TRUE(ParseLogo(ReadBuildDataFile("LOGO.DAT"), logo, error)) << error;
    // Centred at (160, 70), above the production line at y 160.
    EXPECT_LE(logo.Width, 320);
    // The halved height rounds down, so the logo's top row stays on the screen up to a height of
    // 141 (70 - 70 = 0). The next line alone would allow 174, which makes the top edge the real
    // limit.
    EXPECT_GE(70 - logo.Height / 2, 0);
    EXPECT_LT(70 - logo.Height / 2 + logo.Height, 158);
    EXPECT_EQ(logo.Pixels[0], 0); // the corner is transparent
}

// ---- damaged files --------------------------------------------------------

std::vector<std::uint8_t> GoodImageFile() {
    std::vector<std::uint8_t> out;
    for (int n = 1; n <= ImageCount; ++n) {
        // Widths run through 1 to 20 and heights through 1 to 7. The two cycles meet again only
        // after 140 images, so no two of the 67 have the same width and height.
        std::vector<std::uint8_t> r = ImageRecord(1 + n % 20, 1 + n % 7);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

TEST(ImageFileParser, AcceptsSixtySevenRecordsAndKeepsEachBlock) {
    ImageTableRecord images;
    std::string error;
    // Starts as true so that the check below shows a successful parse clearing it.
    bool outOfMemory = true;
    std::vector<std::uint8_t> file = GoodImageFile();
    file.push_back(0x1A); // stray bytes after the last record do not matter
    ASSERT_TRUE(ParseImageFile(file, images, error, outOfMemory)) << error;
    EXPECT_FALSE(outOfMemory);
    // Image 67 is 8 x 5, so its block has 26 bytes: 4 for the sizes, 5 rows of one byte in 4
    // planes, and 2 closing bytes. The count in front is not kept with the block, which is why
    // byte 0 on the next line already belongs to the width.
    EXPECT_EQ(images[67].Size, PlanarImageSize(1 + 67 % 20, 1 + 67 % 7));
    EXPECT_EQ(images[1].Bytes()[0], 1 % 20); // width - 1
}

TEST(ImageFileParser, RefusesDamagedFilesNamingTheFault) {
    struct Case {
        const char* What;
        std::vector<std::uint8_t> Bytes;
        const char* Fault;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "ends before image 1 of 67"});
    std::vector<std::uint8_t> good = GoodImageFile();
    // Record 67 takes 28 bytes with its count, so the cut leaves 23 of the 26 bytes that the count
    // announces.
    cases.push_back({"last record cut", {good.begin(), good.end() - 3}, "image 67 needs"});
    std::vector<std::uint8_t> onlyOne = ImageRecord(8, 8);
    cases.push_back({"one record", onlyOne, "ends before image 2"});
    std::vector<std::uint8_t> wrongCount = GoodImageFile();
    // Image 1 is 2 x 2 and takes 14 bytes. The count now says 18, which the file can still supply,
    // so only the comparison with the picture's size can find the fault.
    wrongCount[0] = static_cast<std::uint8_t>(wrongCount[0] + 4); // count says more than the block
    cases.push_back({"count not the block's size", wrongCount, "image 1 is"});
    std::vector<std::uint8_t> negative = GoodImageFile();
    // FF FF must be read as a signed number to be reported as -1; unsigned it would be 65535.
    negative[0] = 0xFF;
    negative[1] = 0xFF;
    cases.push_back({"negative count", negative, "byte count of -1"});
    // The fields mean 0 wide and 1 high. The count of 6 is right for such a block without plane
    // bytes, which leaves the size as the fault to report.
    std::vector<std::uint8_t> noWidth;
    PutInt16(noWidth, 6);
    PutInt16(noWidth, -1);
    PutInt16(noWidth, 0);
    noWidth.insert(noWidth.end(), {0, 0});
    cases.push_back({"zero width", noWidth, "impossible size of 0x1"});
    std::vector<std::uint8_t> huge = GoodImageFile();
    huge[2] = 0xFF; // width - 1 of image 1 becomes 32767 + ...
    // 7FFF is 32767 and the width is one more, so the sum needs more than 16 bits to come out as
    // 32768.
    huge[3] = 0x7F;
    cases.push_back({"width beyond its bytes", huge, "image 1 is 32768x"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ImageTableRecord images;
        // Marks an entry to show that a refusal leaves the table alone. In the case of the cut
        // last record, a good image 5 has already gone by when the fault is found, so the parser
        // may not fill the caller's table as it reads.
        images[5].Data.reset(new std::uint8_t[1]{42});
        images[5].Size = 1;
        std::string error;
        bool outOfMemory = false;
        EXPECT_FALSE(ParseImageFile(c.Bytes, images, error, outOfMemory));
        EXPECT_NE(error.find(c.Fault), std::string::npos) << error;
        EXPECT_FALSE(outOfMemory);
        EXPECT_EQ(images[5].Size, 1u); // nothing changed
    }
}

// Pads a text with good lines, so that a test can put a bad line at a known number.
std::string PaletteText(int lines, const std::string& line = "1 2 3") {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += line + "\n";
    }
    return text;
}

TEST(PaletteParser, ReadsThreeNumbersPerLineAndSkipsTheRest) {
    PaletteRecord palette{};
    std::string error;
    // Two special lines and 254 plain ones make the 256 entries. They cover trailing words, CR LF
    // line ends, tabs and repeated spaces, and the empty lines at the end must not count against
    // the file.
    std::string text = "63 0 10 the rest is skipped\r\n\t7\t8  9\r\n" + PaletteText(254) + "\n\n";
    ASSERT_TRUE(ParsePaletteText(text, palette, error)) << error;
    EXPECT_EQ(palette[0], (DacColour{63, 0, 10}));
    EXPECT_EQ(palette[1], (DacColour{7, 8, 9}));
    EXPECT_EQ(palette[255], (DacColour{1, 2, 3}));
}

TEST(PaletteParser, RefusesDamagedFilesNamingTheLine) {
    struct Case {
        const char* What;
        std::string Text;
        const char* Fault;
    };
    const Case cases[] = {
        {"empty", "", "has 0 lines"},
        {"255 lines", PaletteText(255), "has 255 lines"},
        {"value 64", PaletteText(10) + "1 64 3\n" + PaletteText(245), "line 11 has the value 64"},
        {"negative", "-1 0 0\n" + PaletteText(255), "line 1 has the value -1"},
        {"two numbers", PaletteText(3) + "1 2\n" + PaletteText(252), "line 4 does not start"},
        {"a word", "red 0 0\n" + PaletteText(255), "line 1 does not start"},
        {"glued text", "12x 0 0\n" + PaletteText(255), "line 1 does not start"},
        {"huge number", "99999999999999 0 0\n" + PaletteText(255), "line 1 does not start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        PaletteRecord palette{};
        // Marks the first entry: even with ten good lines before the bad one, nothing may reach
        // the caller's palette.
        palette[0] = {5, 5, 5};
        std::string error;
        EXPECT_FALSE(ParsePaletteText(c.Text, palette, error));
        EXPECT_NE(error.find(c.Fault), std::string::npos) << error;
        EXPECT_EQ(palette[0], (DacColour{5, 5, 5}));
    }
}

TEST(TitleScreenParser, TakesExactlyTheTitleSizeAndKeepsSixBitColours) {
    // 64768 bytes are 256 colours of 3 bytes, 768 in all, followed by 64000 pixels.
    std::vector<std::uint8_t> file(64768, 7);
    file[0] = 0xFF; // a colour value the registers would cut to 63
    PaletteRecord palette{};
    std::vector<std::uint8_t> pixels;
    std::string error;
    ASSERT_TRUE(ParseTitleScreen(file, palette, pixels, error));
    EXPECT_EQ(palette[0], (DacColour{63, 7, 7}));
    EXPECT_EQ(pixels.size(), 64000u);
    // An empty file, the colours without a picture, one byte short and one byte over.
    for (std::size_t size : {0u, 768u, 64767u, 64769u}) {
        std::vector<std::uint8_t> bad(size, 1);
        // Set again on each pass, so the size of 3 below shows that this refusal left the pixels
        // alone.
        pixels.assign(3, 9);
        EXPECT_FALSE(ParseTitleScreen(bad, palette, pixels, error)) << size;
        EXPECT_NE(error.find("it has " + std::to_string(size) + " bytes"), std::string::npos);
        EXPECT_EQ(pixels.size(), 3u);
    }
}

// Four 16-bit header words, then the given number of bytes with value 5. The sizes are not checked
// against each other, so the tests can make headers that contradict the data.
std::vector<std::uint8_t> LogoFile(int w, int h, int innerW, int innerH, std::size_t pixels) {
    std::vector<std::uint8_t> out;
    PutInt16(out, w);
    PutInt16(out, h);
    PutInt16(out, innerW);
    PutInt16(out, innerH);
    out.resize(out.size() + pixels, 5);
    return out;
}

TEST(LogoParser, AcceptsALogoWhoseSizesFitTheFile) {
    LogoRecord logo;
    std::string error;
    // The last two header words are the width and height less one, here 2 and 1. Six pixels follow
    // for 3 x 2, and the two extra bytes after them are accepted but not kept.
    ASSERT_TRUE(ParseLogo(LogoFile(3, 2, 2, 1, 6 + 2), logo, error)) << error;
    EXPECT_EQ(logo.Width, 3);
    EXPECT_EQ(logo.Height, 2);
    EXPECT_EQ(logo.Pixels.size(), 6u);
}

TEST(LogoParser, RefusesLogosThatDoNotFitTheirFile) {
    struct Case {
        const char* What;
        std::vector<std::uint8_t> Bytes;
        const char* Fault;
    };
    // Each bad file has one fault to find. The impossible sizes come with matching second sizes
    // (-1 for 0, -4 for -3). In the fourth case 3 and 2 describe a 4 x 3 block under a 4 x 4
    // header. The last needs 8 + 100 * 50 = 5008 bytes and is one short.
    const Case cases[] = {
        {"too short for a header", {1, 0, 1, 0, 0}, "5 bytes, too few"},
        {"zero width", LogoFile(0, 5, -1, 4, 0), "impossible size of 0x5"},
        {"negative height", LogoFile(4, -3, 3, -4, 0), "impossible size of 4x-3"},
        {"block of another size", LogoFile(4, 4, 3, 2, 16), "not the 4x4"},
        {"pixels missing", LogoFile(100, 50, 99, 49, 4999),
         "needs 5008 bytes but the file has 5007"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        LogoRecord logo;
        // A width none of the files has, so a header copied into the record before the refusal
        // would show.
        logo.Width = 77;
        std::string error;
        EXPECT_FALSE(ParseLogo(c.Bytes, logo, error));
        EXPECT_NE(error.find(c.Fault), std::string::npos) << error;
        EXPECT_EQ(logo.Width, 77);
    }
}

} // namespace
