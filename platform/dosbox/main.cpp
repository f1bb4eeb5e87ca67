// Program entry of ostreldos, the DOS box stand-in the 16-bit program hands DOS commands to.
#include "platform/dosbox/dosboxserver.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Answers a lone help or version option itself and passes any other command line whole to
// RunDosBox, whose result becomes the exit code.
int main(int argc, char** argv)
{
    // argc counts the program name, so 2 means exactly one option; testing it first keeps strcmp
    // from reading a null argv[1].
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("Usage: ostreldos [--here]\n"
                    "The DOS box of ostrelpm: runs each DOS command ostrelpm hands it, one at a time,\n"
                    "in the directory it was given in. Started outside a terminal it opens one of\n"
                    "its own titled \"DOS\"; --here runs it in the current one. Ctrl+C ends it.\n"
                    "See ostreldos(1).\n");
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("ostreldos (Ostrel/PM) 4.1\n");
        return 0;
    }
    // The program name stays in as element 0: "ostreldos --here" arrives as two strings, the
    // option at index 1.
    return dosbox::RunDosBox(std::vector<std::string>(argv, argv + argc));
}
