/*
 * Runs a one-thread HTTP server for tests. The constructor opens a listening socket on a free
 * loopback port and starts a thread that polls it. Each accepted connection is read up to the end
 * of its request head, recorded, and answered with the next scripted reply in the way that reply's
 * delivery asks for. The script, its index and the recorded requests are shared between that
 * thread and the test's thread under one mutex, and the condition variable wakes waitForRequests
 * when a request is recorded. Each waiting loop checks the stopping flag after each poll, so
 * setting it in the destructor lets join return.
 */
#include "ScriptedHttpServer.h"

#include <chrono>
#include <csignal>
#include <stdexcept>

namespace testing_support
{
namespace
{
// Longest single wait on a socket, in milliseconds. It bounds how late each loop notices stopping,
// and the stall reply polls at this rate.
constexpr int pollIntervalMs = 20;

// No connection is held longer than this, whatever its reply asks for.
constexpr auto longestConnection = std::chrono::seconds (30);
// A head that grows past 65,536 bytes without its blank line is dropped. The check runs before
// each read, so the head can still gain one more read of up to 1,024 bytes beyond the limit.
constexpr int largestRequestHead = 64 * 1024;

// A reason phrase carries no meaning beyond the number, so the fallback only has to keep the
// status line well formed for statuses the tests don't name.
juce::String reasonPhrase (int status)
{
    switch (status)
    {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 307:
            return "Temporary Redirect";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// Builds the status line and headers and ends them with the blank line, so a body can be appended
// straight after. withLength adds Content-Length counted in UTF-8 bytes, which is what sendAll
// writes. Example: json("{}") gives "HTTP/1.1 200 OK", "Connection: close", "Content-Length: 2",
// "Content-Type: application/json", then the empty line.
juce::String statusAndHeaders (const ScriptedHttpServer::Reply& reply, bool withLength)
{
    juce::String text;
    text << "HTTP/1.1 " << reply.status << " " << reasonPhrase (reply.status) << "\r\n";

    // JUCE's curl back end loses the first header line of a reply, so the ones a test
    // asks for come after these.
    text << "Connection: close\r\n";

    // The trickle reply leaves Content-Length out, so its client can only learn that the body has
    // ended when the connection closes.
    if (withLength)
        text << "Content-Length: " << (int) reply.body.getNumBytesAsUTF8() << "\r\n";

    for (const auto& name : reply.headers.getAllKeys())
        text << name << ": " << reply.headers[name] << "\r\n";

    return text + "\r\n";
}
} // namespace

// Only Content-Type is set here; Content-Length is added by statusAndHeaders when the reply is
// sent whole.
ScriptedHttpServer::Reply ScriptedHttpServer::Reply::json (juce::String body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move (body);
    reply.headers.set ("Content-Type", "application/json");
    return reply;
}

// The body stays empty, so a whole delivery sends Content-Length: 0 next to the Location header.
ScriptedHttpServer::Reply ScriptedHttpServer::Reply::redirect (juce::String location, int status)
{
    Reply reply;
    reply.status = status;
    reply.headers.set ("Location", location);
    return reply;
}

// Status and headers keep their defaults, but the stall delivery never sends them.
ScriptedHttpServer::Reply ScriptedHttpServer::Reply::stalled()
{
    Reply reply;
    reply.delivery = Delivery::stall;
    return reply;
}

// Sends a default 200 status line without Content-Length, then spaces as its body.
ScriptedHttpServer::Reply ScriptedHttpServer::Reply::trickled()
{
    Reply reply;
    reply.delivery = Delivery::trickle;
    return reply;
}

// Port 0 lets the system pick a free port. The port is read back from the bound socket before the
// thread starts, so getPort and addressOf are valid as soon as the constructor returns.
ScriptedHttpServer::ScriptedHttpServer()
{
#if ! JUCE_WINDOWS
    // A reply written after the client has gone must fail, not end the test program.
    std::signal (SIGPIPE, SIG_IGN);
#endif

    if (! listener.createListener (0, "127.0.0.1"))
        throw std::runtime_error ("The test server could not listen on 127.0.0.1.");

    port = listener.getBoundPort();
    // Started last, once every member the thread reads is set. It runs until the destructor sets
    // stopping.
    thread = std::thread ([this]
                          { serveConnections(); });
}

// stopping is set before join, so each polling loop on the server thread sees it within about one
// poll. The listener is closed only after the thread that waits on it has finished.
ScriptedHttpServer::~ScriptedHttpServer()
{
    stopping = true;
    thread.join();
    listener.close();
}

// Resetting the index under the same lock that nextReply takes means a request gets its reply
// either from the old script or from the first entry of the new one.
void ScriptedHttpServer::serve (std::vector<Reply> replies)
{
    const std::lock_guard<std::mutex> lock (mutex);
    script = std::move (replies);
    nextReplyIndex = 0;
}

juce::String ScriptedHttpServer::addressOf (const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String (port) + path;
}

std::vector<ScriptedHttpServer::Request> ScriptedHttpServer::getRequests() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return requests;
}

// The predicate form rechecks the count after every wake, so a spurious wake or the notification
// for an earlier request doesn't end the wait. It returns true at once when enough requests were
// recorded before the call.
bool ScriptedHttpServer::waitForRequests (size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (mutex);
    return requestArrived.wait_for (lock,
                                    std::chrono::milliseconds (timeoutMs),
                                    [this, count]
                                    { return requests.size() >= count; });
}

// Handles one connection to its end before polling again, so a stalled or trickled reply holds off
// the next client. waitUntilReady gives 1 when a connection is pending; a timeout or an error
// loops back to the stopping check.
void ScriptedHttpServer::serveConnections()
{
    while (! stopping)
    {
        if (listener.waitUntilReady (true, pollIntervalMs) != 1)
            continue;

        // The unique_ptr owns the accepted socket, which is destroyed at the end of this
        // statement; a null result is skipped.
        if (const std::unique_ptr<juce::StreamingSocket> client { listener.waitForNextConnection() })
            handle (*client);
    }
}

// A connection that closes, fails or overruns before sending a full head is dropped without taking
// a reply or being recorded. The script index therefore moves only for complete requests.
void ScriptedHttpServer::handle (juce::StreamingSocket& client)
{
    const auto request = readRequest (client);

    if (! request.has_value())
        return;

    // Taking the reply and recording the request are separate locked steps; a serve call between
    // them only affects later requests.
    const auto reply = nextReply();

    {
        const std::lock_guard<std::mutex> lock (mutex);
        requests.push_back (*request);
    }

    // Notified after the lock is released, so a woken waiter can take the mutex at once.
    requestArrived.notify_all();

    // One deadline covers the whole reply, so neither a stall nor a trickle lasts longer than
    // longestConnection.
    const auto giveUpAt = std::chrono::steady_clock::now() + longestConnection;
    const auto mayGoOn = [&]
    { return std::chrono::steady_clock::now() < giveUpAt; };

    switch (reply.delivery)
    {
        case Reply::Delivery::whole:
            // The result is not checked, because the connection is closed right after in either
            // case.
            sendAll (client, statusAndHeaders (reply, true) + reply.body);
            break;

        case Reply::Delivery::stall:
            // The loop body is empty because the condition does all the work: it drains what the
            // client sends until the client leaves, the server stops or the deadline passes.
            while (mayGoOn() && clientStays (client, pollIntervalMs))
            {
            }
            break;

        case Reply::Delivery::trickle:
        {
            // 200 bytes a second: fast enough that no transfer counts as stalled, and small
            // enough that half a minute of it stays a small reply.
            constexpr int trickleIntervalMs = 100;
            // Twenty spaces every 100 ms give the 200 bytes a second named above.
            const auto piece = juce::String::repeatedString (" ", 20);
            sendAll (client, statusAndHeaders (reply, false));

            // Evaluated left to right: nothing more is sent after the deadline, and a failed write
            // skips the wait.
            while (mayGoOn() && sendAll (client, piece) && clientStays (client, trickleIntervalMs))
            {
            }
            break;
        }
    }

    // For a reply without Content-Length, such as the trickle, closing is what ends the body for
    // the client.
    client.close();
}

// Gives up when the server stops, after longestConnection, on a head over largestRequestHead, or
// when a read reports a close or an error. Any body bytes read along with the head are thrown
// away. The head is then split into a request line, which must have exactly three space-separated
// parts, and header lines.
std::optional<ScriptedHttpServer::Request> ScriptedHttpServer::readRequest (juce::StreamingSocket& client)
{
    juce::MemoryOutputStream head;
    const auto giveUpAt = std::chrono::steady_clock::now() + longestConnection;

    // The whole buffer is searched on each pass, so a blank line split across two reads is still
    // found.
    while (! head.toString().contains ("\r\n\r\n"))
    {
        if (stopping || std::chrono::steady_clock::now() > giveUpAt || head.getDataSize() > largestRequestHead)
            return std::nullopt;

        if (client.waitUntilReady (true, pollIntervalMs) != 1)
            continue;

        char buffer[1024];
        // The read doesn't wait for a full buffer; it takes what waitUntilReady has just reported,
        // up to 1,024 bytes.
        const auto received = client.read (buffer, (int) sizeof (buffer), false);

        // 0 means the client closed and a negative value means an error; either way there is no
        // request to answer.
        if (received <= 0)
            return std::nullopt;

        head.write (buffer, (size_t) received);
    }

    // fromLines splits at CR, LF or CRLF, so header lines carry no trailing carriage return.
    const auto lines = juce::StringArray::fromLines (head.toString().upToFirstOccurrenceOf ("\r\n\r\n", false, false));
    // Splits on single spaces with no quote characters. "GET /a?b=1 HTTP/1.1" gives three tokens;
    // an extra space would change the count and drop the request.
    const auto requestLine = juce::StringArray::fromTokens (lines[0], " ", "");

    if (requestLine.size() != 3)
        return std::nullopt;

    Request request;
    request.method = requestLine[0];
    // For "/a?b=1" the path is "/a" and the query "b=1". With no "?", the path is the whole target
    // and the query is empty.
    request.path = requestLine[1].upToFirstOccurrenceOf ("?", false, false);
    request.query = requestLine[1].fromFirstOccurrenceOf ("?", false, false);

    for (int i = 1; i < lines.size(); ++i)
        request.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim(),
                             lines[i].fromFirstOccurrenceOf (":", false, false).trim());

