// The sysop's record of every upload the run deals with: one JSON line per
// upload in the host file MERVO_RESULTS (appended, one write per line, so
// nodes may share it), and with MERVO_SYSLOG=1 one line in the system log.
// MERVO_NODE, when set, names the node in each JSON line.
#pragma once

#include <string>

#include "checker/refusal.h"
#include "checker/upload_outcome.h"
#include "platform/host/append_file.h"
#include "platform/host/clock.h"

struct ResultsRecord {
  bool ToFile = false;
  host::AppendFile File;
  bool ToSystemLog = false;
  std::optional<std::string> Node;
};

// Reads the three settings and opens the results file. Returns the
// refusal that stops the run at start-up, or none.
Refusal OpenResults(ResultsRecord& results);
void CloseResults(ResultsRecord& results);

// Whether anything records outcomes, so that the upload's digest is taken.
bool RecordsOutcomes(const ResultsRecord& results);

// The JSON line, without its line end.
std::string ResultLine(const UploadOutcome& outcome, const host::LocalDateTime& now, long port,
                       const std::optional<std::string>& node);
// "NAME: OUTCOME (status N: REASON) -> PATH".
std::string SystemLogText(const UploadOutcome& outcome);

// Writes the outcome wherever it is recorded; a results file that cannot
// take the line ends the run.
void RecordOutcome(ResultsRecord& results, const UploadOutcome& outcome, long port);
