// Notes on what becomes of the upload being checked, taken by the steps of
// the pipeline as they decide, and recorded once the upload is dealt with.
#pragma once

#include <string>
#include <string_view>

#include "checker/run_state.h"
#include "checker/upload.h"

// A new outcome for the upload, still where it was received; its size and
// digest are taken when outcomes are recorded.
void BeginOutcome(RunState& state, const Upload& upload);

// The first reason noted for a hold is the one that tells most (an archive
// refused before its engine ran, say); later ones are let go.
void NoteHoldReason(RunState& state, std::string reason);
void NoteHeld(RunState& state, int status, std::string reason);
void NotePassed(RunState& state, std::string reason);
void NoteDeleted(RunState& state, std::string reason);
// Where the file now is, after a move.
void NotePlaced(RunState& state, std::string hostPath);

// The archive's description from its raw bytes, or read from the test
// directory where the engine unpacked it.
void NoteDescription(RunState& state, std::string_view cp437);
void NoteUnpackedDescription(RunState& state);
