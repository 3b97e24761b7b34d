/*
 * Tests writeFileAtomically, which writes a target by creating a temporary sibling, writing,
 * flushing and closing it, then moving it over the target. A FileCallRecorder hooks the platform's
 * file calls and sleeps, logging each and failing chosen ones. Through it the tests check the
 * order of calls, retries with growing pauses, the swap through a backup when the target stays
 * busy, and that only the target is left. A child process killed partway through its rewrites
 * checks that a reader finds a whole generation at every moment. Path and environment conversion
 * helpers are tested at the end.
 */
#include "GenerationContent.h"
#include "TemporaryFolder.h"
#include "platform/FaultSeam.h"
#include "services/AtomicFileWriter.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <thread>

#if JUCE_WINDOWS
    #include <windows.h>
#else
    #include <csignal>
    #include <fcntl.h>
    #include <spawn.h>
    #include <sys/wait.h>
    #include <unistd.h>

// posix_spawn takes the environment block to hand to the child.
extern char** environ;
#endif

using namespace files_test;
using platform::FileCall;
using platform::FileError;

namespace
{
// The writer's temporary names contain this id, as the first test checks.
std::string processIdText()
{
#if JUCE_WINDOWS
    return std::to_string (GetCurrentProcessId());
#else
    return std::to_string (::getpid());
#endif
}

/** Watches the writer's file calls and sleeps through the platform's seam, and makes chosen
    calls fail. Sleeps are only recorded, so that no test waits. */
class FileCallRecorder
{
public:
    using Rule = std::function<std::optional<FileError> (FileCall, const fs::path&, const fs::path&)>;

    // Members initialise in declaration order, so calls, sleeps and rule exist before hooks
    // installs the lambdas that use them; hooks is also destroyed first, removing the lambdas
    // before the members they touch.
    explicit FileCallRecorder (Rule ruleToUse = {}) :
        rule (std::move (ruleToUse)),
        hooks ([this] (FileCall call, const fs::path& path, const fs::path& destination)
               { return record (call, path, destination); },
               [this] (std::uint32_t milliseconds)
               { sleeps.push_back (milliseconds); })
    {
    }

    std::vector<std::string> calls;
    std::vector<std::uint32_t> sleeps;

    // Counts log entries that begin with prefix; rfind from position 0 is a starts-with test.
    std::size_t count (const std::string& prefix) const
    {
        return static_cast<std::size_t> (std::count_if (calls.begin(), calls.end(), [&] (const auto& call)
                                                        { return call.rfind (prefix, 0) == 0; }));
    }

private:
    std::optional<FileError> record (FileCall call, const fs::path& path, const fs::path& destination)
    {
        static const std::map<FileCall, std::string> names {
            { FileCall::createNewFile, "create" },
            { FileCall::writeFile, "write" },
            { FileCall::flushFile, "flush" },
            { FileCall::closeFile, "close" },
            { FileCall::moveFile, "move" },
        };

        // at throws for a FileCall missing from the table, so an unlisted call cannot pass without
        // a log entry.
        auto text = names.at (call);

        // Only file names are logged, so entries do not depend on where the temporary folder is.
        if (! path.empty())
            text += " " + path.filename().string();

        if (! destination.empty())
            text += " " + destination.filename().string();

        calls.push_back (text);
        // Without a rule every call goes ahead.
        return rule ? rule (call, path, destination) : std::nullopt;
    }

    Rule rule;
    platform::faults::ScopedHooks hooks;
};

// Matches the writer's temporary names, which contain ".tmp-", as the first test shows.
bool isTemporary (const fs::path& path)
{
    return path.filename().string().find (".tmp-") != std::string::npos;
}

// Matches backup names, which contain ".bak-".
bool isBackup (const fs::path& path)
{
    return path.filename().string().find (".bak-") != std::string::npos;
}

/** The child process that rewrites a file with one generation after another (see
    AtomicWriteChild.cpp), and what it reported before it was killed. */
class WriterChild
{
public:
    WriterChild (const fs::path& target, std::uint64_t firstGeneration)
    {
        start (target, std::to_string (firstGeneration));
    }

    ~WriterChild() { kill(); }

    WriterChild (const WriterChild&) = delete;
    WriterChild& operator= (const WriterChild&) = delete;

