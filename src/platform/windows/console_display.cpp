#include "platform/windows/console_display.h"

#include <cstdlib>
#include <string_view>

#include "platform/host_platform.h"
#include "platform/terminal_display.h"
#include "platform/windows/console_notes.h"
#include "platform/windows/wide_text.h"

namespace clogstat {
namespace {

constexpr DWORD kDrawingMode = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;

// Takes the renderer's UTF-8 as UTF-16, which the console shows whatever its
// code page. While it lives, an end by the host restores the console too.
class ConsoleSink : public ByteSink {
 public:
  explicit ConsoleSink(const ConsoleBefore& before) : before_(before) {
    NoteConsoleBefore(&before_);
  }
  ~ConsoleSink() override {
    SetConsoleMode(before_.output, before_.mode);
    SetConsoleTextAttribute(before_.output, before_.attributes);
    NoteConsoleBefore(nullptr);
  }
  ConsoleSink(const ConsoleSink&) = delete;
  ConsoleSink& operator=(const ConsoleSink&) = delete;

  void Write(std::string_view bytes) override {
    const std::wstring wide = WideFromUtf8(bytes);
    std::wstring_view rest = wide;
    while (!rest.empty()) {
      DWORD written = 0;
      if (!WriteConsoleW(before_.output, rest.data(), static_cast<DWORD>(rest.size()), &written,
                         nullptr) ||
          written == 0)
        return;  // a console that is gone shows nothing more
      rest.remove_prefix(written);
    }
  }

 private:
  ConsoleBefore before_;
};

std::int64_t MonotonicMilliseconds() { return static_cast<std::int64_t>(GetTickCount64()); }

bool IsDumbTerminal() {
  const char* terminal = std::getenv("TERM");
  return terminal != nullptr && std::string_view(terminal) == "dumb";
}

}  // namespace

std::unique_ptr<Display> MakeConsoleDisplay(HANDLE output) {
  ConsoleBefore before{output, 0, 0};
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (!GetConsoleMode(output, &before.mode) || !GetConsoleScreenBufferInfo(output, &screen))
    return nullptr;
  before.attributes = screen.wAttributes;
  if (!SetConsoleMode(output, before.mode | kDrawingMode)) return nullptr;
  return std::make_unique<TerminalDisplay>(std::make_unique<ConsoleSink>(before),
                                           MonotonicMilliseconds);
}

// A TERM of "dumb" (a shell buffer of an editor) is no terminal here either.
std::unique_ptr<Display> MakeTerminalDisplay() {
  if (IsDumbTerminal()) return nullptr;
  return MakeConsoleDisplay(GetStdHandle(STD_OUTPUT_HANDLE));
}

}  // namespace clogstat
