// ostrelcmd: the command processor a session runs in its terminal, standing in for CMD.EXE and
// COMMAND.COM. Started by DosStartSession as "ostrelcmd CMD.EXE /C file" or
// "ostrelcmd COMMAND.COM /C file", in the session's directory, with the program's drive map
// in OSTREL_DRIVES; runs the command file (platform/cmdproc.h) and answers its exit code.
#include "platform/cmdproc.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("Usage: ostrelcmd CMD.EXE|COMMAND.COM /C FILE\n"
                    "Runs the command file FILE that Ostrel/PM wrote for a session: drive lines and\n"
                    "CD lines move it, @pause waits for Enter, every other line runs in /bin/sh with\n"
                    "drive paths turned into host paths (drives as in OSTREL_DRIVES).\n"
                    "See ostrelcmd(1).\n");
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("ostrelcmd (Ostrel/PM) 4.5\n");
        return 0;
    }
    if (argc != 4 || std::strcmp(argv[2], "/C") != 0) {
        std::fprintf(stderr, "usage: %s CMD.EXE|COMMAND.COM /C FILE\n", argv[0]);
        return 2;
    }
    const CmdProcessor processor = std::strcmp(argv[1], "COMMAND.COM") == 0 ? CmdProcessor::Dos : CmdProcessor::Os2;
    return CmdRunFile(processor, argv[3]);
}
