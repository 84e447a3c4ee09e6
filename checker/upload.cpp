/*
 * Copies the listing's look first, because OpenListedFile is handed that copy.
 */
#include "checker/upload.h"

Upload UploadOf(const dos::HeldDir& dir, const dos::SearchRec& found) {
  Upload upload{found.name, found.hostName, found.look, {}};
  upload.File = dos::OpenListedFile(dir, found.hostName, upload.FirstLook);
  return upload;
}
