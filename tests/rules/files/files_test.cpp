#include "rules/files/files.h"

#include "support/fixtures.h"

#include <cstdlib>

TEST(Files, NamesMatchWithoutRegardToCase) {
    ScratchDir dir;
    WriteBytes(dir / "Logo.dat", {1, 2, 3});
    EXPECT_TRUE(FileExists(dir / "LOGO.DAT"));
    EXPECT_TRUE(FileExists(dir / "logo.DAT"));
    EXPECT_FALSE(FileExists(dir / "LOGO.DA"));
    EXPECT_FALSE(FileExists(dir.Path())); // a folder is not a file
    EXPECT_EQ(ResolveName(dir / "LOGO.DAT").filename(), "Logo.dat");

    // Writing through another spelling goes into the same file.
    FileHandle h = NoFile;
    ASSERT_TRUE(OpenForWrite(dir / "LOGO.DAT", h));
    unsigned char nine = 9;
    int count = 1;
    WriteBlock(h, &nine, count);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(CloseFile(h));
    EXPECT_EQ(ReadBytes(dir / "Logo.dat"), (std::vector<unsigned char>{9, 2, 3}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Files, WritingKeepsTheBytesBeyondAndShortReadsAreNoError) {
    ScratchDir dir;
    WriteBytes(dir / "big", std::vector<unsigned char>(1000, 7));
    FileHandle h = NoFile;
    ASSERT_TRUE(OpenForWrite(dir / "big", h));
    std::vector<unsigned char> head(616, 1);
    int count = 616;
    WriteBlock(h, head.data(), count);
    CloseFile(h);
    std::vector<unsigned char> after = ReadBytes(dir / "big");
    ASSERT_EQ(after.size(), 1000U);
    EXPECT_EQ(after[615], 1);
    EXPECT_EQ(after[616], 7);

    ConsoleCapture console;
    ASSERT_TRUE(OpenForRead(dir / "big", h));
    std::vector<unsigned char> buffer(1200, 0xEE);
    count = 900;
    ReadBlock(h, buffer.data(), count);
    EXPECT_EQ(count, 900);
    count = 400;
    ReadBlock(h, buffer.data(), count); // only 100 are left
    EXPECT_EQ(count, 100);
    EXPECT_EQ(buffer[100], 1); // untouched past what arrived
    EXPECT_EQ(buffer[99], 7);
    CloseFile(h);
    EXPECT_TRUE(console.Lines().empty());
}

TEST(Files, AReadErrorIsReportedOnTheConsoleAndPlayGoesOn) {
    ScratchDir dir;
    WriteBytes(dir / "f", {1});
    FileHandle h = NoFile;
    ASSERT_TRUE(OpenForWrite(dir / "f", h)); // opened for writing: reads fail
    ConsoleCapture console;
    unsigned char b = 0;
    int count = 1;
    ReadBlock(h, &b, count);
    CloseFile(h);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(console.Lines().size(), 1U);
    EXPECT_EQ(console.Lines()[0], " ****** 9 ****** "); // EBADF
}

TEST(Files, SavesGoToTheChosenFolder) {
    ScratchDir dir;
    SetSaveDirectoryOption(dir / "saves");
    EXPECT_EQ(SaveSlotPath(3), dir / "saves" / "VARGOLEX.SV3");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "saves"));
    SetSaveDirectoryOption({});
}
