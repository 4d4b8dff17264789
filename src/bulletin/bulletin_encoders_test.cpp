#include "bulletin/bulletin_encoders.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "bulletin/graph_scale.h"
#include "support/memory_context.h"

namespace clogstat {
namespace {

using testing::MemoryContext;

// The expected bytes are composed here by hand from the bulletin's rules,
// line by line, never taken from the encoders.
const std::string kIndent(21, ' ');
std::string Cells(int n) { return std::string(n, '\xB0'); }
std::string Shades(int n) {  // the same cells in UTF-8
  std::string s;
  for (int i = 0; i < n; ++i) s += "\xE2\x96\x91";
  return s;
}
const std::string kCredit =
    "clogstat 1.0 \xFE Callers Log Statistics \xFE Quillon Design \xFE Free to use";
const std::string kCreditUtf8 =
    "clogstat 1.0 \xE2\x96\xA0 Callers Log Statistics \xE2\x96\xA0 Quillon Design \xE2\x96\xA0 "
    "Free to use";
const std::string kAxis = kIndent + "---------1---------2---------3---------4---------500+";

// The rows of the example bulletin: label, cells, printed value, and the
// colour steps before each (0: none).
struct ExampleRow {
  const char* label;
  int cells;
  const char* value;
  int step;
};
constexpr ExampleRow kExampleRows[] = {
    {"     Total callers : ", 32, " 320 ", 1},  {"         2400 baud : ", 3, " 35 ", 2},
    {"         9600 baud : ", 6, " 60 ", 3},    {"        14400 baud : ", 19, " 190 ", 4},
    {"        16800 baud : ", 3, " 30 ", 5},    {"       New members : ", 1, " 12 ", 6},
    {"        Used color : ", 28, " 280 ", 7},  {"         RIP Color : ", 0, " 0 ", 0},
    {"    Bulletins read : ", 7, " 75 ", 8},    {"  Used Lakota .QWK : ", 0, " 4 ", 9},
    {" Comments to sysop : ", 0, " 9 ", 10},    {"   Failed password : ", 0, " 3 ", 11},
    {"  Files downloaded : ", 14, " 140 ", 12}, {"    Files uploaded : ", 2, " 22 ", 1},
    {"   Doors were used : ", 6, " 66 ", 2},
};
constexpr const char* kStepBytes[13] = {"",
                                        "\x1B[0;40;37m\x1B[34;40;1m",
                                        "\x1B[0;32;40;1m",
                                        "\x1B[0;36;40;1m",
                                        "\x1B[0;31;40;1m",
                                        "\x1B[0;35;40;1m",
                                        "\x1B[0;33;40;1m",
                                        "\x1B[0;37;40;1m",
                                        "\x1B[0;32;40m",
                                        "\x1B[36;40m",
                                        "\x1B[31;40m",
                                        "\x1B[35;40m",
                                        "\x1B[33;40m"};
// The palette class of each step's colour on the page (VGA order: blue is 1).
constexpr int kStepClass[13] = {0, 9, 10, 11, 12, 13, 14, 15, 2, 3, 4, 5, 6};

class BulletinEncodersTest : public ::testing::Test {
 protected:
  BulletinEncodersTest() {
    context.board.boardName = "Harbour Light BBS";
    context.scan = {"01-02-96", 1000, "03-15-96", false, 0};
    RunTotals& t = context.totals;
    t.lastCaller = 1320;
    const single speeds[] = {0, 35, 0, 60, 0, 190, 30};
    std::copy(std::begin(speeds), std::end(speeds), t.speedCount);
    t.newMembers = 12;
    t.usedColor = 280;
    t.bulletinsRead = 75;
    t.lakotaQwk = 4;
    t.commentsToSysop = 9;
    t.failedPassword = 3;
    t.filesDownloaded = 140;
    t.filesUploaded = 22;
    t.doorsUsed = 66;
  }
  BulletinSheet Sheet() {
    context.scale.capacity = 50;
    FitGraphScale(context);
    return BuildBulletinSheet(context);
  }

