#pragma once
// Lines a real callers log may hold beside the host's own: doors writing
// cities after caller numbers, bytes 0, commas and quotes, lines joined by a
// lone line feed, keywords in the wrong case, very long lines. Each ends as
// it would in the log (most with CR LF).

#include <random>
#include <string>
#include <vector>

namespace clogstat::testing {

using namespace std::string_literals;

inline const std::vector<std::string> kHostileLines = {
    "Caller #77  Kim Lee, Ames, IA\r\n",
    "Caller #12\0 34\r\n"s,
    "Caller #1E+99\r\n",
    "Caller #-5\r\n",
    "Caller #88 called at 10:00:00 on 06-03-94 (Node 2) Speed: 2400 bps\r\n",
    "Kim of Ames, IA called at 10:00:00 on 06-03-94 (Node 2) Speed: 9600 bps\r\n",
    "Kim Lee called at 10:00:00 on 06-03-94 (Node 2) Speed: 2400 bps, ARQ/V42BIS\r\n",
    "Kim Lee called at 10:00:00 on 06-03-94, 2400 bps\r\n",
    "Kim Lee cal\0led at 10:00:00 on 06-03-94 (Node 2) Speed: 14400 bps\r\n"s,
    "Kim called at 10:00:00 on 06-03-94 (Node 2) Speed: 2400 bps Kim called at 10:05:00 on "
    "06-04-94 (Node 2) Speed: 9600 bps\r\n",
    "Kim Lee called at 10:0\r\n",
    "Kim Lee called at 10:00:00 on 06-03-94 (Node 2) Speed: 2400%\r\n",
    "Kim Lee called at 10:00:00 on 06-03-94 (Node 2) Speed: &H960\r\n",
    "Kim Lee called at 10:00:00 on 06-03-94 (Node 2) Speed: 1E+99\r\n",
    "Kim Lee called at 10:00:00 on 06-03-94 (Node 2) Speed: -2400\r\n",
    "\"ANSI, 80x25\"\r\n",
    "\"Downloaded A.ZIP, B.ZIP\" via Zmodem\r\n",
    "\t\"ANSI, 80x25\"\r\n",
    "ANSI Color graphics selected\nRIP Color graphics detected\r\n",
    "Uploaded X.ZIP\n\rUploaded Y.ZIP\r\n",
    "Bulletin #2 viewed\rBulletin #5 viewed\r",
    "AN\0SI Color graphics selected\r\n"s,
    "Down\0loaded A.ZIP\r\n"s,
    "ansi color graphics selected\r\n",
    "Executed door: LORD\r\n",
    "--------ANSI Color graphics selected\r\n",
    "-------ANSI Color graphics selected\r\n",
    "Comment#7 to Sysop\r\n",
    "Bulletin Door opened\r\n",
    "ANSI ...; called at 10:00:00 on 06-03-94 (Node 2) Speed: 2400 bps\r\n",
    "Public message: called at 10:00:00 on 06-03-94 (Node 2) Speed: 2400 bps\r\n",
    "Incor\r\n",
    "Inco\r\n",
    "\r\n",
    "    \r\n",
    "\r\r\n",
    "\t  ANSI Color graphics selected \t\r\n",
    "Downloaded " + std::string(45000, 'x') + "\r\n",
    std::string(1000, 'y') + " called at 10:00:00 on 06-03-94 (Node 2) Speed: 2400 bps" +
        std::string(39000, 'z') + "\r\n",
    std::string(33000, 'y') + " called at 10:00:00 on 06-03-94 (Node 2) Speed: 2400 bps\r\n",
};

// What may end a log: a quote that is never closed, a last line without its
// line end yet, or nothing unusual.
inline const std::vector<std::string> kHostileEnds = {"\"NEW USER application, completed\r\n",
                                                      "Comment to Sysop entered", ""};

// The log with hostile lines put between its lines, after its first two,
// about one in every `every` lines, and one of the hostile ends.
inline std::string WithHostileLines(const std::string& log, std::mt19937_64& random,
                                    int every = 8) {
  std::string out;
  std::size_t from = 0;
  for (int line = 0; from < log.size(); ++line) {
    const std::size_t end = log.find("\r\n", from);
    const std::size_t next = end == std::string::npos ? log.size() : end + 2;
    out.append(log, from, next - from);
    from = next;
    if (line >= 1 && random() % every == 0) out += kHostileLines[random() % kHostileLines.size()];
  }
  return out + kHostileEnds[random() % kHostileEnds.size()];
}

}  // namespace clogstat::testing
