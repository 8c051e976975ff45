/*
 * Runs a WebSocket client on a background thread so that a test can drive it with plain blocking
 * calls. Open connects and shakes hands on the caller's thread, queues the first read and starts
 * the thread. From then on each read handler takes in one message, updates the shared state under
 * Lock, wakes the waiters and queues the next read. Sending and closing are posted to that same
 * thread, so after Open the socket is used nowhere else. WaitUntil and the getters are the
 * caller's view of the shared state.
 */
#include "support/page_client.h"

#include "remote/protocol.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <variant>

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
using tcp = net::ip::tcp;

using PlainSocket = websocket::stream<beast::tcp_stream>;
using TlsSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// The sockets and Buffer belong to the background thread once it runs; the members after Changed
// are shared and guarded by Lock. At most one of Plain and Secure is set.
struct PageClient::State {
    net::io_context Io;
    ssl::context Ssl{ssl::context::tls_client};
    std::unique_ptr<PlainSocket> Plain;
    std::unique_ptr<TlsSocket> Secure;
    beast::flat_buffer Buffer;
    std::thread Thread;

    mutable std::mutex Lock;
    std::condition_variable Changed;
    bool Closed = false;
    std::vector<std::uint8_t> Pixels;
    DecodedFrame Frame;
    int Frames = 0;
    std::size_t Bytes = 0;
    std::chrono::steady_clock::time_point LastFrame;
    std::vector<std::string> News;
    bool Curtained = false;
    std::string CurtainText;

    // Calls f with the socket in use. The two socket types differ, so f must be generic; with no
    // socket open nothing happens.
    template <class F> void WithSocket(F&& f) {
        if (Plain) {
            f(*Plain);
        } else if (Secure) {
            f(*Secure);
        }
    }

    // Keeps exactly one read outstanding: the handler queues the next one itself. That pending
    // read is also what keeps Io.run() going.
    void Read() {
        WithSocket([this](auto& ws) {
            ws.async_read(Buffer, [this, &ws](beast::error_code ec, std::size_t) {
                std::lock_guard<std::mutex> lock(Lock);
                // A close from either side ends up here too. No new read is queued, so Io.run()
                // runs out of work and the thread ends.
                if (ec) {
                    Closed = true;
                    Changed.notify_all();
                    return;
                }
                const auto data = Buffer.cdata();
                const auto* bytes = static_cast<const std::uint8_t*>(data.data());
                // Counted before decoding, so text messages and frames that do not apply are
                // included.
                Bytes += data.size();
                if (ws.got_binary()) {
                    // The new frame is applied on top of Pixels and Frame as the last one left
                    // them. A message that fails to apply counts as no frame and leaves LastFrame
                    // alone.
                    if (ApplyFrame({bytes, data.size()}, Pixels, Frame)) {
                        ++Frames;
                        LastFrame = std::chrono::steady_clock::now();
                    }
                } else {
                    std::string text(reinterpret_cast<const char*>(bytes), data.size());
                    if (text.find("\"curtain\"") != std::string::npos) {
                        Curtained = true;
                        // The 8 is the length of the marker "text":" with its quotes and colon. In
                        // {"t":"curtain","text":"Wait"} the position lands on the W, and the cut
                        // at the next quote leaves Wait.
                        const auto at = text.find("\"text\":\"") + 8;
                        CurtainText = text.substr(at, text.find('"', at) - at);
                    } else if (text.find("\"show\"") != std::string::npos) {
                        // CurtainText is kept, so the last text can still be read after the
                        // curtain has gone.
                        Curtained = false;
                    }
                    News.push_back(std::move(text));
                }
                // A read appends to Buffer; without this the next message would arrive behind the
                // old one and be taken together with it.
                Buffer.consume(Buffer.size());
                Changed.notify_all();
                // Called with Lock still held, which is fine: Asio never runs the handler from
                // inside the call that starts the read.
                Read();
            });
        });
    }
};

