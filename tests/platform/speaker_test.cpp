// The speaker's square wave: pitch, no DC, no clicks, no lost beeps.
#include "platform/speaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int Rate = 48000;
constexpr int Buffer = 480;             // 10 ms
constexpr std::int64_t Latency = 20000; // two buffers

// Renders ms milliseconds starting at clock time startMicros.
std::vector<float> RenderSpan(SquareWaveSynth& synth, std::int64_t startMicros, int ms) {
    std::vector<float> out;
    for (int done = 0; done < ms; done += 10) {
        std::vector<float> block(Buffer);
        synth.Render(block.data(), Buffer, startMicros + done * 1000 + Latency);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

int SignChanges(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int changes = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        changes += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
    }
    return changes;
}

float MaxStep(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float step = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        step = std::max(step, std::fabs(s[i] - s[i - 1]));
    }
    return step;
}

TEST(SpeakerTest, ToneHasItsPitchNoDcAndRampsInAndOut) {
    SquareWaveSynth synth(Rate, Buffer);
    synth.Change(0, 1000);
    synth.Change(100'000, 0);
    const auto s = RenderSpan(synth, 0, 200);
    // 1000 Hz for 0.1 s: 200 sign changes.
    EXPECT_NEAR(SignChanges(s, 0, 4800), 200, 3);
    double sum = 0;
    for (std::size_t i = 0; i < 4800; ++i) {
        sum += s[i];
    }
    EXPECT_NEAR(sum / 4800, 0.0, 0.002);
    // A ramp at the start and at the end, not a jump to full level.
    EXPECT_LT(std::fabs(s[0]), 0.01f);
    EXPECT_LT(std::fabs(s[4800 + 2]), SquareWaveSynth::Volume);
    EXPECT_NEAR(*std::max_element(s.begin() + 1000, s.begin() + 4000), SquareWaveSynth::Volume,
                0.02);
    for (std::size_t i = 4800 + 200; i < s.size(); ++i) {
        ASSERT_EQ(s[i], 0.0f) << i; // silence after the ramp
    }
}

TEST(SpeakerTest, FrequencyChangesKeepThePhase) {
    SquareWaveSynth synth(Rate, Buffer);
    synth.Change(0, 700);
    synth.Change(50'000, 1300);
    const auto s = RenderSpan(synth, 0, 100);
    const float steady = MaxStep(s, 500, 2300);
    EXPECT_LE(MaxStep(s, 2300, 2500), steady + 0.01f);
    EXPECT_NEAR(SignChanges(s, 2400, 4800), 2 * 1300 * 50 / 1000, 3);
}

TEST(SpeakerTest, ALateShortBeepKeepsItsLength) {
    SquareWaveSynth synth(Rate, Buffer);
    RenderSpan(synth, 0, 30); // the device runs; nothing to play
    // A 5 ms beep whose two changes both arrive after their time.
    synth.Change(10'000, 2000);
    synth.Change(15'000, 0);
    const auto s = RenderSpan(synth, 30'000, 40);
    int loud = 0;
    for (float v : s) {
        loud += std::fabs(v) > 0.05f ? 1 : 0;
    }
    EXPECT_GE(loud, 5 * Rate / 1000 * 8 / 10); // most of 5 ms is above a whisper
    EXPECT_LE(loud, 8 * Rate / 1000);
}

} // namespace
