// --help, --version and usage errors.
#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>

#ifndef TINTORA_VERSION
#define TINTORA_VERSION "1.0"
#endif

namespace {

const char kUsage[] =
    "Usage: tintora [--help | --version]\n"
    "Tintora picks a colour from anywhere on the screen (press \"开始取色\", point with the\n"
    "magnifier, press Ctrl), mixes one with sliders or chooses one from a palette, and shows it\n"
    "as #RRGGBB and RGB(r,g,b) text to copy.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The always-on-top setting is kept in cset.ini beside the program when that file exists or\n"
    "the program's folder is writable, otherwise in $XDG_CONFIG_HOME/tintora/cset.ini\n"
    "(~/.config/tintora/cset.ini).\n"
    "\n"
    "Exit status: 0 when the window was closed; 2 on a usage error or when no display can be\n"
    "opened.\n";

}  // namespace

int HandleCommandLine(int argc, char** argv) {
    bool help = false, version = false;
    // Every argument is checked before anything is printed, so "--help --bogus" prints only the
    // error and returns 2, while --help and --version may be repeated or given together.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            help = true;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            version = true;
        } else {
            // An argument that begins with a dash is reported as an unrecognized option, any other
            // as an unexpected argument; both give status 2.
            std::fprintf(stderr, "tintora: %s '%s'\nTry 'tintora --help' for more information.\n",
                         argv[i][0] == '-' ? "unrecognized option" : "unexpected argument", argv[i]);
            return 2;
        }
    }
    // Help wins over version, so "--version --help" prints only the usage text.
    if (help) {
        std::fputs(kUsage, stdout);
    } else if (version) {
        std::fputs("tintora " TINTORA_VERSION "\n", stdout);
    } else {
        return -1;
    }
    // When flushing or writing standard output failed, the status is 1 instead of 0.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
