/*
 * Composes the text of one session and, in step with it, the tallies that text should yield.
 * MakeSession writes the caller line, the connection line and any password failures, then either a
 * visit with a log-off line or an early hang-up, and closes with a separator. A BlockWriter
 * appends to the session's block and raises a slot as it ends a line, so text and counts change
 * together. Choices come from one shared random stream, so adding, dropping or reordering a draw
 * changes what is generated after it.
 */
#include "loggen/session_text.h"

#include <charconv>
#include <string_view>

#include "loggen/calendar.h"

namespace clogstat::loggen {
namespace {

// None of these begins with a keyword, has "#" in column 8, "Door" in
// columns 10 to 13 of a line or "called at " in it.
constexpr std::string_view kNames[] = {
    "Walt Olsen",  "Nancy Kowalski", "Ed Turner",   "Heidi Lindquist", "Doug Baker",
    "Tina Nguyen", "Gary Fischer",   "Linda Hart",  "Mike Sorensen",   "Pat O'Brien",
    "Joe Vance",   "Karen Miller",   "Amy Chen",    "Bob Jensen",      "Carol Peters",
    "Dan Hughes",  "Erin Walsh",     "Frank Novak", "Gina Russo",      "Iris Larson",
    "Lou Garcia",  "Ned Ward",       "Paul Berg",   "Rita Stone",      "Ulla Krantz"};
constexpr std::string_view kCities[] = {"Ames",      "Des Moines", "Cedar Rapids", "Sioux City",
                                        "Davenport", "Dubuque",    "Waterloo"};
constexpr std::string_view kStates[] = {"IA", "MN", "NE", "WI"};
constexpr std::string_view kConferences[] = {"General", "Files", "Sysop", "Programming", "Games"};
// Lakota QWK stands twice, so it is drawn 2 times in 7. Its spelling must equal kMailDoor, because
// WriteActivity compares the text to decide on the second line.
constexpr std::string_view kDoors[] = {
    "LORD", "TradeWars 2002", "Lakota QWK", "Usurper", "Global War", "BRE", "Lakota QWK"};
constexpr std::string_view kMailDoor = "Lakota QWK";
constexpr std::string_view kFiles[] = {"TELIX322.ZIP", "QMPRO.ZIP",   "DOOM19S.ZIP", "PKZ204G.EXE",
                                       "SFNODE13.ZIP", "WOLF3D.ZIP",  "ARJ241A.EXE", "4DOS50.ZIP",
                                       "LHA213.EXE",   "TDRAW463.ZIP"};
constexpr std::string_view kProtocols[] = {"Zmodem", "Ymodem", "Xmodem", "Kermit"};
constexpr std::string_view kSearches[] = {"DOOM", "TELIX", "QWK", "GIF", "MODEM"};
constexpr std::string_view kErrorControl[] = {"", " V32/LAPM", " ARQ/V42BIS", " V32bis/LAPM"};
constexpr std::string_view kSeparator =
    "-------------------------------------------------------------------------------";

// A line speed, its share of the draws and the slot its connection line raises. Speeds with slot
// -1 appear in the log yet add to no speed count.
struct Speed {
  int bps;
  int weight;
  int slot;  // none: -1
};
constexpr Speed kSpeeds[] = {{300, 3, -1},
                             {1200, 5, kSpeed1200},
                             {2400, 24, kSpeed2400},
                             {4800, 5, kSpeed4800},
                             {9600, 15, kSpeed9600},
                             {12000, 5, kSpeed12000},
                             {14400, 24, kSpeed14400},
                             {16800, 8, kSpeed16800},
                             {19200, 6, -1},
                             {28800, 5, -1}};

// Subtracts weights until the draw falls inside one. The weights add up to 100: a draw of 31
// becomes 28, then 23, which is below 24 and gives 2400; a draw of 32 reaches 0 one entry later
// and gives 4800. The draw stays below the total, so the loop finds an entry.
const Speed& PickSpeed(Random& random) {
  int total = 0;
  for (const Speed& speed : kSpeeds) total += speed.weight;
  int pick = random.Between(0, total - 1);
  for (const Speed& speed : kSpeeds) {
    if (pick < speed.weight) return speed;
    pick -= speed.weight;
  }
  return kSpeeds[0];
}

template <std::size_t N>
std::string_view Pick(Random& random, const std::string_view (&choices)[N]) {
  return choices[random.Below(N)];
}

// Builds the block line by line.
class BlockWriter {
 public:
  // Keeps references only, so both objects must outlive the writer. It holds no text back, which
  // lets callers append times and dates to session.block between its calls.
  BlockWriter(Random& random, Session& session) : random_(random), session_(session) {}

  BlockWriter& Text(std::string_view text) {
    session_.block.append(text);
    return *this;
  }
  BlockWriter& Number(std::uint64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    session_.block.append(digits, end);
    return *this;
  }
  BlockWriter& Between(int lowest, int highest) {
    return Number(static_cast<std::uint64_t>(random_.Between(lowest, highest)));
  }
  // Ends the line; it adds 1 to the slot, if any.
  void End(int slot = -1) {
    session_.block.append("\r\n");
    if (slot >= 0) ++session_.added[slot];
  }

