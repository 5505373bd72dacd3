// Compiled by the layering checks with one module's include flags: includes the internal header
// named by PROBE_HEADER, which compiles only when that module may use the header's module.
#include PROBE_HEADER

int main() {
    return 0;
}
