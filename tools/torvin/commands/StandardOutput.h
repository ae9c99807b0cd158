#pragma once

namespace torvin::cli {

// Before anything is opened: a closed standard descriptor (0, 1, 2) is taken
// by /dev/null, so that no file torvin opens later (a log, a dump) becomes its
// standard output; a reader that goes away makes writes fail with EPIPE
// instead of killing torvin without a word. True when standard output was
// closed.
bool guardStandardStreams();

// Writes out what standard output still holds. Output that could not be
// written (a full disk, a closed pipe, a closed descriptor) is named on
// standard error, and a run that had succeeded then exits kExitWriteFailed.
int finishStandardOutput(bool stdoutWasClosed, int exitCode);

}  // namespace torvin::cli
