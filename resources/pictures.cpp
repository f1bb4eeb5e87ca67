// The program's own pictures: the six drive-row bitmaps (552 remote drive, 553 removable
// drive, 554 fixed drive, 555 parent directory; 556 and 557 are the masks of 554 and 555,
// which the window system makes from the same drawings) and the program icon 280. Each
// drawing is XPM text, 32 by 16 pels (the icon 32 by 32), "." for the pels outside the
// picture. The program registers them with its other resources.
#include "resources/pictures.h"

namespace {

constexpr const char* const kRemote552[] = {
    "32 16 7 1",
    ". c None",
    "G c #00C000",
    "b c #0000A0",
    "g c #808080",
    "k c #000000",
    "l c #C0C0C0",
    "w c #FFFFFF",
    "................................",
    "...kkkkkkkkkkkkkkkkkkkkkkkkkk...",
    "..kwwwwwwwwwwwwwwwwwwwwwwwwwwk..",
    "..kwllllllllllllllllllllllllgk..",
    "..kwllllllllllllllllllllllllgk..",
    "..kwllggggggggggggglllllllllgk..",
    "..kwlllllllllllllllllllGGlllgk..",
    "..kwlllllllllllllllllllGGlllgk..",
    "..kwgggggggggggggggggggggggggk..",
    "...kkkkkkkkkkkkkkkkkkkkkkkkkk...",
    "...............kk...............",
    "...............kk...............",
    "....kkkk.......kk.......kkkk....",
    "....kbbkkkkkkkkkkkkkkkkkkbbk....",
    "....kkkk................kkkk....",
    "................................"
};

constexpr const char* const kRemovable553[] = {
    "32 16 7 1",
    ". c None",
    "b c #0000A0",
    "g c #808080",
    "k c #000000",
    "l c #C0C0C0",
    "w c #FFFFFF",
    "y c #E0C040",
    "................................",
    ".........kbbblllbblbbbk.........",
    ".........kbbblllbblbbbk.........",
    ".........kbbbllllllbbbk.........",
    ".........kbbbbbbbbbbbbk.........",
    ".........kbbbbbbbbbbbbk.........",
    "...kkkkkkkkkkkkkkkkkkkkkkkkkk...",
    "..kwwwwkkkkkkkkkkkkkkkkkkwwwwk..",
    "..kwllllllllllllllllllllllllgk..",
    "..kwllllllllllllllllllllllllgk..",
    "..kwlllllllllllllllllllyylllgk..",
    "..kwlllllllllllllllllllyylllgk..",
    "..kwgggggggggggggggggggggggggk..",
    "...kkkkkkkkkkkkkkkkkkkkkkkkkk...",
    "................................",
    "................................"
};

constexpr const char* const kFixed554[] = {
    "32 16 6 1",
    ". c None",
    "G c #00C000",
    "g c #808080",
    "k c #000000",
    "l c #C0C0C0",
    "w c #FFFFFF",
    "................................",
    "................................",
    "................................",
    "...kkkkkkkkkkkkkkkkkkkkkkkkkk...",
    "..kwwwwwwwwwwwwwwwwwwwwwwwwwwk..",
    "..kwllllllllllllllllllllllllgk..",
    "..kwllllllllllllllllllllllllgk..",
    "..kwllggggggggggggglllllllllgk..",
    "..kwllwwwwwwwwwwwwwllllGGlllgk..",
    "..kwlllllllllllllllllllGGlllgk..",
    "..kwllllllllllllllllllllllllgk..",
    "..kwgggggggggggggggggggggggggk..",
    "...kkkkkkkkkkkkkkkkkkkkkkkkkk...",
    "................................",
    "................................",
    "................................"
};

constexpr const char* const kParent555[] = {
    "32 16 5 1",
    ". c None",
    "k c #000000",
    "o c #A08020",
    "w c #FFFFFF",
    "y c #E0C040",
    "................................",
    "...........................kk...",
    "..........................kkkk..",
    "...kkkkkkkk..............kkkkkk.",
    "..kyyyyyyyyk............kkkkkkkk",
    "..kwyyyyyyyykkkkkkkkkkk....kk...",
    "..kwwwwwwwwwwwwwwwwwwwwk...kk...",
    "..kwyyyyyyyyyyyyyyyyyyok...kk...",
    "..kwyyyyyyyyyyyyyyyyyyok...kk...",
    "..kwyyyyyyyyyyyyyyyyyyok...kk...",
    "..kwyyyyyyyyyyyyyyyyyyok...kk...",
    "..kwyyyyyyyyyyyyyyyyyyok...kk...",
    "..kwyyyyyyyyyyyyyyyyyyok...kk...",
    "..kwyyyyyyyyyyyyyyyyyyok...kk...",
    "..kooooooooooooooooooook........",
    "...kkkkkkkkkkkkkkkkkkkk........."
};

constexpr const char* const kProgram280[] = {
    "32 32 7 1",
    ". c None",
    "G c #00C000",
    "b c #0000A0",
    "g c #808080",
    "k c #000000",
    "l c #C0C0C0",
    "w c #FFFFFF",
    "................................",
    "................................",
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk.",
    ".kbbbbbbbbbbbbbbbbbbbbbbbbbbbbg.",
    ".kbbwwbbbbbbbbbbbbbbbbbbbbllbbg.",
    ".kbbwwbbbbbbbbbbbbbbbbbbbbllbbg.",
    ".kbbwwbbbbbbbbbbbbbbbbbbbbllbbg.",
    ".kbbbbbbbbbbbbbbbbbbbbbbbbbbbbg.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwwg.",
    ".kwllllllwllllllwllllllwwwwwwwg.",
    ".kwllllGlwllllGlwllllGlwwwwwwwg.",
    ".kwllllllwllllllwllllllwwwwwwwg.",
    ".kwggggggwggggggwggggggwwwwwwwg.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwwg.",
    ".kwggggggggggggggggggggggggggwg.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwwg.",
    ".kwwkkkkkkkkkkwwwkkkkkkkkkkwwwg.",
    ".kwwkkkkkkkkkkwwwkkkkkkkkkkwwwg.",
    ".kwbbbbbbbbbbbbwwwwwwwwwwwwwwwg.",
    ".kwbwwwwwwwwwwbwwkkkkkkkkkkwwwg.",
    ".kwbwwwwwwwwwwbwwkkkkkkkkkkwwwg.",
    ".kwbbbbbbbbbbbbwwwwwwwwwwwwwwwg.",
    ".kwwkkkkkkkkkkwwwkkkkkkkkkkwwwg.",
    ".kwwkkkkkkkkkkwwwkkkkkkkkkkwwwg.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwwg.",
    ".kwwkkkkkkkkkkwwwkkkkkkkkkkwwwg.",
    ".kwwkkkkkkkkkkwwwkkkkkkkkkkwwwg.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwwg.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwwg.",
    ".kggggggggggggggggggggggggggggg.",
    "................................",
    "................................"
};

}  // namespace

const char* const* ProgramPicture(ULONG id)
{
    switch (id) {
    case PICTURE_REMOTE_DRIVE: return kRemote552;
    case PICTURE_REMOVABLE_DRIVE: return kRemovable553;
    case PICTURE_FIXED_DRIVE: return kFixed554;
    case PICTURE_PARENT: return kParent555;
    case PICTURE_PROGRAM_ICON: return kProgram280;
    default: return nullptr;
    }
}
