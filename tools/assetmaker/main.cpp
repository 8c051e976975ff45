// vargolex-assets: draws the game's pictures and writes the data files
// VARGOLEX.BMG, VARGOLEX.PAL, VARGOLEX.SCN, LOGO.DAT and the desktop icon
// vargolex.png into a folder. The build runs it; --preview DIR also writes
// enlarged contact sheets for looking at the pictures.
#include "commandline/commandline.h"
#include "encode.h"
#include "pictures.h"
#include "platform/screenshot.h"
#include "preview.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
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
    std::string folder;
    std::optional<std::string> preview;
    OptionTable table("vargolex-assets", "[options] FOLDER",
                      "Draws the game's pictures and writes the data files and the desktop icon\n"
                      "into FOLDER.");
    table.Operand("FOLDER", "the folder to write into",
                  [&folder](std::string_view value, std::string& error) {
                      if (value.empty()) {
                          error = "the folder name is empty";
                          return false;
                      }
                      folder = value;
                      return true;
                  });
    table.Text("--preview", "DIR", "also write enlarged contact sheets of the pictures into DIR",
               preview);
    if (auto code = table.ParseOrExit({argv + 1, argv + argc}, std::cout, std::cerr)) {
        return *code;
    }
    try {
        std::filesystem::path out = folder;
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
        std::string error;
        if (!WritePngRgba(out / "vargolex.png", w, h, icon, error)) {
            throw std::runtime_error(error);
        }
        if (preview) {
            WritePreviews(*preview, images, title, logo);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vargolex-assets: %s\n", e.what());
        return 1;
    }
    return 0;
}
