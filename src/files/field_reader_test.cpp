// The field rules, read through the file table from files in memory. Every
// case is read whole and byte by byte, so fields also cross block edges.

#include "files/field_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "files/file_table.h"
#include "support/failure_of.h"
#include "support/faulty_file_system.h"
#include "support/memory_file_system.h"
#include "text/failure.h"
#include "text/number.h"
#include "text/number_parse.h"

namespace clogstat {
namespace {

using namespace std::string_literals;
using testing::FailureOf;

constexpr const char* kPath = "C:\\SF\\WORK\\CALLERS.LOG";
// In "ab\ncd\r\n", pieces of 3 bytes are "ab\n", "cd\r" and "\n", so the carriage return and its
// line feed arrive in different reads.
constexpr std::size_t kReadLimits[] = {FieldReader::kBlockSize, 1, 3};

// TextViews reads three fields at a time (or fewer), handed out in turn.
enum class Rule { Text, TextView, Number, TextViews };

// A view's padding may be read (the address sanitizer shows it when not).
std::string WithPadding(PaddedText padded) {
  const std::string_view view = padded.text();
  // Volatile keeps the compiler from dropping these reads, whose values are not used.
  volatile char last = 0;
  for (std::size_t i = 0; i < kTextPadding; ++i) last = view.data()[view.size() + i];
  static_cast<void>(last);
  return std::string(view);
}

// Opens the bytes under file number 1.
class FileOfBytes {
 public:
  explicit FileOfBytes(const std::string& bytes, std::size_t readLimit = FieldReader::kBlockSize) {
    memory_.SetFile(kPath, bytes);
    fileSystem_.SetReadLimit(readLimit);
    files.OpenForRead(1, kPath);
  }
  // Number fields come back through std::to_string, with six decimals, which is why the number
  // cases expect texts such as "123.000000".
  std::string Read(Rule rule) {
    if (rule == Rule::Text) return files.ReadTextField(1);
    if (rule == Rule::TextView) return WithPadding(files.ReadTextView(1));
    if (rule == Rule::TextViews) return NextOfBatch();
    return std::to_string(files.ReadNumberField(1));
  }
  // The fields up to "Input past end of file", which must then stay.
  std::vector<std::string> ReadAll(Rule rule) {
    // The loop has no other way out than a failure. In a batch form the failure comes only once
    // the batch is empty, so no field already read is lost. The second read checks that the end
    // stays met, whichever rule met it.
    std::vector<std::string> fields;
    for (;;) {
      try {
        fields.push_back(Read(rule));
      } catch (const RunFailure& failure) {
        EXPECT_EQ(failure.code(), FailureCode::InputPastEndOfFile);
        EXPECT_EQ(FailureOf([&] { files.ReadTextField(1); }), FailureCode::InputPastEndOfFile);
        return fields;
      }
    }
  }

 private:
  // Hands out one field of the batch and reads the next batch only when the last is used up. The
  // views are copied to strings at once, since they are valid only until the next read. Reading by
  // another rule while the batch still holds fields would give them out of order.
  std::string NextOfBatch() {
    if (batch_.empty()) {
      std::array<PaddedText, 3> views;
      const std::size_t count = files.ReadTextViews(1, views);
      EXPECT_GE(count, 1u);
      for (std::size_t i = 0; i < count; ++i) batch_.push_back(WithPadding(views[i]));
    }
    std::string field = batch_.front();
    batch_.pop_front();
    return field;
  }

  // The order of these members matters: the faulty file system refers to the memory one and the
  // table to the faulty one, so each is built after what it uses and destroyed before it.
  MemoryFileSystem memory_;
  testing::FaultyFileSystem fileSystem_{memory_};
  std::deque<std::string> batch_;

