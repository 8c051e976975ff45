/*
 * Plays a fight on the zoomed map. Shots, hits and blasts are XOR-drawn, kept in shown_ in drawing
 * order, and erased by a second drawing when the matching Over call comes. ShowFightAt sets the
 * centre that ZoomX and ZoomY measure from, so it has to come before the events that draw on the
 * map. The same events fill a log tagged with the current player and turn, which ResolutionLog
 * hands out and FightSummaryLines turns into text.
 */
#include "screens/turnscreen/battleview_screen.h"

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/core/text.h"
#include "rules/ships/classes.h"
#include "screens/assets/assets.h"
#include "screens/toolkit/dialogs.h"
#include "screens/toolkit/input.h"
#include "screens/turnscreen/starmap.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// The characters of a summary line that stay within the screen beside its box.
constexpr std::size_t SummaryWidth = 60;

// The zoomed map's cell, in pixels.
constexpr int ZoomCell = 14;

// XOR changes the pixels on the first call and restores them on the second, so the same call with
// the same place and image both draws and erases.
void PutXor(int x, int y, int image) {
    PutImage(x, y, GameImage(image), PutMode::Xor);
}

// Without fast mode a crackle stage lasts until the clock ticks, changing tone
// every millisecond; with it, a stage is one short tone.
template <typename DrawTone> void Crackle(bool fastMode, bool soundOff, DrawTone drawTone) {
    for (int stage = 1; stage <= 10; ++stage) {
        if (fastMode) {
            if (!soundOff) {
                Tone(drawTone(stage));
            }
            // Ten stages take about 50 ms with tones and 20 ms without.
            Delay(soundOff ? 2 : 5);
            continue;
        }
        // The clock is read anew for each stage. The loop tests it only at its end, so a stage
        // gets at least one tone and one millisecond even when the tick comes at once.
        const std::uint32_t start = TickCount();
        do {
            if (!soundOff) {
                Tone(drawTone(stage));
            }
            Delay(1);
        } while (TickCount() == start);
    }
    // A tone sounds on until it is stopped or replaced, so the last one has to be ended here.
    NoTone();
}

void SweepPause(bool fastMode, bool soundOff) {
    NoTone();
    if (!fastMode) {
        Delay(40);
    } else {
        Delay(soundOff ? 10 : 20);
    }
}

// Every effect ends with the speaker silent.
void SoundEffect(EffectKind kind, bool fastMode, bool soundOff) {
    switch (kind) {
    case EffectKind::Hit:
        // The bound of the random part grows from 200 in the first stage to 2000 in the tenth,
        // while the 100 keeps the lowest tone audible throughout.
        Crackle(fastMode, soundOff, [](int stage) { return DecorRandom(200 * stage) + 100; });
        break;
    case EffectKind::Shot:
        // A falling sweep.
        for (int n = 50; n >= 5; --n) {
            if (!soundOff) {
                // From 500 down to 50 in 46 steps: about 230 ms in all, or 46 ms in fast mode.
                Tone(10 * n);
            }
            Delay(fastMode ? 1 : 5);
        }
        SweepPause(fastMode, soundOff);
        break;
    case EffectKind::Blast:
        Crackle(fastMode, soundOff, [](int stage) {
            // The choice is made again at each call, so without fast mode a stage mixes all four
            // kinds of tone. Two of them are fixed for the stage and two are random, and all rise
            // with the stage number.
            switch (DecorRandom(4)) {
            case 0:
                return 80 * stage;
            case 1:
                return 40 * stage;
            case 2:
                return DecorRandom(200 * stage) + 100;
            default:
                return DecorRandom(100 * stage) + 50;
            }
        });
        break;
    case EffectKind::Jump:
        // The sweep falling and a second tone rising, in turns.
        for (int n = 50; n >= 5; --n) {
            if (!soundOff) {
                Tone(10 * n);
            }
            Delay(4);
            if (!soundOff) {
                // Rises from 200 at n = 50 to 1100 at n = 5 while the first tone falls from 500 to
                // 50. Fast mode does not shorten these steps, only the pause after them.
                Tone(1200 - 20 * n);
            }
            Delay(4);
        }
        SweepPause(fastMode, soundOff);
        break;
    }
}

} // namespace

// The :: picks the free function; without it the method would call itself without end.
void ScreenBattleView::HideMouse() {
    ::HideMouse();
}

void ScreenBattleView::ShowFightAt(MapPoint centre) {
    // A fresh map holds none of the pictures of an earlier fight.
    centre_ = centre;
    shown_.clear();
    SetWriteMode(WriteMode::Copy);
    DrawZoomMap(centre.X, centre.Y);
}

void ScreenBattleView::ShowWorking() {
    SetFillStyle(FillPattern::Solid, 1);
    Bar(576, 0, 639, 10);
    SetColor(14);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    OutTextXY(580, 2, "WORKING");
}

