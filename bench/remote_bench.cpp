// The remote seats: how soon a seat's key shows its result on its page, and
// what the host costs with four seats and 50 watchers on an idle turn screen.
//
// KeyToFrame runs the service in this process as the tap of a real-clock
// machine whose "game" waits for keys and draws a pixel for each; the page
// measures from sending the key to seeing the pixel. HostCpu runs the
// real program as a host with no window, brings it to a human turn, and reads
// its processor time from /proc with no page, then with 54 pages connected;
// it reports the share of one core and the bytes a page receives a second.
#include "platform/realclock.h"
#include "remote/service.h"
#include "support/page_client.h"
#include "support/xserver.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

std::string KeyOf(const std::vector<RemoteLink>& links, const std::string& name) {
    for (const RemoteLink& link : links) {
        if (link.Name == name) {
            return link.Url.substr(link.Url.find("k=") + 2);
        }
    }
    return {};
}

void BM_KeyToFrame(benchmark::State& state) {
    RemoteOptions options;
    options.Port = 0;
    std::string error;
    auto service = RemoteService::Start(options, error);
    if (!service) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::atomic<bool> running{true};
    // The game's thread on the real-clock machine with the service as its
    // tap: a wait for a key, and a pixel drawn for each.
    std::thread game([&] {
        auto machine = CreateRealClockMachine();
        SetMachine(machine.get());
        machine->SetVideoMode(VideoMode::Ega640x480);
        machine->FrameBuffer()[0] = 1;
        machine->SetTap(service.get());
        while (running) {
            if (KeyPressed()) {
                machine->FrameBuffer()[0] = static_cast<std::uint8_t>(ReadKey() % 16);
            }
        }
        machine->SetTap(nullptr);
        SetMachine(nullptr);
    });
    service->SetTurnHolder(1, "Player #1 is taking a turn", 0xFF5555);
    std::vector<std::unique_ptr<PageClient>> crowd;
    const int watchers = static_cast<int>(state.range(0));
    for (int i = 0; i < watchers + 3; ++i) {
        crowd.push_back(std::make_unique<PageClient>());
        const std::string name = i < 3 ? "player " + std::to_string(i + 2) : "watch";
        crowd.back()->Open({service->Port(), KeyOf(service->Links(), name), false, "", "/ws"},
                           error);
    }
    PageClient seat;
    seat.Open({service->Port(), KeyOf(service->Links(), "player 1"), false, "", "/ws"}, error);
    seat.WaitUntil([](PageClient& p) { return p.Pixel(0, 0) == 1; });
    std::uint8_t colour = 1;
    for (auto _ : state) {
        colour = static_cast<std::uint8_t>(colour % 15 + 1);
        const auto start = std::chrono::steady_clock::now();
        seat.Key(colour);
        seat.WaitUntil([&](PageClient& p) { return p.Pixel(0, 0) == colour; }, 2s);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    running = false;
    game.join();
}
BENCHMARK(BM_KeyToFrame)->Arg(0)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);

// Processor time of a process so far, in seconds (user and system).
double ProcessSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) {
        fields >> skip;
    }
    double user = 0;
    double system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_HostCpu(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vargolex-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "saves");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string outFile = (dir / "stdout.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const pid_t pid = Spawn({VARGOLEX_BINARY, "--host", "--no-window", "--listen", "127.0.0.1:0",
                             "--seed", "5", "--savedir", (dir / "saves").string()},
                            &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (pid <= 0) {
        state.SkipWithError("the host did not start");
        return;
    }
    std::map<std::string, std::string> keys;
    for (int i = 0; i < 100 && keys.size() < 6; ++i) {
        std::this_thread::sleep_for(50ms);
        std::ifstream out(dir / "stdout.txt");
        for (std::string line; std::getline(out, line);) {
            if (const auto colon = line.find(": http://"); colon != std::string::npos) {
                keys[line.substr(0, colon)] = line.substr(line.find("k=") + 2);
            }
        }
    }
    const std::string url = [&] {
        std::ifstream out(dir / "stdout.txt");
        std::string line;
        std::getline(out, line);
        return line;
    }();
    const auto port = static_cast<std::uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
    std::string error;
    {
        // To the first human turn (player 1 human, player 2 the computer).
        PageClient host;
        host.Open({port, keys["host"], false, "", "/ws"}, error);
        for (int i = 0; i < 40; ++i) {
            host.Key(' ');
            if (host.WaitUntil(
                    [](PageClient& p) { return p.Pixel(5, 20) == 1 && p.Pixel(261, 460) == 7; },
                    500ms)) {
                break;
            }
        }
        host.Key('g');
        std::this_thread::sleep_for(4s);
        host.Keys("Bench\r");
        std::this_thread::sleep_for(1s);
    }
    auto measure = [&](std::chrono::seconds time) {
        const double before = ProcessSeconds(pid);
        std::this_thread::sleep_for(time);
        return (ProcessSeconds(pid) - before) / static_cast<double>(time.count());
    };
    std::vector<std::unique_ptr<PageClient>> pages;
    for (auto _ : state) {
        pages.clear();
        const double alone = measure(3s);
        for (int i = 0; i < 54; ++i) {
            pages.push_back(std::make_unique<PageClient>());
            const std::string name = i < 4 ? "player " + std::to_string(i + 1) : "watch";
            pages.back()->Open({port, keys[name], false, "", "/ws"}, error);
        }
        std::this_thread::sleep_for(1s);
        const std::size_t bytesBefore = pages[0]->Bytes();
        const double crowded = measure(3s);
        state.counters["cpu_alone_percent"] = alone * 100;
        state.counters["cpu_54_pages_percent"] = crowded * 100;
        state.counters["bytes_per_page_per_s"] =
            static_cast<double>(pages[0]->Bytes() - bytesBefore) / 3.0;
    }
    pages.clear();
    kill(pid, SIGTERM);
    WaitFor(pid, 5s);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HostCpu)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
