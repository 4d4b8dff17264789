#pragma once
// The outputs of one bulletin sheet. The plain and the colour bulletin are
// code page 437 with CR LF line ends, as the board shows them to callers;
// the UTF-8 text and the web page are for modern terminals and browsers,
// every byte shown as its code page 437 picture, as on the console, so that
// no byte of the board name ever acts as a control code there.

#include <string>

#include "bulletin/bulletin_sheet.h"

namespace clogstat {

// Byte 12, the lines, the footer of two blank lines and the credit line.
std::string EncodePlainBulletin(const BulletinSheet& sheet);
// The same lines with their colour sequences; a footer of one blank line.
std::string EncodeColorBulletin(const BulletinSheet& sheet);
// The plain bulletin in UTF-8 with LF line ends and without the form feed.
std::string EncodeUtf8Text(const BulletinSheet& sheet);
// A standalone HTML5 page of the colour bulletin: its lines in a <pre>,
// each run of one colour a span, the 16 colours of the VGA palette on black.
std::string EncodeHtmlPage(const BulletinSheet& sheet);

}  // namespace clogstat