 public:
  FileTable files{fileSystem_};
};

struct FieldCase {
  std::string bytes;
  std::vector<std::string> fields;
};

// A text case is read as copies, as views and as views a batch at a time.
std::vector<Rule> TextForms(Rule rule) {
  if (rule == Rule::Text) return {Rule::Text, Rule::TextView, Rule::TextViews};
  return {rule};
}

// Reading uses a file up, so each form and read limit opens the bytes anew.
void CheckFields(Rule rule, const std::vector<FieldCase>& cases) {
  for (const auto& c : cases)
    for (const std::size_t limit : kReadLimits)
      for (const Rule form : TextForms(rule))
        EXPECT_EQ(FileOfBytes(c.bytes, limit).ReadAll(form), c.fields)
            << ::testing::PrintToString(c.bytes) << " read " << limit << " at a time";
}

// A carriage return right after a line feed does not end a field. In "ab\n\r\rcd" the first return
// follows the line feed and is dropped; the second follows a return and ends "ab". Blanks and tabs
// go from the front, but only blanks from the back, so "x \t  " keeps its tab. A lone "\n" is an
// empty field, while blanks alone are none.
TEST(TextField, UnquotedFields) {
  CheckFields(Rule::Text, {
                              {"ab, cd\r\n", {"ab", "cd"}},
                              {"  Caller #123  \rNext", {"Caller #123", "Next"}},
                              {"ab\ncd\r\n", {"abcd"}},
                              {"ab\n\rcd", {"abcd"}},
                              {"ab\n\r\n\rcd\r", {"abcd"}},
                              {"ab\n\r\rcd", {"ab", "cd"}},
                              {"\r\n", {""}},
                              {"\r\r\n", {"", ""}},
                              {",,", {"", ""}},
                              {"last", {"last"}},
                              {"", {}},
                              {"   ", {}},
                              {"  \t x \t  \r\n", {"x \t"}},
                              {" \t\n \tx", {"x"}},
                              {"\t\r\n", {""}},
                              {"\n", {""}},
                              {"a\"b\"c\r\n", {"a\"b\"c"}},
                              {"\xB0\xFE\x7F\x1B[1m\r\n", {"\xB0\xFE\x7F\x1B[1m"}},
                          });
}

// A quote left open takes everything to the end of the data, line ends included. After the closing
// quote, blanks and one comma or line end are passed; anything else starts the next field, so "q"x
// gives q and x. A line feed alone is not such an end: the one after "a\nb" becomes an empty field
// of its own.
TEST(TextField, QuotedFields) {
  CheckFields(Rule::Text, {
                              {"\"a, b\"\r\n", {"a, b"}},
                              {"\"abc, \r\ndef", {"abc, \r\ndef"}},
                              {"\"  sp  \"\r\n", {"  sp  "}},
                              {"\"q\"  ,next\r\n", {"q", "next"}},
                              {"\"q\"  \rnext", {"q", "next"}},
                              {"\"q\"x\r\n", {"q", "x"}},
                              {"\"a\"\"b\"", {"a", "b"}},
                              {"a,\"", {"a", ""}},
                              {"  \"x\" \r\n\r\n", {"x", ""}},
                              {"\"a\nb\"\n", {"a\nb", ""}},
                          });
}

// The s suffix keeps the bytes 0 that would otherwise end the literal. Literals are split after
// \x1A because the letters that follow are hex digits and would join the escape. A zero between a
// carriage return and its line feed does not part the pair.
TEST(TextField, ZeroBytesAreDroppedAndByte26EndsTheData) {
  CheckFields(Rule::Text, {
                              {"\0a\0b\0\r\0\nc"s, {"ab", "c"}},
                              {"\0\0 \0"s, {}},
                              {"\"\0a\0\""s, {"a"}},
                              {"ab\x1A"
                               "cd\r\n",
                               {"ab"}},
                              {"ab\r\n\x1A\r\n", {"ab"}},
                              {"\x1A"
                               "abc",
                               {}},
                              {"\"ab\x1A"
                               "cd\"",
                               {"ab"}},
                          });
}

// A quote means nothing to the number rule, so "5" in quotes reads as 0. The line feed in "1\n\r2"
// stays in the field's text, and the number still comes out as 12. The literal with 4 is split
// after \0 because \02 would be a single escape.
TEST(NumberField, Fields) {
  CheckFields(Rule::Number, {
                                {" 123 \r\n", {"123.000000"}},
                                {"-7 ", {"-7.000000"}},
                                {"abc", {"0.000000"}},
                                {"1.234568E+07 ", {"12345680.000000"}},
                                {"1 2", {"1.000000", "2.000000"}},
                                {"1 , 2\r\n3", {"1.000000", "2.000000", "3.000000"}},
                                {",5", {"0.000000", "5.000000"}},
                                {"\r\n\r\n", {"0.000000", "0.000000"}},
                                {"1\n\r2 ", {"12.000000"}},
                                {"\"5\"", {"0.000000"}},
                                {" 5 \r\n\x1A 6 \r\n", {"5.000000"}},
                                {"4\0"
                                 "2\r\n"s,
                                 {"42.000000"}},
                                {"   ", {}},
                            });
}

// The overflow is raised after the field has been taken, so the next read gives the second number
// and not the first again.
TEST(NumberField, BeyondTheSingleRangeIsOverflow) {
  FileOfBytes file(" 1E39 \r\n 3.4E38 \r\n");
  EXPECT_EQ(FailureOf([&] { file.files.ReadNumberField(1); }), FailureCode::Overflow);
  EXPECT_EQ(file.files.ReadNumberField(1), 3.4e38f);
}

// Blanks at the cut count as trailing only if nothing but blanks was dropped. One y, 32767 blanks
// and a z keep y and 32766 blanks, because the z was lost past the limit; with blanks in place of
// the z, only y remains.
TEST(Field, OverlongFieldsKeepTheirFirst32767Bytes) {
  const std::string x(40000, 'x');
  const std::string kept(kMaxTextLength, 'x');
  const std::string blanks(kMaxTextLength, ' ');
  CheckFields(Rule::Text, {
                              {x + "\r\nnext", {kept, "next"}},
                              {"\"" + x + "\",next", {kept, "next"}},
                              {"  " + x + "  ", {kept}},
                              {std::string(kMaxTextLength, 'x') + "     \r\n", {kept}},
                              {"y" + blanks + "z", {std::string("y").append(blanks, 1)}},
                              {"y" + blanks + "   ", {"y"}},
                          });
  // The 5 read after the overflow shows that all 40000 digits were passed, not just the 32767
  // kept.
  FileOfBytes numbers(std::string(40000, '7') + " 5");
  EXPECT_EQ(FailureOf([&] { numbers.files.ReadNumberField(1); }), FailureCode::Overflow);
  EXPECT_EQ(numbers.files.ReadNumberField(1), 5);
}

TEST(Field, BareLineFeeds) {
  const struct {
    std::string bytes;
    bool bare;
  } cases[] = {
      {"a\r\nb\r\n\"c\"\r\n", false},
      {"a\nb\r\n", true},
      {"\"a\nb\"", true},
      {"a\r\0\0\nb\r\n"s, false},
      {"\n", true},
      {"a\n\r\nb", true},
      {"1\n2", true},
      {"a\r\n\r\n\r\n", false},
  };
  for (const auto& c : cases) {
    for (const std::size_t limit : kReadLimits) {
      FileOfBytes file(c.bytes, limit);
      // The flag tells of bytes already read, so it is still clear right after opening.
      EXPECT_FALSE(file.files.SawBareLineFeed(1));
      // The case that begins with 1 is read by the number rule, which meets line feeds on a path
      // of its own.
      file.ReadAll(c.bytes[0] == '1' ? Rule::Number : Rule::Text);
      EXPECT_EQ(file.files.SawBareLineFeed(1), c.bare) << ::testing::PrintToString(c.bytes);
    }
  }
}

// Bytes apart from the fields, in pieces on either side of the first 8 KiB.
TEST(Field, BytesApartAreTheFilesOwn) {
  // The running numbers make a piece taken from the wrong place differ from the expected one.
  std::string bytes;
  for (int i = 0; bytes.size() < 20000; ++i) bytes += std::to_string(i) + ",";
  bytes.resize(20000);
  const struct {
    std::uint64_t position;
    std::size_t size;
  } cases[] = {{0, 65536},    {0, 8192},    {0, 8193},  {100, 8192},
               {8191, 11000}, {19990, 100}, {20000, 5}, {7, 0}};
  // The expected bytes come from substr, which cuts the size at the end, as ReadBytes does: 100
  // bytes from 19990 are 10. Position 20000 is the last that substr accepts; a case beyond it
  // would throw.
  for (const std::size_t limit : kReadLimits) {
    FileOfBytes file(bytes, limit);
    for (const auto& c : cases)
      EXPECT_EQ(file.files.ReadBytes(1, c.position, c.size),
                bytes.substr(static_cast<std::size_t>(c.position), c.size))
          << c.position << " " << c.size << " read " << limit << " at a time";
  }
}

// A file that the host writes on while it is read, which notes how many
// bytes each read asks for.
class GrowingFile : public InputFile {
 public:
  // Both arguments are kept by reference, so that the test can lengthen the bytes and look at the
  // sizes asked for. They must outlive the reader that owns this file.
  GrowingFile(const std::string& bytes, std::vector<std::size_t>& asked)
      : bytes_(bytes), asked_(asked) {}
  std::uint64_t Size() override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    asked_.push_back(size);
    if (offset >= bytes_.size()) return 0;
    const std::string piece = bytes_.substr(static_cast<std::size_t>(offset), size);
    std::copy(piece.begin(), piece.end(), buffer);
    return piece.size();
  }

