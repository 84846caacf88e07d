#pragma once
// Handing the terminal back exactly as it was, whatever ends the program: a normal end, a
// signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT, a crash), an uncaught exception, exit().
//
// What the front end switched on is kept as one string of bytes that switches it off again,
// together with the terminal settings from before. Both are written from a signal handler with
// async-signal-safe calls only (write, poll, fcntl, tcsetattr, tcflush), and never wait long on
// a terminal that stopped reading; then the signal is raised again with its default action, so
// the program still ends the way the signal says.

#include <string>

namespace frontends {

// Saves the terminal settings of standard input as the user had them: before the front end
// sets up the terminal (cbreak, no echo), so that every way out hands those back.
void SaveTerminalSettings();

// Arms the handlers (saving the settings now, if SaveTerminalSettings was not called). undo
// switches off every mode the front end switches on.
void ArmTerminalRestore(const std::string& undo);

// Replaces the bytes that switch the modes off (the cursor shape, once it has been set).
void SetTerminalUndo(const std::string& undo);

// What a signal that ends the program says on standard error once the terminal is handed back
// (the host faults the program met, which the normal end prints itself).
void SetTerminalFarewell(const std::string& text);

// Writes the undo bytes, restores the saved settings and drops pending input. Safe from a
// signal handler; does nothing once disarmed.
void RestoreTerminalNow();

// After a normal clean-up: the handlers go back to their defaults.
void DisarmTerminalRestore();

// The line settings the game plays with: keys one by one without echo, Ctrl-C, Ctrl-Z and
// Ctrl-\ still signals; no flow control, so Ctrl-S is a key and never stops the output.
void ApplyGameSettings();

// The program was stopped (Ctrl-Z, SIGSTOP) and continued: the modes must be switched on again
// and the screen drawn anew.
bool TakeResumed();
// The terminal changed its size.
bool TakeResized();
// A descriptor that becomes readable when a resize or a resume arrives, for poll().
int SignalWakeDescriptor();

}  // namespace frontends
