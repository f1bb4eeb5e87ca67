// Program entry of ostrelpm, the smaller 16-bit program: the same start-up sequence as
// ostrel32's, run with the 16-bit program's record, so every difference is asked of that
// record rather than decided here.
#include "app/programchoice.h"
#include "app/startup.h"
#include "app/usage.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    SelectProgram(kOstrelPmProgram);
    std::vector<std::string> words(argv, argv + argc);
    if (AnswerInformationOption(words))
        return 0;
    return OstrelMain(words);
}