 private:
  const std::string& bytes_;
  std::vector<std::size_t>& asked_;
};

// A small file costs its reader a page: no read asks for more. One that
// grows after a read came short is read on whole, in larger blocks once it
// fills a page.
TEST(Field, BlocksGrowOnlyWithTheFile) {
  std::string bytes = "a,b\r\n";
  std::vector<std::size_t> asked;
  FieldReader reader(std::make_unique<GrowingFile>(bytes, asked));
  EXPECT_EQ(reader.ReadText(), "a");
  EXPECT_EQ(reader.ReadText(), "b");
  EXPECT_EQ(FailureOf([&] { reader.ReadText(); }), FailureCode::InputPastEndOfFile);
  // The largest size asked for must be one page exactly, even though the end was met twice.
  EXPECT_EQ(*std::max_element(asked.begin(), asked.end()), FieldReader::kFirstBlockSize);

  bytes = "a,";
  std::vector<std::string> expected = {"a"};
  FieldReader growing(std::make_unique<GrowingFile>(bytes, asked));
  // The comma ends this field before the reader has to look for more data. Had it met the end
  // here, the end would have stayed met and the lines added below would not be read.
  EXPECT_EQ(growing.ReadText(), "a");
  // The lines come to 228890 bytes, more than three blocks of 64 KiB, so blocks of full size have
  // to be read.
  for (int line = 0; line < 20000; ++line) {
    expected.push_back("line " + std::to_string(line));
    bytes += expected.back() + "\r\n";
  }
  std::vector<std::string> fields = {"a"};
  try {
    for (;;) fields.push_back(growing.ReadText());
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.code(), FailureCode::InputPastEndOfFile);
  }
  EXPECT_EQ(fields, expected);
  // The list still holds the first reader's sizes, but none of those was above a page, so this
  // largest one is the growing reader's.
  EXPECT_EQ(*std::max_element(asked.begin(), asked.end()), FieldReader::kBlockSize);
}