    // Reads one byte at a time up to the first newline, so nothing past the first report is taken
    // before kill; returns false if the pipe ends first. The bytes read stay in received for kill
    // to parse.
    bool waitForFirstReport()
    {
        char c = 0;

        while (readReports (&c, 1) == 1)
        {
            received.push_back (c);

            if (c == '\n')
                return true;
        }

        return false;
    }

    /** Kills the child and returns every generation it reported: each was written to the pipe
        before the child died, so all of them are in it. */
    std::vector<std::uint64_t> kill()
    {
        // Later calls, including the destructor's, return nothing.
        if (! running)
            return {};

        // Killing before reading means the pipe already holds everything the child will ever
        // write.
        killAndReap();
        running = false;
        readRemainingReports();
        closeReports();

        std::vector<std::uint64_t> generations;

        // Only complete lines count: a report cut off by the kill has no newline and is dropped.
        for (std::size_t line = 0, end; (end = received.find ('\n', line)) != std::string::npos; line = end + 1)
            generations.push_back (std::stoull (received.substr (line, end - line)));

        return generations;
    }

private:
#if JUCE_WINDOWS
    // Any code the child cannot end with by itself.
    static constexpr UINT killedExitCode = 0xdead;

    void start (const fs::path& target, const std::string& firstGeneration)
    {
        // Both pipe ends start inheritable; the read end is then made uninheritable so that only
        // the write end passes to the child.
        SECURITY_ATTRIBUTES inheritable { sizeof (SECURITY_ATTRIBUTES), nullptr, TRUE };
        HANDLE childOutput = nullptr;
        EXPECT_TRUE (CreatePipe (&reports, &childOutput, &inheritable, 0));
        SetHandleInformation (reports, HANDLE_FLAG_INHERIT, 0);

        STARTUPINFOW startup {};
        startup.cb = sizeof (startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        // The child's standard output becomes the pipe's write end, and its errors go to the
        // test's own error output.
        startup.hStdOutput = childOutput;
        startup.hStdError = GetStdHandle (STD_ERROR_HANDLE);

        const auto quoted = [] (const std::wstring& text)
        { return L"\"" + text + L"\""; };
        // Both paths are quoted because the target name contains a space.
        auto commandLine = quoted (fs::absolute (ATOMIC_WRITE_CHILD).wstring()) + L" " + quoted (target.wstring())
                           + L" " + fs::path (firstGeneration).wstring();

        // Detached: a console of its own would come with a console host process, which could
        // inherit the pipe and keep it open after the child is gone.
        PROCESS_INFORMATION info {};
        running = CreateProcessW (nullptr, commandLine.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr, nullptr, &startup, &info) != FALSE;
        EXPECT_TRUE (running) << "CreateProcessW failed with " << GetLastError();
        // The parent closes its copy of the write end, so the child is the only writer left.
        CloseHandle (childOutput);

        if (running)
        {
            CloseHandle (info.hThread);
            process = info.hProcess;
        }
    }

    std::size_t readReports (char* buffer, std::size_t size)
    {
        DWORD got = 0;
        // A failed read, as at the end of the pipe, counts as zero bytes.
        return ReadFile (reports, buffer, (DWORD) size, &got, nullptr) ? got : 0;
    }

    // Once the child is gone everything it wrote is in the pipe: what is there is all there is.
    void readRemainingReports()
    {
        char buffer[4096];
        DWORD available = 0;

        // Reads while PeekNamedPipe reports waiting bytes; with the child gone no more can arrive.
        while (PeekNamedPipe (reports, nullptr, 0, nullptr, &available, nullptr) && available > 0)
            if (const auto got = readReports (buffer, sizeof (buffer)); got > 0)
                received.append (buffer, got);
    }

    void killAndReap()
    {
        TerminateProcess (process, killedExitCode);
        WaitForSingleObject (process, INFINITE);
        DWORD exitCode = 0;
        GetExitCodeProcess (process, &exitCode);
        // Any other exit code means the child ended before the kill, so that kill tested nothing.
        EXPECT_EQ (exitCode, killedExitCode) << "the child ended on its own";
        CloseHandle (process);
    }

    void closeReports() { CloseHandle (reports); }

    HANDLE process = nullptr;
    HANDLE reports = nullptr;
#else
    void start (const fs::path& target, const std::string& firstGeneration)
    {
        int output[2];
        EXPECT_EQ (::pipe (output), 0);
        // The read end stays with the parent; the child gets the write end as its standard output
        // and closes its copy of the read end.
        reports = output[0];

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose (&actions, output[0]);

        const auto targetText = target.string();
        char* arguments[] = { const_cast<char*> (ATOMIC_WRITE_CHILD), const_cast<char*> (targetText.c_str()), const_cast<char*> (firstGeneration.c_str()), nullptr };
        // The child is started with the target path and the first generation as its arguments.
        running = posix_spawn (&process, ATOMIC_WRITE_CHILD, &actions, nullptr, arguments, environ) == 0;
        EXPECT_TRUE (running);
        // Afterwards the parent closes its write end, so reads reach end of file once the child
        // has died.
        posix_spawn_file_actions_destroy (&actions);
        ::close (output[1]);
    }

    std::size_t readReports (char* buffer, std::size_t size)
    {
        const auto got = ::read (reports, buffer, size);
        return got > 0 ? static_cast<std::size_t> (got) : 0;
    }

    void readRemainingReports()
    {
        char buffer[4096];

        // Reads until end of file, which comes once the child, the only writer left, has died.
        for (std::size_t got; (got = readReports (buffer, sizeof (buffer))) > 0;)
            received.append (buffer, got);
    }

    void killAndReap()
    {
        ::kill (process, SIGKILL);
        int status = 0;
        ::waitpid (process, &status, 0);
        // A normal exit instead of death by the signal means the child ended before the kill.
        EXPECT_TRUE (WIFSIGNALED (status)) << "the child ended on its own with " << status;
    }

    void closeReports() { ::close (reports); }

    pid_t process = 0;
    int reports = -1;
#endif

    // Stays false if the start failed, so kill then does nothing.
    bool running = false;
    std::string received;
};

/** Reads on a thread of its own, again and again, until told to stop or a read goes wrong. */
class ReaderThread
{
public:
    // stopping is declared before thread and so is initialised before the thread starts. The loop
    // checks stopping before each read and ends at the first read that returns false.
    explicit ReaderThread (std::function<bool()> readOnce) :
        thread ([this, readOnce = std::move (readOnce)]
                {
                      while (! stopping && readOnce())
                      {
                      } })
    {
    }