void ScreenBattleView::OpenFire(ShipSlot shooter, MapPoint at) {
    // The marker is drawn directly and not kept in shown_, so no TakeBackTo removes it.
    PutXor(ZoomX(170, at), ZoomY(170, at), MiningMarker);
    SetColor(PlayerColour(shooter.Player));
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    OutTextXY(6, 6,
              "Player #" + IntToText(shooter.Player) + ":  (" + IntToText(Game.TurnNumber) + ")");
}

// The base is the pixel the picture would have on the centre square, so it differs with the
// picture's size. With base 180 and a point three squares right of the centre, the result is 180 +
// 14 * 3 = 222.
int ScreenBattleView::ZoomX(int base, MapPoint at) const {
    return base + ZoomCell * (at.X - centre_.X);
}

int ScreenBattleView::ZoomY(int base, MapPoint at) const {
    return base + ZoomCell * (at.Y - centre_.Y);
}

// Serves both to draw and to erase. The entry must not change its place, colour or kind between
// the two calls, or the second would leave pixels behind.
void ScreenBattleView::Put(const Shown& shown) const {
    switch (shown.What) {
    case Shown::Kind::Line:
        SetColor(shown.Colour);
        SetLineStyle(LineStyle::Solid);
        SetWriteMode(WriteMode::Xor);
        Line(shown.X1, shown.Y1, shown.X2, shown.Y2);
        SetWriteMode(WriteMode::Copy);
        break;
    case Shown::Kind::Hit:
        PutXor(shown.X1, shown.Y1, HitImage);
        break;
    case Shown::Kind::Blast:
        PutXor(shown.X1, shown.Y1, BlastImage);
        break;
    }
}

// Looks for the newest picture of the kind and unwinds the list to it. With Line, Hit, Blast shown
// and Hit asked for, the Blast is erased, then the Hit, and the Line stays.
void ScreenBattleView::TakeBackTo(Shown::Kind kind) {
    std::size_t last = shown_.size();
    while (last > 0 && shown_[last - 1].What != kind) {
        --last;
    }
    // No picture of the kind is up, so the others are left alone.
    if (last == 0) {
        return;
    }
    // What was shown after it goes first, in the order it came; the light of
    // a ship destroyed since stays where it was.
    for (std::size_t i = last; i < shown_.size(); ++i) {
        if (!shown_[i].Lost) {
            Put(shown_[i]);
        }
    }
    // The Lost mark counts only for the pictures after this one; the one asked for is erased
    // either way.
    Put(shown_[last - 1]);
    // Entries skipped above leave the list too, so nothing erases their light later on this map.
    shown_.resize(last - 1);
}

void ScreenBattleView::Show(const Shown& shown) {
    Put(shown);
    shown_.push_back(shown);
}

void ScreenBattleView::Shot(ShipSlot, MapPoint from, ShotTarget, MapPoint to, int colour) {
    Show({.What = Shown::Kind::Line,
          .X1 = ZoomX(180, from),
          .Y1 = ZoomY(180, from),
          .X2 = ZoomX(180, to),
          .Y2 = ZoomY(180, to),
          .Colour = colour});
}

void ScreenBattleView::ShotOver() {
    TakeBackTo(Shown::Kind::Line);
}

void ScreenBattleView::Hit(ShipSlot ship, MapPoint at) {
    Show({.What = Shown::Kind::Hit, .X1 = ZoomX(171, at), .Y1 = ZoomY(173, at), .Ship = ship});
}

void ScreenBattleView::CaughtInBlast(ShipSlot ship, MapPoint at) {
    Show({.What = Shown::Kind::Hit, .X1 = ZoomX(171, at), .Y1 = ZoomY(172, at), .Ship = ship});
}

void ScreenBattleView::HitOver() {
    TakeBackTo(Shown::Kind::Hit);
}

// Event handlers reach the log through here rather than through log_, so the first event of
// another player or turn drops the old counts before adding its own.
FightLogRecord& ScreenBattleView::Log() {
    if (log_.Player != Game.CurrentPlayer || log_.Turn != Game.TurnNumber) {
        log_ = FightLogRecord{};
        log_.Player = Game.CurrentPlayer;
        log_.Turn = Game.TurnNumber;
    }
    return log_;
}

// Gives an empty log when no event of this turn has begun one, so a quiet turn does not show the
// losses of an earlier one. Unlike Log it leaves log_ as it is.
FightLogRecord ScreenBattleView::ResolutionLog() const {
    if (log_.Player != Game.CurrentPlayer || log_.Turn != Game.TurnNumber) {
        FightLogRecord none;
        none.Player = Game.CurrentPlayer;
        none.Turn = Game.TurnNumber;
        return none;
    }
    return log_;
}

