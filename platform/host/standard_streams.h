// Standard input, output and error that the checker was started without.
#pragma once

namespace host {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is not open, so
// that no file the checker opens later (the caller's port, the log) can
// take its number and receive the local screen's text, and so that the
// outside programs start with all three.
void OpenMissingStandardStreams();

}  // namespace host
