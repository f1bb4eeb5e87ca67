// The drive row's six small bitmaps and the system pointers the program shows: loaded once
// when the main window is created, held for the whole run, and the drawing of one drive
// bitmap (two of them through a mask, so the row's background shows around the picture).
// The pointers for waiting live in items/fonts.h; the drive items themselves in diskitem.h.
#pragma once

#include "platform/pmgpi.h"

// Resource ids of the drive bitmaps, 32 by 16 pels each.
constexpr ULONG BMP_DRIVE_REMOTE = 552;     // a network drive
constexpr ULONG BMP_DRIVE_REMOVABLE = 553;  // removable media
constexpr ULONG BMP_DRIVE_FIXED = 554;      // a fixed disk (the image of a masked pair)
constexpr ULONG BMP_DRIVE_PARENT = 555;     // the parent-directory button (image)
constexpr ULONG BMP_DRIVE_FIXED_MASK = 556;
constexpr ULONG BMP_DRIVE_PARENT_MASK = 557;
constexpr LONG DRIVE_BITMAP_CX = 32;
constexpr LONG DRIVE_BITMAP_CY = 16;

// Codes DrawDriveBitmap takes.
constexpr ULONG DRAW_REMOVABLE = 21;  // bitmap 553
constexpr ULONG DRAW_REMOTE = 22;     // bitmap 552
constexpr ULONG DRAW_FIXED = 23;      // 554 through mask 556
constexpr ULONG DRAW_PARENT = 24;     // 555 through mask 557

// Handles loaded by LoadDriveBitmaps; 0 until then.
extern HBITMAP remoteBitmap;      // 552, loaded on the screen space
extern HBITMAP removableBitmap;   // 553, loaded on the screen space
extern HBITMAP fixedBitmap;       // 554, loaded on bitmapPS
extern HBITMAP fixedMaskBitmap;   // 556
extern HBITMAP parentBitmap;      // 555
extern HBITMAP parentMaskBitmap;  // 557
extern HDC bitmapDC;              // the memory device context under bitmapPS
extern HPS bitmapPS;              // 64 by 32 pels; the masked pairs are drawn through it

extern HPOINTER arrowPointer;      // SPTR_ARROW: the normal pointer
extern HPOINTER waitPointer;       // SPTR_WAIT: while a scan or a long command runs
extern HPOINTER filePointer;       // SPTR_FILE: dragging one file
extern HPOINTER multiFilePointer;  // SPTR_MULTFILE: dragging several files
extern HPOINTER illegalPointer;    // SPTR_ILLEGAL: a drop that would be refused

// Loads the bitmaps and queries the pointers. Window thread, once at window creation.
void LoadDriveBitmaps();
// Draws one drive bitmap (DRAW_*) with its lower left at the point; another code is an
// internal error.
void DrawDriveBitmap(HPS target, const POINTL& point, ULONG code);
