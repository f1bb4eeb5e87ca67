// Program entry of ostreldos, the DOS box stand-in the 16-bit program hands DOS commands to.
#include "platform/dosbox/dosboxserver.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    return dosbox::RunDosBox(std::vector<std::string>(argv, argv + argc));
}
