// Process entry: finds the application library next to this program, loads it and runs its entry routine.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path programDir()
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : self.parent_path();
}

} // namespace

int main(int argc, char **argv)
{
    const auto dir = programDir();
    const std::filesystem::path candidates[] = {dir / "libApp.so", dir / ".." / "lib" / "zelmora" / "libApp.so"};
    void *library = nullptr;
    for (const auto &candidate : candidates) {
        library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library)
            break;
    }
    if (!library) {
        std::fprintf(stderr, "zelmora: cannot load the application library: %s\n", dlerror());
        return 1;
    }
    using Entry = int (*)(int, char **);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "zelmora_app_main"));
    if (!entry) {
        std::fprintf(stderr, "zelmora: the application library has no entry routine\n");
        return 1;
    }
    return entry(argc, argv);
}
