/*
 * Ties the stage slots of a run to the functions that do the work, so the run sequence can call
 * them without knowing their modules and tests can pass other stages instead.
 */
#include "app/run_program.h"
#include "bulletin/bulletin_writer.h"
#include "bulletin/graph_scale.h"
#include "config/configuration_file.h"
#include "scan/log_reader.h"
#include "scan/position_file.h"
#include "scan/state_file.h"
#include "screen/console_screen.h"

namespace clogstat {

// The designated initializers must keep the order in which Stages declares its members.
Stages ProgramStages() {
  return {
      .loadConfiguration = LoadConfiguration,
      .configurationRecovery = ConfigurationRecovery,
      .showTitleScreen = [](Context& context) { context.screen.ShowTitleScreen(); },
      .loadState = LoadState,
      .createState = CreateState,
      .readPositionFile = ReadStoredPlace,
      .scanCallersLog = ScanCallersLog,
      .endScan = EndScan,
      .fitGraphScale = FitGraphScale,
      .writeBulletin = WriteBulletin,
  };
}

}  // namespace clogstat
