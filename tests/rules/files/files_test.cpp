/*
 * Exercises the file helpers on real files in a scratch folder: lookup without regard to case, the
 * choice of save and screenshot folders, bounded reading, and replacement through a temporary file
 * and a rename. The save folder option and XDG_PICTURES_DIR belong to the whole process, so the
 * tests that set them clear them again at their end.
 */
#include "rules/files/files.h"

#include "support/fixtures.h"

#include <cstdlib>
#include <sys/stat.h>

TEST(Files, NamesMatchWithoutRegardToCase) {
    ScratchDir dir;
    WriteBytes(dir / "Logo.dat", {1, 2, 3});
    EXPECT_TRUE(FileExists(dir / "LOGO.DAT"));
    EXPECT_TRUE(FileExists(dir / "logo.DAT"));
    EXPECT_FALSE(FileExists(dir / "LOGO.DA"));
    EXPECT_FALSE(FileExists(dir.Path())); // a folder is not a file
    // The spelling found on disk comes back, not the one asked for.
    EXPECT_EQ(ResolveName(dir / "LOGO.DAT").filename(), "Logo.dat");

    // Replacing through another spelling replaces the same file.
    std::string error;
    const std::vector<std::uint8_t> nine = {9};
    ASSERT_TRUE(ReplaceFile(dir / "LOGO.DAT", nine, error)) << error;
    EXPECT_EQ(ReadBytes(dir / "Logo.dat"), (std::vector<unsigned char>{9}));
    // A single entry means that neither a second spelling nor a temporary file was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
    // The limit is inclusive: a file of one byte passes a limit of 1.
    EXPECT_EQ(ReadWholeFile(dir / "logo.dat", 1), nine);
}

TEST(Files, ScreenshotsGoWherePicturesAreKept) {
    struct Case {
        const char* PicturesDir;
        std::filesystem::path Folder;
    };
    // Only an absolute pictures folder is used, with vargolex appended; unset, empty and relative
    // values fall back to screenshots below the save folder.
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
    // The variable may be set where the tests run, so it is cleared first to reach the fallback.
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
    // Asking for a slot path creates the save folder, unlike ScreenshotFolder, which only names
    // one.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "saves"));
    SetSaveDirectoryOption({});
}

// What stands in place of a file may be anything: each is refused at once,
// with a reason, and a regular file past the limit is never read.
TEST(Files, OnlyRegularFilesWithinTheLimitAreRead) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // /dev/zero has no end, so it must be refused by its type, not by a size.
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    std::filesystem::create_directory(dir / "folder");
    WriteBytes(dir / "big", std::vector<unsigned char>(11, 7));
    WriteBytes(dir / "fits", std::vector<unsigned char>(10, 7));
    struct Case {
        const char* Name;
        const char* Why; // part of the reason; empty: read
    };
    const Case cases[] = {
        {"fifo", "not a regular file"},
        {"zero", "not a regular file"},
        {"folder", "Is a directory"}, // never opened at all
        {"big", "holds 11 bytes, more than 10"},
        {"fits", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string why;
        const auto bytes = ReadWholeFile(dir / c.Name, 10, &why);
        // An empty Why marks the case that must be read. Any string contains the empty one, so for
        // that case the next check holds whatever the reason says.
        EXPECT_EQ(bytes.has_value(), *c.Why == '\0');
        EXPECT_NE(why.find(c.Why), std::string::npos) << why;
    }
    // Opening a FIFO that no one writes to does not wait for a writer.
    EXPECT_TRUE(FileExists(dir / "fifo"));
}

TEST(Files, AReplacementRemovesWhatKilledReplacementsOfThatFileLeft) {
    ScratchDir dir;
    WriteBytes(dir / "VARGOLEX.SV1", {1});
    // A save killed between creating its temporary file and the rename
    // leaves "VARGOLEX.SV1.XXXXXX"; other names stay, and so does a link.
    const char* stale[] = {"VARGOLEX.SV1.a1B2c3", "VARGOLEX.SV1.zzzzzz"};
    // Each name misses the pattern in one way: another slot, five characters after the last dot,
    // seven, a character that is neither letter nor digit, or an unrelated name.
    const char* kept[] = {"VARGOLEX.SV2.a1B2c3", "VARGOLEX.SV1.a1B2c", "VARGOLEX.SV1.a1B2c3d",
                          "VARGOLEX.SV1.a1-2c3", "notes.txt"};
    for (const char* name : stale) {
        WriteBytes(dir / name, {2});
    }
    for (const char* name : kept) {
        WriteBytes(dir / name, {3});
    }
    // The suffix link00 does fit the pattern, so only its being a link spares it.
    std::filesystem::create_symlink(dir / "notes.txt", dir / "VARGOLEX.SV1.link00");
    std::string error;
    const std::vector<std::uint8_t> four = {4};
    ASSERT_TRUE(ReplaceFile(dir / "VARGOLEX.SV1", four, error)) << error;
    EXPECT_EQ(ReadBytes(dir / "VARGOLEX.SV1"), (std::vector<unsigned char>{4}));
    for (const char* name : stale) {
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    }
    for (const char* name : kept) {
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "VARGOLEX.SV1.link00"));
}

TEST(Files, ADataFolderThatCannotServeIsNamed) {
    ScratchDir dir;
    WriteBytes(dir / "file", {1});
    EXPECT_EQ(DataDirectoryProblem(dir.Path()), "");
    EXPECT_EQ(DataDirectoryProblem(dir / "none"), "there is no such folder");
    EXPECT_EQ(DataDirectoryProblem(dir / "file"), "it is not a folder");
}
