#pragma once
// A small terminal for tests: takes the bytes a renderer writes and keeps
// the 80x25 cells, the cursor and the SGR colours they leave. It knows only
// the sequences a renderer may send (cursor position, clear, SGR, cursor
// visibility); anything else, and every control byte that would reach a
// real terminal raw, is noted as a fault.

#include <string>
#include <string_view>
#include <vector>

namespace clogstat::testing {

struct TerminalCell {
  char32_t glyph = U' ';
  int foreground = -1;  // SGR colour code; -1 for the terminal's own
  int background = -1;
};

class TerminalEmulator {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  void Feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) i = Step(bytes, i);
  }
  const TerminalCell& At(int atRow, int atColumn) const { return cells_[atRow - 1][atColumn - 1]; }

  int row = 1;
  int column = 1;
  int foreground = -1;
  int background = -1;
  bool cursorVisible = true;
  std::vector<std::string> faults;

 private:
  std::size_t Step(std::string_view bytes, std::size_t i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1B) return Sequence(bytes, i);
    std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    if (i + length > bytes.size()) return Fault("cut UTF-8", bytes.size());
    char32_t glyph = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) glyph = glyph << 6 | (bytes[i + k] & 0x3F);
    if (glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0))
      return Fault("control code " + std::to_string(glyph), i + length);
    if (column > kColumns) return Fault("write past column 80", i + length);
    cells_[row - 1][column - 1] = {glyph, foreground, background};
    ++column;
    return i + length;
  }

  // ESC [ [?] parameters final
  std::size_t Sequence(std::string_view bytes, std::size_t i) {
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return Fault("bare escape", i + 1);
    std::size_t end = i + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
    if (end == bytes.size()) return Fault("cut sequence", end);
    const std::string body(bytes.substr(i + 2, end - i - 2));
    const char final = bytes[end];
    std::vector<int> numbers;
    std::size_t at = body.starts_with('?') ? 1 : 0;
    while (at <= body.size()) {
      const std::size_t semicolon = std::min(body.find(';', at), body.size());
      numbers.push_back(semicolon > at ? std::stoi(body.substr(at, semicolon - at)) : 0);
      at = semicolon + 1;
    }
    if (final == 'H' && numbers.size() == 2) {
      row = numbers[0];
      column = numbers[1];
      if (row < 1 || row > kRows || column < 1 || column > kColumns)
        faults.push_back("cursor off the screen at " + body);
    } else if (final == 'H' && body.empty()) {
      row = column = 1;
    } else if (final == 'J' && body == "2") {
      for (auto& cells : cells_)
        for (TerminalCell& cell : cells) cell = {};
    } else if (final == 'm') {
      for (int n : numbers) Sgr(n);
    } else if ((final == 'l' || final == 'h') && body == "?25") {
      cursorVisible = final == 'h';
    } else {
      faults.push_back("unknown sequence " + body + final);
    }
    return end + 1;
  }

  void Sgr(int n) {
    if (n == 0) {
      foreground = background = -1;
    } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) {
      foreground = n;
    } else if (n >= 40 && n <= 47) {
      background = n;
    } else {
      faults.push_back("unknown SGR " + std::to_string(n));
    }
  }

  std::size_t Fault(std::string what, std::size_t next) {
    faults.push_back(std::move(what));
    return next;
  }

  TerminalCell cells_[kRows][kColumns];
};

}  // namespace clogstat::testing