// Back at the start, the fields come again, from the block in hand when
// it holds the start.
TEST(Field, ReadingAgainFromTheStart) {
  const std::string bytes = "a,b\r\n\"c\"\r\n";
  for (const std::size_t limit : kReadLimits) {
    FileOfBytes file(bytes, limit);
    EXPECT_EQ(file.Read(Rule::Text), "a");
    EXPECT_EQ(file.Read(Rule::Text), "b");
    file.files.SkipTo(1, 0);
    EXPECT_EQ(file.ReadAll(Rule::Text), (std::vector<std::string>{"a", "b", "c"})) << limit;
  }
  std::vector<std::size_t> asked;
  FieldReader reader(std::make_unique<GrowingFile>(bytes, asked));
  EXPECT_EQ(reader.ReadText(), "a");
  reader.SkipTo(0);
  EXPECT_EQ(reader.ReadText(), "a");
  // Position 2 is past the "a" and the comma that ended it.
  EXPECT_EQ(reader.Position(), 2u);
  // One read in all: going back to 0 used the block in hand.
  EXPECT_EQ(asked.size(), 1u);
}

// The field rules byte by byte over the data (zeros left out, cut at 26),
// as plainly as they are stated: the model the fast reader must agree with.
class ModelReader {
 public:
  // Filtering first lets the rules below look at neighbouring bytes only: a carriage return and a
  // line feed parted by zeros are next to each other in data_.
  explicit ModelReader(const std::string& bytes) {
    for (const char c : bytes) {
      if (c == 26) break;
      if (c != 0) data_.push_back(c);
    }
  }
  bool AtEnd() const { return at_ >= data_.size(); }

