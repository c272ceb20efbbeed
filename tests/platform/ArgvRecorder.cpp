// Test program: writes its arguments, each followed by a NUL byte, to
// "argv.out" in its working directory (through a temporary name, so a reader
// never sees half a file).
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    std::FILE* out = std::fopen("argv.out.part", "wb");
    if (!out) return 1;
    for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, out);
    std::fclose(out);
    return std::rename("argv.out.part", "argv.out") == 0 ? 0 : 1;
}
