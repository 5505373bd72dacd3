// The private-profile functions on arbitrary files, names and values: reads with any buffer size,
// lists, writes and deletions, on a file that may turn read-only, under names that may be odd or
// lead into a missing folder.
//
// Checks: reads stay inside the buffer and end in a null; a write that fails leaves the file as it
// was and no temporary file behind; a write that succeeds keeps every other line of the file, and
// a value written under plain names reads back.
#include <windows.h>

#include "fuzz_util.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string& Folder() {
    static std::string dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "tintora-fuzz-profile-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) fuzz::Fail("mkdtemp");
        return tmpl;
    }();
    return dir;
}

std::optional<std::string> Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::set<std::string> FolderNames() {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(Folder())) names.insert(e.path().filename().string());
    return names;
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(0, 1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

std::string Unquote(const std::string& v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The file's lines without their endings, counted.
std::map<std::string, int> Lines(const std::string& text) {
    std::map<std::string, int> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        size_t end = nl == std::string::npos ? text.size() : nl;
        std::string line = text.substr(pos, end - pos);
        while (!line.empty() && line.back() == '\r') line.pop_back();
        ++lines[line];
        pos = end + 1;
    }
    return lines;
}

// Lines of `before` that are missing from `after`.
int LinesLost(const std::string& before, const std::string& after) {
    auto a = Lines(before), b = Lines(after);
    int lost = 0;
    for (auto& [line, n] : a) lost += std::max(0, n - b[line]);
    return lost;
}

// A C string from the input (no null inside).
std::string Name(fuzz::Reader& in) {
    std::string s = in.Str(40);
    s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
    return s;
}

void ReadWithBuffer(const char* section, const char* key, const std::string& path, DWORD size) {
    std::vector<char> buf(size + 16, '\x7f');
    DWORD n = GetPrivateProfileStringA(section, key, "default", buf.data(), size, path.c_str());
    if (size == 0) {
        fuzz::Check(n == 0, "a zero-size read returns 0");
    } else {
        fuzz::Check(n < size, "a read returns less than its buffer size");
        fuzz::Check(buf[n] == '\0', "a read ends in a null");
    }
    for (size_t i = size; i < buf.size(); ++i)
        fuzz::Check(buf[i] == '\x7f', "a read stays inside its buffer");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Reader in(data, size);
    const std::string dir = Folder();
    for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    chmod(dir.c_str(), 0755);

    const std::string ini = dir + "/cset.ini";
    size_t fileSize = std::min<size_t>(in.U16(), in.left());
    std::string initial;
    for (size_t i = 0; i < fileSize; ++i) initial += char(in.Byte());
    std::ofstream(ini, std::ios::binary) << initial;

    // An odd name in the folder (no slash), a file in a folder that does not exist, the folder itself.
    std::string odd = Name(in);
    std::replace(odd.begin(), odd.end(), '/', '_');
    if (odd.empty() || odd == "." || odd == "..") odd = "x";
    const std::string paths[] = {ini, ini, ini, dir + "/" + odd, dir + "/missing/cset.ini", dir};

    for (int ops = 0; !in.empty() && ops < 64; ++ops) {
        uint8_t op = in.Byte();
        const std::string& path = paths[(op >> 4) % 6];
        std::string section = Name(in), key = Name(in);
        switch (op & 7) {
            case 0:
                ReadWithBuffer(section.c_str(), key.c_str(), path, in.Int(0, 300));
                break;
            case 1:
                ReadWithBuffer(nullptr, nullptr, path, in.Int(0, 300));
                break;
            case 2:
                ReadWithBuffer(section.c_str(), nullptr, path, in.Int(0, 300));
                break;
            case 3:
                GetPrivateProfileIntA(section.c_str(), key.c_str(), -7, path.c_str());
                break;
            case 7:
                chmod(ini.c_str(), (op & 8) ? 0444 : 0644);
                break;
            default: {
                std::string value = Name(in);
                const char* k = (op & 7) == 6 ? nullptr : key.c_str();
                const char* v = (op & 7) == 4 ? value.c_str() : nullptr;
                auto before = Contents(path);
                auto names = FolderNames();
                BOOL ok = WritePrivateProfileStringA(section.c_str(), k, v, path.c_str());
                auto after = Contents(path);
                auto namesAfter = FolderNames();
                if (!ok) {
                    fuzz::Check(after == before, "a failed write leaves the file as it was");
                    fuzz::Check(namesAfter == names, "a failed write leaves no file behind");
                    break;
                }
                // Only deleting from a missing file succeeds without making one.
                fuzz::Check(after.has_value() || (!before && (op & 7) != 4), "a written file exists");
                if (!after) break;
                namesAfter.erase(path.substr(dir.size() + 1));
                names.erase(path.substr(dir.size() + 1));
                fuzz::Check(namesAfter == names, "a write leaves no temporary file behind");
                if ((op & 7) != 6)
                    fuzz::Check(LinesLost(before.value_or(""), *after) <= 1, "a write keeps the other lines");
                // Plain names read back what was written.
                std::string s = Trim(section), n = Trim(key);
                bool plain = s.find(']') == std::string::npos && !n.empty() &&
                             n.find('=') == std::string::npos && n[0] != ';' && n[0] != '[';
                if (plain && (op & 7) == 4) {
                    std::vector<char> buf(value.size() + 2);
                    GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buf.data(), (DWORD)buf.size(),
                                             path.c_str());
                    fuzz::Check(Unquote(Trim(value)) == buf.data(), "a written value reads back");
                }
                break;
            }
        }
    }
    return 0;
}
