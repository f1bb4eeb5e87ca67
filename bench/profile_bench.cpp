// The profile store with 80,000 keys: parsing the text, a start-up's reads (the file opened
// and read 17 times, as the settings are loaded, after the file changed), and one write.
// The file lives in a temporary directory mapped as drive C:.
#include "platform/dos/dosint.h"
#include "platform/dos/profilefile.h"
#include "platform/pmprf.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kKeys = 80000;

std::string ProfileOf(int keys)
{
    std::string text = "[OSTRELPM]\n";
    for (int i = 0; i < keys; ++i)
        text += "KEY" + std::to_string(i) + "=\"C:\\\\SOME\\\\DIRECTORY\\\\" + std::to_string(i) + "\"\n";
    return text;
}

// A drive C: in a fresh temporary directory holding OSTRELPM.INI with the keys.
struct Drive {
    Drive()
    {
        char pattern[] = "/tmp/ostrel-profile-bench-XXXXXX";
        root = mkdtemp(pattern);
        file = root + "/OSTRELPM.INI";
        std::ofstream(file) << ProfileOf(kKeys);
        setenv("OSTREL_DRIVES", ("C=" + root).c_str(), 1);
        dos::ReloadDriveMap();
    }
    ~Drive()
    {
        unlink(file.c_str());
        unlink((root + "/.OSTRELPM.INI.lock").c_str());
        rmdir(root.c_str());
    }
    std::string root;
    std::string file;
};

void BM_ParseProfile(benchmark::State& state)
{
    const std::string text = ProfileOf(kKeys);
    for (auto _ : state)
        benchmark::DoNotOptimize(dos::ParseProfile(text));
}
BENCHMARK(BM_ParseProfile)->Unit(benchmark::kMillisecond);

void BM_StartUpReads(benchmark::State& state)
{
    Drive drive;
    char value[64];
    for (auto _ : state) {
        state.PauseTiming();
        utimensat(AT_FDCWD, drive.file.c_str(), nullptr, 0);  // a new version: parsed afresh
        state.ResumeTiming();
        for (int open = 0; open < 17; ++open) {
            HINI hini = PrfOpenProfile(0, "C:\\OSTRELPM.INI");
            PrfQueryProfileString(hini, "OSTRELPM", ("KEY" + std::to_string(open * 4000)).c_str(), "", value,
                                  sizeof value);
            PrfCloseProfile(hini);
        }
    }
}
BENCHMARK(BM_StartUpReads)->Unit(benchmark::kMillisecond);

void BM_WriteOneKey(benchmark::State& state)
{
    Drive drive;
    HINI hini = PrfOpenProfile(0, "C:\\OSTRELPM.INI");
    int round = 0;
    for (auto _ : state)
        PrfWriteProfileString(hini, "OSTRELPM", "KEY5", std::to_string(round++).c_str());
    PrfCloseProfile(hini);
}
BENCHMARK(BM_WriteOneKey)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