    return request;
}

// With no script, each request gets an empty 404 JSON reply. Otherwise the index keeps counting
// but is clamped to the last entry: with three replies, requests one to three get entries 0 to 2,
// and every later request gets entry 2 again.
ScriptedHttpServer::Reply ScriptedHttpServer::nextReply()
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (script.empty())
        return Reply::json ({}, 404);

    const auto index = std::min (nextReplyIndex++, script.size() - 1);
    return script[index];
}

// Waits for durationMs; false as soon as the client closes the connection or the server stops.
bool ScriptedHttpServer::clientStays (juce::StreamingSocket& client, int durationMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (durationMs);

    // Checked once per poll, so the wait always lasts at least one poll while nothing arrives.
    // Incoming bytes are read and dropped so they don't show as pending again; a read of zero or
    // less means the client has left.
    while (! stopping)
    {
        if (client.waitUntilReady (true, pollIntervalMs) == 1)
        {
            char discard[256];

            if (client.read (discard, (int) sizeof (discard), false) <= 0)
                return false;
        }

        if (std::chrono::steady_clock::now() >= until)
            return true;
    }

    return false;
}

// A short or failed write counts as failure; the byte count is the UTF-8 length that toUTF8
// produces.
bool ScriptedHttpServer::sendAll (juce::StreamingSocket& client, const juce::String& text)
{
    const auto bytes = text.toUTF8();
    const auto size = (int) text.getNumBytesAsUTF8();
    return client.write (bytes.getAddress(), size) == size;
}
} // namespace testing_support
