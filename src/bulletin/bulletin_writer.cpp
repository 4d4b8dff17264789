#include "bulletin/bulletin_writer.h"

namespace clogstat {

void WriteBulletin(Context&, BulletinStyle) {}

}  // namespace clogstat
