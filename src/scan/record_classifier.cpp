#include "scan/record_classifier.h"

namespace clogstat {

void ClassifyRecord(Context&, std::string_view) {}

}  // namespace clogstat
