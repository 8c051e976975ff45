/*
 * Serves one running game to browser pages over HTTP and WebSocket, with the key in a link
 * deciding which seat a page gets. The game's thread calls Serve with its screen, takes the
 * permitted input back, and posts frames, tones and turn changes to an io_context that one network
 * thread runs. There a connection goes from Accept through HttpSession to SocketSession, and Impl
 * decides what a session may see. State crosses between the threads under Lock, as an atomic
 * count, or as immutable shared messages inside posted handlers.
 */
#include "remote/service.h"

#include "remote/keys.h"
#include "remote/page.h"
#include "remote/protocol.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include <unistd.h>

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
using tcp = net::ip::tcp;

namespace {

// A page may send this many messages a second (a burst of as many), enough
// for a mouse moved fast; a flood beyond it closes that connection.
constexpr double MessagesPerSecond = 250.0;
// Pages at once: four seats, the host's page and a crowd of watchers.
constexpr std::size_t MaxSessions = 128;
// Messages queued for a slow page before it skips frames until it catches up.
constexpr std::size_t MaxBacklog = 16;
// Messages queued for a page at most: one that reads none of them is cut off.
constexpr std::size_t MaxQueued = 512;
// Input waiting for the game at most (the keyboard buffer holds 15 keys).
constexpr std::size_t MaxQueuedInput = 64;

// Seats are made in Start and live as long as Impl. Sessions and queued input point into the
// vector, so it must not grow or be reordered once connections are accepted. Player is 1 to 4 for
// a player and 0 for the host and the watchers.
struct Seat {
    std::string Name;
    SeatRole Role = SeatRole::Watcher;
    int Player = 0;
    std::string Key;
};

// Owns a copy of the pixels, because the network's thread reads them after Serve has returned to
// the caller that owns the frame.
struct Snapshot {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
    std::array<std::uint32_t, 256> Colours{};
    int ColourCount = 0;
};

using Message = std::shared_ptr<const std::string>;

// Quotes text for a JSON message: a quote or backslash gets a backslash before it, control
// characters below 0x20 are dropped, and bytes from 0x80 up pass unchanged, so UTF-8 stays whole.
std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            out.push_back(c);
        }
    }
    return out + "\"";
}

// The page gets colours in CSS form: 0x0A00FF becomes #0a00ff, seven characters and the
// terminator, which fill the buffer exactly.
std::string RgbText(std::uint32_t rgb) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06x", rgb & 0xFFFFFF);
    return buffer;
}

// Esc has ascii 27; F1 has ascii 0 and scan code 59. While a joined player holds the turn and no
// dialog is open, these are all that Permitted lets the host do, so a mouse event gives false.
bool IsHostOnlyKey(const TapInput& input) {
    return input.What == TapInput::Kind::Key &&
           (input.Ascii == 27 || (input.Ascii == 0 && input.Scan == 59));
}

// Esc, F1 and the page's own F2 and F3: never a seat's to give the game.
bool IsSeatRefusedKey(const TapInput& input) {
    return input.What == TapInput::Kind::Key &&
           (input.Ascii == 27 || (input.Ascii == 0 && input.Scan >= 59 && input.Scan <= 61));
}

// What Impl needs of a connection, whether it is plain or TLS. Sessions are used on the network's
// thread alone, so their fields have no lock.
class Session {
  public:
    virtual ~Session() = default;
    virtual void Send(Message message, bool binary) = 0;
    virtual void Close() = 0;
    virtual std::size_t Backlog() const = 0;
    // Set by SocketSession's constructor before the session is registered, and used without a null
    // check from then on.
    const Seat* SeatOf = nullptr;
    // Whether the page is shown the game now. Frames and tones go only to sessions where this is
    // true.
    bool Seeing = false;
    // True while the page has no picture that a diff could build on: at first, after a curtain and
    // after skipped frames.
    bool NeedsKeyframe = true;
};

} // namespace

struct RemoteService::Impl {
    RemoteOptions Options;
    std::vector<Seat> Seats;
    std::vector<RemoteLink> Links;
    std::uint16_t BoundPort = 0;
    bool Tls = false;

