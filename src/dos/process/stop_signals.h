// The host's signals that ask the program to stop, standing in for DOS's
// Ctrl+Break: SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE. Their handler
// only notes which signal came (and wakes a wait for input); the program
// acts on it at its next safe point. SIGXFSZ is ignored, so that a write
// beyond the file-size limit fails like one on a full disk.
#pragma once

namespace pelatone::dos {

/// Installs the handlers. A stop signal that was ignored when the program
/// started (nohup, a background job) stays ignored.
void catchHostSignals();

/// The first stop signal that arrived, or 0.
int pendingStopSignal();

/// A descriptor that becomes readable when a stop signal arrives, for a wait
/// on input to end; -1 until catchHostSignals has run.
int stopSignalDescriptor();

/// Forgets a signal that arrived, for a new run in the same process.
void forgetStopSignal();

}  // namespace pelatone::dos
