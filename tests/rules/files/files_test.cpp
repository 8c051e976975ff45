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

    // Replacing through another spelling replaces the same file.
    std::string error;
    const std::vector<std::uint8_t> nine = {9};
    ASSERT_TRUE(ReplaceFile(dir / "LOGO.DAT", nine, error)) << error;
    EXPECT_EQ(ReadBytes(dir / "Logo.dat"), (std::vector<unsigned char>{9}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(ReadWholeFile(dir / "logo.dat", 1), nine);
}

TEST(Files, SavesGoToTheChosenFolder) {
    ScratchDir dir;
    SetSaveDirectoryOption(dir / "saves");
    EXPECT_EQ(SaveSlotPath(3), dir / "saves" / "VARGOLEX.SV3");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "saves"));
    SetSaveDirectoryOption({});
}