    // Shared by the game's thread and the network's, under Lock.
    std::mutex Lock;
    // The player who holds the turn, 1 to 4, or 0 for no one.
    int Holder = 0;
    // A count and not a flag, so that dialogs may nest. While it is above 0 the host acts and the
    // players' input is refused.
    int HostDialogs = 0;
    // Indexed by player number, with slot 0 unused. An entry stays true after the page has gone,
    // so a dropped connection does not hand the player's turn to the host.
    std::array<bool, 5> Joined{};
    // Open pages of a player. It is a count because a page that takes a seat over registers before
    // the old session is destroyed: 2 for a moment, then 1.
    std::array<int, 5> Connected{};
    std::deque<std::pair<const Seat*, TapInput>> Inputs;
    std::string CurtainText;
    std::uint32_t CurtainRgb = 0;
    // Atomic, so that the game's thread can skip its work without the lock when no page is there.
    std::atomic<int> SessionCount{0};
    // The port and the links, a note after another on the host's window.
    std::vector<std::string> IntroNotes;
    bool WideScreen = false; // a link's note fits the 640-pixel screen only
    std::chrono::steady_clock::time_point IntroStart{};

    // The game's thread alone.
    std::vector<std::uint8_t> Previous;
    std::array<std::uint32_t, 256> PreviousColours{};
    int PreviousColourCount = 0;

    // The network's thread alone.
    std::vector<std::weak_ptr<Session>> Sessions;
    // The newest frame, kept so that a page that joins or falls behind can get the whole screen
    // without asking the game's thread.
    std::shared_ptr<const Snapshot> Latest;
    // Latest in encoded form, made on first need and shared by the sessions; null after a new
    // frame until one of them needs it.
    Message Keyframe;
    // The network's own copy of Holder, changed by a posted handler, so that Sees needs no lock.
    int IoHolder = 0;
    Message IoCurtain;

    // Declared last but two: destroyed before the TLS context and the state
    // above, while the sessions its handlers hold still reach them.
    std::optional<ssl::context> SslContext;
    // Exactly one thread runs this. The network's members above rely on that in place of a lock; a
    // second thread calling run would break them.
    net::io_context Io{1};
    std::optional<tcp::acceptor> Acceptor;
    std::thread Thread;

    ~Impl() {
        // stop lets the handler in progress finish and run return; after the join no handler runs
        // while the members are destroyed.
        Io.stop();
        if (Thread.joinable()) {
            Thread.join();
        }
    }

    const Seat* SeatOfKey(std::string_view key) const {
        // Every key is compared, whatever matched, in time that tells nothing.
        const Seat* found = nullptr;
        for (const Seat& seat : Seats) {
            if (KeysEqual(seat.Key, key)) {
                found = &seat;
            }
        }
        // Null when no seat has the key. An empty key finds none, since Start makes no seat
        // without a key.
        return found;
    }

    // Under Lock: whether this input may reach the game now.
    bool Permitted(SeatRole role, int player, const TapInput& input) const {
        // Asked when the input is about to act, not when it arrives, so a turn that changed in
        // between counts. With Holder 2, player 1 is refused and player 2's ordinary keys pass,
        // unless a host dialog is open.
        switch (role) {
        case SeatRole::Watcher:
            return false;
        case SeatRole::Player:
            return !IsSeatRefusedKey(input) && HostDialogs == 0 && Holder == player;
        case SeatRole::Host:
            // The host acts freely during a dialog, when no one holds the turn, or when the
            // holder's link has never been opened.
            if (HostDialogs > 0 || Holder == 0 || !Joined[static_cast<std::size_t>(Holder)]) {
                return true;
            }
            return IsHostOnlyKey(input);
        }
        return false;
    }

    bool Sees(const Session& session) const {
        const Seat& seat = *session.SeatOf;
        // With IoHolder 3, player 3 and the host see the game and the others have the curtain.
        // Watchers see it only while no one holds the turn.
        return seat.Role == SeatRole::Host || IoHolder == 0 ||
               (seat.Role == SeatRole::Player && seat.Player == IoHolder);
    }

    // Encodes against an empty previous frame, which makes EncodeFrame take every tile. Null until
    // the first frame has come; Drained then leaves NeedsKeyframe set for a later try.
    Message KeyframeNow() {
        if (!Keyframe && Latest) {
            TapFrame frame;
            frame.Width = Latest->Width;
            frame.Height = Latest->Height;
            frame.Pixels = Latest->Pixels.data();
            frame.Colours = Latest->Colours;
            frame.ColourCount = Latest->ColourCount;
            Keyframe = std::make_shared<const std::string>(EncodeFrame(frame, {}, true));
        }
        return Keyframe;
    }

    // The network's thread: a session is ready for more.
    void Drained(Session& session) {
        // The queue must be empty, so that the keyframe sent is the newest screen and does not
        // wait behind older messages. Until then the request stays open, and the end of the last
        // write asks again.
        if (session.Seeing && session.NeedsKeyframe && session.Backlog() == 0) {
            if (Message key = KeyframeNow()) {
                session.NeedsKeyframe = false;
                session.Send(key, true);
            }
        }
    }