std::vector<std::string> FightSummaryLines(const FightLogRecord& log, int maxLines) {
    std::vector<std::string> lines;
    std::vector<std::string> losses;
    // Going player by player groups the losses by owner; within one player they keep the order in
    // which they happened.
    for (int p = 1; p <= MaxPlayers; ++p) {
        for (const FightLogRecord::LossRecord& loss : log.Losses) {
            if (loss.Player == p) {
                losses.push_back("Player #" + IntToText(p) + ": " + loss.Name + " (" + loss.Class +
                                 ")");
            }
        }
    }
    lines.push_back(losses.empty() ? "Nothing destroyed." : "Destroyed:");
    std::vector<std::string> met;
    // A count of zero adds no text, so with no hazards met the summary has no "Met:" line.
    auto count = [&met](int n, std::string_view one, std::string_view many) {
        if (n > 0) {
            met.push_back(IntToText(n) + " " + std::string(n == 1 ? one : many));
        }
    };
    count(log.Mines, "mine", "mines");
    count(log.Torpedoes, "torpedo hit", "torpedo hits");
    count(log.TorpedoesShotDown, "torpedo shot down", "torpedoes shot down");
    count(log.BlackHoles, "black hole", "black holes");
    count(log.WormHoles, "worm hole", "worm holes");
    // The hazards on as few lines as keep within the screen's width.
    std::vector<std::string> hazards;
    for (const std::string& m : met) {
        if (hazards.empty()) {
            hazards.push_back("Met: " + m);
        } else if (hazards.back().size() + 2 + m.size() > SummaryWidth) {
            // The comma shows that the list goes on, and the five spaces set the next line level
            // with the text after "Met: ".
            hazards.back() += ",";
            hazards.push_back("     " + m);
        } else {
            hazards.back() += ", " + m;
        }
    }
    // The lines left for losses after the heading and the hazards, one at least. When they do not
    // suffice, one goes to the "more" line: with 14 lines, one hazard line and 15 losses, room is
    // 12, so 11 losses are listed and the line says 4 more.
    const int room = std::max(1, maxLines - 1 - static_cast<int>(hazards.size()));
    const int shown =
        static_cast<int>(losses.size()) <= room ? static_cast<int>(losses.size()) : room - 1;
    for (int i = 0; i < shown; ++i) {
        lines.push_back(losses[static_cast<std::size_t>(i)]);
    }
    if (shown < static_cast<int>(losses.size())) {
        lines.push_back("... and " + IntToText(static_cast<int>(losses.size()) - shown) + " more");
    }
    lines.insert(lines.end(), hazards.begin(), hazards.end());
    return lines;
}

void ScreenBattleView::Destroyed(ShipSlot ship, const ShipRecord& record) {
    Log().Losses.push_back(
        {ship.Player, Trim(record.Name.Str()),
         record.IsStarBase ? std::string("Starbase") : std::string(ShipClassName(record))});
    // Marks the hits of this ship still on the map, so that TakeBackTo passes over them when it
    // clears an earlier picture.
    for (Shown& shown : shown_) {
        if (shown.What == Shown::Kind::Hit && shown.Ship.Player == ship.Player &&
            shown.Ship.Slot == ship.Slot) {
            shown.Lost = true;
        }
    }
}

void ScreenBattleView::Blast(Explosion what, ShipSlot, MapPoint at) {
    switch (what) {
    case Explosion::Mine:
        ++Log().Mines;
        break;
    case Explosion::Torpedo:
        ++Log().Torpedoes;
        break;
    case Explosion::TorpedoShotDown:
        ++Log().TorpedoesShotDown;
        break;
    // Bombs get the picture but no count in the log.
    case Explosion::Bombs:
        break;
    }
    Show({.What = Shown::Kind::Blast, .X1 = ZoomX(164, at), .Y1 = ZoomY(164, at)});
}

void ScreenBattleView::BlastOver() {
    TakeBackTo(Shown::Kind::Blast);
}

void ScreenBattleView::Effect(EffectKind kind) {
    SoundEffect(kind, Game.FastMode, Game.SoundOff);
}

void ScreenBattleView::Pause() {
    // 300 ms; fast mode waits 55 ms, or 25 ms with the sound off.
    if (!Game.FastMode) {
        Delay(300);
    } else {
        Delay(Game.SoundOff ? 25 : 55);
    }
}

void ScreenBattleView::HazardMessage(Hazard hazard, ShipSlot ship, std::string_view text) {
    // Any hazard other than a black hole is counted as a worm hole.
    ++(hazard == Hazard::BlackHole ? Log().BlackHoles : Log().WormHoles);
    ::MessagePopup(text, ship.Player);
}

void ScreenBattleView::PollGameKeys() {
    const bool waiting = KeyPressed();
    // A close of the window, whose Esc this poll would drop: the quit question.
    if (TakeCloseRequest()) {
        FlushKeyboard();
        HandleGameKey(GameKeyEscape);
        return;
    }
    if (!waiting) {
        return;
    }
    // A function key comes as a zero followed by its scan code. Any other key is used up by this
    // read and dropped.
    if (ReadKey() != 0) {
        return;
    }
    const std::uint8_t scan = ReadKey();
    if (scan == GameKeyOptions || scan == GameKeySound || scan == GameKeyFast) {
        HandleGameKey(scan);
    }
}
