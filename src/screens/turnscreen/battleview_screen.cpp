#include "screens/turnscreen/battleview_screen.h"

#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "rules/core/state.h"
#include "rules/resolution/effects.h"
#include "screens/assets/assets.h"
#include "screens/toolkit/dialogs.h"
#include "screens/toolkit/input.h"
#include "screens/turnscreen/starmap.h"

#include <cstdint>

namespace {

// The effects play on the machine's speaker and clock.
class MachineSpeaker : public EffectSpeaker {
  public:
    void Tone(int hz) override { ::Tone(hz); }
    void NoTone() override { ::NoTone(); }
    void Delay(int ms) override { ::Delay(ms); }
    std::uint32_t Ticks() override { return TickCount(); }
};

void PutXor(int x, int y, int image) {
    PutImage(x, y, GameImage(image), PutMode::Xor);
}

} // namespace

void ScreenBattleView::HideMouse() {
    ::HideMouse();
}

void ScreenBattleView::ShowFightAt(int cx, int cy) {
    SetWriteMode(WriteMode::Copy);
    DrawZoomMap(cx, cy);
}

void ScreenBattleView::ShowWorking() {
    SetFillStyle(FillPattern::Solid, 1);
    Bar(576, 0, 639, 10);
    SetColor(14);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    OutTextXY(580, 2, "WORKING");
}

void ScreenBattleView::MarkShooter(std::string_view label, int colour) {
    PutXor(170, 170, MiningMarker);
    SetColor(colour);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    OutTextXY(6, 6, label);
}

void ScreenBattleView::ShotLine(int x1, int y1, int x2, int y2, int colour) {
    SetColor(colour);
    SetLineStyle(LineStyle::Solid);
    SetWriteMode(WriteMode::Xor);
    Line(x1, y1, x2, y2);
    SetWriteMode(WriteMode::Copy);
}

void ScreenBattleView::HitFlash(int x, int y) {
    PutXor(x, y, HitImage);
}

void ScreenBattleView::Blast(int x, int y) {
    PutXor(x, y, BlastImage);
}

void ScreenBattleView::Effect(int kind) {
    MachineSpeaker speaker;
    SoundEffect(kind, Game.FastMode, Game.SoundOff, speaker);
}

void ScreenBattleView::Pause() {
    Delay(ShotPauseMs(Game.FastMode, Game.SoundOff));
}

void ScreenBattleView::MessagePopup(std::string_view text, int player) {
    ::MessagePopup(text, player);
}

void ScreenBattleView::PollGameKeys() {
    if (!KeyPressed()) {
        return;
    }
    if (ReadKey() != 0) {
        return;
    }
    const std::uint8_t scan = ReadKey();
    if (scan == GameKeyOptions || scan == GameKeySound || scan == GameKeyFast) {
        HandleGameKey(scan);
    }
}
