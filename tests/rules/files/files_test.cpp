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
    EXPECT_EQ(ReadWholeFile(dir / "logo.dat"), nine);
}

TEST(Files, ScreenshotsGoWherePicturesAreKept) {
    struct Case {
        const char* PicturesDir;
        std::filesystem::path Folder;
    };
    const std::vector<Case> cases = {
        {"/home/ann/Pictures", "/home/ann/Pictures/vargolex"},
        {"/home/ann/Pictures/", "/home/ann/Pictures/vargolex"},
        {nullptr, "/saves/screenshots"},
        {"", "/saves/screenshots"},
        {"Pictures", "/saves/screenshots"}, // relative: not a valid setting
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenshotFolderFor(c.PicturesDir, "/saves").lexically_normal(), c.Folder)
            << (c.PicturesDir != nullptr ? c.PicturesDir : "(unset)");
    }

    ScratchDir dir;
    SetSaveDirectoryOption(dir / "saves");
    unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(ScreenshotFolder(), dir / "saves" / "screenshots");
    EXPECT_FALSE(std::filesystem::exists(dir / "saves")) << "made only by the first shot";
    setenv("XDG_PICTURES_DIR", (dir / "Pictures").c_str(), 1);
    EXPECT_EQ(ScreenshotFolder(), dir / "Pictures" / "vargolex");
    unsetenv("XDG_PICTURES_DIR");
    SetSaveDirectoryOption({});
}

TEST(Files, SavesGoToTheChosenFolder) {
    ScratchDir dir;
    SetSaveDirectoryOption(dir / "saves");
    EXPECT_EQ(SaveSlotPath(3), dir / "saves" / "VARGOLEX.SV3");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "saves"));
    SetSaveDirectoryOption({});
}
