// Contact sheets of the drawn pictures as PNG files, for looking at them.
#pragma once

#include "pictures.h"

#include <filesystem>

void WritePreviews(const std::filesystem::path& dir, const std::vector<Canvas>& images,
                   const TitleArt& title, const LogoArt& logo);
