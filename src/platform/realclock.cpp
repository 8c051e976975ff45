/*
 * Gives a Machine real time and nothing else: the steady clock supplies its microseconds, and
 * waits put the calling thread to sleep. Tones and event pumping do nothing, and opening a video
 * mode simply succeeds. The idle and input waits both end in Sleep, so that is the one place where
 * the thread blocks.
 */
#include "platform/realclock.h"

#include <chrono>
#include <thread>

namespace {

class RealClockMachine : public Machine {
  public:
    void Tone(int) override {}
    void NoTone() override {}
    // No screen to show another program on.
    int RunAndWait(const std::filesystem::path&, const std::string&,
                   const std::vector<std::string>&) override {
        return -1;
    }

  protected:
    std::int64_t NowMicros() override {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void Pump() override {}
    void Idle(std::int64_t untilMicros, bool) override { SleepUntil(untilMicros); }
    // Input comes only through the tap, which the machine serves between
    // these short sleeps.
    void WaitForInput() override { Sleep(10'000); }
    void Sleep(std::int64_t micros) override {
        std::this_thread::sleep_for(std::chrono::microseconds(micros));
    }
    bool OpenVideo(VideoMode, std::string&) override { return true; }

  private:
    // Takes a moment on the NowMicros clock, not a duration; one already reached returns at once,
    // without a sleep.
    void SleepUntil(std::int64_t micros) {
        const std::int64_t now = NowMicros();
        if (micros > now) {
            Sleep(micros - now);
        }
    }
};

} // namespace

std::unique_ptr<Machine> CreateRealClockMachine() {
    return std::make_unique<RealClockMachine>();
}