    ~ReaderThread() { stop(); }

    // A second call finds the thread already joined and only sets the flag again.
    void stop()
    {
        stopping = true;

        if (thread.joinable())
            thread.join();
    }

private:
    std::atomic<bool> stopping { false };
    std::thread thread;
};

// The pauses between retries of a busy target, in order: five pauses between six attempts.
const std::vector<std::uint32_t> allPauses { 15, 30, 60, 120, 240 };

// Each test gets a fresh TemporaryFolder with a target whose name contains a space.
class AtomicWriter : public ::testing::Test
{
protected:
    TemporaryFolder folder;
    fs::path target = folder.path / "Deep Sub.qrpreset";

    // The path is passed as narrow text, the form the writer takes.
    bool write (const std::string& content) { return quarle::writeFileAtomically (target.string(), content); }

    // entriesOf lists the folder's names, so this also catches any temporary or backup file left
    // behind.
    void expectOnlyTheTarget() { EXPECT_EQ (entriesOf (folder.path), std::vector<std::string> { "Deep Sub.qrpreset" }); }
};
} // namespace

TEST_F (AtomicWriter, WritesThroughATemporarySiblingFlushedBeforeTheMove)
{
    writeRaw (target, "old");
    const auto pid = processIdText();
    FileCallRecorder recorder;

    ASSERT_TRUE (write ("new content"));
    EXPECT_EQ (contentOf (target), "new content");
    expectOnlyTheTarget();

    // Five calls: create, one write for the short content, flush, close and move.
    ASSERT_EQ (recorder.calls.size(), 5u);
    const auto& created = recorder.calls[0];
    EXPECT_EQ (created.rfind ("create Deep Sub.qrpreset.tmp-" + pid + "-", 0), 0u) << created;
    // substr (7) drops "create " and leaves the temporary file's name.
    const auto temporaryName = created.substr (7);
    EXPECT_EQ (recorder.calls[1], "write");
    EXPECT_EQ (recorder.calls[2], "flush");
    EXPECT_EQ (recorder.calls[3], "close");
    EXPECT_EQ (recorder.calls[4], "move " + temporaryName + " Deep Sub.qrpreset");
    // The first move succeeds, so there is no pause.
    EXPECT_TRUE (recorder.sleeps.empty());
}

TEST_F (AtomicWriter, CreatesMissingFoldersAndWritesAnyContent)
{
    // Neither a nor b exists, so the writer has to create both folders.
    target = folder.path / "a" / "b" / "new.qrpreset";
    ASSERT_TRUE (write (""));
    EXPECT_EQ (contentOf (target), "");

    // 3 MiB and one byte go out in four pieces of at most 1 MiB.
    std::string large (3 * 1048576 + 1, '\0');

    // Multiplying by a large odd constant and shifting gives varied bytes, so a piece written in
    // the wrong place would change the content.
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char> ((i * 2654435761u) >> 13);

    FileCallRecorder recorder;
    ASSERT_TRUE (write (large));
    EXPECT_EQ (recorder.count ("write"), 4u);
    EXPECT_EQ (contentOf (target), large);
    // No temporary file is left in the new folder either.
    EXPECT_EQ (entriesOf (target.parent_path()), std::vector<std::string> { "new.qrpreset" });
}

TEST_F (AtomicWriter, RefusesAFolderAndTextThatIsNotUtf8)
{
    fs::create_directory (target);
    FileCallRecorder recorder;
    EXPECT_FALSE (write ("content"));
    EXPECT_TRUE (fs::is_directory (target));
    EXPECT_TRUE (fs::is_empty (target));
    // The writer refuses before making any file call.
    EXPECT_TRUE (recorder.calls.empty());
    expectOnlyTheTarget();

    // Joined as text: a path object made from these bytes would hold valid characters on Windows.
    EXPECT_FALSE (quarle::writeFileAtomically (folder.path.string() + "/bad\x80.qrpreset", "content"));
    expectOnlyTheTarget();
}

TEST_F (AtomicWriter, FailuresBeforeTheMoveKeepTheOldContentAndLeaveNothing)
{
    const std::pair<FileCall, FileError> failures[] = {
        { FileCall::createNewFile, FileError::other },
        { FileCall::writeFile, FileError::other },
        { FileCall::flushFile, FileError::other },
        { FileCall::closeFile, FileError::other },
    };

    for (const auto& [failingCall, error] : failures)
    {
        writeRaw (target, "old");
        // The bindings are copied by init-capture, since structured bindings cannot be captured by
        // name before C++20.
        FileCallRecorder recorder ([failingCall = failingCall, error = error] (FileCall call, const fs::path&, const fs::path&)
                                   { return call == failingCall ? std::optional (error) : std::nullopt; });

        EXPECT_FALSE (write ("new")) << static_cast<int> (failingCall);
        EXPECT_EQ (contentOf (target), "old");
        expectOnlyTheTarget();
        EXPECT_EQ (recorder.count ("create"), 1u) << "an error other than an existing name ends the attempts";
        EXPECT_EQ (recorder.count ("move"), 0u);
    }
}

TEST_F (AtomicWriter, BusyTargetIsRetriedWithGrowingPausesThenSwappedThroughABackup)
{
    writeRaw (target, "old");
    // Counts only moves of the temporary file, so moving the old file aside during the swap is not
    // counted.
    int temporaryMoves = 0;
    FileCallRecorder recorder ([&] (FileCall call, const fs::path& from, const fs::path&)
                               {
                                   // Moves 1 to 6 of the temporary fail, and the seventh, made
                                   // during the backup swap, succeeds. That gives six failed
                                   // attempts with five pauses between them, then two moves in the
                                   // swap: eight moves in all.
                                   const auto busy = call == FileCall::moveFile && isTemporary (from) && ++temporaryMoves <= 6;
                                   return busy ? std::optional (FileError::other) : std::nullopt; });

    ASSERT_TRUE (write ("new"));
    EXPECT_EQ (recorder.sleeps, allPauses);
    EXPECT_EQ (contentOf (target), "new");
    expectOnlyTheTarget();

    // Six replace attempts, then the old file aside, the new one in.
    EXPECT_EQ (recorder.count ("move"), 8u);
    EXPECT_EQ (recorder.count ("create"), 2u);
}

TEST_F (AtomicWriter, WhenEveryMoveFailsTheOldContentStaysAndNothingIsLeft)
{
    writeRaw (target, "old");
    FileCallRecorder recorder ([] (FileCall call, const fs::path&, const fs::path&)
                               { return call == FileCall::moveFile ? std::optional (FileError::other) : std::nullopt; });

    EXPECT_FALSE (write ("new"));
    EXPECT_EQ (recorder.sleeps, allPauses);
    // Seven moves: the six replace attempts, then the move of the old file aside, which also fails
    // and ends the swap.
    EXPECT_EQ (recorder.count ("move"), 7u);
    EXPECT_EQ (contentOf (target), "old");
    expectOnlyTheTarget();
}

TEST_F (AtomicWriter, WhenTheNewFileCannotTakeThePlaceTheOldOneComesBack)
{
    writeRaw (target, "old");
    FileCallRecorder recorder ([] (FileCall call, const fs::path& from, const fs::path&)
                               {
                                   // Only moves of the temporary fail, so the old file can go
                                   // aside and come back.
                                   const auto fails = call == FileCall::moveFile && isTemporary (from);
                                   return fails ? std::optional (FileError::other) : std::nullopt; });

    EXPECT_FALSE (write ("new"));
    EXPECT_EQ (contentOf (target), "old");
    expectOnlyTheTarget();
    // The last call moves the backup back to the target name.
    EXPECT_EQ (recorder.calls.back().rfind ("move Deep Sub.qrpreset.bak-", 0), 0u) << recorder.calls.back();
}

TEST_F (AtomicWriter, WhenTheOldFileCannotComeBackItsContentSurvivesUnderTheBackupName)
{
    writeRaw (target, "old");
    FileCallRecorder recorder ([] (FileCall call, const fs::path& from, const fs::path&)
                               {
                                   // Moving the backup back fails too, so the old content stays
                                   // under its backup name and the target is gone.
                                   const auto fails = call == FileCall::moveFile && (isTemporary (from) || isBackup (from));
                                   return fails ? std::optional (FileError::other) : std::nullopt; });

    EXPECT_FALSE (write ("new"));
    EXPECT_FALSE (fs::exists (target));
    const auto left = entriesOf (folder.path);
    ASSERT_EQ (left.size(), 1u);
    EXPECT_TRUE (isBackup (left[0])) << left[0];
    EXPECT_EQ (contentOf (folder.path / left[0]), "old");
}

TEST_F (AtomicWriter, WithoutAnOldFileTheBackupSwapHasNothingToMoveAside)
{
    // With no old file, the swap has nothing to move aside, and the failed write must still remove
    // its temporary file.
    FileCallRecorder recorder ([] (FileCall call, const fs::path& from, const fs::path&)
                               {
                                   const auto fails = call == FileCall::moveFile && isTemporary (from);
                                   return fails ? std::optional (FileError::other) : std::nullopt; });

    EXPECT_FALSE (write ("new"));
    EXPECT_TRUE (fs::is_empty (folder.path));
}

TEST_F (AtomicWriter, SkipsNamesThatExistAlready)
{
    const auto pid = processIdText();
    const auto temporaryName = [&] (std::uint64_t count)
    { return "Deep Sub.qrpreset.tmp-" + pid + "-" + std::to_string (count); };
    std::uint64_t next = 0;

    {
        FileCallRecorder recorder;
        ASSERT_TRUE (write ("first"));
        // The counter is the text after the last '-', and the next write is expected to try that
        // number plus one first.
        next = std::stoull (recorder.calls[0].substr (recorder.calls[0].rfind ('-') + 1)) + 1;
    }

    // Takes the name the next write will try first.
    writeRaw (folder.path / temporaryName (next), "left over");
    {
        FileCallRecorder recorder;
        ASSERT_TRUE (write ("second"));
        ASSERT_EQ (recorder.count ("create"), 2u);
        // calls[0] is the create that found the name taken; the writer went on to the next number.
        EXPECT_EQ (recorder.calls[1], "create " + temporaryName (next + 1));
    }
    EXPECT_EQ (contentOf (target), "second");
    EXPECT_EQ (contentOf (folder.path / temporaryName (next)), "left over");
    fs::remove (folder.path / temporaryName (next));

    // 64 taken names in a row make it give up without touching the target.
    next += 2;

    // Takes the 64 names from next onward: the second write used next - 1, so the third starts at
    // next.
    for (std::uint64_t count = next; count < next + 64; ++count)
        writeRaw (folder.path / temporaryName (count), "left over");

    EXPECT_FALSE (write ("third"));
    EXPECT_EQ (contentOf (target), "second");
    // The target plus the 64 left-over files: the writer removed none of them.
    EXPECT_EQ (entriesOf (folder.path).size(), 65u);
}

TEST_F (AtomicWriter, ConcurrentWritersEachReplaceTheWholeFile)
{
    // Each writer's content differs in both letter and length, so a mix of two writers or a torn
    // file would show.
    const auto contentOfWriter = [] (int writer)
    { return std::string (static_cast<std::size_t> (20000 + writer), static_cast<char> ('a' + writer)); };
    std::vector<std::thread> writers;
    std::atomic<int> failures { 0 };

    for (int writer = 0; writer < 4; ++writer)
        writers.emplace_back ([&, writer]
                              {
                                  for (int i = 0; i < 25; ++i)
                                      if (! write (contentOfWriter (writer)))
                                          ++failures; });

    for (auto& writer : writers)
        writer.join();

    EXPECT_EQ (failures, 0);
    const auto content = contentOf (target);
    ASSERT_TRUE (content.has_value());
    // The first byte tells which writer's content won, and the whole file must be that writer's.
    const auto writer = content->front() - 'a';
    EXPECT_EQ (content, contentOfWriter (writer));
    // No temporary file from any writer is left behind.
    expectOnlyTheTarget();
}

// A child rewrites the file over and over and is killed at varied moments. After each kill the
// file must hold one whole generation, and where a reader runs beside it, the reader must never
// find the file missing or torn.
TEST (AtomicWriterKilled, LeavesTheOldOrTheNewFileAndReadersNeverMissIt)
{
    using generation_content::generationIn;

    // What a kill can tear does not depend on how long the disk takes to flush, so the test
    // runs in memory where it can, to fit many kills into little time.
    const TemporaryFolder folder (memoryBackedTemporaryParent());
    const auto target = folder.path / "Deep Sub.qrpreset";
    // Generation 0 is in place before any child runs, so every kill finds a file.
    ASSERT_TRUE (quarle::writeFileAtomically (target.string(), generation_content::make (0)));

    using std::chrono::microseconds;
    std::atomic<int> reads { 0 };
    std::string readerFault;

    // On Windows a reader that has the file open keeps it from being replaced: the writer then
    // retries and swaps through a backup (tested above with failing moves), so the kills run
    // without a reader beside them there.
#if JUCE_WINDOWS
    constexpr bool readAlongside = false;
#else
    constexpr bool readAlongside = true;
#endif
    std::optional<ReaderThread> reader;

    if (readAlongside)
        reader.emplace ([&]
                        {
                             const auto content = contentOf (target);

                             if (! content.has_value())
                                 readerFault = "the file was missing";
                             else if (! generationIn (*content).has_value())
                                 readerFault = "the file was torn (" + std::to_string (content->size()) + " bytes)";

                             ++reads;
                             std::this_thread::sleep_for (microseconds (50));
                             // Returning false at the first fault stops the reader and keeps that
                             // fault's message.
                             return readerFault.empty(); });

    // The first rewrite of a child comes after its start-up, which varies from child to child
    // (and a lot under an emulator or on a busy machine). The kill moments therefore follow a
    // staircase around it: a kill that found progress makes the next one earlier, one that
    // found none makes it later, each with a random spread, so that the kills keep hitting on
    // both sides of the child's first replacement of the file.
    microseconds startUp {};
    std::uint64_t current = 0;
    {
        // A calibration child: the time to its first report sets the start-up time that the kill
        // times are centred on, and the 100 ms after it give room for several rewrites.
        WriterChild child (target, 1);
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE (child.waitForFirstReport());
        startUp = std::chrono::duration_cast<microseconds> (std::chrono::steady_clock::now() - started);
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        const auto reported = child.kill();
        // More than one report shows the child kept rewriting.
        ASSERT_GT (reported.size(), 1u);
        current = generationIn (contentOf (target).value_or ("")).value_or (0);
        // The file holds the last reported generation or the next one, so at a kill the file and
        // the last report can be one generation apart.
        ASSERT_TRUE (current == reported.back() || current == reported.back() + 1);
    }

    // A fixed seed gives the same spread of kill times on every run.
    std::mt19937 random (4242);
    std::uniform_real_distribution<double> spread (0.5, 1.5);
    // The measured start-up time is the first wait.
    auto typicalLifetime = static_cast<double> (startUp.count());
    int killsAfterProgress = 0;
    const int kills = 200;

    for (int kill = 0; kill < kills && readerFault.empty(); ++kill)
    {
        // Each child continues from the generation found, so the generations keep rising over the
        // kills.
        WriterChild child (target, current + 1);
        std::this_thread::sleep_for (microseconds (static_cast<std::int64_t> (typicalLifetime * spread (random))));
        const auto reported = child.kill();
        // A child killed before its first report leaves current as the generation to compare with.
        const auto lastReported = reported.empty() ? current : reported.back();

        const auto content = contentOf (target);
        ASSERT_TRUE (content.has_value()) << "kill " << kill;
        const auto found = generationIn (*content);
        ASSERT_TRUE (found.has_value()) << "kill " << kill << ": torn file of " << content->size() << " bytes";
        ASSERT_TRUE (*found == lastReported || *found == lastReported + 1)
            << "kill " << kill << ": generation " << *found << " after report " << lastReported;

        const auto progressed = *found > current;
        killsAfterProgress += progressed ? 1 : 0;
        // Progress shortens the next wait by a fifth, and no progress lengthens it by a quarter;
        // 0.8 and 1.25 are reciprocals, so one step each way returns to the same wait.
        typicalLifetime *= progressed ? 0.8 : 1.25;
        current = *found;
    }

    if (reader.has_value())
    {
        reader->stop();
        EXPECT_EQ (readerFault, "");
        EXPECT_GT (reads, 0);
    }

    // The kills hit both before and after the child got a file in place.
    EXPECT_GT (killsAfterProgress, 0);
    EXPECT_LT (killsAfterProgress, kills);
}

TEST (AtomicWriterHelpers, PathAndEnvironmentConversions)
{
    fs::path path;
    // Empty text converts to an empty path and succeeds.
    EXPECT_TRUE (quarle::pathFromUtf8 ("", path));
    EXPECT_TRUE (path.empty());
    EXPECT_TRUE (quarle::pathFromUtf8 ("/tmp/Tiefer B\xc3\xa4ss", path));
    EXPECT_EQ (path.string(), "/tmp/Tiefer B\xc3\xa4ss");
    // Text that is not UTF-8 is refused.
    EXPECT_FALSE (quarle::pathFromUtf8 ("/tmp/a\x80", path));

    {
        const testing_support::ScopedEnvironmentVariable folder ("DORVAN_TEST_FOLDER", "/home/J\xc3\xb6rg/Daten");
        EXPECT_EQ (quarle::getEnvironmentUtf8 ("DORVAN_TEST_FOLDER"), "/home/J\xc3\xb6rg/Daten");
    }
#if ! JUCE_WINDOWS
    // Only an environment of bytes can hold a value that is not text; Windows keeps UTF-16.
    {
        const testing_support::ScopedEnvironmentVariable folder ("DORVAN_TEST_FOLDER", "/home/\xff");
        // A value that is not UTF-8 comes back as empty text.
        EXPECT_EQ (quarle::getEnvironmentUtf8 ("DORVAN_TEST_FOLDER"), "");
    }
#endif
    // With std::nullopt as the value the variable is expected to be absent, and an absent variable
    // also gives empty text.
    const testing_support::ScopedEnvironmentVariable unset ("DORVAN_TEST_FOLDER", std::nullopt);
    EXPECT_EQ (quarle::getEnvironmentUtf8 ("DORVAN_TEST_FOLDER"), "");
}
