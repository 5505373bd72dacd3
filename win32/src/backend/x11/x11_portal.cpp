// Wayland sessions: detection, and the desktop portal's screenshot. See x11_portal.h.
//
// The D-Bus client is libdbus-1, opened when the first pick needs it (base/lazylib.h): the
// program does not depend on it to start, and a system without it or without a session bus just
// has no portal. The call follows the portal's request convention: the caller names the request
// object with a token of its own (option handle_token), so it can subscribe to that object's
// Response signal before calling and cannot miss an answer that comes before the method's reply.
#include "backend/x11/x11_portal.h"

#include "base/lazylib.h"

#include <dbus/dbus.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>

namespace w32::x11 {

// Any one hint settles it: a non-empty WAYLAND_DISPLAY, a session type of exactly "wayland", or
// the XWAYLAND extension. Only when all three are absent are the RandR output names consulted,
// e.g. {"XWAYLAND0"} gives true and {"eDP-1"} gives false.
bool IsWaylandSession(const SessionHints& hints) {
    if (!hints.waylandDisplay.empty() || hints.sessionType == "wayland" || hints.xwaylandExtension)
        return true;
    // rfind with position 0 can only match at the very start, so this is a prefix test; a name
    // that merely contains "XWAYLAND" further in does not count.
    return std::any_of(hints.outputNames.begin(), hints.outputNames.end(),
                       [](const std::string& name) { return name.rfind("XWAYLAND", 0) == 0; });
}

bool FileUriToPath(const std::string& uri, std::string& path) {
    static const char kScheme[] = "file://";
    if (uri.compare(0, sizeof kScheme - 1, kScheme) != 0) return false;
    std::string rest = uri.substr(sizeof kScheme - 1);
    // An empty authority or "localhost" is this machine; any other host is not a local file.
    if (rest.compare(0, 9, "localhost") == 0) rest.erase(0, 9);
    if (rest.empty() || rest[0] != '/') return false;
    // Gives the value of one hex digit in either case, or -1 for any other character, so a
    // malformed escape can be told apart from a zero digit.
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        // A query or fragment ends the path, and the rest of the URI is ignored.
        if (c == '?' || c == '#') break;
        if (c == '%') {
            // Both digits must exist: "/%4" (size 3, i=1) fails because i+2 is not below the size,
            // while "/%41" decodes to "/A".
            if (i + 2 >= rest.size() || hex(rest[i + 1]) < 0 || hex(rest[i + 2]) < 0) return false;
            c = char(hex(rest[i + 1]) * 16 + hex(rest[i + 2]));
            // A decoded NUL would silently cut the path short once it is used as a C string, so
            // such a URI is refused.
            if (c == '\0') return false;
            i += 2;
        }
        out += c;
    }
    path = std::move(out);
    return true;
}

// Maps a screen coordinate to the picture pixel under that screen pixel's centre:
// floor((2v+1)·picture / (2·screen)). For a 1920 screen and a 1280 picture, v=0 gives 1280/3840=0,
// v=1 gives 3840/3840=1 and v=2 gives 6400/3840=1. For a 3840 picture, v=1919 gives 3839. The
// product is computed in long long so it cannot overflow int. The clamp keeps negative or
// too-large v inside the picture, and non-positive sizes give 0.
int ScreenToPicture(int v, int screen, int picture) {
    if (screen <= 0 || picture <= 0) return 0;
    const long long p = ((2LL * v + 1) * picture) / (2LL * screen);
    return int(std::clamp<long long>(p, 0, picture - 1));
}

// Decodes with libpng's simplified API into `out` as row-major 0x00RRGGBB words with no row
// padding. `out` is written only once decoding has succeeded, and `error` gets a message on each
// failure.
bool ReadPngFile(const std::string& path, Picture& out, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = std::string("not a readable PNG: ") + image.message;
        return false;
    }
    // Far more than any desktop; keeps the buffer size within reason for a damaged header.
    constexpr unsigned kMaxSide = 32768;
    // The size is checked before any buffer is allocated, so a header claiming zero or huge sides
    // costs nothing.
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        png_image_free(&image);
        error = "the PNG has an unusable size";
        return false;
    }
    // Requesting RGB makes libpng convert gray, palette, 16-bit and alpha data to exactly three
    // 8-bit channels, so the buffer is width·height·3 bytes and the packing loop can index 3·i.
    image.format = PNG_FORMAT_RGB;
    // Zeroed: transparent pixels are composed on black.
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image), 0);
    // A row stride of 0 lets libpng use the minimal stride, so rows are packed back to back as the
    // packing loop expects.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        error = std::string("the PNG cannot be decoded: ") + image.message;
        png_image_free(&image);
        return false;
    }
    out.width = int(image.width);
    out.height = int(image.height);
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    for (size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return true;
}

