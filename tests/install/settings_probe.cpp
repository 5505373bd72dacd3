// Settings probe: a small program that reports where its settings file is and reads or writes
// it, so that a test can run copies of it from folders of its choice.
//   settings_probe path            prints the settings file's path
//   settings_probe help            prints the path of the help file beside the program
//   settings_probe read            prints AllwaysTop as read (default 0)
//   settings_probe write N         writes AllwaysTop=N; prints "ok" or "failed"
// With "deep" first, the probe first moves its own executable into a folder deeper than the
// system's path limit, so that the executable's path can no longer be read.
#include <afxwin.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/INIException.h"
#include "app/IniFile.h"

namespace {

bool MoveSelfDeep() {
    char self[PATH_MAX + 1];
    ssize_t n = readlink("/proc/self/exe", self, PATH_MAX);
    if (n <= 0) return false;
    self[n] = 0;
    std::string folder(self, size_t(n));
    folder = folder.substr(0, folder.rfind('/'));
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0) return false;
    // Folders of 200 characters, descended by handle, until the path passes PATH_MAX.
    const std::string name(200, 'd');
    for (size_t depth = folder.size(); depth <= PATH_MAX + 200; depth += name.size() + 1) {
        mkdirat(dir, name.c_str(), 0755);
        int next = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(dir);
        if (next < 0) return false;
        dir = next;
    }
    bool moved = renameat(AT_FDCWD, self, dir, "settings_probe") == 0;
    close(dir);
    return moved;
}

}  // namespace

int main(int argc, char** argv) {
    int i = 1;
    if (i < argc && std::strcmp(argv[i], "deep") == 0) {
        if (!MoveSelfDeep()) {
            std::puts("cannot move deep");
            return 1;
        }
        ++i;
    }
    if (i >= argc) return 2;
    const std::string what = argv[i];
    CString path = GetSettingsFilePath();
    if (what == "path") {
        std::printf("%s\n", (LPCTSTR)path);
    } else if (what == "help") {
        std::printf("%s\n", (LPCTSTR)GetPathBesideExecutable("help.chm"));
    } else if (what == "read") {
        CIniFile ini(path);
        std::printf("%d\n", ini.ReadInt("TINTORA", "AllwaysTop", 0));
    } else if (what == "write" && i + 1 < argc) {
        CIniFile ini(path);
        try {
            ini.WriteInt("TINTORA", "AllwaysTop", std::atoi(argv[i + 1]));
            std::puts("ok");
        } catch (CException* e) {
            e->Delete();
            std::puts("failed");
        }
    } else {
        return 2;
    }
    return 0;
}
