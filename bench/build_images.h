// The benchmarks of the screens draw with the images the asset maker drew for
// this build, as the game does: the pictures are part of the cost.
#pragma once

#include "rules/files/files.h"
#include "screens/assets/assets.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Loads them, or ends the program with the reason: a benchmark without its
// pictures would measure nothing worth reading.
inline void LoadBuildImages() {
    SetDataDirectoryOption(VARGOLEX_DATA_OUTPUT);
    bool missing = false;
    bool outOfMemory = false;
    std::string error;
    if (!LoadImages(missing, outOfMemory, error)) {
        std::fprintf(stderr, "%s\n", error.empty() ? "VARGOLEX.BMG is missing" : error.c_str());
        std::exit(1);
    }
    SetDataDirectoryOption({});
}