PageClient::PageClient() : state_(std::make_unique<State>()) {
    state_->Ssl.set_verify_mode(ssl::verify_none); // the tests' throwaway certificate
}

PageClient::~PageClient() {
    // The posted work and the read handler hold bare pointers to State, so the thread must have
    // ended before State goes.
    Close();
}

bool PageClient::Open(const PageConnect& connect, std::string& error) {
    State& s = *state_;
    const std::string host = "127.0.0.1:" + std::to_string(connect.Port);
    const std::string origin =
        connect.Origin.empty() ? (connect.Tls ? "https://" : "http://") + host : connect.Origin;
    const std::string target = connect.Path + "?k=" + connect.Key;
    auto decorate = [origin](websocket::request_type& request) {
        request.set(http::field::origin, origin);
    };
    try {
        tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), connect.Port);
        if (connect.Tls) {
            s.Secure = std::make_unique<TlsSocket>(s.Io, s.Ssl);
            beast::get_lowest_layer(*s.Secure).expires_after(std::chrono::seconds(5));
            beast::get_lowest_layer(*s.Secure).connect(endpoint);
            s.Secure->next_layer().handshake(ssl::stream_base::client);
            // Each layer needs the one below it: TCP, then TLS, then the WebSocket upgrade. The
            // decorator must be in place before the upgrade, whose request carries the Origin
            // header.
            s.Secure->set_option(websocket::stream_base::decorator(decorate));
            // A deadline left on the stream would also apply to the asynchronous reads that follow
            // and would cut off a quiet connection.
            beast::get_lowest_layer(*s.Secure).expires_never();
            s.Secure->handshake(host, target);
        } else {
            s.Plain = std::make_unique<PlainSocket>(s.Io);
            beast::get_lowest_layer(*s.Plain).expires_after(std::chrono::seconds(5));
            beast::get_lowest_layer(*s.Plain).connect(endpoint);
            s.Plain->set_option(websocket::stream_base::decorator(decorate));
            beast::get_lowest_layer(*s.Plain).expires_never();
            s.Plain->handshake(host, target);
        }
    } catch (const std::exception& e) {
        // A refused connection, a failed TLS handshake and a declined upgrade all land here. The
        // thread was not started, so a later Close has nothing to do.
        error = e.what();
        s.Plain.reset();
        s.Secure.reset();
        return false;
    }
    // The read has to be queued before the thread starts: Io.run() returns at once when it finds
    // no work.
    s.Read();
    s.Thread = std::thread([&s] { s.Io.run(); });
    return true;
}

// Returns before the bytes are sent; the shared copy keeps them alive until the posted work runs.
// Messages go out in the order of the calls. A write error is dropped here, since a lost
// connection shows up in the read handler as Closed.
void PageClient::SendRaw(const std::string& bytes, bool binary) {
    auto message = std::make_shared<std::string>(bytes);
    net::post(state_->Io, [s = state_.get(), message, binary] {
        s->WithSocket([&](auto& ws) {
            beast::error_code ec;
            ws.binary(binary);
            ws.write(net::buffer(*message), ec);
        });
    });
}

void PageClient::Key(std::uint8_t ascii, std::uint8_t scan) {
    SendRaw(EncodeKey(ascii, scan), true);
}

