#include "frontends/terminal/terminal_sound.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include "frontends/common/tone_synth.h"

namespace frontends {
namespace {

// The little of SDL2's audio interface the tones need, declared here so that the terminal
// builds and starts without SDL2 (its ABI is stable for the whole of version 2).
struct SdlAudioSpec {
  int freq;
  uint16_t format;
  uint8_t channels;
  uint8_t silence;
  uint16_t samples;
  uint16_t padding;
  uint32_t size;
  void (*callback)(void*, uint8_t*, int);
  void* userdata;
};
constexpr uint32_t kSdlInitAudio = 0x10;
constexpr uint16_t kSdlAudioS16 = 0x8010;  // signed 16-bit, little-endian
constexpr int kSdlAllowFrequencyChange = 0x1;
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

struct Sdl {
  int (*SetHint)(const char*, const char*);
  int (*InitSubSystem)(uint32_t);
  void (*QuitSubSystem)(uint32_t);
  uint32_t (*OpenAudioDevice)(const char*, int, const SdlAudioSpec*, SdlAudioSpec*, int);
  void (*PauseAudioDevice)(uint32_t, int);
  int (*QueueAudio)(uint32_t, const void*, uint32_t);
  uint32_t (*GetQueuedAudioSize)(uint32_t);
  void (*CloseAudioDevice)(uint32_t);
};

template <class Function>
bool Resolve(void* library, const char* name, Function& out) {
  out = reinterpret_cast<Function>(dlsym(library, name));
  return out != nullptr;
}

bool LoadSdl(Sdl& sdl) {
  void* library = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  // Never closed: SDL's own threads may outlive a dlclose.
  return Resolve(library, "SDL_SetHint", sdl.SetHint) &&
         Resolve(library, "SDL_InitSubSystem", sdl.InitSubSystem) &&
         Resolve(library, "SDL_QuitSubSystem", sdl.QuitSubSystem) &&
         Resolve(library, "SDL_OpenAudioDevice", sdl.OpenAudioDevice) &&
         Resolve(library, "SDL_PauseAudioDevice", sdl.PauseAudioDevice) &&
         Resolve(library, "SDL_QueueAudio", sdl.QueueAudio) &&
         Resolve(library, "SDL_GetQueuedAudioSize", sdl.GetQueuedAudioSize) &&
         Resolve(library, "SDL_CloseAudioDevice", sdl.CloseAudioDevice);
}

// Points stderr at /dev/null for as long as it lives: the sound libraries write their probing
// complaints there, which is the terminal the game is drawn on.
class QuietStderr {
 public:
  QuietStderr() {
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ >= 0) dup2(saved_, STDERR_FILENO), close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

constexpr auto kTopUp = std::chrono::milliseconds(10);  // well inside the queue's 20 ms low mark

}  // namespace

bool TerminalSoundWanted(Sound sound, std::string_view sshConnection) {
  switch (sound) {
    case Sound::On: return true;
    case Sound::Off: return false;
    case Sound::Auto: return sshConnection.empty();
  }
  return false;
}

TerminalSound::~TerminalSound() {
  Stop();
}

void TerminalSound::Play(const pc::Tone& tone, uint64_t nowUs) {
  std::lock_guard lock(mutex_);
  if (state_ == State::Failed || stop_) return;
  pending_.push_back(tone);
  seenUs_ = nowUs;
  seenAt_ = Clock::now();
  if (state_ == State::Idle) {
    state_ = State::Opening;
    // Every signal stays with the game's thread, whose handlers hand the terminal back: this
    // thread and those SDL starts from it block them all.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    thread_ = std::thread([this] { Run(); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  wake_.notify_one();
}

bool TerminalSound::playing() const {
  std::lock_guard lock(mutex_);
  return state_ == State::Open;
}

bool TerminalSound::failed() const {
  std::lock_guard lock(mutex_);
  return state_ == State::Failed;
}

void TerminalSound::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void TerminalSound::Run() {
  Sdl sdl{};
  uint32_t device = 0;
  SdlAudioSpec have{};
  if (LoadSdl(sdl)) {
    // SDL must leave SIGINT and SIGTERM to the terminal's own restore.
    sdl.SetHint("SDL_NO_SIGNAL_HANDLERS", "1");
    sdl.SetHint("SDL_APP_NAME", "Doralu Gibex");
    QuietStderr quiet;
    if (sdl.InitSubSystem(kSdlInitAudio) == 0) {
      SdlAudioSpec want{};
      want.freq = 48000;
      want.format = kSdlAudioS16;
      want.channels = 1;
      want.samples = 512;
      device = sdl.OpenAudioDevice(nullptr, 0, &want, &have, kSdlAllowFrequencyChange);
      if (device == 0) sdl.QuitSubSystem(kSdlInitAudio);
    }
  }
  std::unique_lock lock(mutex_);
  if (device == 0) {
    state_ = State::Failed;  // no audio here, an ordinary case: the bell rings instead
    pending_.clear();
    return;
  }
  state_ = State::Open;
  sdl.PauseAudioDevice(device, 0);
  ToneSynth synth(have.freq);
  AudioPacer pacer(have.freq);
  while (!stop_) {
    for (const pc::Tone& tone : pending_) synth.Add(tone);
    pending_.clear();
    const auto since =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - seenAt_);
    const uint64_t nowUs = seenUs_ + uint64_t(std::max<int64_t>(since.count(), 0));
    const uint64_t queued = sdl.GetQueuedAudioSize(device) / sizeof(int16_t);
    if (!SpeakerBusy(synth, nowUs, queued)) {
      wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
      continue;
    }
    const std::vector<int16_t> samples = NextSamples(synth, pacer, nowUs, queued);
    if (!samples.empty())
      sdl.QueueAudio(device, samples.data(), uint32_t(samples.size() * sizeof(int16_t)));
    wake_.wait_for(lock, kTopUp, [this] { return stop_ || !pending_.empty(); });
  }
  lock.unlock();
  sdl.CloseAudioDevice(device);
  sdl.QuitSubSystem(kSdlInitAudio);
}

}  // namespace frontends
