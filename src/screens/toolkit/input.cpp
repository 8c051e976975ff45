#include "screens/toolkit/input.h"

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/seats.h"
#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/core/text.h"
#include "screens/toolkit/buttons.h"

void SetGameKeyHandler(GameKeyHandler handler) {
    GameKeys = handler;
}

void HandleGameKey(std::uint8_t code) {
    if (GameKeys == nullptr) {
        return;
    }
    // The quit question and the options menu (save, load, players) answer
    // the host's own window alone.
    const bool hostOnly = code == GameKeyEscape || code == GameKeyOptions;
    if (hostOnly) {
        BeginHostDialog();
    }
    GameKeys(code);
    if (hostOnly) {
        EndHostDialog();
    }
}

namespace {

// The ship view box the streaks cross.
constexpr int StreakRight = 365;
constexpr int StreakTop = 422;
constexpr int StreakRows = 52;

std::int16_t StreakStep(int speed) {
    return static_cast<std::int16_t>((speed / 2 + DecorRandom((3 * speed) / 2 + 1)) / 3 + 1);
}

std::int16_t StreakColour() {
    static constexpr std::int16_t Colours[3] = {7, 8, 15};
    return Colours[DecorRandom(3)];
}

struct MouseState {
    std::int16_t X = 0;
    std::int16_t Y = 0;
    bool Left = false;
    bool Right = false;
    bool Middle = false;
    bool AnyDown() const { return Left || Right || Middle; }
};

// The mouse read of every wait loop, with the streaks moved once per tick.
class WaitLoop {
  public:
    WaitLoop(bool animate, int speed) : animate_(animate), speed_(speed), tick_(TickCount()) {}

    MouseState Poll() {
        MouseState m;
        ReadMouse(m.X, m.Y, m.Left, m.Right, m.Middle);
        if (animate_) {
            const std::uint32_t now = TickCount();
            if (now != tick_) {
                AnimateStarStreaks(speed_);
                tick_ = now;
            }
        }
        return m;
    }

  private:
    bool animate_;
    int speed_;
    std::uint32_t tick_;
};

// One pass of the wait; false when it only dropped an extended key (a wait
// without game keys), which must not count as a click.
bool WaitInputOnce(WaitLoop& loop, std::int16_t& x, std::int16_t& y, bool& clicked,
                   std::uint8_t& key, bool gameKeys) {
    FlushKeyboard();
    key = 0;

    // A mouse button still held from the last command must be let go first.
    MouseState m;
    do {
        m = loop.Poll();
    } while (m.AnyDown() && !KeyPressed());

    // A close of the window that a box took as its own Esc is the wait's Esc.
    do {
        m = loop.Poll();
        ShowButtonPress(m.X, m.Y, false);
    } while (!m.AnyDown() && !KeyPressed() && !CloseRequested());

    clicked = m.AnyDown();
    if (m.Right) {
        key = KeyRightClick;
    }

    // The button under the mouse shows pressed in while the mouse button is held.
    do {
        m = loop.Poll();
        ShowButtonPress(m.X, m.Y, true);
    } while (m.AnyDown() && !KeyPressed());
    x = m.X;
    y = m.Y;

    if (KeyPressed()) {
        key = static_cast<std::uint8_t>(UpperLetter(static_cast<char>(ReadKey())));
        if (key == 0) {
            if (!gameKeys) {
                FlushKeyboard();
                return false;
            }
            HandleGameKey(ReadKey());
            key = KeyGameKey;
        } else if (key == KeyEscape) {
            TakeCloseRequest(); // the close's own Esc, or a key that stands for it
        }
    } else if (TakeCloseRequest()) {
        key = KeyEscape;
        clicked = false;
    } else if (key != KeyRightClick) {
        key = 0;
    }

    if (key == KeyEscape && gameKeys) {
        HandleGameKey(GameKeyEscape);
    }

    if (key == KeyClick || key == KeyRightClick) {
        for (int i = 1; i <= MaxButtons; ++i) {
            const ButtonRecord& b = ButtonTable[i];
            if (b.Active && b.Hotkey != 0 && ButtonHit(x, y, i)) {
                key = b.Hotkey;
            }
        }
    }
    return true;
}

} // namespace

