// The square-wave synthesiser behind the speaker.
#include "platform/speaker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Smooths a step of the wave over one sample on either side, so high tones
// do not alias into whistles.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

} // namespace

SquareWaveSynth::SquareWaveSynth(int sampleRate, int bufferSamples)
    : rate_(std::max(sampleRate, 8000)),
      bufferMicros_(std::int64_t{std::max(bufferSamples, 64)} * 1'000'000 / rate_),
      rampStep_(Volume / (0.002f * static_cast<float>(rate_))) {}

void SquareWaveSynth::Change(std::int64_t micros, int hz) {
    std::lock_guard lock(mutex_);
    queue_.push_back({micros, std::max(hz, 0)});
}

void SquareWaveSynth::Render(float* out, int count, std::int64_t nowMicros) {
    const std::int64_t latency = bufferMicros_ * 2;
    const std::int64_t target = nowMicros - latency;
    if (!synced_ || std::llabs(renderMicros_ - target) > 4 * bufferMicros_) {
        renderMicros_ = target;
        synced_ = true;
    }
    const std::int64_t end = renderMicros_ + std::int64_t{count} * 1'000'000 / rate_;
    std::deque<ChangeRecord>& due = due_; // what is left over waits for the next buffer
    {
        std::lock_guard lock(mutex_);
        // A change that is already late delays the ones after it by as
        // much, so every tone keeps its length: a short beep is never
        // swallowed by the silence queued right behind it.
        if (due.empty() && !queue_.empty() && queue_.front().Micros + lag_ < renderMicros_) {
            lag_ = renderMicros_ - queue_.front().Micros;
        }
        while (!queue_.empty() && queue_.front().Micros + lag_ <= end) {
            due.push_back(queue_.front());
            queue_.pop_front();
        }
        if (queue_.empty() && due.empty() && targetHz_ == 0 && amplitude_ <= 0.0f) {
            lag_ = 0; // silent and idle: back to the shortest delay
        }
    }
    for (int i = 0; i < count; ++i) {
        const std::int64_t t = renderMicros_ + std::int64_t{i} * 1'000'000 / rate_;
        while (!due.empty() && due.front().Micros + lag_ <= t) {
            targetHz_ = due.front().Hz;
            if (targetHz_ > 0) {
                playHz_ = targetHz_;
            }
            due.pop_front();
        }
        const float wanted = targetHz_ > 0 ? Volume : 0.0f;
        if (amplitude_ < wanted) {
            amplitude_ = std::min(wanted, amplitude_ + rampStep_);
        } else if (amplitude_ > wanted) {
            amplitude_ = std::max(wanted, amplitude_ - rampStep_);
        }
        if (amplitude_ <= 0.0f) {
            out[i] = 0.0f;
            continue;
        }
        // The phase runs on across frequency changes: no jumps, no clicks.
        const float dt = static_cast<float>(playHz_) / static_cast<float>(rate_);
        float value = phase_ < 0.5f ? 1.0f : -1.0f;
        value += PolyBlep(phase_, dt);
        value -= PolyBlep(std::fmod(phase_ + 0.5f, 1.0f), dt);
        out[i] = amplitude_ * value;
        phase_ += dt;
        if (phase_ >= 1.0f) {
            phase_ -= 1.0f;
        }
    }
    renderMicros_ = end;
}
