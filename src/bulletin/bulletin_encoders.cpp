#include "bulletin/bulletin_encoders.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "text/cp437.h"
#include "text/credit_line.h"
#include "text/number_format.h"

namespace clogstat {
namespace {

constexpr char kBarCell = '\xB0';  // the light shade

// A run of cells of one colour, with the sequences that set it before it.
struct Span {
  std::string ansi;
  int palette = 7;
  Text text;
};
using ColorLine = std::vector<Span>;

Text HeaderText(const BulletinSheet& sheet) {
  return Text(kBulletinIndent) + sheet.boardName + " from " + sheet.fromDate + " to " +
         sheet.toDate;
}

Text RowText(const SheetRow& row) {
  return Text(row.label) + Text(row.cells, kBarCell) + FormatPrintedNumber(row.value);
}

// The lines of the plain bulletin, without the form feed and the line ends.
std::vector<Text> PlainLines(const BulletinSheet& sheet) {
  std::vector<Text> lines{HeaderText(sheet), sheet.axis};
  for (const SheetRow& row : sheet.rows) lines.push_back(RowText(row));
  lines.insert(lines.end(), {" ", " ", "Written by: " + Text(kCreditLine) + " "});
  return lines;
}

// The steps written before a line, and the colour they leave in force.
Span Stepped(const std::vector<int>& steps, int palette, Text text) {
  Span span{"", palette, std::move(text)};
  for (const int step : steps) {
    span.ansi.append(kRowColors[step - 1].ansi);
    span.palette = kRowColors[step - 1].palette;
  }
  return span;
}

std::vector<ColorLine> ColorLines(const BulletinSheet& sheet) {
  std::vector<ColorLine> lines{{{Text(kTitleColor.ansi), kTitleColor.palette, HeaderText(sheet)}},
                               {{Text(kAxisColor.ansi), kAxisColor.palette, sheet.axis}}};
  int palette = kAxisColor.palette;
  for (const SheetRow& row : sheet.rows) {
    lines.push_back({Stepped(row.colorSteps, palette, RowText(row))});
    palette = lines.back().front().palette;
  }
  lines.push_back({Stepped(sheet.footerSteps, palette, " ")});
  lines.push_back(
      {{Text(kTitleColor.ansi), kTitleColor.palette, "Written by: " + Text(kCreditLine)},
       {Text(kColorOff.ansi), kColorOff.palette, ""}});
  return lines;
}

void AppendUtf8(std::string& out, std::string_view cp437) {
  for (const char c : cp437) out.append(Cp437Glyph(static_cast<std::uint8_t>(c)));
}

// Code page 437 as UTF-8 pictures, with the five characters that HTML
// gives a meaning escaped.
void AppendHtml(std::string& out, std::string_view cp437) {
  for (const char c : cp437) {
    switch (c) {
      case '&':
        out.append("&amp;");
        break;
      case '<':
        out.append("&lt;");
        break;
      case '>':
        out.append("&gt;");
        break;
      case '"':
        out.append("&quot;");
        break;
      case '\'':
        out.append("&#39;");
        break;
      default:
        out.append(Cp437Glyph(static_cast<std::uint8_t>(c)));
    }
  }
}

constexpr std::string_view kPalette[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

// Cells of 0.6 em in lines of 1 em, so that the shade cells of a bar and of
// the rows above and below it touch as on a DOS screen; 80 cells fit the
// width of the window, and a longer line wraps rather than scrolls.
constexpr std::string_view kPageStyle =
    "html{background:#000000}"
    "body{margin:0;padding:8px}"
    "pre{margin:0;color:#AAAAAA;background:#000000;"
    "font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Consolas,monospace;"
    "font-size:min(16px,calc((100vw - 16px) / 49));line-height:1;"
    "white-space:pre-wrap;overflow-wrap:anywhere}";

std::string PaletteClasses() {
  std::string classes;
  for (int i = 0; i < 16; ++i)
    classes.append(".c")
        .append(std::to_string(i))
        .append("{color:")
        .append(kPalette[i])
        .append("}");
  return classes;
}

// Runs of one colour on the line become one span each; empty runs none.
void AppendHtmlLine(std::string& out, const ColorLine& line) {
  std::size_t i = 0;
  while (i < line.size()) {
    const int palette = line[i].palette;
    std::string text;
    for (; i < line.size() && line[i].palette == palette; ++i) text.append(line[i].text);
    if (text.empty()) continue;
    out.append("<span class=\"c").append(std::to_string(palette)).append("\">");
    AppendHtml(out, text);
    out.append("</span>");
  }
  out.push_back('\n');
}

}  // namespace

std::string EncodePlainBulletin(const BulletinSheet& sheet) {
  std::string out = "\f";
  for (const Text& line : PlainLines(sheet)) out.append(line).append("\r\n");
  return out;
}

std::string EncodeColorBulletin(const BulletinSheet& sheet) {
  std::string out = "\f";
  for (const ColorLine& line : ColorLines(sheet)) {
    for (const Span& span : line) out.append(span.ansi).append(span.text);
    out.append("\r\n");
  }
  return out;
}

std::string EncodeUtf8Text(const BulletinSheet& sheet) {
  std::string out;
  for (const Text& line : PlainLines(sheet)) {
    AppendUtf8(out, line);
    out.push_back('\n');
  }
  return out;
}

std::string EncodeHtmlPage(const BulletinSheet& sheet) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  AppendHtml(out, sheet.boardName);
  out.append("</title>\n<style>")
      .append(kPageStyle)
      .append(PaletteClasses())
      .append("</style>\n</head>\n<body><pre>");
  for (const ColorLine& line : ColorLines(sheet)) AppendHtmlLine(out, line);
  return out.append("</pre></body>\n</html>\n");
}

}  // namespace clogstat
