// Runs one conformance program and holds its trace against the reference trace recorded on the
// reference implementation, skipping exactly the lines the known-differences file lists for it.
//
//   conformance_compare <program> <reference.trace> <known-differences.txt>
//
// Known-differences entries name the program and say whose line is skipped:
//   <program> [<step>] ref: <exact reference line>   a reference line this platform does not print
//   <program> [<step>] ours: <exact line>            a line this platform prints that the reference does not
// <step> is the nearest line above it that does not start with a space (the step it belongs to);
// without "[<step>] " the entry skips the line wherever it occurs. Lines starting with '#' are
// comments, in both files.
// Exits 0 when the remaining lines are equal, 1 (with a diff) when not, 2 on a usage or I/O error.
// The program's status is its exit code (128 + signal when a signal ended it).
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../x11/process.h"

namespace {

std::string Chomp(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

std::vector<std::string> Lines(std::istream& in) {
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        line = Chomp(line);
        if (!line.empty() && line[0] == '#') continue;
        lines.push_back(line);
    }
    return lines;
}

// Runs the program (no shell; at most 60 s) and reads its trace from its output.
bool RunProgram(const std::string& program, std::vector<std::string>* lines, int* status) {
    const xtest::RunResult r = xtest::Run({program}, 60000);
    if (!r.started) return false;
    fputs(r.err.c_str(), stderr);
    if (r.timedOut) printf("%s did not end within 60 s\n", program.c_str());
    *status = r.status;
    std::istringstream in(r.out);
    *lines = Lines(in);
    return true;
}

// The key of an entry with a step: the step, a separator that no trace line holds, the line.
std::string Anchored(const std::string& step, const std::string& line) {
    return step + '\x1f' + line;
}

std::vector<std::string> Without(const std::vector<std::string>& lines, const std::set<std::string>& skip,
                                 std::set<std::string>* seen) {
    std::vector<std::string> kept;
    std::string step;
    for (const auto& l : lines) {
        std::string anchored = Anchored(step, l);
        if (!l.empty() && l[0] != ' ') step = l;
        const std::string* key = skip.count(anchored) ? &anchored : skip.count(l) ? &l : nullptr;
        if (key) {
            seen->insert(*key);
            continue;
        }
        kept.push_back(l);
    }
    return kept;
}

// Reads "<name> [<step>] ref: <line>" or "<name> ref: <line>" entries of one program.
void ReadEntry(const std::string& entry, const std::string& name, std::set<std::string>* skipRef,
               std::set<std::string>* skipOurs) {
    if (entry.compare(0, name.size() + 1, name + " ") != 0) return;
    size_t pos = name.size() + 1;
    std::string step;
    bool anchored = false;
    if (pos < entry.size() && entry[pos] == '[') {
        size_t close = entry.find("] ", pos);
        if (close == std::string::npos) return;
        step = entry.substr(pos + 1, close - pos - 1);
        anchored = true;
        pos = close + 2;
    }
    for (auto [tag, set] :
         {std::pair<std::string, std::set<std::string>*>{"ref: ", skipRef}, {"ours: ", skipOurs}}) {
        if (entry.compare(pos, tag.size(), tag) != 0) continue;
        std::string line = entry.substr(pos + tag.size());
        set->insert(anchored ? Anchored(step, line) : line);
    }
}

std::string Printable(const std::string& key) {
    size_t sep = key.find('\x1f');
    return sep == std::string::npos ? key : "[" + key.substr(0, sep) + "] " + key.substr(sep + 1);
}

// A line diff from the longest common subsequence: "-" reference only, "+" ours only.
void PrintDiff(const std::vector<std::string>& ref, const std::vector<std::string>& ours) {
    size_t n = ref.size(), m = ours.size();
    std::vector<std::vector<unsigned>> lcs(n + 1, std::vector<unsigned>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            lcs[i][j] = ref[i] == ours[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && ref[i] == ours[j]) {
            printf("  %s\n", ref[i].c_str());
            ++i, ++j;
        } else if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j])) {
            printf("+ %s\n", ours[j++].c_str());
        } else {
            printf("- %s\n", ref[i++].c_str());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s <program> <reference.trace> <known-differences.txt>\n", argv[0]);
        return 2;
    }
    std::string program = argv[1];
    std::string name = program.substr(program.find_last_of('/') + 1);
    std::ifstream refFile(argv[2]), knownFile(argv[3]);
    if (!refFile || !knownFile) {
        fprintf(stderr, "cannot read %s or %s\n", argv[2], argv[3]);
        return 2;
    }
    std::vector<std::string> ref = Lines(refFile);

    std::set<std::string> skipRef, skipOurs;
    std::string line;
    while (std::getline(knownFile, line)) ReadEntry(Chomp(line), name, &skipRef, &skipOurs);

    std::vector<std::string> ours;
    int status = 0;
    if (!RunProgram(program, &ours, &status)) {
        fprintf(stderr, "cannot run %s\n", program.c_str());
        return 2;
    }
    if (status != 0) printf("%s did not exit normally (status %d)\n", name.c_str(), status);

    std::set<std::string> seenRef, seenOurs;
    std::vector<std::string> r = Without(ref, skipRef, &seenRef), o = Without(ours, skipOurs, &seenOurs);
    for (const auto& l : skipRef)
        if (!seenRef.count(l))
            printf("known difference no longer seen: %s ref: %s\n", name.c_str(), Printable(l).c_str());
    for (const auto& l : skipOurs)
        if (!seenOurs.count(l))
            printf("known difference no longer seen: %s ours: %s\n", name.c_str(), Printable(l).c_str());
    bool same = r == o && status == 0;
    if (!same) {
        printf("%s: the trace differs from the reference (- reference, + this platform):\n", name.c_str());
        PrintDiff(r, o);
        return 1;
    }
    printf("%s: %zu lines match the reference (%zu + %zu known differences skipped)\n", name.c_str(),
           r.size(), ref.size() - r.size(), ours.size() - o.size());
    return 0;
}
