// The plug-in point of the list kinds: what a file list or a drive list does differently from
// the shared item-list code. Each kind module fills one record of functions and registers it
// at start, before any list of its kind is used; item.cpp dispatches list operations by the
// list's kind and record handling (name, copy, free) by the item's kind. A null function
// means the shared behaviour given beside it.
#pragma once

#include "items/item.h"

// Kinds are small numbers: 0 plain, 1 file, 2 drive; the rest are free for tests.
constexpr ULONG ITEM_KIND_LIMIT = 8;

struct ItemKindOps {
    // --- lists of this kind
    // Column width W of the layout in pels (the kind may measure its texts here). Required
    // for a kind that is laid out.
    LONG (*columnWidth)(ItemList* list, HPS hps) = nullptr;
    // Row height R in pels, also the step of scrolling. Null: lineHeight.
    LONG (*rowHeight)(const ItemList* list) = nullptr;
    // The count N the layout and ItemListCount use. Null: the number of items.
    ULONG (*count)(const ItemList* list) = nullptr;
    // Whether the layout runs top to bottom in columns (true) or left to right in rows.
    // Null: columns.
    bool (*columnOrder)(const ItemList* list) = nullptr;
    // ItemListAppend's insertion for lists kept in order. Null: link after the last item.
    void (*insert)(ItemList* list, Item* item) = nullptr;
    // Draws one item offered by ItemListPaint, within the shared drawing frame
    // (items/itemframe.h). Null: the list is never drawn.
    void (*draw)(ItemList* list, Item* item, HPS hps, const RECTL& area) = nullptr;
    // Frees list->columns when the list is destroyed.
    void (*freeColumns)(ItemList* list) = nullptr;

    // --- items of this kind
    // The display name. Null: the item's own text.
    const char* (*name)(const Item* item) = nullptr;
    // A free-standing copy. Null: a plain item with the name, tag, cell and flags.
    Item* (*copy)(const Item* item) = nullptr;
    // Frees item->data. Null: data needs no freeing.
    void (*freeData)(Item* item) = nullptr;
};

// Installs (or replaces) the functions of a kind; kinds at or above ITEM_KIND_LIMIT are
// refused. Call at start, before other threads use lists.
bool ItemKindRegister(ULONG kind, const ItemKindOps& ops);
// The functions of a kind, null when none were registered.
const ItemKindOps* ItemKindFind(ULONG kind);
