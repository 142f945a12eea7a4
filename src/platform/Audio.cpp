#include "Audio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "Mixer.h"
#include "WavCheck.h"

namespace {

constexpr int kRate = 22050;              // the sound files' rate and the device's
constexpr Uint16 kDeviceSamples = 512;    // a callback's worth: 23 ms, the most a request waits
constexpr int kQueueSize = 32;            // requests between two callbacks; more are dropped
constexpr int kSoundCount = static_cast<int>(Sound::Count);
// The converter's buffer: a checked file of the largest size at the lowest rate, stereo to mono
// and 8 to 16 bits, stays far below it.
constexpr size_t kMaxConvertBytes = 64u << 20;

const char* const kSoundFiles[kSoundCount] = {
    "./Sounds/jump.wav",     "./Sounds/jump2.wav",  "./Sounds/dash.wav",
    "./Sounds/hit.wav",      "./Sounds/lastlife.wav", "./Sounds/respawn.wav",
    "./Sounds/tick.wav",     "./Sounds/start.wav",  "./Sounds/result.wav",
    "./Sounds/play.wav",     "./Sounds/title.wav",  "./Sounds/best.wav",
    "./Sounds/burst.wav",    "./Sounds/shotcue.wav",
};

// What the game asks of the callback.
struct Request {
    enum Kind { Play, Music, StopMusic, PauseMusic, ResumeMusic } kind;
    int sound;       // Play: the sound; Music: the tune
    int pitch;       // Play: 16.16 step
};

// The device's side of the sound (the run's choices are in the run state): here, as the exit
// handler may close the device after main has returned. The game thread writes the queue's head and
// reads its tail, the callback the other way round; everything else is set while it is not running.
struct AudioState {
    bool open = false;                           // the device is open and the callback running
    bool closeAtExit = false;                    // AudioClose is registered with atexit
    std::vector<Sint16> samples[kSoundCount];    // each sound at kRate, mono; empty when unreadable
    Mixer mixer;                                 // touched only by the callback while open
    std::atomic<bool> muted{false};              // the game's word, mute or unmute; the callback reads it
    Request queue[kQueueSize];                   // requests, a ring
    std::atomic<unsigned> head{0};               // next slot the game writes
    std::atomic<unsigned> tail{0};               // next slot the callback reads
};

AudioState& State()
{
    static AudioState state;
    return state;
}

Clip ClipOf(const AudioState& s, int sound)
{
    Clip clip;
    clip.samples = s.samples[sound].data();
    clip.length = static_cast<int>(s.samples[sound].size());
    return clip;
}

// The knock-outs are the moments the player must not miss: the music steps back under them.
bool Ducks(int sound)
{
    return sound == static_cast<int>(Sound::Hit) || sound == static_cast<int>(Sound::LastLife);
}

void Apply(AudioState& s, const Request& r)
{
    switch (r.kind) {
    case Request::Play: s.mixer.Play(ClipOf(s, r.sound), r.pitch, kVolumeFull, Ducks(r.sound)); break;
    case Request::Music: s.mixer.StartMusic(ClipOf(s, r.sound), true); break;
    case Request::StopMusic: s.mixer.StopMusic(); break;
    case Request::PauseMusic: s.mixer.PauseMusic(true); break;
    case Request::ResumeMusic: s.mixer.PauseMusic(false); break;
    }
}

// SDL's audio thread: takes the requests handed over since the last call, then mixes.
void Callback(void*, Uint8* stream, int len)
{
    AudioState& s = State();
    const unsigned head = s.head.load(std::memory_order_acquire);
    unsigned tail = s.tail.load(std::memory_order_relaxed);
    for (; tail != head; tail++) Apply(s, s.queue[tail % kQueueSize]);
    s.tail.store(tail, std::memory_order_release);
    s.mixer.SetMuted(s.muted.load(std::memory_order_relaxed));
    s.mixer.Mix(reinterpret_cast<Sint16*>(stream), len / static_cast<int>(sizeof(Sint16)));
}

// Hands a request to the callback; a full queue drops it rather than wait.
void Send(const Request& r)
{
    AudioState& s = State();
    if (!s.open) return;
    const unsigned head = s.head.load(std::memory_order_relaxed);
    if (head - s.tail.load(std::memory_order_acquire) >= static_cast<unsigned>(kQueueSize)) return;
    s.queue[head % kQueueSize] = r;
    s.head.store(head + 1, std::memory_order_release);
}

// Reads one file into the mixer's format; false with the reason (SDL's, or the check's) when it
// cannot. SDL's loader and converter see only a file the check passed, from memory.
bool LoadSound(const char* path, std::vector<Sint16>* samples)
{
    std::string file, why;
    if (!ReadCheckedWav(path, &file, &why)) {
        SDL_SetError("%s", why.c_str());
        return false;
    }
    SDL_AudioSpec wave;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, &wave, &data, &length) == nullptr)
        return false;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wave.format, wave.channels, wave.freq, AUDIO_S16SYS, 1, kRate) < 0) {
        SDL_FreeWAV(data);
        return false;
    }
    const size_t bufferBytes = static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1);
    if (bufferBytes > kMaxConvertBytes) {
        SDL_FreeWAV(data);
        SDL_SetError("%zu bytes to convert, more than %zu", bufferBytes, kMaxConvertBytes);
        return false;
    }
    std::vector<Uint8> buffer(bufferBytes);
    std::copy(data, data + length, buffer.begin());
    SDL_FreeWAV(data);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) < 0) return false;
    const int bytes = cvt.needed != 0 ? cvt.len_cvt : cvt.len;
    samples->assign(reinterpret_cast<const Sint16*>(buffer.data()),
                    reinterpret_cast<const Sint16*>(buffer.data()) + bytes / static_cast<int>(sizeof(Sint16)));
    if (samples->empty()) {
        SDL_SetError("no samples");
        return false;
    }
    return true;
}

