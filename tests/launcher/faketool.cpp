// Stands in for a tool of the family in the launcher's tests: notes that it was started and with
// how many arguments, then runs until the test lets it end by creating the file "release".
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char**) {
    const char* folder = std::getenv("VX_FAKE_TOOL_DIR");
    if (folder == nullptr) {
        return 2;
    }
    const std::filesystem::path dir(folder);
    {
        std::ofstream started(dir / "started.tmp");
        started << (argc - 1) << '\n';
    }
    std::filesystem::rename(dir / "started.tmp", dir / "started");
    for (int i = 0; i < 6000; ++i) {
        if (std::filesystem::exists(dir / "release")) {
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 3;
}