 private:
  Random& random_;
  Session& session_;
};

void WriteConnection(Random& random, BlockWriter& line, Session& session, std::string_view name,
                     std::int64_t firstDay) {
  line.Text(name);
  if (random.Chance(3))
    line.Text(" of ").Text(Pick(random, kCities)).Text(", ").Text(Pick(random, kStates));
  line.Text(" called at ");
  AppendTime(session.block, session.logOn);
  line.Text(" on ");
  // The block's length before the date marks where it starts, so session.date becomes an exact
  // copy of the text in the log. It must be cut out before anything more is appended.
  const std::size_t dateAt = session.block.size();
  AppendDate(session.block, firstDay + session.logOn / kSecondsPerDay);
  session.date = session.block.substr(dateAt);
  const Speed& speed = PickSpeed(random);
  line.Text(" (Node ").Number(static_cast<std::uint64_t>(session.node)).Text(") Speed: ");
  line.Number(static_cast<std::uint64_t>(speed.bps)).Text(" bps");
  if (speed.bps >= 9600) line.Text(random.Chance(4) ? ", ARQ/V42BIS" : Pick(random, kErrorControl));
  line.End(speed.slot);
}

// One activity line (two for the mail door).
void WriteActivity(Random& random, BlockWriter& line) {
  // The weights add up to 95. A draw of 50 loses 20, 8 and 15, leaving 7, which is below 12 and
  // picks case 3, a door; index 8 falls to the default.
  switch (random.Weighted({20, 8, 15, 12, 15, 5, 10, 5, 5})) {
    case 0:
      // Since C++17 a chain of calls is evaluated from left to right, so the number is drawn
      // before the conference and a seed gives the same line on every compiler.
      return line.Text("Read ")
          .Between(1, 150)
          .Text(" messages in conference ")
          .Text(Pick(random, kConferences))
          .End();
    case 1:
      return line.Text("Public message #")
          .Between(100, 9999)
          .Text(" entered in conference ")
          .Text(Pick(random, kConferences))
          .End();
    case 2:
      return line.Text("Bulletin #").Between(1, 12).Text(" viewed").End(kBulletinsRead);
    case 3: {
      const std::string_view door = Pick(random, kDoors);
      line.Text("Executed Door: ").Text(door).End(kDoorsUsed);
      if (door == kMailDoor)
        line.Text("LAKOTA QWK: ").Between(0, 300).Text(" messages packed").End(kLakotaQwk);
      return;
    }
    case 4:
      return line.Text("Downloaded ")
          .Text(Pick(random, kFiles))
          .Text(" (")
          .Between(1000, 2500000)
          .Text(" bytes) via ")
          .Text(Pick(random, kProtocols))
          .End(kFilesDownloaded);
    case 5:
      return line.Text("Uploaded ")
          .Text(Pick(random, kFiles))
          .Text(" (")
          .Between(1000, 900000)
          .Text(" bytes) via ")
          .Text(Pick(random, kProtocols))
          .End(kFilesUploaded);
    case 6:
      return line.Text("Listed files in area ").Between(1, 30).End();
    case 7:
      return line.Text("Searched file areas for: ").Text(Pick(random, kSearches)).End();
    default:
      return line.Text("Comment to Sysop entered").End(kCommentsToSysop);
  }
}

// The password attempts; false when the host hung up after the third.
bool WritePasswords(Random& random, BlockWriter& line) {
  if (!random.Chance(8)) return true;
  // One to three failures, each counted on its own line. Only after three does an even chance
  // decide on the hang-up, so about 1.3 percent of sessions end here: 8 percent, times a third,
  // times a half.
  const int attempts = random.Between(1, 3);
  for (int attempt = 1; attempt <= attempts; ++attempt)
    line.Text("Incorrect password entered (attempt ")
        .Number(static_cast<std::uint64_t>(attempt))
        .Text(")")
        .End(kFailedPassword);
  if (attempts < 3 || random.Chance(50)) return true;
  line.Text("Disconnected after 3 bad passwords").End();
  return false;
}

void WriteVisit(Random& random, BlockWriter& line) {
  if (random.Chance(6)) {
    line.Text("NEW USER application completed").End(kNewMembers);
    line.Text("Questionnaire answered").End();
  }
  switch (random.Weighted({60, 10, 30})) {
    case 0:
      line.Text("ANSI Color graphics selected").End(kUsedColor);
      break;
    case 1:
      line.Text("RIP Color graphics detected").End(kRipColor);
      break;
    default:
      line.Text("ASCII text mode selected").End();
      break;
  }
  for (int n = random.Between(0, 7); n > 0; --n) WriteActivity(random, line);
}

}  // namespace

Session MakeSession(Random& random, std::uint32_t caller, int node, std::int64_t logOn,
                    std::int64_t firstDay) {
  Session session;
  session.caller = caller;
  session.node = node;
  session.logOn = logOn;
  BlockWriter line(random, session);
  // Drawn once and reused, so that the caller, connection and log-off lines name the same person.
  const std::string_view name = Pick(random, kNames);
  line.Text("Caller #").Number(caller);
  if (random.Chance(3))
    line.Text("  ")
        .Text(name)
        .Text(", ")
        .Text(Pick(random, kCities))
        .Text(", ")
        .Text(Pick(random, kStates));
  line.End();
  WriteConnection(random, line, session, name, firstDay);
  int minutes = 1;
  if (WritePasswords(random, line)) {
    WriteVisit(random, line);
    minutes = random.Between(2, 60);
    // The extra seconds stay below a minute, so the stated length is the true one rounded down: 5
    // min covers 300 to 359 seconds.
    session.logOff = logOn + minutes * 60 + random.Between(0, 59);
    line.Text(name).Text(" logged off at ");
    AppendTime(session.block, session.logOff);
    line.Text(" after ").Number(static_cast<std::uint64_t>(minutes)).Text(" min").End();
  } else {
    // A hung-up session lasts exactly one minute and gets no log-off line, only the separator.
    session.logOff = logOn + minutes * 60;
  }
  line.Text(kSeparator).End();
  return session;
}

}  // namespace clogstat::loggen