  MemoryContext board;
  Context& context = board.context;
};

TEST_F(BulletinEncodersTest, ExamplePlain) {
  std::string expected =
      "\f" + kIndent + "Harbour Light BBS from 01-02-96 to 03-15-96\r\n" + kAxis + "\r\n";
  for (const ExampleRow& row : kExampleRows)
    expected += row.label + Cells(row.cells) + row.value + "\r\n";
  expected += " \r\n \r\nWritten by: " + kCredit + " \r\n";
  EXPECT_EQ(EncodePlainBulletin(Sheet()), expected);
}

TEST_F(BulletinEncodersTest, ExampleColor) {
  std::string expected = "\f\x1B[0;33;40;1m" + kIndent +
                         "Harbour Light BBS from 01-02-96 to 03-15-96\r\n\x1B[0;32;40;1m" + kAxis +
                         "\r\n";
  for (const ExampleRow& row : kExampleRows)
    expected +=
        kStepBytes[row.step] + std::string(row.label) + Cells(row.cells) + row.value + "\r\n";
  expected += " \r\n\x1B[0;33;40;1mWritten by: " + kCredit + "\x1B[0m\r\n";
  EXPECT_EQ(EncodeColorBulletin(Sheet()), expected);
}

TEST_F(BulletinEncodersTest, ExampleUtf8Text) {
  std::string expected = kIndent + "Harbour Light BBS from 01-02-96 to 03-15-96\n" + kAxis + "\n";
  for (const ExampleRow& row : kExampleRows)
    expected += row.label + Shades(row.cells) + row.value + "\n";
  expected += " \n \nWritten by: " + kCreditUtf8 + " \n";
  EXPECT_EQ(EncodeUtf8Text(Sheet()), expected);
}

// The page's body: one span per run of one colour, the RIP Color row in
// the colour of the row before it, the footer's blank in the last row's.
TEST_F(BulletinEncodersTest, ExampleHtmlPage) {
  const std::string page = EncodeHtmlPage(Sheet());
  std::string body = "<body><pre><span class=\"c14\">" + kIndent +
                     "Harbour Light BBS from 01-02-96 to 03-15-96</span>\n<span class=\"c10\">" +
                     kAxis + "</span>\n";
  int shown = 0;
  for (const ExampleRow& row : kExampleRows) {
    if (row.step != 0) shown = kStepClass[row.step];
    body += "<span class=\"c" + std::to_string(shown) + "\">" + row.label + Shades(row.cells) +
            row.value + "</span>\n";
  }
  body += "<span class=\"c10\"> </span>\n<span class=\"c14\">Written by: " + kCreditUtf8 +
          "</span>\n</pre></body>\n</html>\n";
  ASSERT_GE(page.size(), body.size());
  EXPECT_EQ(page.substr(page.size() - body.size()), body);
  EXPECT_TRUE(
      page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"));
  EXPECT_NE(page.find("<title>Harbour Light BBS</title>"), std::string::npos);
  for (const char* color : {"#0000AA", "#AA5500", "#5555FF", "#FFFF55", "#FFFFFF"})
    EXPECT_NE(page.find(color), std::string::npos) << color;
  for (const char* outside : {"<script", "src=", "href=", "url(", "@import"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
}

// A name with the characters HTML and JSON give a meaning and bytes above
// 127, a negative total, an empty start date: the lines that change.
TEST_F(BulletinEncodersTest, HostileNameNegativeTotalEmptyDate) {
  context.board.boardName = "<b>&\"Caf\x82\"\x01";
  context.scan.startDate = "";
  context.scan.startCaller = 1400;  // 80 below the last caller
  const BulletinSheet sheet = Sheet();
  const std::string header = kIndent + "<b>&\"Caf\x82\"\x01 from  to 03-15-96";
  EXPECT_TRUE(EncodePlainBulletin(sheet).starts_with("\f" + header + "\r\n" + kAxis + "\r\n" +
                                                     "     Total callers : -80 \r\n"));
  EXPECT_TRUE(EncodeColorBulletin(sheet).starts_with(
      "\f\x1B[0;33;40;1m" + header + "\r\n\x1B[0;32;40;1m" + kAxis +
      "\r\n\x1B[0;40;37m\x1B[34;40;1m     Total callers : -80 \r\n"));
  const std::string shownName = "<b>&\"Caf\xC3\xA9\"\xE2\x98\xBA";  // é and the face of byte 1
  EXPECT_TRUE(EncodeUtf8Text(sheet).starts_with(kIndent + shownName + " from  to 03-15-96\n"));
  const std::string page = EncodeHtmlPage(sheet);
  const std::string escaped = "&lt;b&gt;&amp;&quot;Caf\xC3\xA9&quot;\xE2\x98\xBA";
  EXPECT_NE(page.find("<title>" + escaped + "</title>"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"c14\">" + kIndent + escaped + " from  to 03-15-96</span>"),
            std::string::npos);
  EXPECT_NE(page.find("<span class=\"c9\">     Total callers : -80 </span>"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
}

// A colour whose row is left out (a value between 0 and 1) stands before
// the next line written; after the last row, before the footer's blank.
TEST_F(BulletinEncodersTest, ColourOfARowLeftOutMovesOn) {
  context.totals = {};
  context.scan.startCaller = 0;
  context.totals.lastCaller = 5;
  context.totals.speedCount[0] = 0.5f;  // step 2, no row
  context.totals.doorsUsed = 0.25f;     // step 3, no row, after the last one written
  const BulletinSheet sheet = Sheet();
  const std::string color = EncodeColorBulletin(sheet);
  EXPECT_NE(color.find("\r\n\x1B[0;32;40;1m         RIP Color :  0 \r\n\x1B[0;36;40;1m \r\n"),
            std::string::npos);
  const std::string page = EncodeHtmlPage(sheet);
  EXPECT_NE(
      page.find(
          "<span class=\"c10\">         RIP Color :  0 </span>\n<span class=\"c11\"> </span>"),
      std::string::npos);
}

}  // namespace
}  // namespace clogstat
