/*
 * Draws a ship from the side as a row of 32-pixel pictures: the nose, one piece per pod in string
 * order, then the tail. SideViewPiece turns a pod letter into a piece number, PodImage turns that
 * into an image number, and PutPiece draws the image.
 */
#include "screens/toolkit/sideview.h"

#include "platform/graphics.h"
#include "screens/assets/assets.h"

namespace {

constexpr int PieceWidth = 32;
constexpr int HumanNose = 4;
constexpr int RobotNose = 15;
constexpr int Tail1 = 5;
constexpr int Tail2 = 6;
constexpr int BoosterFlame = 7;
constexpr int OtherPiece = 14;

void PutPiece(int x, int y, int piece, PutMode mode) {
    PutImage(x, y, GameImage(PodImage(piece)), mode);
}

} // namespace

int SideViewPiece(char pod) {
    switch (pod) {
    case 'C':
        return 0;
    case 'L':
        return 1;
    case 'M':
        return 2;
    case 'P':
        return 3;
    case 'A':
        return 8;
    case 'S':
        return 9;
    case 'I':
        return 10;
    case 'B':
        return 11;
    case 'T':
        return 12;
    case 'E':
        return 13;
    case 'F':
        return 16;
    case 'X':
        return 17;
    case 'W':
        return 18;
    case 'O':
        return 19;
    case 'J':
        return 20;
    case 'K':
        return 21;
    case 'V':
        return 22;
    default:
        return OtherPiece;
    }
}

void DrawShipSideView(int x, int y, std::string_view pods, bool engineIsType2, bool booster,
                      bool robotCrew) {
    const int n = static_cast<int>(pods.size());
    // The row has n + 2 pieces, so half its width is (n + 2) * 16: three pods at x = 100 start at
    // 20 and end at 180.
    const int left = x - (n + 2) * (PieceWidth / 2);
    const int top = y - 15;
    PutPiece(left, top, robotCrew ? RobotNose : HumanNose, PutMode::Copy);
    for (int i = 0; i < n; ++i) {
        PutPiece(left + PieceWidth * (i + 1), top, SideViewPiece(pods[static_cast<std::size_t>(i)]),
                 PutMode::Copy);
    }
    const int tailX = left + PieceWidth * (n + 1);
    PutPiece(tailX, top, engineIsType2 ? Tail2 : Tail1, PutMode::Copy);
    if (booster) {
        // Or lays the flame over the tail, so the tail has to be drawn first.
        PutPiece(tailX, top, BoosterFlame, PutMode::Or);
    }
}