bool TakeCloseRequest() {
    if (!CloseRequested()) {
        return false;
    }
    ClearCloseRequest();
    return true;
}

void WaitInput(std::int16_t& x, std::int16_t& y, bool& clicked, std::uint8_t& key, bool animate,
               int streakSpeed, bool gameKeys) {
    WaitLoop loop(animate, streakSpeed);
    // The original took a dropped extended key for a click on the button
    // under the mouse; here the wait starts over instead.
    while (!WaitInputOnce(loop, x, y, clicked, key, gameKeys)) {
    }
}

void GetInput(std::int16_t& x, std::int16_t& y, bool& clicked, std::uint8_t& key) {
    WaitInput(x, y, clicked, key, false, 0, true);
}

void GetInputAnimated(std::int16_t& x, std::int16_t& y, bool& clicked, std::uint8_t& key,
                      int streakSpeed) {
    WaitInput(x, y, clicked, key, true, streakSpeed, true);
}

void GetInputPlain(std::int16_t& x, std::int16_t& y, bool& clicked, std::uint8_t& key) {
    WaitInput(x, y, clicked, key, false, 0, false);
}

void WaitKeyOrClick() {
    FlushKeyboard();
    MouseState m;
    do {
        ReadMouse(m.X, m.Y, m.Left, m.Right, m.Middle);
    } while (!KeyPressed() && !m.AnyDown());
    FlushKeyboard();
}

void Beep() {
    // With the speaker silent the port flashes the window's border instead.
    if (Game.SoundOff || !SpeakerProblem().empty()) {
        VisualBell();
    }
    if (Game.SoundOff) {
        return;
    }
    Tone(1000);
    Delay(50);
    Tone(500);
    Delay(100);
    NoTone();
}

void StartStarStreaks(int speed) {
    HideMouse();
    for (StarStreakRecord& s : StarStreaks) {
        s.X = static_cast<std::int16_t>(DecorRandom(360));
        s.Y = static_cast<std::int16_t>(StreakTop + DecorRandom(StreakRows));
        s.Step = StreakStep(speed);
        s.Colour = StreakColour();
        s.Drawn = true;
        if (GetPixel(s.X, s.Y) != 0) {
            s.Drawn = false;
        } else {
            PutPixel(s.X, s.Y, s.Colour);
        }
    }
    ShowMouse();
}

void AnimateStarStreaks(int speed) {
    ++CycleValue;
    if (CycleValue > 63) {
        CycleValue = 1;
    }
    SetPalette(6, CycleValue);

    for (StarStreakRecord& s : StarStreaks) {
        if (s.Drawn) {
            PutPixel(s.X, s.Y, 0);
        }
        s.X = static_cast<std::int16_t>(s.X + s.Step);
        if (s.X > StreakRight) {
            s.X = 0;
            s.Step = StreakStep(speed);
            s.Colour = StreakColour();
            s.Y = static_cast<std::int16_t>(StreakTop + DecorRandom(StreakRows));
        }
        s.Drawn = true;
        SetColor(s.Colour);
        // A streak never draws over the ship picture.
        if (GetPixel(s.X, s.Y) != 0) {
            s.Drawn = false;
        } else {
            SetWriteMode(WriteMode::Or);
            Line(s.X, s.Y, s.X, s.Y);
        }
    }
    SetWriteMode(WriteMode::Copy);
}

std::uint8_t ReadMenuKey(bool upperCase) {
    std::uint8_t c = ReadKey();
    if (c == 0) {
        ReadKey(); // the scan code of an extended key
        return 0;
    }
    return upperCase ? static_cast<std::uint8_t>(UpperLetter(static_cast<char>(c))) : c;
}
