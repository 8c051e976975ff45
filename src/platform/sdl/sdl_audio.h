// The speaker as a square wave on the audio device, and the clock its
// changes are stamped with (the machine's clock too).
#pragma once

#include "platform/speaker.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

// Microseconds of the performance counter.
std::int64_t SdlClockMicros();

// Where no sound device works, ALSA's library writes its reasons (several
// "ALSA lib ..." lines) to standard error while SDL tries it; our own one
// line says the same. Called before the audio starts, it keeps them back.
void QuietenAlsa();

// The audio device, fed by the square-wave synthesiser. Without an open
// device the changes are dropped.
class SdlSpeaker {
  public:
    SdlSpeaker() = default;
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;
    ~SdlSpeaker() { Close(); }

    bool Open(std::string& error);
    void Close();
    bool IsOpen() const { return device_ != 0; }
    // The tone from the given clock time on (0: silence).
    void Set(std::int64_t micros, int hz);

  private:
    static void Callback(void* userdata, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<SquareWaveSynth> synth_;
};
