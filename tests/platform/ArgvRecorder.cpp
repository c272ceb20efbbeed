// Test program: writes its working directory and then its arguments, each
// followed by a NUL byte, to "argv.out" in its working directory (through a
// temporary name, so a reader never sees half a file).
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return 1;
    std::FILE* out = std::fopen("argv.out.part", "wb");
    if (!out) return 1;
    std::fwrite(cwd, 1, std::strlen(cwd) + 1, out);
    for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, out);
    std::fclose(out);
    return std::rename("argv.out.part", "argv.out") == 0 ? 0 : 1;
}
