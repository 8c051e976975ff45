// The golden games played by the web build (run under node): each must end
// in the same records, byte for byte, as the native build's.
// Usage: node web_golden.js GOLDEN_DIR
#include "support/golden_games.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: web_golden GOLDEN_DIR\n", stderr);
        return 2;
    }
    int failures = 0;
    for (const GoldenCase& c : GoldenCases()) {
        const std::string path = std::string(argv[1]) + "/" + c.File;
        std::ifstream in(path, std::ios::binary);
        std::stringstream stored;
        stored << in.rdbuf();
        std::istringstream expected(stored.str());
        std::istringstream actual(PlayGoldenGame(c));
        std::string want;
        std::string got;
        int line = 0;
        bool same = static_cast<bool>(in);
        for (;;) {
            const bool moreWant = static_cast<bool>(std::getline(expected, want));
            const bool moreGot = static_cast<bool>(std::getline(actual, got));
            ++line;
            if (!moreWant && !moreGot) {
                break;
            }
            if (moreWant != moreGot || want != got) {
                std::printf("%s: first difference at line %d\n  golden: %s\n  web:    %s\n", c.File,
                            line, want.c_str(), got.c_str());
                same = false;
                break;
            }
        }
        std::printf("%s: %s\n", c.File, same ? "same" : "DIFFERENT");
        failures += same ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