namespace {

// The portal's bus name and object path; each request object lives below this path under
// "/request/".
constexpr char kPortalName[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kScreenshotInterface[] = "org.freedesktop.portal.Screenshot";
constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";
// The method's reply comes at once; the answer may wait for the user (a permission dialog).
constexpr int kCallTimeoutMs = 10000;
// Two minutes, measured against a steady clock in the wait loop of TakePortalScreenshot.
constexpr int kAnswerTimeoutMs = 120000;

// The part of libdbus-1 the portal call uses.
struct DBusApi {
    // Every function pointer below is resolved from this library in the constructor.
    LazyLibrary lib{"libdbus-1.so.3"};
    void (*error_init)(DBusError*) = nullptr;
    void (*error_free)(DBusError*) = nullptr;
    dbus_bool_t (*error_is_set)(const DBusError*) = nullptr;
    DBusConnection* (*connection_open_private)(const char*, DBusError*) = nullptr;
    dbus_bool_t (*bus_register)(DBusConnection*, DBusError*) = nullptr;
    void (*connection_set_exit_on_disconnect)(DBusConnection*, dbus_bool_t) = nullptr;
    void (*connection_close)(DBusConnection*) = nullptr;
    void (*connection_unref)(DBusConnection*) = nullptr;
    const char* (*bus_get_unique_name)(DBusConnection*) = nullptr;
    void (*bus_add_match)(DBusConnection*, const char*, DBusError*) = nullptr;
    DBusMessage* (*message_new_method_call)(const char*, const char*, const char*, const char*) = nullptr;
    void (*message_unref)(DBusMessage*) = nullptr;
    void (*message_iter_init_append)(DBusMessage*, DBusMessageIter*) = nullptr;
    dbus_bool_t (*message_iter_append_basic)(DBusMessageIter*, int, const void*) = nullptr;
    dbus_bool_t (*message_iter_open_container)(DBusMessageIter*, int, const char*,
                                               DBusMessageIter*) = nullptr;
    dbus_bool_t (*message_iter_close_container)(DBusMessageIter*, DBusMessageIter*) = nullptr;
    DBusMessage* (*connection_send_with_reply_and_block)(DBusConnection*, DBusMessage*, int,
                                                         DBusError*) = nullptr;
    dbus_bool_t (*connection_send)(DBusConnection*, DBusMessage*, dbus_uint32_t*) = nullptr;
    void (*connection_flush)(DBusConnection*) = nullptr;
    dbus_bool_t (*connection_read_write)(DBusConnection*, int) = nullptr;
    DBusMessage* (*connection_pop_message)(DBusConnection*) = nullptr;
    dbus_bool_t (*message_is_signal)(DBusMessage*, const char*, const char*) = nullptr;
    const char* (*message_get_path)(DBusMessage*) = nullptr;
    dbus_bool_t (*message_iter_init)(DBusMessage*, DBusMessageIter*) = nullptr;
    int (*message_iter_get_arg_type)(DBusMessageIter*) = nullptr;
    void (*message_iter_get_basic)(DBusMessageIter*, void*) = nullptr;
    dbus_bool_t (*message_iter_next)(DBusMessageIter*) = nullptr;
    void (*message_iter_recurse)(DBusMessageIter*, DBusMessageIter*) = nullptr;
    char* (*address_escape_value)(const char*) = nullptr;
    // Releases strings allocated by libdbus, such as the one address_escape_value returns.
    void (*free_)(void*) = nullptr;
    // True only if every symbol was found; no pointer may be used while it is false.
    bool ok = false;

    // The && chain stops at the first missing symbol and leaves the later pointers null, which is
    // why callers check `ok` rather than individual pointers.
    DBusApi() {
        ok = lib.Get(error_init, "dbus_error_init") && lib.Get(error_free, "dbus_error_free") &&
             lib.Get(error_is_set, "dbus_error_is_set") &&
             lib.Get(connection_open_private, "dbus_connection_open_private") &&
             lib.Get(bus_register, "dbus_bus_register") &&
             lib.Get(connection_set_exit_on_disconnect, "dbus_connection_set_exit_on_disconnect") &&
             lib.Get(connection_close, "dbus_connection_close") &&
             lib.Get(connection_unref, "dbus_connection_unref") &&
             lib.Get(bus_get_unique_name, "dbus_bus_get_unique_name") &&
             lib.Get(bus_add_match, "dbus_bus_add_match") &&
             lib.Get(message_new_method_call, "dbus_message_new_method_call") &&
             lib.Get(message_unref, "dbus_message_unref") &&
             lib.Get(message_iter_init_append, "dbus_message_iter_init_append") &&
             lib.Get(message_iter_append_basic, "dbus_message_iter_append_basic") &&
             lib.Get(message_iter_open_container, "dbus_message_iter_open_container") &&
             lib.Get(message_iter_close_container, "dbus_message_iter_close_container") &&
             lib.Get(connection_send_with_reply_and_block, "dbus_connection_send_with_reply_and_block") &&
             lib.Get(connection_send, "dbus_connection_send") &&
             lib.Get(connection_flush, "dbus_connection_flush") &&
             lib.Get(connection_read_write, "dbus_connection_read_write") &&
             lib.Get(connection_pop_message, "dbus_connection_pop_message") &&
             lib.Get(message_is_signal, "dbus_message_is_signal") &&
             lib.Get(message_get_path, "dbus_message_get_path") &&
             lib.Get(message_iter_init, "dbus_message_iter_init") &&
             lib.Get(message_iter_get_arg_type, "dbus_message_iter_get_arg_type") &&
             lib.Get(message_iter_get_basic, "dbus_message_iter_get_basic") &&
             lib.Get(message_iter_next, "dbus_message_iter_next") &&
             lib.Get(message_iter_recurse, "dbus_message_iter_recurse") &&
             lib.Get(address_escape_value, "dbus_address_escape_value") && lib.Get(free_, "dbus_free");
    }
};

// A function-local static, so the library is loaded and resolved once, on the first call, and that
// result (a failure included) stays for the life of the process.
DBusApi& Api() {
    static DBusApi api;
    return api;
}

// The session bus's address: $DBUS_SESSION_BUS_ADDRESS, else the per-user bus socket of
// $XDG_RUNTIME_DIR. Empty when there is neither; a bus is never started for us (libdbus's own
// lookup would fall back to launching one).
std::string SessionBusAddress(DBusApi& api) {
    // A set but empty variable counts as unset.
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || !*dir) return "";
    const std::string socket = std::string(dir) + "/bus";
    struct stat st {};
    // Only an existing socket qualifies, so a machine with no bus yields an empty address rather
    // than a failed connect later.
    if (stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return "";
    // The path is escaped for the D-Bus address syntax. The returned copy is allocated by libdbus
    // and must be given back through free_.
    char* escaped = api.address_escape_value(socket.c_str());
    if (!escaped) return "";
    std::string address = std::string("unix:path=") + escaped;
    api.free_(escaped);
    return address;
}

// A request token nobody else can guess (the portal's advice), a valid object path element.
std::string NewToken() {
    // The token holds only letters, digits and underscores, which an object path element permits.
    // The portal places it in the request path.
    std::random_device rd;
    return "tintora_" + std::to_string(rd()) + "_" + std::to_string(rd());
}

// Appends one {sv} entry to an a{sv} being built.
template <typename T>
void AppendOption(DBusApi& api, DBusMessageIter& dict, const char* key, int type, const char* sig,
                  const T& value) {
    // Builds one {key: variant(value)} entry. `value` goes by address, so T must be the C type
    // libdbus reads for `type`: a const char* for strings and a dbus_bool_t for booleans. `key` is
    // passed as &key for the same reason.
    DBusMessageIter entry, variant;
    api.message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    api.message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    api.message_iter_open_container(&entry, DBUS_TYPE_VARIANT, sig, &variant);
    api.message_iter_append_basic(&variant, type, &value);
    api.message_iter_close_container(&entry, &variant);
    api.message_iter_close_container(&dict, &entry);
}

// Reads a Response signal's arguments: (u response, a{sv} results); the "uri" result if any.
bool ParseResponse(DBusApi& api, DBusMessage* msg, uint32_t& response, std::string& uri) {
    // False only when the first argument is missing or not a uint32. A missing or differently
    // typed results dict still returns true with `uri` unchanged, and the caller then treats the
    // request as answered.
    DBusMessageIter args;
    if (!api.message_iter_init(msg, &args) || api.message_iter_get_arg_type(&args) != DBUS_TYPE_UINT32)
        return false;
    dbus_uint32_t code = 0;
    api.message_iter_get_basic(&args, &code);
    response = code;
    if (!api.message_iter_next(&args) || api.message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY) return true;
    DBusMessageIter dict;
    api.message_iter_recurse(&args, &dict);
    while (api.message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY) {
        DBusMessageIter entry, value;
        api.message_iter_recurse(&dict, &entry);
        const char* key = nullptr;
        if (api.message_iter_get_arg_type(&entry) == DBUS_TYPE_STRING) {
            api.message_iter_get_basic(&entry, &key);
            if (api.message_iter_next(&entry) && api.message_iter_get_arg_type(&entry) == DBUS_TYPE_VARIANT) {
                api.message_iter_recurse(&entry, &value);
                // Entries whose key is not "uri", or whose value is not a string, are skipped.
                if (key && std::strcmp(key, "uri") == 0 &&
                    api.message_iter_get_arg_type(&value) == DBUS_TYPE_STRING) {
                    const char* s = nullptr;
                    api.message_iter_get_basic(&value, &s);
                    if (s) uri = s;
                }
            }
        }
        // The outer iterator advances whether or not the entry was usable, so one odd entry does
        // not stop the scan.
        api.message_iter_next(&dict);
    }
    return true;
}

// Owns one private bus connection. A private connection must be closed by its owner before its
// last unref, which the destructor does in that order.
class Connection {
public:
    explicit Connection(DBusApi& api) : api_(api) {}
    ~Connection() {
        if (!conn_) return;
        api_.connection_close(conn_);
        api_.connection_unref(conn_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A private connection is used so that closing it touches no connection shared elsewhere in
    // the process. bus_register performs the bus handshake that assigns the unique name the
    // request path is built from. On failure the half-made connection is released and conn_ stays
    // null.
    bool Open(const std::string& address, std::string& error) {
        DBusError err;
        api_.error_init(&err);
        conn_ = api_.connection_open_private(address.c_str(), &err);
        if (conn_) {
            // Turned off so that the bus going away only ends this call, not the program.
            api_.connection_set_exit_on_disconnect(conn_, false);
            if (!api_.bus_register(conn_, &err)) {
                api_.connection_close(conn_);
                api_.connection_unref(conn_);
                conn_ = nullptr;
            }
        }
        if (!conn_) error = std::string("no session bus: ") + (api_.error_is_set(&err) ? err.message : "");
        api_.error_free(&err);
        return conn_ != nullptr;
    }
    DBusConnection* get() const { return conn_; }

    // The rule admits only Response signals from the portal's name on exactly this one request
    // path. With an error argument, bus_add_match blocks until the bus accepts or refuses the
    // rule.
    bool Subscribe(const std::string& handle, std::string& error) {
        const std::string rule = std::string("type='signal',sender='") + kPortalName + "',interface='" +
                                 kRequestInterface + "',member='Response',path='" + handle + "'";
        DBusError err;
        api_.error_init(&err);
        api_.bus_add_match(conn_, rule.c_str(), &err);
        const bool ok = !api_.error_is_set(&err);
        if (!ok) error = std::string("the bus refused a signal subscription: ") + err.message;
        api_.error_free(&err);
        return ok;
    }

private:
    DBusApi& api_;
    DBusConnection* conn_ = nullptr;
};

}  // namespace

// Runs the steps in order: load libdbus, find the bus, connect, subscribe, call Screenshot,
// re-subscribe if the portal chose another path, wait for Response, check the code, turn the URI
// into a path, decode the PNG, and delete the file. Each failure returns false with a message in
// `error`, and `out` is written only by ReadPngFile.
bool TakePortalScreenshot(Picture& out, std::string& error) {
    DBusApi& api = Api();
    if (!api.ok) {
        error = "libdbus-1.so.3 is not available";
        return false;
    }
    const std::string address = SessionBusAddress(api);
    if (address.empty()) {
        error = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
        return false;
    }
    Connection bus(api);
    if (!bus.Open(address, error)) return false;

    // The request object's path is known before the call: subscribe first.
    const char* unique = api.bus_get_unique_name(bus.get());
    std::string sender = unique ? unique : "";
    // Unique names like ":1.42" become "1_42", the form the portal uses for the sender element of
    // request paths.
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    std::replace(sender.begin(), sender.end(), '.', '_');
    const std::string token = NewToken();
    // For example, ".../desktop/request/1_42/tintora_<n>_<n>", where both parts are numbers from
    // NewToken.
    std::string handle = std::string(kPortalPath) + "/request/" + sender + "/" + token;
    if (!bus.Subscribe(handle, error)) return false;

    DBusMessage* call =
        api.message_new_method_call(kPortalName, kPortalPath, kScreenshotInterface, "Screenshot");
    if (!call) {
        error = "out of memory";
        return false;
    }
    {
        DBusMessageIter args, dict;
        api.message_iter_init_append(call, &args);
        const char* parent = "";  // no window of ours is on the screen to be the dialog's parent
        api.message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent);
        api.message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
        const char* tokenValue = token.c_str();
        // handle_token makes the portal use our token for the request path. interactive=false asks
        // for the picture without the portal's customization dialog.
        AppendOption(api, dict, "handle_token", DBUS_TYPE_STRING, "s", tokenValue);
        const dbus_bool_t no = false;
        AppendOption(api, dict, "interactive", DBUS_TYPE_BOOLEAN, "b", no);
        api.message_iter_close_container(&args, &dict);
    }
    DBusError err;
    api.error_init(&err);
    // The call message is released straight away whatever the outcome. The reply carries the
    // request object path.
    DBusMessage* reply = api.connection_send_with_reply_and_block(bus.get(), call, kCallTimeoutMs, &err);
    api.message_unref(call);
    if (!reply) {
        const std::string name = api.error_is_set(&err) && err.name ? err.name : "";
        // The usual bus errors are mapped to plainer messages. Anything else keeps its error name
        // and, if present, its message.
        if (name == DBUS_ERROR_SERVICE_UNKNOWN || name == DBUS_ERROR_NAME_HAS_NO_OWNER)
            error = "no desktop portal on the session bus";
        else if (name == DBUS_ERROR_UNKNOWN_INTERFACE || name == DBUS_ERROR_UNKNOWN_METHOD)
            error = "the desktop portal offers no screenshots";
        else
            error = "the desktop portal refused the screenshot: " + name +
                    (api.error_is_set(&err) && err.message ? std::string(" ") + err.message : "");
        api.error_free(&err);
        return false;
    }
    api.error_free(&err);
    {
        // Portals older than the token convention choose the path themselves.
        DBusMessageIter args;
        const char* returned = nullptr;
        if (api.message_iter_init(reply, &args) &&
            api.message_iter_get_arg_type(&args) == DBUS_TYPE_OBJECT_PATH)
            api.message_iter_get_basic(&args, &returned);
        // The earlier match stays registered but can no longer match, because only `handle` is
        // compared in the wait loop.
        if (returned && handle != returned) {
            handle = returned;
            if (!bus.Subscribe(handle, error)) {
                api.message_unref(reply);
                return false;
            }
        }
    }
    api.message_unref(reply);

    // Wait for the answer; messages for anything else (the bus's own signals) are dropped.
    uint32_t response = 2;
    std::string uri;
    bool answered = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
    while (!answered) {
        // Queued messages are drained before blocking. Anything other than a Response on `handle`,
        // and any Response whose arguments fail to parse, is dropped, and the wait goes on.
        while (DBusMessage* msg = api.connection_pop_message(bus.get())) {
            const char* path = api.message_get_path(msg);
            if (api.message_is_signal(msg, kRequestInterface, "Response") && path && handle == path)
                answered = ParseResponse(api, msg, response, uri);
            api.message_unref(msg);
            if (answered) break;
        }
        if (answered) break;
        // The time left is recomputed each round, so many wakeups for unrelated traffic cannot
        // stretch the overall deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            // Nobody answered: take the request back so the portal closes its dialog.
            if (DBusMessage* close =
                    api.message_new_method_call(kPortalName, handle.c_str(), kRequestInterface, "Close")) {
                // Sent without waiting for a reply and flushed, so it leaves before the Connection
                // destructor closes the bus.
                api.connection_send(bus.get(), close, nullptr);
                api.connection_flush(bus.get());
                api.message_unref(close);
            }
            error = "the desktop portal did not answer in time";
            return false;
        }
        // Blocks for at most one second per round, e.g. 2500 ms left waits 1000 ms and 300 ms left
        // waits 300 ms. A false return means the connection is closed.
        if (!api.connection_read_write(bus.get(), int(std::min<long long>(left.count(), 1000)))) {
            error = "the session bus went away";
            return false;
        }
    }
    // Portal response codes: 0 is success, 1 means the user cancelled, and any other value is some
    // other failure.
    if (response == 1) {
        error = "the screenshot was declined";
        return false;
    }
    if (response != 0) {
        error =
            "the desktop portal could not take the screenshot (response " + std::to_string(response) + ")";
        return false;
    }
    std::string path;
    // Only a file on this machine can be read, so any other URI, or a missing one (empty string),
    // ends the pick.
    if (!FileUriToPath(uri, path)) {
        error = "the desktop portal gave no local file (\"" + uri + "\")";
        return false;
    }
    const bool read = ReadPngFile(path, out, error);
    // The picture was made for this pick alone; no copy of the screen is left behind.
    struct stat st {};
    // The file is deleted whether or not decoding worked. lstat does not follow a symlink at the
    // path, and only a regular file is unlinked.
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
    return read;
}

}  // namespace w32::x11
