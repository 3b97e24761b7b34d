/*
 * Command-line entry point. It checks the arguments, then renders every catalogue picture and
 * writes it into the picture folder as a PNG. With --sheet-only it loads the existing files from
 * that folder instead. The images are gathered by file name and, when --sheet is given, passed to
 * renderContactSheet, whose result is written as a PNG. The exit code is 2 for bad usage, 1 for
 * any file failure and 0 otherwise.
 */
#include "ArtworkCatalogue.h"
#include "ContactSheet.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
constexpr const char* usage = "usage: dorvan_artwork <picture folder> [--sheet <contact sheet file>] [--sheet-only]\n"
                              "Renders every embedded picture of the panel into the folder (or, with --sheet-only,\n"
                              "reads them from it) and optionally writes a contact sheet of them.\n";

bool writePng (const juce::File& file, const juce::Image& image)
{
    // JUCE's FileOutputStream appends to an existing file, so the old file is removed first to get
    // a fresh PNG.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    // Kept alive for the whole of main, so the JUCE GUI subsystems are set up while images and
    // fonts are used.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    const auto sheetIndex = args.indexOf ("--sheet");
    const auto sheetOnly = args.contains ("--sheet-only");
    // Rejects no arguments, a first argument that is an option, --sheet with nothing after it, and
    // --sheet-only without --sheet. The word after --sheet is taken as the sheet file even if it
    // starts with a dash.
    if (args.isEmpty() || args[0].startsWith ("-") || (sheetIndex >= 0 && sheetIndex + 1 >= args.size()) || (sheetOnly && sheetIndex < 0))
    {
        std::cerr << usage;
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto folder = cwd.getChildFile (args[0]);
    // This also succeeds when the folder already exists, so an existing folder is reused.
    if (! folder.createDirectory())
    {
        std::cerr << "Cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    std::map<juce::String, juce::Image> rendered;
    for (const auto& picture : artwork::allPictures())
    {
        const auto file = folder.getChildFile (picture.fileName);
        // Loaded images are not checked here, so a missing file in --sheet-only mode stores an
        // invalid Image under its name.
        auto image = sheetOnly ? juce::ImageFileFormat::loadFrom (file) : picture.render();

        if (! sheetOnly && ! writePng (file, image))
        {
            std::cerr << "Cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
        // Keyed by catalogue file name, which are the names the contact sheet looks up.
        rendered[picture.fileName] = image;
    }

    // The sheet path is resolved against the working directory, not the picture folder.
    if (sheetIndex >= 0 && ! writePng (cwd.getChildFile (args[sheetIndex + 1]), artwork::renderContactSheet (rendered)))
    {
        std::cerr << "Cannot write the contact sheet\n";
        return 1;
    }
    return 0;
}
