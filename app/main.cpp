// Program entry of ostrel32: hands the command-line words to the start-up sequence and
// returns its exit code (0 after a normal end, 99 after a fatal start-up failure or an
// internal error; an assertion failure ends the process with 3 on its own).
#include "app/programchoice.h"
#include "app/startup.h"
#include "app/usage.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    SelectProgram(kOstrel32Program);
    std::vector<std::string> words(argv, argv + argc);
    if (AnswerInformationOption(words))
        return 0;
    return OstrelMain(words);
}
