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
    if (argc != 4 || std::strcmp(argv[2], "/C") != 0) {
        std::fprintf(stderr, "usage: %s CMD.EXE|COMMAND.COM /C FILE\n", argv[0]);
        return 2;
    }
    const CmdProcessor processor = std::strcmp(argv[1], "COMMAND.COM") == 0 ? CmdProcessor::Dos : CmdProcessor::Os2;
    return CmdRunFile(processor, argv[3]);
}
