// Internal to the painting module: the records behind presentation-space, device-context
// and bitmap handles, the colours of the desktop's palette, the fonts of a space, and the
// shared pixel transfer that GpiBitBlt and WinDrawBitmap end in. The calls themselves are
// declared in pmgpi.h and spread over gpi.cpp, paint.cpp, bitblt.cpp, bitmaps.cpp, fonts.cpp.
#pragma once

#include "platform/pm/surface.h"
#include "platform/pmgpi.h"

#include <QFont>
#include <QString>

#include <map>
#include <memory>
#include <mutex>

namespace pm {

enum class SpaceKind {
    Window,  // a micro space on a window device context, or WinGetPS / WinBeginPaint's cached one
    Screen,  // WinGetScreenPS: an image of the screen's size that nobody sees
    Memory,  // on a memory device context: draws into the selected bitmap
};

// One presentation space. Only the window system's thread draws.
struct PresentationSpace {
    HPS hps = 0;
    SpaceKind kind = SpaceKind::Window;
    HWND hwnd = 0;                          // the window drawn into (Window kind)
    HDC hdc = 0;                            // the device context it is associated with, 0 = none
    bool cached = false;                    // from WinGetPS / WinBeginPaint(0): freed by release
    std::shared_ptr<PaintSurface> surface;  // where it draws; null until needed or selected
    HBITMAP bitmap = 0;                     // Memory kind: the selected bitmap, 0 = none
    COLOR color = CLR_DEFAULT;              // line, text and area colour
    LONG lineType = LINETYPE_DEFAULT;
    LONG linePhase = 0;           // pels of the line pattern used since the start
    POINTL position{};            // current position
    std::map<LONG, QFont> fonts;  // logical fonts by local id
    LONG charSet = LCID_DEFAULT;  // the selected logical font
    bool painting = false;        // between WinBeginPaint and WinEndPaint
    RECTL paintClip{};            // while painting: the update rectangle
};

struct DeviceContext {
    HDC hdc = 0;
    LONG type = OD_MEMORY;  // OD_MEMORY, or 0 for a window's own context
    HWND hwnd = 0;          // the window of a window context
    HPS space = 0;          // the associated presentation space, 0 = none
};

// The registry of spaces and contexts. Lookups hand out raw pointers that stay valid until
// the handle is destroyed; all of it runs on the window system's thread.
PresentationSpace* FindSpace(HPS hps);
PresentationSpace& NewSpace(SpaceKind kind);
void DeleteSpace(HPS hps);
DeviceContext* FindContext(HDC hdc);
DeviceContext& NewContext(LONG type, HWND hwnd);
void DeleteContext(HDC hdc);
// Every space that draws into the window (at its destruction).
void ForgetWindowSpaces(HWND hwnd);

// The surface the space draws into (a window's is made on first use); null when there is
// none (a memory space without bitmap, a window that has gone).
PaintSurface* SpaceSurface(PresentationSpace& space);
// Where drawing may go: the surface, cut to the update rectangle during a paint.
RECTL SpaceClip(PresentationSpace& space, const PaintSurface& surface);

// The window's surface, made at the widget's size and pixel ratio when it has none yet.
std::shared_ptr<PaintSurface> WindowSurface(HWND hwnd);
// Installs the painting hooks into the window layer (idempotent; every entry point calls it).
void InstallPaintHooks();

// A colour index or system colour as a pel value; false for an unknown one.
bool ResolveColor(COLOR color, QRgb* pel);
QRgb ColorOrDefault(COLOR color);

// The font text is drawn with in the space, and the desktop's default font in pels.
QFont SpaceFont(const PresentationSpace& space);
QFont DefaultFont();
// The program's bytes as text: UTF-8 where valid, other bytes as Latin-1 characters, control
// characters as their control pictures.
QString TextFromBytes(const char* text, LONG length);

// Copies source (physical pixels covering rect, unclipped) onto the target's rect through
// the raster operation; only the part inside clip and the surface changes.
void BlitPixels(PaintSurface& target, const RECTL& rect, const RECTL& clip, const QImage& source, std::uint8_t rop,
                QRgb pattern);

// Bitmaps: a new one of the size filled with a colour (for scratch drawing), the surface of a
// bitmap handle, and who has it selected.
HBITMAP NewBitmap(int width, int height, QRgb fill);
std::shared_ptr<PaintSurface> BitmapSurface(HBITMAP bitmap);
void DeselectBitmap(HBITMAP bitmap);

}  // namespace pm
