// The PC speaker as a square wave: tone changes stamped with the game's clock
// go in from the game's thread, samples come out on the audio thread.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

class SquareWaveSynth {
  public:
    // Volume: the wave's peak, as a fraction of full scale.
    static constexpr float Volume = 0.12f;

    SquareWaveSynth(int sampleRate, int bufferSamples);

    // From the game's thread: the tone becomes hz (0: silence) at this time.
    void Change(std::int64_t micros, int hz);

    // From the audio thread: the next count samples, played a fixed latency
    // (two buffers) behind the clock. The phase runs on across frequency
    // changes, starts and stops ramp over 2 ms, edges are band-limited, and
    // the wave is symmetric around zero. A change that arrives late delays
    // the later ones by as much, so a short beep keeps its length.
    void Render(float* out, int count, std::int64_t nowMicros);

  private:
    struct ChangeRecord {
        std::int64_t Micros;
        int Hz;
    };

    int rate_;
    std::int64_t bufferMicros_;
    float rampStep_;
    std::mutex mutex_;
    std::deque<ChangeRecord> queue_;
    // Owned by the audio thread.
    std::deque<ChangeRecord> due_;
    bool synced_ = false;
    std::int64_t renderMicros_ = 0;
    std::int64_t lag_ = 0;
    int targetHz_ = 0;
    int playHz_ = 440;
    float amplitude_ = 0.0f;
    float phase_ = 0.0f;
};