void LoadSounds(AudioState& s, AudioChoices* choices)
{
    for (int i = 0; i < kSoundCount; i++) {
        if (LoadSound(kSoundFiles[i], &s.samples[i])) continue;
        s.samples[i].clear();
        if (!choices->fileReported[i]) std::printf("no sound from %s: %s\n", kSoundFiles[i], SDL_GetError());
        choices->fileReported[i] = true;
    }
}

void SayNoSound(AudioChoices* choices)
{
    std::printf("no sound: %s\n", SDL_GetError());
    choices->deviceFailed = true;
}

}  // namespace

const char* SoundFile(Sound sound) { return kSoundFiles[static_cast<int>(sound)]; }

void AudioOpen(AudioChoices* choices)
{
    AudioState& s = State();
    if (s.open || choices->deviceFailed) return;
    // Whatever ends the program (SDL's X11 handler calls exit when the display is lost), the
    // callback is stopped before the samples it reads are freed: a handler registered after
    // the state was built runs before the state's destructor.
    if (!s.closeAtExit) s.closeAtExit = std::atexit(AudioClose) == 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        SayNoSound(choices);
        return;
    }
    SDL_AudioSpec desired{};
    desired.freq = kRate;
    desired.format = AUDIO_S16SYS;
    desired.channels = 1;
    desired.samples = kDeviceSamples;
    desired.callback = Callback;
    // Nothing obtained back: SDL converts our format to the device's itself.
    if (SDL_OpenAudio(&desired, nullptr) < 0) {
        SayNoSound(choices);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    LoadSounds(s, choices);
    s.mixer = Mixer();
    // The device has not started: a mute chosen before it is in force from the first sample,
    // whatever the callback finds waiting when it first runs.
    s.muted.store(choices->muted);
    s.mixer.StartMuted(choices->muted);
    s.head.store(0);
    s.tail.store(0);
    s.open = true;
    SDL_PauseAudio(0);
}

void AudioClose()
{
    AudioState& s = State();
    if (!s.open) return;
    s.open = false;
    SDL_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    for (std::vector<Sint16>& samples : s.samples) std::vector<Sint16>().swap(samples);
}

void AudioPlay(Sound sound, float pitch)
{
    const int step = static_cast<int>(std::lround(pitch * kPitchOne));
    Send({Request::Play, static_cast<int>(sound), step});
}

void AudioStartMusic(Sound tune) { Send({Request::Music, static_cast<int>(tune), 0}); }
void AudioStopMusic() { Send({Request::StopMusic, 0, 0}); }
void AudioPauseMusic(bool paused) { Send({paused ? Request::PauseMusic : Request::ResumeMusic, 0, 0}); }

void AudioSetMuted(bool muted) { State().muted.store(muted, std::memory_order_relaxed); }

bool AudioOpened() { return State().open; }