    void ForEachSession(const std::function<void(Session&)>& action) {
        // Sessions are held weakly, so ended ones are dropped here. The action must not add to
        // Sessions, because the loop below is walking it.
        std::erase_if(Sessions, [](const std::weak_ptr<Session>& s) { return s.expired(); });
        for (const auto& weak : Sessions) {
            if (auto session = weak.lock()) {
                action(*session);
            }
        }
    }

    // The diff leads from the snapshot before to this one, so it helps only a page that has had
    // every frame up to now.
    void Deliver(const Message& diff, std::shared_ptr<const Snapshot> snapshot) {
        Latest = std::move(snapshot);
        // The cached keyframe shows the old screen.
        Keyframe.reset();
        ForEachSession([&](Session& session) {
            if (!session.Seeing) {
                return;
            }
            if (session.NeedsKeyframe || session.Backlog() >= MaxBacklog) {
                // One skipped diff spoils the ones after it, so they are skipped too. A page with
                // 16 messages queued gets no frames until its queue is empty; then one keyframe of
                // Latest replaces all it missed.
                session.NeedsKeyframe = true;
                Drained(session);
            } else {
                session.Send(diff, true);
            }
        });
    }

    void ShowOrCurtain(Session& session) {
        const bool sees = Sees(session);
        // A page that already sees the game keeps its picture and gets nothing. One that does not
        // see it gets the curtain at each turn change, as the text may be new.
        if (sees && !session.Seeing) {
            session.Seeing = true;
            // Frames went by while the page could not see, so its old picture is no base for a
            // diff.
            session.NeedsKeyframe = true;
            session.Send(std::make_shared<const std::string>(R"({"t":"show"})"), false);
            Drained(session);
        } else if (!sees) {
            session.Seeing = false;
            if (IoCurtain) {
                session.Send(IoCurtain, false);
            }
        }
    }

    void TurnChanged(int holder, Message curtain) {
        // Holder and curtain are set before the walk, because Sees and ShowOrCurtain read them for
        // each session.
        IoHolder = holder;
        IoCurtain = std::move(curtain);
        ForEachSession([&](Session& session) { ShowOrCurtain(session); });
    }

    // Tones follow the picture: a page behind the curtain does not hear the turn it cannot see.
    void Broadcast(const Message& message) {
        ForEachSession([&](Session& session) {
            if (session.Seeing) {
                session.Send(message, false);
            }
        });
    }

    // The network's thread: a page joined its seat.
    bool Register(const std::shared_ptr<Session>& session) {
        const Seat& seat = *session->SeatOf;
        if (seat.Role == SeatRole::Player) {
            // The same link opened again takes the seat over from the old page.
            ForEachSession([&](Session& other) {
                if (other.SeatOf == &seat) {
                    other.Close();
                }
            });
            std::lock_guard<std::mutex> lock(Lock);
            // From here on the host's input, all but Esc and F1, is held back while this player
            // has the turn and no dialog is open.
            Joined[static_cast<std::size_t>(seat.Player)] = true;
            ++Connected[static_cast<std::size_t>(seat.Player)];
        }
        // Added only after the seat's old pages were closed, or the loop above would close the new
        // one as well.
        Sessions.push_back(session);
        ++SessionCount;
        // The greeting is queued first, ahead of the show or curtain message and any frame.
        session->Send(std::make_shared<const std::string>(
                          "{\"t\":\"hello\",\"name\":" + JsonText(seat.Name) + "}"),
                      false);
        ShowOrCurtain(*session);
        return true;
    }

    // Called from the destructor of a registered session, so it balances Register exactly once.
    // Joined is left alone: the seat stays taken.
    void Unregister(const Seat& seat) {
        --SessionCount;
        if (seat.Role == SeatRole::Player) {
            std::lock_guard<std::mutex> lock(Lock);
            --Connected[static_cast<std::size_t>(seat.Player)];
        }
    }

    // Only stores the input; whether it may act is decided in Serve. With 64 waiting, the new
    // input is dropped and the older kept.
    void Take(const Seat& seat, const TapInput& input) {
        std::lock_guard<std::mutex> lock(Lock);
        if (Inputs.size() < MaxQueuedInput) {
            Inputs.emplace_back(&seat, input);
        }
    }

