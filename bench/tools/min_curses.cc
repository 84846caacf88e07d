// The reference terminal program: the least an ncursesw program does to show one full 80 x 25
// screen in colour and hand the terminal back. Start-up time and peak memory of the game are
// measured against it. With --audio it also opens the audio device as the terminal's tones do
// (SDL2 loaded with dlopen on a thread of its own, one device of 48 kHz mono, then closed), so
// that the memory the audio library costs is measured apart from the game's own.

#include <dlfcn.h>
#include <pthread.h>

#include <clocale>
#include <cstdint>
#include <cstring>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncurses.h>

namespace {

// SDL2's audio structure and constants, as the terminal declares them.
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

// A pthread rather than std::thread, so that the program links no more than curses and the C
// library. Returns non-null when the device opened.
void* OpenAudio(void*) {
  void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  auto setHint = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(library, "SDL_SetHint"));
  auto init = reinterpret_cast<int (*)(uint32_t)>(dlsym(library, "SDL_InitSubSystem"));
  auto quit = reinterpret_cast<void (*)(uint32_t)>(dlsym(library, "SDL_QuitSubSystem"));
  auto open =
      reinterpret_cast<uint32_t (*)(const char*, int, const SdlAudioSpec*, SdlAudioSpec*, int)>(
          dlsym(library, "SDL_OpenAudioDevice"));
  auto close = reinterpret_cast<void (*)(uint32_t)>(dlsym(library, "SDL_CloseAudioDevice"));
  if (!setHint || !init || !quit || !open || !close) return nullptr;
  setHint("SDL_NO_SIGNAL_HANDLERS", "1");
  if (init(kSdlInitAudio) != 0) return nullptr;
  SdlAudioSpec want{48000, 0x8010, 1, 0, 512, 0, 0, nullptr, nullptr};
  SdlAudioSpec have{};
  const uint32_t device = open(nullptr, 0, &want, &have, 0x1);
  if (device != 0) close(device);
  quit(kSdlInitAudio);
  return device != 0 ? library : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  initscr();
  cbreak();
  noecho();
  start_color();
  init_pair(1, COLOR_WHITE, COLOR_BLUE);
  attrset(COLOR_PAIR(1));
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) mvaddch(row, column, 'A' + (row + column) % 26);
  }
  refresh();
  if (argc > 1 && std::strcmp(argv[1], "--audio") == 0) {
    pthread_t audio;
    if (pthread_create(&audio, nullptr, OpenAudio, nullptr) == 0) pthread_join(audio, nullptr);
  }
  endwin();
  return 0;
}
