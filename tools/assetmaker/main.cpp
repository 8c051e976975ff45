// vargolex-assets: draws the game's pictures and writes the data files
// VARGOLEX.BMG, VARGOLEX.PAL, VARGOLEX.SCN, LOGO.DAT and the desktop icon
// vargolex.png into a folder. The build runs it; --preview DIR also writes
// enlarged contact sheets for looking at the pictures.
#include "encode.h"
#include "pictures.h"
#include "preview.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Written beside the target and renamed over it, so an interrupted build
// never leaves half a file that the game would then refuse.
void WriteFile(const std::filesystem::path& file, const void* data, std::size_t size) {
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) {
            throw std::runtime_error("cannot write " + temp.string());
        }
    }
    std::filesystem::rename(temp, file);
}

void WriteFile(const std::filesystem::path& file, const Bytes& bytes) {
    WriteFile(file, bytes.data(), bytes.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
        std::fprintf(stderr, "Usage: vargolex-assets OUTPUT-FOLDER [--preview FOLDER]\n");
        return 2;
    }
    try {
        std::filesystem::path out = argv[1];
        std::filesystem::create_directories(out);
        std::vector<Canvas> images = DrawGameImages();
        TitleArt title = DrawTitlePicture();
        LogoArt logo = DrawLogo();
        WriteFile(out / "VARGOLEX.BMG", EncodeImageFile(images));
        std::string pal = EncodePaletteText(logo.Palette);
        WriteFile(out / "VARGOLEX.PAL", pal.data(), pal.size());
        WriteFile(out / "VARGOLEX.SCN", EncodeTitleScreen(title.Palette, title.Picture));
        WriteFile(out / "LOGO.DAT", EncodeLogo(logo.Picture));
        int w = 0;
        int h = 0;
        std::vector<std::uint32_t> icon = DrawIcon(w, h);
        WriteFile(out / "vargolex.png", EncodePng(w, h, icon));
        if (argc == 4) {
            WritePreviews(argv[3], images, title, logo);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vargolex-assets: %s\n", e.what());
        return 1;
    }
    return 0;
}
