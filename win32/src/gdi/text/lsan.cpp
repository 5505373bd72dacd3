// fontconfig 2.14 loses a few hundred bytes while parsing its configuration files (inside
// FcInitLoadConfigAndFonts, once per process). Leak checking in sanitizer builds would blame
// every program that draws text for it, so allocations made inside libfontconfig are not
// reported (the library has no frame pointers, so the leak's recorded stack ends in it and a
// narrower pattern cannot match); any leak of ours is still reported.
#if defined(__SANITIZE_ADDRESS__)
#define TINTORA_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TINTORA_LSAN 1
#endif
#endif

#ifdef TINTORA_LSAN
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
