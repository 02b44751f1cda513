// The main program's stand-in for the booter's tests: writes its process id, its working folder
// and its arguments, each ended by a zero byte, to "ZemiUI.started" beside its own file (whole,
// under a temporary name first), prints "ZemiUI stub started" and exits with the code that
// BOOTER_STUB_EXIT names (0 without it).
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 100;
    std::string folder(self, static_cast<size_t>(length));
    folder.erase(folder.rfind('/') + 1);

    char workingFolder[PATH_MAX];
    if (::getcwd(workingFolder, sizeof workingFolder) == nullptr)
        return 101;

    std::string report = std::to_string(::getpid()) + '\0' + workingFolder + '\0';
    for (int index = 1; index < argc; ++index)
        report += std::string(argv[index]) + '\0';

    const std::string target = folder + "ZemiUI.started";
    const std::string temporary = target + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return 102;
    const bool written = std::fwrite(report.data(), 1, report.size(), file) == report.size();
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), target.c_str()) != 0)
        return 103;

    std::printf("ZemiUI stub started\n");
    const char* exitCode = std::getenv("BOOTER_STUB_EXIT");
    return exitCode != nullptr ? std::atoi(exitCode) : 0;
}
