// The table of list kinds: which functions each kind module registered. Filled at start,
// read by item.cpp on every dispatch.
#include "items/itemkinds.h"

#include <array>

namespace {

struct KindSlot {
    bool registered = false;
    ItemKindOps ops;
};

std::array<KindSlot, ITEM_KIND_LIMIT> gKinds;

}  // namespace

bool ItemKindRegister(ULONG kind, const ItemKindOps& ops)
{
    if (kind >= ITEM_KIND_LIMIT)
        return false;
    gKinds[kind].ops = ops;
    gKinds[kind].registered = true;
    return true;
}

const ItemKindOps* ItemKindFind(ULONG kind)
{
    if (kind >= ITEM_KIND_LIMIT || !gKinds[kind].registered)
        return nullptr;
    return &gKinds[kind].ops;
}