    // Browsers name the page's origin in a WebSocket handshake. It must match this server's scheme
    // and the Host field, port included: with Host h:8080 and no TLS, the origin has to be http on
    // h:8080. A request without an origin is refused.
    bool OriginAllowed(const http::request<http::string_body>& request) const {
        const auto origin = request[http::field::origin];
        const auto host = request[http::field::host];
        if (origin.empty() || host.empty()) {
            return false;
        }
        const std::string expected = std::string(Tls ? "https://" : "http://") + std::string(host);
        return origin == expected;
    }
};

namespace {

using Impl = RemoteService::Impl;

// Splits a request target at the question mark and returns the value of the first k parameter as
// written, without percent-decoding, which hex digits do not need. From /ws?a=1&k=12ab come the
// path /ws and the key 12ab; without k the key is empty. The path is a view into target and must
// not outlive it.
std::string KeyOfTarget(std::string_view target, std::string_view& path) {
    const auto question = target.find('?');
    path = target.substr(0, question);
    if (question == std::string_view::npos) {
        return {};
    }
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        if (pair.starts_with("k=")) {
            return std::string(pair.substr(2));
        }
        if (amp == std::string_view::npos) {
            break;
        }
        query.remove_prefix(amp + 1);
    }
    return {};
}

// One WebSocket page. Its pending reads and writes hold shared pointers to it while Impl holds a
// weak one, so it is destroyed once the last handler is done.
template <class Stream>
class SocketSession : public Session, public std::enable_shared_from_this<SocketSession<Stream>> {
  public:
    SocketSession(Impl& impl, Stream&& stream, const Seat& seat)
        : impl_(impl), ws_(std::move(stream)) {
        SeatOf = &seat;
    }
    ~SocketSession() override {
        // A session whose handshake failed was never counted, so it must not be subtracted.
        if (registered_) {
            impl_.Unregister(*SeatOf);
        }
    }

    void Start(http::request<http::string_body> request) {
        // HttpSession's 15-second limit is still set on this stream and would cut a running page
        // off; the WebSocket layer's own timeouts, set below, take its place.
        beast::get_lowest_layer(ws_).expires_never();
        // A page whose network dropped is noticed within half a minute: the
        // pings go unanswered.
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = std::chrono::seconds(15);
        timeout.idle_timeout = std::chrono::seconds(20);
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
        ws_.read_message_max(MaxClientMessage);
        ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code ec) {
            if (!ec) {
                self->registered_ = self->impl_.Register(self);
                self->last_ = std::chrono::steady_clock::now();
                self->Read();
            }
        });
    }

    // For the network's thread only. Messages leave in the order they were queued. Beast allows
    // one write at a time, so only a message that finds the queue empty starts one, and the
    // write's handler carries on with the rest.
    void Send(Message message, bool binary) override {
        if (closing_) {
            return;
        }
        if (queue_.size() >= MaxQueued) {
            Close(); // a page that reads nothing
            return;
        }
        queue_.emplace_back(std::move(message), binary);
        if (queue_.size() == 1) {
            Write();
        }
    }

    // Closes the socket without a WebSocket closing handshake. The pending read and write then end
    // with an error and let go of the session. A second call does nothing, and Send ignores what
    // comes after.
    void Close() override {
        if (!closing_) {
            closing_ = true;
            beast::get_lowest_layer(ws_).close();
        }
    }

    // Counts the message being written too, as it stays at the front until its write is done.
    std::size_t Backlog() const override { return queue_.size(); }

  private:
    void Read() {
        ws_.async_read(buffer_,
                       [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                           if (ec) {
                               return; // a closed page, an oversized message: this connection ends
                           }
                           if (!self->Accept()) {
                               self->Close();
                               return;
                           }
                           // The buffer must be emptied, or the next message would be appended to
                           // this one.
                           self->buffer_.consume(self->buffer_.size());
                           self->Read();
                       });
    }

    // A text message, a malformed one or a flood ends the connection.
    bool Accept() {
        const auto now = std::chrono::steady_clock::now();
        // Each message costs one token and 250 come back per second, up to 250. After a quiet
        // second a page may send 250 at once; the 251st in the same instant brings tokens_ to -1
        // and ends the connection.
        tokens_ = std::min(MessagesPerSecond,
                           tokens_ + std::chrono::duration<double>(now - last_).count() *
                                         MessagesPerSecond);
        last_ = now;
        tokens_ -= 1.0;
        if (tokens_ < 0.0 || !ws_.got_binary()) {
            return false;
        }
        // flat_buffer keeps its bytes in one piece, so the decoder can take them as a single span.
        const auto data = buffer_.cdata();
        const auto input =
            DecodeClientMessage({static_cast<const std::uint8_t*>(data.data()), data.size()});
        if (!input) {
            return false;
        }
        impl_.Take(*SeatOf, *input);
        return true;
    }

    void Write() {
        // These are references into the queue, and the write uses the bytes behind them, so the
        // entry is popped only in the handler. Send may append meanwhile: a deque keeps references
        // to its elements valid.
        const auto& [message, binary] = queue_.front();
        ws_.binary(binary);
        ws_.async_write(net::buffer(*message),
                        [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                            if (ec) {
                                self->queue_.clear();
                                self->Close();
                                return;
                            }
                            self->queue_.pop_front();
                            if (!self->queue_.empty()) {
                                self->Write();
                            } else {
                                // The page has caught up, so it can now get the keyframe it may be
                                // waiting for.
                                self->impl_.Drained(*self);
                            }
                        });
    }

    Impl& impl_;
    websocket::stream<Stream> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::pair<Message, bool>> queue_;
    double tokens_ = MessagesPerSecond;
    std::chrono::steady_clock::time_point last_;
    bool closing_ = false;
    bool registered_ = false;
};

