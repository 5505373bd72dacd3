// Chooses and owns the process-wide display driver.
#include "backend/backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace w32 {
namespace {

// A function-local static, so the map exists before any BackendRegistrar in another translation
// unit adds to it during static initialisation, whatever order those run in.
std::map<std::string, BackendFactory>& Factories() {
    static std::map<std::string, BackendFactory> factories;
    return factories;
}

std::unique_ptr<Backend>& Current() {
    static std::unique_ptr<Backend> backend;
    return backend;
}

// Prints the reason and ends the process with exit status 2; it never returns, so its callers need
// no fallback after it.
[[noreturn]] void NoDisplay(const char* why) {
    std::fprintf(stderr, "tintora: %s\n", why);
    std::exit(2);
}

}  // namespace

// Registering the same name twice keeps the later factory.
BackendRegistrar::BackendRegistrar(const char* name, BackendFactory factory) {
    Factories()[name] = factory;
}

bool HasBackend() {
    return Current() != nullptr;
}

// Replaces the driver and destroys the previous one, so references obtained earlier from
// GetBackend refer to a destroyed object; passing nullptr makes the next GetBackend choose again.
void SetBackend(std::unique_ptr<Backend> backend) {
    Current() = std::move(backend);
}

// Chooses a driver on first use: a non-empty TINTORA_BACKEND names it, otherwise a non-empty
// DISPLAY selects "x11", so TINTORA_BACKEND unset with DISPLAY=:0 gives "x11"; an unknown name or
// a factory returning null ends the process.
Backend& GetBackend() {
    auto& current = Current();
    if (current) return *current;
    const char* chosen = std::getenv("TINTORA_BACKEND");
    std::string name;
    if (chosen && *chosen) {
        name = chosen;
    } else {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            NoDisplay(
                "no display: DISPLAY is not set. Set DISPLAY to the X display to use (for example "
                "DISPLAY=:0), or run scripts/run for the demonstration on a private display");
        name = "x11";
    }
    auto it = Factories().find(name);
    if (it == Factories().end())
        NoDisplay(("unknown display driver '" + name + "' in TINTORA_BACKEND").c_str());
    current = it->second();
    if (!current) {
        // Only x11 gets a message that names the display it tried.
        if (name == "x11") {
            const char* display = std::getenv("DISPLAY");
            NoDisplay(
                ("cannot open the X display '" + std::string(display ? display : "") +
                 "'. Set DISPLAY to a running X server that lets this user in, or run scripts/run for the "
                 "demonstration on a private display")
                    .c_str());
        }
        NoDisplay(("the display driver '" + name + "' could not start").c_str());
    }
    return *current;
}

}  // namespace w32
