// A page of the remote seats in C++: the tests' and the benchmark's browser.
// It opens a link's socket (plain or TLS), keeps the screen as the page would
// from the host's frames, records the host's news and sends keys and mouse.
// Every wait has a time limit.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct PageConnect {
    std::uint16_t Port = 0;
    std::string Key;
    bool Tls = false;
    // Empty: the page's own ("http://127.0.0.1:PORT").
    std::string Origin;
    std::string Path = "/ws";
};

class PageClient {
  public:
    PageClient();
    ~PageClient();
    PageClient(const PageClient&) = delete;
    PageClient& operator=(const PageClient&) = delete;

    // False with the reason when the socket was refused.
    bool Open(const PageConnect& connect, std::string& error);
    void Key(std::uint8_t ascii, std::uint8_t scan = 0);
    void Keys(const std::string& text);
    void Mouse(int x, int y, int buttons);
    // Move there, press, a pause, release.
    void Click(int x, int y);
    void SendRaw(const std::string& bytes, bool binary);
    void Close();

    // Waits until the test holds (checked on every message) or the limit.
    bool WaitUntil(const std::function<bool(PageClient&)>& test,
                   std::chrono::milliseconds limit = std::chrono::seconds(10));
    // ---- what the page has (read under WaitUntil or after it) ----
    bool Closed() const;
    int Width() const;
    int Pixel(int x, int y) const;
    int Frames() const;
    // Every byte of the host's messages so far.
    std::size_t Bytes() const;
    std::chrono::steady_clock::time_point LastFrameTime() const;
    // The host's text news, in order ({"t":"curtain",...}).
    std::vector<std::string> News() const;
    bool Curtained() const;
    std::string CurtainText() const;

    struct State;

  private:
    std::unique_ptr<State> state_;
};

// An HTTP GET of target on 127.0.0.1:port; the status (0: no answer) and body.
int HttpGet(std::uint16_t port, const std::string& target, bool tls, std::string& body);
