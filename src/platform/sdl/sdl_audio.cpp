#include "platform/sdl/sdl_audio.h"

#include <dlfcn.h>

std::int64_t SdlClockMicros() {
    static const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 count = SDL_GetPerformanceCounter();
    return static_cast<std::int64_t>(count / frequency * 1'000'000 +
                                     (count % frequency) * 1'000'000 / frequency);
}

namespace {

extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

} // namespace

// ALSA's error handler is set through the library SDL itself loads at run
// time, so the game needs no ALSA to build or run.
void QuietenAlsa() {
#ifdef __linux__
    // Kept loaded: SDL's own dlopen then finds the same library, handler set.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) {
        return; // no ALSA, no noise
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(&QuietAlsa);
    }
#endif
}

bool SdlSpeaker::Open(std::string& error) {
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlSpeaker::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        error = SDL_GetError();
        return false;
    }
    synth_ = std::make_unique<SquareWaveSynth>(have.freq, have.samples);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlSpeaker::Close() {
    if (device_ != 0) {
        // Paused, the device is closed without another buffer to play.
        SDL_PauseAudioDevice(device_, 1);
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
}

void SdlSpeaker::Set(std::int64_t micros, int hz) {
    if (device_ != 0) {
        synth_->Change(micros, hz);
    }
}

void SdlSpeaker::Callback(void* userdata, Uint8* stream, int length) {
    static_cast<SdlSpeaker*>(userdata)->synth_->Render(reinterpret_cast<float*>(stream),
                                                       length / static_cast<int>(sizeof(float)),
                                                       SdlClockMicros());
}
