// An upload of no known format by its first bytes and its end may still
// hold an archive further in, which an unpacker that searches a file for
// archives opens while the scan reads the file as plain data.
#pragma once

#include <optional>
#include <string>

#include "platform/host/archive_bytes.h"
#include "platform/host/archive_format.h"

// Why such an upload is held (as not fully unpacked), or nothing. A program
// (a DOS, Windows or ELF executable) is searched only behind its image, and
// only for archives no self-extractor carries: a self-extractor passes as
// it always did.
std::optional<std::string> ArchiveFurtherIn(const host::ArchiveBytes& upload);

// The same for an upload that is a ZIP by its end only (a self-extractor's
// shape): what lies in front of the ZIP's first local header is searched,
// as 7z opens a TGZ there before the ZIP behind it.
std::optional<std::string> ArchiveInFrontOfZip(const host::ArchiveBytes& upload);

// The same for compressed data at the head in which the listing found no
// archive (the scan reads it as that stream): an archive anywhere behind
// its first byte, of any format but the stream's own (one stream after
// another is still one file to gzip and to the scan).
std::optional<std::string> ArchiveBehindCompressedData(const host::ArchiveBytes& upload, host::ArchiveFormat stream);
