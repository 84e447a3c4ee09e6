// A private clamd for the tests: its own directory, configuration, socket
// and signature file, started in the foreground as a child of the test and
// stopped (and reaped) by StopClamd; it also ends with the test process.
#pragma once

#include <string>

struct PrivateClamd {
  std::string dir;     // scratch directory holding everything below
  std::string config;  // clamd.conf, also for clamdscan -c
  std::string socket;
  int pid = -1;
  int tcpPort = 0;     // also listening on 127.0.0.1 at this port, when not 0
};

struct ClamdOptions {
  bool tcp = false;         // listen on a free port of 127.0.0.1 too
  std::string moreConfig;   // clamd.conf lines, before (and over) the usual ones
};

// Starts clamd with one signature file (in ClamAV's .ndb form, say) and
// waits until it answers on its socket. Throws when it does not come up.
PrivateClamd StartClamd(const std::string& signatureFileName, const std::string& signatures,
                        const ClamdOptions& options = {});
void StopClamd(PrivateClamd& clamd);

// Binds `fd`, a TCP socket, to a free port of 127.0.0.1; that port.
int BindToFreeLoopbackPort(int fd);

// A shell line that scans its arguments through this clamd, for a wrapper.
std::string ClamdscanCommand(const PrivateClamd& clamd);
