// A stand-in desktop portal for tests of the Wayland road: a private session bus (dbus-daemon) and
// tests/e2e_app/fake_portal.py on it, both stopped by process id, and the picture it hands out,
// whose every pixel tells its place.
#pragma once

#include <png.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "xserver.h"

namespace portaltest {

// The picture's colour at (x, y): red and green are the low bytes of x and y, blue holds their
// high nibbles.
inline uint32_t PictureColour(int x, int y) {
    return uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t(((x >> 8) << 4 | (y >> 8)) & 0xFF);
}

// Writes the w x h picture to `path`, beside and renamed, so that the portal never copies half a file.
inline bool WritePicture(const std::string& path, int w, int h) {
    std::vector<png_byte> rgb(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = PictureColour(x, y);
            png_byte* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
            p[0] = png_byte(c >> 16), p[1] = png_byte(c >> 8), p[2] = png_byte(c);
        }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGB;
    const std::string part = path + ".part";
    if (!png_image_write_to_file(&image, part.c_str(), 0, rgb.data(), 0, nullptr)) return false;
    return std::rename(part.c_str(), path.c_str()) == 0;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class StandInPortal {
public:
    // `dir`: a folder of the test's own; the bus socket, the picture, the portal's files and its
    // log go there.
    explicit StandInPortal(std::string dir) : dir_(std::move(dir)) { mkdir(Shots().c_str(), 0700); }
    ~StandInPortal() {
        StopPortal();
        Stop(bus_);
    }
    StandInPortal(const StandInPortal&) = delete;
    StandInPortal& operator=(const StandInPortal&) = delete;

    std::string Address() const { return "unix:path=" + dir_ + "/bus"; }
    std::string Picture() const { return dir_ + "/picture.png"; }
    std::string Shots() const { return dir_ + "/shots"; }
    std::string Log() const { return dir_ + "/portal.txt"; }

    bool StartBus(std::string& error) {
        bus_ = xtest::Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + Address()},
                            nullptr, nullptr, nullptr, true);
        if (bus_ < 0) {
            error = "cannot start dbus-daemon (scripts/install-deps lists it)";
            return false;
        }
        if (WaitFor([&] { return access((dir_ + "/bus").c_str(), F_OK) == 0; })) return true;
        error = "the session bus did not start";
        return false;
    }
    // mode "ok" or "deny" (see fake_portal.py).
    bool StartPortal(const std::string& mode, std::string& error) {
        StopPortal();
        std::remove(Log().c_str());
        const char* src = std::getenv("TINTORA_SOURCE_DIR");
        if (!src) {
            error = "TINTORA_SOURCE_DIR is not set";
            return false;
        }
        // The Debian python, which python3-dbus and python3-gi belong to; the bus by its variable.
        const std::string saved =
            std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
        setenv("DBUS_SESSION_BUS_ADDRESS", Address().c_str(), 1);
        portal_ = xtest::Spawn({"/usr/bin/python3", std::string(src) + "/tests/e2e_app/fake_portal.py", mode,
                                Picture(), Shots(), Log()},
                               nullptr, nullptr, nullptr, false, (dir_ + "/portal-stderr.txt").c_str());
        if (saved.empty())
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
        if (portal_ > 0 && WaitFor([&] { return ReadText(Log()).find("ready") != std::string::npos; }))
            return true;
        error = "the stand-in portal did not start: " + ReadText(dir_ + "/portal-stderr.txt");
        return false;
    }
    void StopPortal() { Stop(portal_); }

    // The portal's log lines for Screenshot calls.
    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        std::istringstream in(ReadText(Log()));
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("call ", 0) == 0) out.push_back(line);
        return out;
    }
    // A field ("token", "file" ...) of a call line.
    static std::string Field(const std::string& line, const std::string& key) {
        const size_t at = line.find(" " + key + "=");
        if (at == std::string::npos) return "";
        const size_t from = at + key.size() + 2;
        return line.substr(from, line.find(' ', from) - from);
    }

private:
    template <class F>
    static bool WaitFor(F done) {
        for (const uint64_t deadline = xtest::NowMs() + 10000; xtest::NowMs() < deadline; usleep(20000))
            if (done()) return true;
        return done();
    }
    static void Stop(pid_t& pid) {
        if (pid > 0) {
            kill(pid, SIGTERM);
            xtest::Reap(pid, 3000);
        }
        pid = -1;
    }

    std::string dir_;
    pid_t bus_ = -1, portal_ = -1;
};

}  // namespace portaltest
