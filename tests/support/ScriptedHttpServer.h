#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace testing_support
{
/** A small HTTP/1.1 server on 127.0.0.1, on a free port, for tests of code that makes web
    requests. It answers each request with the next reply of its script (the last reply again
    once the script is used up), records every request, and serves one connection at a time.
    Every wait it makes is bounded, and it stops with its owner.
*/
class ScriptedHttpServer
{
public:
    struct Request
    {
        juce::String method;
        juce::String path;
        juce::String query; // the text after '?', as sent
        juce::StringPairArray headers; // names compared without case
    };

    struct Reply
    {
        enum class Delivery
        {
            whole, // the status, headers and body at once
            stall, // nothing at all, until the client leaves
            trickle // the status and headers, then a few spaces at a time, until the client leaves
        };

        int status = 200;
        juce::String body;
        juce::StringPairArray headers;
        Delivery delivery = Delivery::whole;

        static Reply json (juce::String body, int status = 200);
        static Reply redirect (juce::String location, int status = 302);
        static Reply stalled();
        static Reply trickled();
    };

    /** Starts listening at once; throws std::runtime_error when no port can be opened. */
    ScriptedHttpServer();
    ~ScriptedHttpServer();

    /** Replaces the script; the next request gets its first reply. */
    void serve (std::vector<Reply> replies);

    int getPort() const noexcept { return port; }

    /** "http://127.0.0.1:<port>" followed by the path. */
    juce::String addressOf (const juce::String& path) const;

    std::vector<Request> getRequests() const;

    /** Waits until at least count requests have arrived; false when the wait timed out. */
    bool waitForRequests (size_t count, int timeoutMs) const;

private:
    void serveConnections();
    void handle (juce::StreamingSocket&);
    std::optional<Request> readRequest (juce::StreamingSocket&);
    Reply nextReply();
    bool clientStays (juce::StreamingSocket&, int durationMs);
    bool sendAll (juce::StreamingSocket&, const juce::String& text);

    juce::StreamingSocket listener;
    int port = 0;
    std::atomic<bool> stopping { false };

    mutable std::mutex mutex;
    mutable std::condition_variable requestArrived;
    std::vector<Reply> script;
    size_t nextReplyIndex = 0;
    std::vector<Request> requests;

    std::thread thread;
};
} // namespace testing_support
