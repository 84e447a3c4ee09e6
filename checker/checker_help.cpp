/*
 * Holds the --help text and turns a refused command line into a short message on standard error
 * and exit code 1.
 */
#include "checker/checker_help.h"

#include <cstdio>
#include <string>

// The adjacent literals join into one string with static storage, so the view stays good for the
// whole run. The extern declaration in the header gives this const external linkage; without it
// the name would be local to this file.
const std::string_view kCheckerHelp =
    "Usage: mervock ComPort [UploadPath]     check every file in the receive directory\n"
    "       mervock --self-test [ComPort [UploadPath]]\n"
    "                                        check this node's setup and programs\n"
    "       mervock --rescan [ComPort [UploadPath]]\n"
    "                                        check the hold and upload directories again\n"
    "       mervock --release [--force] NAME [UploadPath]\n"
    "                                        check a held file again, move it to UploadPath\n"
    "       mervock --help | -h | --version\n"
    "\n"
    "Run by the BBS after a caller's uploads, in the node's home directory, which\n"
    "holds MERVOCK.CFG. ComPort is a number: 0 shows the run on this screen only,\n"
    "1 or 2 on the caller's line too (the device in MERVO_COM1 or MERVO_COM2).\n"
    "UploadPath is the DOS path that files which pass are moved to when\n"
    "CopyUploads is Y. Exit status 0 when every file was dealt with; see mervock(1).\n"
    "The self-test touches no upload; exit status 0 when every check passed.\n"
    "--rescan deletes nothing and moves only files of the upload directory that now\n"
    "fail; --release moves NAME (host name or DOS alias) only when it passes, or\n"
    "with --force unchecked; exit status 1 when it is not held or still fails.\n";

int RefuseCommandLine(std::string_view refusal) {
  // A string_view need not end in a NUL, but fputs needs one, so the refusal is copied into a
  // string first.
  std::string text = "mervock: " + std::string(refusal) + "\n" +
                     "Usage: mervock ComPort [UploadPath], or mervock --help\n";
  std::fputs(text.c_str(), stderr);
  return 1;
}
