#include "checker/upload.h"

Upload UploadOf(const dos::HeldDir& dir, const dos::SearchRec& found) {
  return Upload{found.name, found.hostName, dos::InfoOfEntry(dir, found.hostName)};
}
