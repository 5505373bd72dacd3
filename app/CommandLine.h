// The program's command-line options. The program takes no arguments of its own: --help and
// --version answer on standard output and end the program before any window (or display) is
// opened; anything else is a usage error. Nothing on the command line changes what the program
// does when it runs.
#pragma once

// The status to end the program with (0 after --help or --version, 2 after a usage error, with
// its message on standard error), or -1 when the program should start normally.
int HandleCommandLine(int argc, char** argv);
