// Signals of the terminal front end.
//
// The handlers only record what arrived and write a byte to a self-pipe, which the front end's
// wait loop polls beside the terminal; the loop then acts (ends the program, repaints, suspends).
// Two exceptions, both async-signal-safe: a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGQUIT), and every other signal whose default action ends a program (SIGUSR1,
// SIGUSR2, SIGALRM, SIGXCPU, SIGTRAP, SIGSYS, SIGVTALRM, SIGPROF, SIGIO, SIGSTKFLT, SIGPWR, the
// real-time signals, and signals 32 and 33 that the C library keeps for itself where it has not
// taken them, unless ignored at start), writes the emergency restore bytes, restores
// the terminal modes, removes the scratch file of a replacement being written, and is raised
// again with the handler that was there before, so that the program ends by that signal; a
// second terminating signal while the first is still unhandled (the program is not waiting)
// does the same restore and removal and exits with 128 + signal. SIGPIPE and SIGXFSZ are
// ignored: the write that would raise them fails and is reported as such.
#pragma once

#include <termios.h>

#include <string>

namespace frontend {

// Installs the handlers for SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT, the fatal and
// the other ending signals, ignores SIGPIPE and SIGXFSZ, and creates the self-pipe. Must run before
// ncurses starts, so that ncurses leaves these signals to us. Idempotent.
void InstallSignalHandlers();
// Puts back the handlers found at installation and closes the pipe.
void RemoveSignalHandlers();

// The read end of the self-pipe (non-blocking), to poll; -1 when not installed.
int SignalWakeFd();
// Empties the self-pipe.
void DrainSignalWake();

// The first terminating signal (SIGINT, SIGTERM, SIGHUP) that arrived, or 0. Stays set.
int PendingTermination();
// Records a termination as if its signal had arrived (Ctrl+C read as a key, a lost terminal).
void FlagTermination(int sig);
// Whether SIGWINCH, SIGTSTP or SIGCONT arrived since the last call; each call clears its flag.
bool TakeResizeSignal();
bool TakeSuspendSignal();
bool TakeContinueSignal();

// What a fatal signal restores: `bytes` written to `fd` (attributes off, cursor shown, the
// alternate screen left) and `modes` set on `ttyFd`. Copied into static storage.
void SetEmergencyRestore(int fd, const std::string& bytes, int ttyFd, const termios& modes);
void ClearEmergencyRestore();
// The terminal's own colours, written by the emergency restore before its other bytes (a
// terminal whose description cannot reset them is told them one by one). Copied into static
// storage; "" for none.
void SetPaletteRestore(const std::string& bytes);
// Does the emergency restore now (async-signal-safe; does nothing when none is set).
void EmergencyRestore();

// Stops the process as the default action of SIGTSTP would, and returns once it is continued.
void StopProcess();

}  // namespace frontend
