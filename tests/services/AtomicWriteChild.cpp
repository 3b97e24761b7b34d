// The child process of the atomic writer's crash test: rewrites one file with generation after
// generation until it is killed, and reports each generation that has fully replaced the file
// as one line on its standard output.
#include "GenerationContent.h"
#include "services/AtomicFileWriter.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

int main (int argc, char** argv)
{
    if (argc != 3)
        return 2;

    const std::string target = argv[1];

    for (auto generation = std::strtoull (argv[2], nullptr, 10);; ++generation)
    {
        if (! quarle::writeFileAtomically (target, generation_content::make (generation)))
            return 1;

        const auto report = std::to_string (generation) + "\n";

        if (::write (STDOUT_FILENO, report.data(), report.size()) != static_cast<ssize_t> (report.size()))
            return 1;
    }
}
