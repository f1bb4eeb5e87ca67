// The --help and --version answers of ostrel32 and ostrelpm, from the program record.
#include "app/usage.h"

#include "core/program.h"

#include <cctype>
#include <cstdio>

namespace {

// "ostrel32" for "OSTREL32": the name the program is started by.
std::string CommandName()
{
    std::string name = Program().name;
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

void PrintUsage()
{
    const std::string name = CommandName();
    std::printf("Usage: %s [START]\n"
                "A small, fast file manager: one window with a row of drive buttons and the\n"
                "entries of the current directory, to browse, mark, copy, move, delete, rename\n"
                "and run commands on.\n"
                "\n"
                "START is the directory to start in, in drive form (D:\\SRC) or as a host path\n"
                "(/usr/include, ~/doc); it may end in a file mask (D:\\SRC\\*.C;*.H). Without it\n"
                "the window starts in the current directory.\n"
                "\n"
                "  --help     show this text and exit\n"
                "  --version  show the version and exit\n"
                "\n"
                "Environment: OSTREL_DRIVES maps drive letters to directories\n"
                "(C=/tmp/c,D=/srv/data); OSTREL_PATH names the directory of the profile\n"
                "OSTRELPM.INI; TERMINAL names the terminal that runs commands.\n"
                "See %s(1).\n",
                name.c_str(), name.c_str());
}

}  // namespace

bool AnswerInformationOption(const std::vector<std::string>& words)
{
    if (words.size() != 2)
        return false;
    if (words[1] == "--help" || words[1] == "-h") {
        PrintUsage();
    } else if (words[1] == "--version") {
        std::printf("%s (Ostrel/PM) %s\n", CommandName().c_str(), Program().version);
    } else {
        return false;
    }
    std::fflush(stdout);
    return true;
}
