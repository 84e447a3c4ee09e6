/*
 * Reads the environment settings one after another and turns the first unreadable one into a
 * refusal with the start-up exit code. Later settings are not looked at until the earlier ones are
 * valid, so a user with two bad values sees them one run at a time.
 */
#include "checker/host_settings.h"

#include "checker/unpack_limits.h"
#include "platform/host/program_timeout.h"

Refusal HostSettingsComplaint() {
  host::TimeoutSetting timeout = host::ProgramTimeoutSetting();
  if (!timeout.valid) {
    return RefuseWith("MERVO_TIMEOUT=\"" + timeout.text +
                          "\" is not a time limit: give seconds (90 or 90s), minutes (2m), hours (1h), or 0 for none",
                      kExitStartUp);
  }
  host::TimeoutSetting listTimeout = host::ListTimeoutSetting();
  if (!listTimeout.valid) {
    return RefuseWith("MERVO_LIST_TIMEOUT=\"" + listTimeout.text +
                          "\" is not a time limit: give seconds (30 or 30s), minutes (2m) or hours (1h)",
                      kExitStartUp);
  }
  std::string complaint = UnpackLimitsFromEnvironment().Complaint;
  if (complaint.empty()) return {};
  return RefuseWith(complaint, kExitStartUp);
}