// Reads one request, then either answers it and ends the connection or passes the stream on to a
// SocketSession. Its handlers' shared pointers are all that keep it alive.
template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
  public:
    HttpSession(Impl& impl, Stream&& stream) : impl_(impl), stream_(std::move(stream)) {}

    void Start() {
        parser_.emplace();
        parser_->header_limit(8 * 1024);
        parser_->body_limit(1024);
        // Covers both the request and the reply, so a client that stalls does not hold its
        // connection for good.
        beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(15));
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             if (!ec) {
                                 self->Answer(self->parser_->release());
                             }
                         });
    }

  private:
    void Answer(http::request<http::string_body> request) {
        std::string_view path;
        const std::string key = KeyOfTarget(request.target(), path);
        const Seat* seat = impl_.SeatOfKey(key);
        // Seat, origin and room are checked before the WebSocket handshake, so a refusal can still
        // be an ordinary HTTP reply.
        if (websocket::is_upgrade(request)) {
            if (path != "/ws" || seat == nullptr) {
                return Refuse(request, http::status::forbidden, "This link is not valid.\n");
            }
            if (!impl_.OriginAllowed(request)) {
                return Refuse(request, http::status::forbidden, "Wrong origin.\n");
            }
            if (impl_.SessionCount.load() >= static_cast<int>(MaxSessions)) {
                return Refuse(request, http::status::service_unavailable, "Too many pages.\n");
            }
            // The stream moves to the new session, so stream_ must not be used after this. The
            // seat belongs to Impl and outlives both.
            std::make_shared<SocketSession<Stream>>(impl_, std::move(stream_), *seat)
                ->Start(std::move(request));
            return;
        }
        if (request.method() != http::verb::get || path != "/") {
            return Refuse(request, http::status::not_found, "Not found.\n");
        }
        if (seat == nullptr) {
            return Refuse(request, http::status::forbidden,
                          "This link is not valid: ask the host for yours.\n");
        }
        auto response = std::make_shared<http::response<http::string_body>>(http::status::ok,
                                                                            request.version());
        response->set(http::field::content_type, "text/html; charset=utf-8");
        SetSafeHeaders(*response);
        response->body() = std::string(RemotePage());
        Reply(response);
    }

    static void SetSafeHeaders(http::response<http::string_body>& response) {
        response.set(http::field::cache_control, "no-store");
        // The key is in the address: no other site may see it or frame the page.
        response.set("Referrer-Policy", "no-referrer");
        response.set("X-Frame-Options", "DENY");
        response.set("X-Content-Type-Options", "nosniff");
        // The page may run its inline script and styles and connect back to this server, and load
        // nothing else. An image or an outside script added to the page would need a change here.
        response.set("Content-Security-Policy",
                     "default-src 'none'; script-src 'unsafe-inline'; style-src "
                     "'unsafe-inline'; connect-src 'self'; frame-ancestors 'none'");
        // One reply per connection; Reply ends the sending side after it.
        response.keep_alive(false);
    }

    void Refuse(const http::request<http::string_body>& request, http::status status,
                const char* text) {
        auto response =
            std::make_shared<http::response<http::string_body>>(status, request.version());
        response->set(http::field::content_type, "text/plain; charset=utf-8");
        SetSafeHeaders(*response);
        response->body() = text;
        Reply(response);
    }

    void Reply(const std::shared_ptr<http::response<http::string_body>>& response) {
        // Sets Content-Length from the body, so the body must be complete by now.
        response->prepare_payload();
        // async_write only refers to the stream and the response; the handler holds both so that
        // they last until the write is done.
        http::async_write(
            stream_, *response,
            [self = this->shared_from_this(), response](beast::error_code, std::size_t) {
                beast::error_code ignored;
                beast::get_lowest_layer(self->stream_)
                    .socket()
                    .shutdown(tcp::socket::shutdown_send, ignored);
            });
    }

    Impl& impl_;
    Stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
};

