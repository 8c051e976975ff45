// The remote seats' service: the host's screen, palette and speaker over
// HTTP and WebSocket (Boost.Beast), and the seats' mouse and keys back into
// the machine, from whoever may act. It knows frames, palettes, tones and
// inputs, and nothing of the game: the screens say whose turn it is through
// the machine's tap (platform/seats.h).
#pragma once

#include "platform/seats.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct RemoteOptions {
    std::string Address = "127.0.0.1";
    std::uint16_t Port = 8123; // 0: any free port
    // Both given: the page and its socket over TLS.
    std::string CertFile;
    std::string KeyFile;
};

// The places a link gives: the host's own page, a player's seat, a watcher.
enum class SeatRole : std::uint8_t { Host, Player, Watcher };

struct RemoteLink {
    std::string Name; // "host", "player 1" .. "player 4", "watch"
    std::string Url;
};

class RemoteService : public MachineTap {
  public:
    // Opens the port and starts serving; nullptr with a message when it cannot.
    static std::unique_ptr<RemoteService> Start(const RemoteOptions& options, std::string& error);
    ~RemoteService() override;

    const std::vector<RemoteLink>& Links() const;
    std::uint16_t Port() const;
    // "Remote seats on port 8123" and the links, for the host's window.
    std::string PortNote() const;

    void Serve(const TapFrame& frame, std::vector<TapInput>& input) override;
    void ToneChanged(int hz) override;
    void SetTurnHolder(int player, const std::string& curtain, std::uint32_t rgb) override;
    void SetHostDialog(bool on) override;
    bool WindowMayAct(std::uint8_t ascii, std::uint8_t scan) override;
    std::string HostNote() override;
    bool SeatTaken(int player) override;

    struct Impl;

  private:
    explicit RemoteService(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