// Blocks for 60 ms after each character, so ten characters take at least 600 ms.
void PageClient::Keys(const std::string& text) {
    for (char c : text) {
        Key(static_cast<std::uint8_t>(c));
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
}

void PageClient::Mouse(int x, int y, int buttons) {
    SendRaw(EncodeMouse(x, y, buttons), true);
}

// The three mouse states are sent 80 and 120 ms apart, and the call blocks for at least 280 ms in
// all.
void PageClient::Click(int x, int y) {
    Mouse(x, y, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    Mouse(x, y, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    Mouse(x, y, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
}

// Closing the lowest layer makes the pending read fail, which sets Closed and lets the thread run
// out. No WebSocket close message is sent. After the join the thread is no longer joinable, so a
// second call does nothing.
void PageClient::Close() {
    State& s = *state_;
    if (s.Thread.joinable()) {
        net::post(s.Io,
                  [&s] { s.WithSocket([](auto& ws) { beast::get_lowest_layer(ws).close(); }); });
        s.Thread.join();
    }
}

bool PageClient::WaitUntil(const std::function<bool(PageClient&)>& test,
                           std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::unique_lock<std::mutex> lock(state_->Lock);
    while (true) {
        // The test calls getters that take Lock themselves, and the mutex is not recursive, so it
        // must run unlocked.
        lock.unlock();
        const bool held = test(*this);
        lock.lock();
        if (held) {
            return true;
        }
        // A message that arrives between the test and the relocking gives its signal unheard.
        // Waiting in slices of at most 50 ms bounds that delay.
        if (state_->Changed.wait_until(lock, std::min(end, std::chrono::steady_clock::now() +
                                                               std::chrono::milliseconds(50))) ==
                std::cv_status::timeout &&
            std::chrono::steady_clock::now() >= end) {
            lock.unlock();
            // One last look at the deadline, for a change that came with the final slice.
            return test(*this);
        }
    }
}

bool PageClient::Closed() const {
    std::lock_guard<std::mutex> lock(state_->Lock);
    return state_->Closed;
}

int PageClient::Width() const {
    std::lock_guard<std::mutex> lock(state_->Lock);
    return state_->Frame.Width;
}

// Gives -1 outside the frame. Rows follow each other without gaps: at width 640, point (3, 2) is
// entry 1283.
int PageClient::Pixel(int x, int y) const {
    std::lock_guard<std::mutex> lock(state_->Lock);
    const DecodedFrame& f = state_->Frame;
    if (x < 0 || y < 0 || x >= f.Width || y >= f.Height) {
        return -1;
    }
    return state_->Pixels[static_cast<std::size_t>(y * f.Width + x)];
}

int PageClient::Frames() const {
    std::lock_guard<std::mutex> lock(state_->Lock);
    return state_->Frames;
}

std::size_t PageClient::Bytes() const {
    std::lock_guard<std::mutex> lock(state_->Lock);
    return state_->Bytes;
}

std::chrono::steady_clock::time_point PageClient::LastFrameTime() const {
    std::lock_guard<std::mutex> lock(state_->Lock);
    return state_->LastFrame;
}

std::vector<std::string> PageClient::News() const {
    std::lock_guard<std::mutex> lock(state_->Lock);
    return state_->News;
}

bool PageClient::Curtained() const {
    std::lock_guard<std::mutex> lock(state_->Lock);
    return state_->Curtained;
}

std::string PageClient::CurtainText() const {
    std::lock_guard<std::mutex> lock(state_->Lock);
    return state_->CurtainText;
}

// Uses a connection and an io_context of its own, independent of any PageClient. An error status
// such as 404 is returned like any other, with its body; on a failed exchange body stays as the
// caller passed it.
int HttpGet(std::uint16_t port, const std::string& target, bool tls, std::string& body) {
    try {
        net::io_context io;
        tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), port);
        // The 11 is Beast's way of writing HTTP/1.1.
        http::request<http::empty_body> request(http::verb::get, target, 11);
        request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
        http::response<http::string_body> response;
        beast::flat_buffer buffer;
        if (tls) {
            ssl::context context(ssl::context::tls_client);
            context.set_verify_mode(ssl::verify_none);
            beast::ssl_stream<beast::tcp_stream> stream(io, context);
            beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(5));
            beast::get_lowest_layer(stream).connect(endpoint);
            stream.handshake(ssl::stream_base::client);
            http::write(stream, request);
            http::read(stream, buffer, response);
        } else {
            beast::tcp_stream stream(io);
            stream.expires_after(std::chrono::seconds(5));
            stream.connect(endpoint);
            http::write(stream, request);
            http::read(stream, buffer, response);
        }
        body = response.body();
        return static_cast<int>(response.result_int());
    } catch (const std::exception&) {
        return 0;
    }
}