  // False at end of data.
  bool Read(Rule rule, std::string& field) {
    while (Next() == ' ') ++at_;
    // Only blanks are passed before this check, so blanks at the end of the data are no field,
    // while a tab there is an empty one.
    if (AtEnd()) return false;
    field = rule == Rule::Number ? Number()
            : Next() == '"'      ? Quoted()
                                 : Unquoted();  // either text form
    return true;
  }

 private:
  // Where char is signed, the byte 0xFF also gives -1. The result may therefore be compared with
  // particular characters only; loops that run to the end ask AtEnd.
  int Next() const { return AtEnd() ? -1 : data_[at_]; }
  void LineEnd() {
    ++at_;
    if (Next() == '\n') ++at_;
  }
  // Passes blanks and then at most one comma or line end, so in "q"  ,,x the second comma still
  // makes an empty field.
  void AfterField() {
    while (Next() == ' ') ++at_;
    if (Next() == ',')
      ++at_;
    else if (Next() == '\r')
      LineEnd();
  }
  std::string Quoted() {
    // The increment steps over the opening quote before the search starts; without it the search
    // would find that same quote.
    const auto close = data_.find('"', ++at_);
    // Without a closing quote the length is npos less the position, which substr cuts down to the
    // rest of the data.
    std::string value = data_.substr(at_, close - at_);
    at_ = close == std::string::npos ? data_.size() : close + 1;
    if (close != std::string::npos) AfterField();
    return value.substr(0, kMaxTextLength);
  }
  // Gathers everything up to the stop and trims afterwards. The flag is true only for the byte
  // directly after a line feed, so a return dropped there clears it and a second return ends the
  // field.
  std::string Unquoted() {
    std::string taken;
    for (bool afterLineFeed = false; !AtEnd(); ++at_) {
      const char c = data_[at_];
      if (c == ',') break;
      if (c == '\r' && !afterLineFeed) break;
      afterLineFeed = c == '\n';
      if (c != '\r' && c != '\n') taken.push_back(c);
    }
    // Blanks before the stop are already in the text taken, so only the stop itself is left to
    // pass.
    if (Next() == ',')
      ++at_;
    else if (Next() == '\r')
      LineEnd();
    const auto first = taken.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    // Trimming comes before the cut to the largest length. The other way round, blanks that stood
    // before a dropped byte would be trimmed as if they were trailing.
    taken = taken.substr(first, taken.find_last_not_of(' ') + 1 - first);
    return taken.substr(0, kMaxTextLength);
  }
  // Unlike the text rule, a blank ends the field, line feeds stay in the text and nothing is
  // trimmed. The blank is left for AfterField, so "1 , 2" gives two fields and not an empty one
  // between them.
  std::string Number() {
    std::string taken;
    for (bool afterLineFeed = false; !AtEnd(); ++at_) {
      const char c = data_[at_];
      if (c == ',' || c == ' ' || (c == '\r' && !afterLineFeed)) break;
      afterLineFeed = c == '\n';
      if (c != '\r') taken.push_back(c);
    }
    AfterField();
    return taken.substr(0, kMaxTextLength);
  }

