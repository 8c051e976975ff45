/*
 * Turns an effect number into a timed run of tones on the speaker it is handed. Effects 1 and 3
 * crackle through ten stages; 2 and 4 are sweeps of 46 steps that end in SweepPause. With the
 * sound off the tones are skipped but the delays still run, some of them shorter in fast mode.
 */
#include "rules/resolution/effects.h"

#include "rules/core/random.h"

namespace {

// Without fast mode a crackle stage lasts until the clock ticks, changing tone
// every millisecond; with it, a stage is one short tone.
template <typename DrawTone>
void Crackle(bool fastMode, bool soundOff, EffectSpeaker& speaker, DrawTone drawTone) {
    for (int stage = 1; stage <= 10; ++stage) {
        if (fastMode) {
            if (!soundOff) {
                speaker.Tone(drawTone(stage));
            }
            speaker.Delay(soundOff ? 2 : 5);
            continue;
        }
        // A stage begun in mid-tick is shorter than a full tick. The loop ends only when Ticks
        // changes, so the speaker's clock must run on during Delay.
        std::uint32_t start = speaker.Ticks();
        do {
            if (!soundOff) {
                speaker.Tone(drawTone(stage));
            }
            speaker.Delay(1);
        } while (speaker.Ticks() == start);
    }
    speaker.NoTone();
}

void SweepPause(bool fastMode, bool soundOff, EffectSpeaker& speaker) {
    speaker.NoTone();
    if (!fastMode) {
        speaker.Delay(40);
    } else {
        speaker.Delay(soundOff ? 10 : 20);
    }
}

} // namespace

void SoundEffect(int kind, bool fastMode, bool soundOff, EffectSpeaker& speaker) {
    switch (kind) {
    case 1:
        Crackle(fastMode, soundOff, speaker,
                [](int stage) { return DecorRandom(200 * stage) + 100; });
        break;
    case 2:
        // Falls from 500 to 50 Hz, in 230 ms at normal speed and 46 ms in fast mode.
        for (int n = 50; n >= 5; --n) {
            if (!soundOff) {
                speaker.Tone(10 * n);
            }
            speaker.Delay(fastMode ? 1 : 5);
        }
        SweepPause(fastMode, soundOff, speaker);
        break;
    case 3:
        Crackle(fastMode, soundOff, speaker, [](int stage) {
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
    case 4:
        // Two tones alternate, one falling from 500 to 50 Hz, the other rising from 200 to 1100
        // Hz. These delays ignore fast mode: 46 steps of 8 ms.
        for (int n = 50; n >= 5; --n) {
            if (!soundOff) {
                speaker.Tone(10 * n);
            }
            speaker.Delay(4);
            if (!soundOff) {
                speaker.Tone(1200 - 20 * n);
            }
            speaker.Delay(4);
        }
        SweepPause(fastMode, soundOff, speaker);
        break;
    default:
        break;
    }
}

int ShotPauseMs(bool fastMode, bool soundOff) {
    if (!fastMode) {
        return 300;
    }
    return soundOff ? 25 : 55;
}
