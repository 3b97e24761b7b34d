/*
 * Runs a background check for a newer version of the configured product and caches the reply's
 * details in the shared settings file. configure sets product, version and endpoint and reloads
 * the cached details; startIfDue, gated by an environment variable, a user setting, the running
 * flag and the due time, starts a worker running threadMain. That thread fetches the reply,
 * following redirects by hand, parses and stores it and sends a change message, then records
 * success or failure for the retry backoff. stateLock guards configuration, the cache and retry
 * times; streamLock guards the worker record and the active stream so that cancel can reach both
 * from any thread.
 */
#include "services/updates/Checker.h"

#include "platform/Environment.h"
#include "platform/Identity.h"
#include "platform/ProcessWideInstance.h"
#include "platform/Threads.h"
#include "services/updates/ActiveStreamGuard.h"
#include "services/updates/RequestWatchdog.h"
#include "services/updates/UpdateAddresses.h"

#include <algorithm>
#include <chrono>

namespace quarle::updates
{
namespace
{
constexpr const char* disableVariable = "QUARLE_NO_UPDATE_CHECK";
constexpr const char* workerThreadName = "Quarle update check";

// 86,400,000 ms, 24 hours between successful checks.
constexpr juce::int64 checkIntervalMs = 86'400'000;

constexpr int firstRetryDelayMs = 60'000;
constexpr int mostRetryDoublings = 9;
constexpr int longestRetryDelayMs = 21'600'000;
constexpr int failureCountCeiling = 16;

constexpr int connectionTimeoutMs = 5'000;
constexpr int redirectsFollowed = 2;
constexpr int acceptedStatus = 200;
constexpr int readChunkBytes = 1'024;
constexpr size_t replyLimitBytes = 16'384;

int retryDelayMs (int failuresBefore)
{
    // Example: no failures before gives 60,000 ms; eight give 60,000 shifted by 8, 15,360,000 ms;
    // nine or more give 30,720,000, cut to 21,600,000.
    return std::min (firstRetryDelayMs << std::min (failuresBefore, mostRetryDoublings), longestRetryDelayMs);
}

bool isRedirect (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

// Aborts a transfer once the check has been asked to stop.
class Checker::ExitListener : public juce::WebInputStream::Listener
{
public:
    explicit ExitListener (const Checker& checker) :
        owner (&checker) {}

    // Returning false stops the transfer once a stop is requested.
    bool postDataSendProgress (juce::WebInputStream&, int, int) override { return ! owner->stopRequested(); }

private:
    const Checker* owner;
};

Checker::Options Checker::Options::standard()
{
    Options standardOptions;
    // The wall clock dates the stored check time, which must mean something across runs; the
    // steady clock times retries, unaffected by clock changes.
    standardOptions.wallClockMs = []
    { return juce::Time::currentTimeMillis(); };
    standardOptions.steadyClockMs = []
    {
        const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
        return (juce::int64) std::chrono::duration_cast<std::chrono::milliseconds> (sinceStart).count();
    };
    standardOptions.randomBelow = [] (int bound)
    { return juce::Random::getSystemRandom().nextInt (bound); };
    return standardOptions;
}

Checker::Checker() :
    Checker (Options::standard())
{
}

Checker::Checker (Options checkerOptions) :
    options (std::move (checkerOptions)),
    keyPrefix (tamble4::ui::detail::settingsKeys::updateCachePrefix),
    settings (tamble4::ui::detail::SharedSettingsFile::getInstance())
{
    jassert (options.wallClockMs != nullptr && options.steadyClockMs != nullptr && options.randomBelow != nullptr);
}

Checker::~Checker()
{
    cancel();

    if (worker != nullptr)
        worker->join();

    worker.reset();
}

std::shared_ptr<Checker> Checker::getShared()
{
    // One checker per process, shared by every holder.
    static platform::ProcessWideInstance<Checker> instance;
    return instance.getOrMake ([]
                               { return std::make_shared<Checker>(); });
}

void Checker::configure (const juce::String& product, const juce::String& version, const juce::String& endpoint)
{
    const juce::ScopedLock lock (stateLock);
    productCode = product;
    currentVersion = version;
    endpointUrl = endpoint;
    loadCachedInfo();
}

bool Checker::startIfDue()
{
    // The variable being set at all, with any value, turns checks off.
    if (platform::environmentVariable (disableVariable).has_value())
        return false;

    if (! tamble4::ui::detail::getSharedBool (settings, tamble4::ui::detail::settingsKeys::checkForUpdates))
        return false;

    // A previous worker that has finished is joined before it is replaced.
    if (running || ! isDue())
        return false;

    if (worker != nullptr)
        worker->join();

    auto nextWorker = std::make_unique<WorkerThread> (workerThreadName);

    {
        // cancel() reads the record from other threads.
        const juce::ScopedLock lock (streamLock);
        // The replaced worker ends up in nextWorker and is destroyed when this function returns.
        std::swap (worker, nextWorker);
    }

    running = true;

    // The worker holds no reference to the checker or the settings file: the checker outlives
    // it (the destructor waits for it), so the last reference is always dropped by a holder.
    try
    {
        if (worker->start ([this]
                           { threadMain(); }))
            return true;
    }
    catch (...)
    {
    }

    running = false;
    // A worker that could not start counts as a failed check, so the next attempt waits for the
    // retry delay.
    recordResult (false);
    return false;
}

UpdateInfo Checker::getCachedInfo() const
{
    const juce::ScopedLock lock (stateLock);
    return cached;
}

void Checker::cancel()
{
    const juce::ScopedLock lock (streamLock);

    // A second cancel does nothing once a stop has been requested.
    if (worker == nullptr || worker->stopWasRequested())
        return;

    // The stream is cancelled first, so a blocking connect or read returns.
    if (activeStream != nullptr)
        activeStream->cancel();

    worker->requestStop();
}

void Checker::threadMain()
{
    platform::lowerCurrentThreadPriority();

    auto succeeded = false;

    try
    {
        succeeded = run();
    }
    catch (...)
    {
    }

    // An exception counts as a failure. running is cleared last, after the result and retry time
    // are recorded.
    recordResult (succeeded);
    running = false;
}

bool Checker::run()
{
    Request request;

    {
        const juce::ScopedLock lock (stateLock);
        // The configuration is copied under the lock, so a configure during the request cannot mix
        // old and new values.
        request = { productCode, currentVersion, endpointUrl };
    }

    const auto address = juce::URL (request.endpointUrl)
                             .withParameter ("product", request.productCode)
                             .withParameter ("platform", platform::platformWord())
                             .withParameter ("version", request.currentVersion);

    const auto reply = fetchReply (address.toString (true));

    if (stopRequested() || ! reply.has_value())
        return false;

    auto info = parseUpdateReply (*reply, request.productCode, request.currentVersion);

    // A reply naming no latest version is a failure and is not cached.
    if (info.latest.isEmpty())
        return false;

    info.checkedAt = options.wallClockMs();

    {
        const juce::ScopedLock lock (stateLock);
        cached = info;
    }

    storeCachedInfo (info);
    sendChangeMessage();
    return true;
}

// The reply's text, or nothing when the request failed, was refused or was cancelled.
// Redirects are followed here rather than by the network layer, so that each one is checked
// against the address rules before anything is sent to it.
std::optional<juce::String> Checker::fetchReply (juce::String address)
{
    // The watchdog gets options.requestDeadlineMs and a callback that calls cancel(); it lives
    // across every redirect of this fetch.
    const RequestWatchdog watchdog (options.requestDeadlineMs, [this]
                                    { cancel(); });

    // With redirectsFollowed at 2, at most three requests are made: the first, then two redirects;
    // a redirect from the third gives nothing.
    for (int redirects = 0;; ++redirects)
    {
        if (stopRequested() || ! mayRequest (address))
            return std::nullopt;

        juce::WebInputStream stream (juce::URL (address), false);
        stream.withExtraHeaders ("Accept: application/json")
            .withConnectionTimeout (connectionTimeoutMs)
            .withNumRedirectsToFollow (0);

        // Unregisters the stream before it is destroyed, so that a cancel never reaches it.
        const ActiveStreamGuard registration (streamLock, activeStream, stream);

        // A cancel that came before the stream was registered found no stream to cancel; this
        // check catches it.
        if (stopRequested())
            return std::nullopt;

        ExitListener listener (*this);

        if (! stream.connect (&listener))
            return std::nullopt;

        const auto status = stream.getStatusCode();

        if (status == acceptedStatus)
            return readReply (stream);

        if (! isRedirect (status) || redirects == redirectsFollowed)
            return std::nullopt;

        // The next address comes from the Location header through redirectTarget, and is checked
        // by mayRequest on the next pass.
        address = redirectTarget (address, stream.getResponseHeaders()["Location"]);
    }
}

// The whole reply as text; nothing when it is empty, cancelled, or longer than the limit (a
// reply cut short could still parse, as something the service never said).
std::optional<juce::String> Checker::readReply (juce::WebInputStream& stream)
{
    juce::MemoryOutputStream data;
    char chunk[readChunkBytes];

    // Stops at the end of the stream or once 16,384 bytes are held; a chunk may take the total
    // past that.
    while (! stopRequested() && data.getDataSize() < replyLimitBytes)
    {
        const auto received = stream.read (chunk, readChunkBytes);

        if (received <= 0)
            break;

        data.write (chunk, (size_t) received);
    }

    // One more byte after the limit means the reply was longer and is refused; exactly 16,384
    // bytes followed by nothing are accepted.
    if (data.getDataSize() >= replyLimitBytes && stream.read (chunk, 1) > 0)
        return std::nullopt;

    const auto text = juce::String::createStringFromData (data.getData(), (int) data.getDataSize());

    if (stopRequested() || text.isEmpty())
        return std::nullopt;

    return text;
}

void Checker::storeCachedInfo (const UpdateInfo& info)
{
    using tamble4::ui::detail::setSharedValue;

    setSharedValue (*settings, settingsKey (info.productCode, "latest"), info.latest);
    setSharedValue (*settings, settingsKey (info.productCode, "page"), info.page);
    setSharedValue (*settings, settingsKey (info.productCode, "download"), info.download);
    setSharedValue (*settings, settingsKey (info.productCode, "checkedAt"), juce::String (info.checkedAt));
}

void Checker::recordResult (bool success)
{
    const juce::ScopedLock lock (stateLock);

    if (success)
    {
        failureCount = 0;
        nextRetryAtMs = 0;
        return;
    }

    // Example: the first failure gives a delay of 60,000 ms plus 0 to 15,000 ms of jitter, timed
    // on the steady clock. The count stops at 16; the delay stops doubling after nine.
    const auto failuresBefore = failureCount;
    failureCount = std::min (failuresBefore + 1, failureCountCeiling);

    const auto delay = retryDelayMs (failuresBefore);
    const auto jitter = options.randomBelow (delay / 4 + 1);
    nextRetryAtMs = nowMs() + delay + jitter;
}

bool Checker::isDue() const
{
    const juce::ScopedLock lock (stateLock);

    if (productCode.isEmpty() || currentVersion.isEmpty())
        return false;

    // A check time in the future means the clock was set back: it says nothing about when
    // the last check was, so a check is due rather than held off until the clock catches up.
    const auto sinceLastCheck = options.wallClockMs() - cached.checkedAt;
    // checkedAt below 1 means no check has been stored, as when the cached value was missing and
    // read as 0.
    const auto due = cached.checkedAt < 1 || sinceLastCheck < 0 || sinceLastCheck >= checkIntervalMs;
    // nextRetryAtMs 0 means no backoff is pending.
    const auto retryAllowed = nextRetryAtMs < 1 || nowMs() >= nextRetryAtMs;

    return due && retryAllowed;
}

bool Checker::stopRequested() const noexcept
{
    // With no worker yet, no stop has been requested.
    return worker != nullptr && worker->stopWasRequested();
}

juce::int64 Checker::nowMs() const
{
    return options.steadyClockMs();
}

juce::String Checker::settingsKey (const juce::String& product, const char* field) const
{
    // Example: product "X" and field "latest" give the prefix followed by "X.latest".
    return keyPrefix + product + "." + field;
}

void Checker::loadCachedInfo()
{
    // Reset first, so values cached for an earlier product do not linger when the file has none
    // for this one.
    cached = {};
    cached.productCode = productCode;
    cached.currentVersion = currentVersion;

    if (auto* userFile = settings->getUserSettings())
    {
        // The file can be edited by hand: only https addresses are taken from it.
        cached.latest = userFile->getValue (settingsKey (productCode, "latest"));
        cached.page = httpsAddressOrNothing (userFile->getValue (settingsKey (productCode, "page")));
        cached.download = httpsAddressOrNothing (userFile->getValue (settingsKey (productCode, "download")));
        cached.checkedAt = userFile->getValue (settingsKey (productCode, "checkedAt"), "0").getLargeIntValue();
    }
}
} // namespace quarle::updates