// Takes one connection and calls itself for the next, so at most one accept is pending and run
// does not run out of work. An aborted accept ends the chain.
void Accept(Impl& impl) {
    impl.Acceptor->async_accept(
        net::make_strand(impl.Io), [&impl](beast::error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted) {
                return;
            }
            if (!ec) {
                if (impl.Tls) {
                    // The handler shares the stream and keeps it alive through the handshake. If
                    // that fails, the last reference goes with the handler and the connection
                    // closes.
                    auto stream = std::make_shared<beast::ssl_stream<beast::tcp_stream>>(
                        std::move(socket), *impl.SslContext);
                    // Limits the handshake alone: HttpSession sets a new 15 seconds for the
                    // request.
                    beast::get_lowest_layer(*stream).expires_after(std::chrono::seconds(15));
                    stream->async_handshake(
                        ssl::stream_base::server, [&impl, stream](beast::error_code handshake) {
                            if (!handshake) {
                                std::make_shared<HttpSession<beast::ssl_stream<beast::tcp_stream>>>(
                                    impl, std::move(*stream))
                                    ->Start();
                            }
                        });
                } else {
                    std::make_shared<HttpSession<beast::tcp_stream>>(
                        impl, beast::tcp_stream(std::move(socket)))
                        ->Start();
                }
            } else {
                // Out of descriptors, say: try again shortly rather than spin.
                auto timer = std::make_shared<net::steady_timer>(impl.Io);
                timer->expires_after(std::chrono::milliseconds(100));
                // The handler owns the timer. Were it destroyed here, the wait would be cancelled
                // and the accept tried again without the pause.
                timer->async_wait([&impl, timer](beast::error_code) { Accept(impl); });
                return;
            }
            // The next connection is awaited at once, not after this one's handshake or request,
            // so a slow client does not hold up the others.
            Accept(impl);
        });
}

// A wildcard address means every interface and is no use in a link, so the machine's name replaces
// it if there is one. An IPv6 address gets the brackets a URL needs: ::1 becomes [::1].
std::string HostForLinks(const std::string& address) {
    if (address == "0.0.0.0" || address == "::") {
        // gethostname may cut a long name without a terminator; the zeroed last byte, kept out of
        // the length, ends it.
        char name[256] = {};
        if (gethostname(name, sizeof name - 1) == 0 && name[0] != '\0') {
            return name;
        }
    }
    if (address.find(':') != std::string::npos) {
        return "[" + address + "]";
    }
    return address;
}

} // namespace

