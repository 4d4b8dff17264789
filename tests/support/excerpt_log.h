/*
 * Pairs the literal bytes of a log of six calls with the nineteen numbers a run must leave for it,
 * so a test can compare a state line without working out counts itself. The log goes onto a board
 * as its callers log, and the expected text has its values parted by single blanks, the form in
 * which the boards' StateLine() returns them. The two constants depend on each other: a changed
 * log line can change a count in the expected text.
 */
#pragma once
// The excerpt of a SpitFire callers log that the sample board holds, and
// what a first run over it counts.

#include <string>

namespace clogstat::testing {

// Lines end with CR LF, the last one included, so the log breaks off at a finished caller. The
// calls run from #1041 to #1046, and the last number is the first value of kExcerptState. The text
// holds four "Incorrect password" lines, one under #1042 and three under #1043, which ends without
// a "logged off" line. Caller #1045 stays past midnight, from 23:51:09 to 00:12:40, so that call's
// date differs from the next one's.
inline const std::string kExcerptLog =
    "SPITFIRE v3.40 Callers Log         Log Started: 06-01-94\r\n"
    "Caller #1041\r\n"
    "Walt Olsen called at 06:15:17 on 06-01-94 (Node 1) Speed: 2400 bps\r\n"
    "ANSI Color graphics selected\r\n"
    "Bulletin #3 viewed\r\n"
    "Read 12 messages in conference General\r\n"
    "Public message #2207 entered in conference General\r\n"
    "Executed Door: LORD\r\n"
    "Walt Olsen logged off at 06:41:03 after 25 min\r\n"
    "-------------------------------------------------------------------------------\r\n"
    "Caller #1042\r\n"
    "Nancy Kowalski called at 07:02:44 on 06-01-94 (Node 1) Speed: 14400 bps ARQ/V42BIS\r\n"
    "Incorrect password entered (attempt 1)\r\n"
    "RIP Color graphics detected\r\n"
    "Downloaded TELIX322.ZIP (301544 bytes) via Zmodem\r\n"
    "Downloaded QMPRO.ZIP (412090 bytes) via Zmodem\r\n"
    "Executed Door: Lakota QWK\r\n"
    "LAKOTA QWK: 57 messages packed\r\n"
    "Nancy Kowalski logged off at 07:31:10 after 28 min\r\n"
    "-------------------------------------------------------------------------------\r\n"
    "Caller #1043\r\n"
    "Ed Turner called at 09:48:02 on 06-01-94 (Node 1) Speed: 300 bps\r\n"
    "Incorrect password entered (attempt 1)\r\n"
    "Incorrect password entered (attempt 2)\r\n"
    "Incorrect password entered (attempt 3)\r\n"
    "Disconnected after 3 bad passwords\r\n"
    "-------------------------------------------------------------------------------\r\n"
    "Caller #1044\r\n"
    "Heidi Lindquist called at 12:20:31 on 06-01-94 (Node 1) Speed: 9600 bps V32/LAPM\r\n"
    "NEW USER application completed\r\n"
    "ANSI Color graphics selected\r\n"
    "Questionnaire answered\r\n"
    "Bulletin #1 viewed\r\n"
    "Bulletin #2 viewed\r\n"
    "Comment to Sysop entered\r\n"
    "Heidi Lindquist logged off at 12:44:57 after 24 min\r\n"
    "-------------------------------------------------------------------------------\r\n"
    "Caller #1045\r\n"
    "Doug Baker called at 23:51:09 on 06-01-94 (Node 1) Speed: 16800 bps\r\n"
    "ASCII text mode selected\r\n"
    "Uploaded SFNODE13.ZIP (45312 bytes) via Zmodem\r\n"
    "Listed files in area 3\r\n"
    "Doug Baker logged off at 00:12:40 after 21 min\r\n"
    "-------------------------------------------------------------------------------\r\n"
    "Caller #1046\r\n"
    "Tina Nguyen called at 00:30:05 on 06-02-94 (Node 1) Speed: 12000 bps\r\n"
    "ANSI Color graphics selected\r\n"
    "Executed Door: TradeWars 2002\r\n"
    "Searched file areas for: DOOM\r\n"
    "Downloaded DOOM19S.ZIP (2210000 bytes) via Zmodem\r\n"
    "Tina Nguyen logged off at 01:02:18 after 32 min\r\n"
    "-------------------------------------------------------------------------------\r\n";

// The state file after a first run over the excerpt from 19 zeros.
inline constexpr const char* kExcerptState = "1046 0 1 0 1 1 1 1 0 3 1 3 1 1 4 3 1 3 1";

}  // namespace clogstat::testing