  std::string data_;
  std::size_t at_ = 0;
};

std::string RandomBytes(std::mt19937& random) {
  // Commas, quotes, blanks and line ends stand here more than once, so that they are drawn more
  // often than the rest.
  static const std::string kAlphabet = "\0\t\n\r\x1A \",ab1.E-%\xFF\n\r  \",,"s;
  std::string bytes;
  const int pieces = std::uniform_int_distribution<int>(0, 60)(random);
  for (int i = 0; i < pieces; ++i) {
    const char c =
        kAlphabet[std::uniform_int_distribution<std::size_t>(0, kAlphabet.size() - 1)(random)];
    // About one piece in 400 is 20000 to 49999 bytes long, on either side of the 32767 a field
    // keeps. A long run of 26 becomes x, as its first byte would end the data and the rest would
    // test nothing.
    const bool longRun = random() % 400 == 0;
    bytes.append(longRun ? 20000 + random() % 30000 : 1 + random() % 3,
                 c == 26 && longRun ? 'x' : c);
  }
  return bytes;
}

// What a read gives: the field (a number as its decimal text) or the
// failure it raised. A failed number read consumes its field all the same.
template <typename Read>
std::string Outcome(Read&& read) {
  std::string value;
  const auto failure = FailureOf([&] {
    if constexpr (std::is_same_v<decltype(read()), single>)
      value = std::to_string(read());
    else
      value = read();
  });
  // A field cannot be mistaken for this text, since the random alphabet lacks its letters.
  return failure ? "failure " + std::to_string(static_cast<int>(*failure)) : value;
}

std::string Shown(const std::string& bytes) {
  return bytes.size() < 300 ? ::testing::PrintToString(bytes) : "a long case";
}

TEST(Field, RandomBytesReadAsTheRulesSay) {
  // The fixed seed gives the same cases on every run with the same standard library, so a case
  // number in a message can be found again.
  std::mt19937 random(1996);
  for (int n = 0; n < 3000; ++n) {
    const std::string bytes = RandomBytes(random);
    FileOfBytes file(bytes, 1 + random() % 16);
    ModelReader model(bytes);
    for (std::size_t reads = 0;; ++reads) {
      // Each field uses up at least one byte, so there are at most as many fields as bytes, and
      // then the end. The bound stops a reader that no longer moves on.
      ASSERT_LE(reads, bytes.size() + 1) << "case " << n;
      std::string field;
      std::string expected = "failure 62";
      // The remainder gives Text, TextView or Number and depends on the order of Rule. TextViews
      // stays out because its batch reads ahead, and the next field by another rule would then not
      // be the model's next.
      const auto rule = static_cast<Rule>(random() % 3);
      if (rule == Rule::Number) {
        // The model's text goes through the same conversion as the reader's, so a difference lies
        // in how the field was cut. An overflow is expected on both sides.
        if (model.Read(Rule::Number, field))
          expected = Outcome([&] { return ToSingle(ParseNumber(field)); });
        field = Outcome([&] { return file.files.ReadNumberField(1); });
      } else {
        if (model.Read(Rule::Text, field)) expected = field;
        field = Outcome([&] { return file.Read(rule); });
      }
      ASSERT_EQ(field, expected) << "case " << n << " read " << reads << " of " << Shown(bytes);
      ASSERT_LE(field.size(), kMaxTextLength);
      // Only the end of data ends a case; after an overflow both readers go on with the next
      // field.
      if (expected == "failure 62") break;
    }
  }
}

}  // namespace
}  // namespace clogstat
