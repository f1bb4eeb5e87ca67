// The texts of the Size Information window's value controls, in each program's form.
#include "operations/sizeinfoform.h"

#include "core/program.h"
#include "resources/dialogids.h"

namespace {

// "%s  ( %s )": the 16-bit program's two figures in one control.
std::string Pair(const std::string& first, const std::string& second)
{
    return first + "  ( " + second + " )";
}

}  // namespace

std::string GroupedNumber(ULONGLONG value)
{
    const std::string digits = std::to_string(value);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::vector<std::pair<USHORT, std::string>> SizeInformationTexts(const SizeFigures& f)
{
    const std::string drive(1, f.drive);
    if (Program().pairedSizeValues) {
        return {
            {ID_SIZE_COUNT, Pair(GroupedNumber(f.entries), GroupedNumber(f.entryBytes))},
            {ID_SIZE_MARKED, Pair(GroupedNumber(f.marked), GroupedNumber(f.markedBytes))},
            {ID_SIZE_DRIVE, Pair(drive, f.label)},
            {ID_SIZE_TOTAL, Pair(GroupedNumber(f.totalBytes), GroupedNumber(f.freeBytes))},
        };
    }
    return {
        {ID_SIZE_COUNT, GroupedNumber(f.entries)},
        {ID_SIZE_BYTES, GroupedNumber(f.entryBytes)},
        {ID_SIZE_MARKED, GroupedNumber(f.marked)},
        {ID_SIZE_MARKED_BYTES, GroupedNumber(f.markedBytes)},
        {ID_SIZE_DRIVE, drive},
        {ID_SIZE_LABEL, f.label},
        {ID_SIZE_TOTAL, GroupedNumber(f.totalBytes)},
        {ID_SIZE_FREE, GroupedNumber(f.freeBytes)},
    };
}