RemoteService::RemoteService(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
RemoteService::~RemoteService() = default;

// On failure returns null with the reason in error. Every failure comes before the thread starts,
// so there is none to stop. TLS and seats must be complete before the first accept, as connections
// use them without a lock.
std::unique_ptr<RemoteService> RemoteService::Start(const RemoteOptions& options,
                                                    std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->Options = options;
    // Either file asks for TLS, so one given alone is reported as an error and not served as plain
    // HTTP.
    impl->Tls = !options.CertFile.empty() || !options.KeyFile.empty();
    if (impl->Tls) {
        if (options.CertFile.empty() || options.KeyFile.empty()) {
            error = "--tls-cert and --tls-key go together";
            return nullptr;
        }
        impl->SslContext.emplace(ssl::context::tls_server);
        impl->SslContext->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                                      ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                                      ssl::context::no_tlsv1_1);
        beast::error_code ec;
        impl->SslContext->use_certificate_chain_file(options.CertFile, ec);
        if (ec) {
            error = "--tls-cert " + options.CertFile + ": " + ec.message();
            return nullptr;
        }
        impl->SslContext->use_private_key_file(options.KeyFile, ssl::context::pem, ec);
        if (ec) {
            error = "--tls-key " + options.KeyFile + ": " + ec.message();
            return nullptr;
        }
    }
    const std::array<std::pair<const char*, SeatRole>, 6> places = {{{"host", SeatRole::Host},
                                                                     {"player 1", SeatRole::Player},
                                                                     {"player 2", SeatRole::Player},
                                                                     {"player 3", SeatRole::Player},
                                                                     {"player 4", SeatRole::Player},
                                                                     {"watch", SeatRole::Watcher}}};
    int player = 0;
    for (const auto& [name, role] : places) {
        // Only player seats advance the number, giving them 1 to 4. Keys are new at every start,
        // so links from an earlier run open nothing.
        Seat seat{name, role, role == SeatRole::Player ? ++player : 0, NewLinkKey()};
        if (seat.Key.empty()) {
            error = "the system's random source gave no key";
            return nullptr;
        }
        impl->Seats.push_back(std::move(seat));
    }
    beast::error_code ec;
    const auto address = net::ip::make_address(options.Address, ec);
    if (ec) {
        error = "--listen: " + options.Address + " is no IP address";
        return nullptr;
    }
    impl->Acceptor.emplace(impl->Io);
    const tcp::endpoint endpoint(address, options.Port);
    impl->Acceptor->open(endpoint.protocol(), ec);
    if (!ec) {
        impl->Acceptor->set_option(net::socket_base::reuse_address(true), ec);
        impl->Acceptor->bind(endpoint, ec);
    }
    if (!ec) {
        impl->Acceptor->listen(net::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        error = "cannot listen on " + options.Address + ":" + std::to_string(options.Port) + ": " +
                ec.message();
        return nullptr;
    }
    // Asked of the socket, because with port 0 the system picks a free one and the links need the
    // real number.
    impl->BoundPort = impl->Acceptor->local_endpoint().port();
    const std::string base = std::string(impl->Tls ? "https://" : "http://") +
                             HostForLinks(options.Address) + ":" + std::to_string(impl->BoundPort) +
                             "/?k=";
    for (const Seat& seat : impl->Seats) {
        impl->Links.push_back({seat.Name, base + seat.Key});
    }
    impl->IntroNotes.push_back("Remote seats on port " + std::to_string(impl->BoundPort) +
                               ": the links are on the console");
    for (const RemoteLink& link : impl->Links) {
        impl->IntroNotes.push_back(link.Name + ": " + link.Url);
    }
    // An accept must be pending before the thread starts, or run would find no work and return at
    // once.
    Accept(*impl);
    // Only the pointer to Impl moves into RemoteService, not the object, so this address stays
    // valid for the thread.
    Impl* raw = impl.get();
    impl->Thread = std::thread([raw] { raw->Io.run(); });
    return std::unique_ptr<RemoteService>(new RemoteService(std::move(impl)));
}

const std::vector<RemoteLink>& RemoteService::Links() const {
    return impl_->Links;
}

std::uint16_t RemoteService::Port() const {
    return impl_->BoundPort;
}

std::string RemoteService::PortNote() const {
    std::string note = "Remote seats on port " + std::to_string(impl_->BoundPort);
    for (const RemoteLink& link : impl_->Links) {
        note += "\n" + link.Name + ": " + link.Url;
    }
    return note;
}

void RemoteService::Serve(const TapFrame& frame, std::vector<TapInput>& input) {
    Impl& impl = *impl_;
    {
        std::lock_guard<std::mutex> lock(impl.Lock);
        impl.WideScreen = frame.Width >= 640;
        for (const auto& [seat, event] : impl.Inputs) {
            // Input is judged by the turn as it stands now. What is refused is cleared with the
            // rest, so keys pressed out of turn do not wait and act later.
            if (impl.Permitted(seat->Role, seat->Player, event)) {
                input.push_back(event);
            }
        }
        impl.Inputs.clear();
    }
    if (frame.Width == 0 || impl.SessionCount.load() == 0) {
        // Nobody to send to: whoever comes gets the whole screen.
        impl.Previous.clear();
        return;
    }
    const bool paletteChanged =
        frame.ColourCount != impl.PreviousColourCount ||
        !std::equal(frame.Colours.begin(), frame.Colours.begin() + frame.ColourCount,
                    impl.PreviousColours.begin());
    std::string diff = EncodeFrame(frame, impl.Previous, paletteChanged);
    if (diff.empty()) {
        return;
    }
    const auto size = static_cast<std::size_t>(frame.Width * frame.Height);
    // Updated only when a diff is sent, so each diff starts from the screen the last one led to.
    // The pages depend on that chain.
    impl.Previous.assign(frame.Pixels, frame.Pixels + size);
    impl.PreviousColours = frame.Colours;
    impl.PreviousColourCount = frame.ColourCount;
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->Width = frame.Width;
    snapshot->Height = frame.Height;
    snapshot->Pixels = impl.Previous;
    snapshot->Colours = frame.Colours;
    snapshot->ColourCount = frame.ColourCount;
    // Hands the frame over without waiting for the network. The captured pointers keep message and
    // snapshot alive; a plain reference to impl is enough, as its destructor joins the thread
    // first.
    net::post(impl.Io, [&impl, message = std::make_shared<const std::string>(std::move(diff)),
                        snapshot = std::shared_ptr<const Snapshot>(std::move(snapshot))] {
        impl.Deliver(message, snapshot);
    });
}

void RemoteService::ToneChanged(int hz) {
    if (impl_->SessionCount.load() == 0) {
        return;
    }
    auto message =
        std::make_shared<const std::string>("{\"t\":\"tone\",\"hz\":" + std::to_string(hz) + "}");
    net::post(impl_->Io, [impl = impl_.get(), message] { impl->Broadcast(message); });
}

void RemoteService::SetTurnHolder(int player, const std::string& curtain, std::uint32_t rgb) {
    // The number is used as an index into Joined and Connected, which have slots 0 to 4.
    player = std::clamp(player, 0, 4);
    {
        // The turn is kept twice. Permissions change here at once under Lock; what the pages see
        // follows when the network's thread runs the posted TurnChanged.
        std::lock_guard<std::mutex> lock(impl_->Lock);
        impl_->Holder = player;
        impl_->CurtainText = curtain;
        impl_->CurtainRgb = rgb;
    }
    auto message = std::make_shared<const std::string>(
        "{\"t\":\"curtain\",\"text\":" + JsonText(curtain) + ",\"rgb\":\"" + RgbText(rgb) + "\"}");
    net::post(impl_->Io,
              [impl = impl_.get(), player, message] { impl->TurnChanged(player, message); });
}

void RemoteService::SetHostDialog(bool on) {
    std::lock_guard<std::mutex> lock(impl_->Lock);
    // Each dialog adds one when it opens and takes one when it closes. An extra close stops at 0;
    // below it, the next dialog would not count.
    impl_->HostDialogs = std::max(0, impl_->HostDialogs + (on ? 1 : -1));
}

bool RemoteService::WindowMayAct(std::uint8_t ascii, std::uint8_t scan) {
    TapInput input;
    // 0xFF in both places stands for a mouse action, which has no key codes. The window is then
    // judged by the same rules as the host's page.
    if (ascii == 0xFF && scan == 0xFF) {
        input.What = TapInput::Kind::Mouse;
    } else {
        input.Ascii = ascii;
        input.Scan = scan;
    }
    std::lock_guard<std::mutex> lock(impl_->Lock);
    return impl_->Permitted(SeatRole::Host, 0, input);
}

bool RemoteService::SeatTaken(int player) {
    std::lock_guard<std::mutex> lock(impl_->Lock);
    // The range is tested before the index is used. True from the link's first opening on, even if
    // the page has since closed.
    return player >= 1 && player <= 4 && impl_->Joined[static_cast<std::size_t>(player)];
}

std::string RemoteService::HostNote() {
    std::lock_guard<std::mutex> lock(impl_->Lock);
    // A seat the game waits for comes before the links.
    const auto holder = static_cast<std::size_t>(impl_->Holder);
    // Applies once the last session of a joined holder is gone. A page reopened before the old one
    // has ended keeps the count above 0, so no note appears.
    if (holder > 0 && impl_->Joined[holder] && impl_->Connected[holder] == 0) {
        return "Player #" + std::to_string(holder) +
               "'s page has closed: waiting (F1, Players: to the computer)";
    }
    if (!impl_->IntroNotes.empty() && impl_->WideScreen) {
        const auto now = std::chrono::steady_clock::now();
        // The clock starts at the first call that can show a note, not with the service, so none
        // is used up before a wide screen is there.
        if (impl_->IntroStart == std::chrono::steady_clock::time_point{}) {
            impl_->IntroStart = now;
        }
        // Each note has two seconds: after 5 seconds the division gives 2, the third note. The
        // port and six links make seven notes, which end after 14 seconds and are then cleared for
        // good.
        const auto shown =
            static_cast<std::size_t>((now - impl_->IntroStart) / std::chrono::seconds(2));
        if (shown < impl_->IntroNotes.size()) {
            return impl_->IntroNotes[shown];
        }
        impl_->IntroNotes.clear();
    }
    return {};
}
