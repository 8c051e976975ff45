// The sound and pacing of a fight, for a battle view that has a speaker and a
// clock: the four speaker effects and the wait after each shot. Fast mode
// shortens them; with the sound off no tone plays but the timing stays.
#pragma once

#include <cstdint>

// What an effect needs from the machine.
class EffectSpeaker {
  public:
    virtual ~EffectSpeaker() = default;
    virtual void Tone(int hz) = 0;
    virtual void NoTone() = 0;
    virtual void Delay(int ms) = 0;
    // The BIOS tick count (about 18.2 per second).
    virtual std::uint32_t Ticks() = 0;
};

// Plays effect 1 (hit), 2 (shot), 3 (blast) or 4 (jump); any other kind does
// nothing. Random tones come from the decorative generator. Every effect ends
// with the speaker silent.
void SoundEffect(int kind, bool fastMode, bool soundOff, EffectSpeaker& speaker);

// Milliseconds to wait after each shot.
int ShotPauseMs(bool fastMode, bool soundOff);
