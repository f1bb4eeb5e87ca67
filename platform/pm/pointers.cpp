// Pointers: the system pointers as desktop cursors, the pointer the program shows over its
// windows, and which one that is. Setting a pointer other than the arrow makes it the
// application's override cursor (the wait pointer stays over every window until the arrow is
// set again); setting the arrow gives each window its own cursor back. The file pointers of
// drag and drop are drawn here, since the desktop's cursor themes have no such shapes.
// Calls: WinQuerySysPointer, WinSetPointer, WinQueryPointer.
#include "platform/pm/pointers.h"
#include "platform/pm/window.h"
#include "platform/pmgpi.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <atomic>

namespace pm {

namespace {

constexpr HPOINTER kPointerBase = 0x00540000;  // a system pointer's handle is this plus its id

bool IsSystemPointer(HPOINTER pointer)
{
    const LONG id = static_cast<LONG>(pointer - kPointerBase);
    return pointer > kPointerBase &&
        ((id >= SPTR_ARROW && id <= SPTR_ICONWARNING) || (id >= SPTR_ILLEGAL && id <= SPTR_PROGRAM));
}

std::atomic<HPOINTER>& Current()
{
    static std::atomic<HPOINTER> current{kPointerBase + SPTR_ARROW};
    return current;
}

// A sheet of paper with a folded corner, at (x, y) in a 32-pel cursor.
void Sheet(QPainter& painter, int x, int y)
{
    const QPolygon outline(
        {QPoint(x, y), QPoint(x + 9, y), QPoint(x + 13, y + 4), QPoint(x + 13, y + 17), QPoint(x, y + 17)});
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawPolygon(outline);
    painter.drawPolyline(QPolygon({QPoint(x + 9, y), QPoint(x + 9, y + 4), QPoint(x + 13, y + 4)}));
    for (int line = 7; line <= 14; line += 3) {
        painter.drawLine(x + 3, y + line, x + 10, y + line);
    }
}

QCursor DrawnCursor(LONG id)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        switch (id) {
        case SPTR_FILE: Sheet(painter, 9, 7); break;
        case SPTR_MULTFILE:
            Sheet(painter, 13, 3);
            Sheet(painter, 9, 7);
            Sheet(painter, 5, 11);
            break;
        case SPTR_FOLDER:
            painter.setPen(Qt::black);
            painter.setBrush(QColor(0xE0, 0xC0, 0x40));
            painter.drawRect(5, 12, 22, 14);
            painter.drawRect(5, 8, 9, 4);
            break;
        case SPTR_PROGRAM:
            painter.setPen(Qt::black);
            painter.setBrush(Qt::white);
            painter.drawRect(5, 7, 22, 18);
            painter.setBrush(QColor(0, 0, 0xA0));
            painter.drawRect(5, 7, 22, 4);
            break;
        default: break;
        }
    }
    return QCursor(pixmap, 16, 16);
}

QCursor IconCursor(QStyle::StandardPixmap icon)
{
    const QStyle* style = QApplication::style();
    if (style == nullptr) {
        return QCursor(Qt::ArrowCursor);
    }
    return QCursor(style->standardIcon(icon).pixmap(32, 32), 16, 16);
}

QCursor SystemCursor(LONG id)
{
    switch (id) {
    case SPTR_ARROW: return QCursor(Qt::ArrowCursor);
    case SPTR_TEXT: return QCursor(Qt::IBeamCursor);
    case SPTR_WAIT: return QCursor(Qt::WaitCursor);
    case SPTR_SIZE:
    case SPTR_MOVE: return QCursor(Qt::SizeAllCursor);
    case SPTR_SIZENWSE: return QCursor(Qt::SizeFDiagCursor);
    case SPTR_SIZENESW: return QCursor(Qt::SizeBDiagCursor);
    case SPTR_SIZEWE: return QCursor(Qt::SizeHorCursor);
    case SPTR_SIZENS: return QCursor(Qt::SizeVerCursor);
    case SPTR_ILLEGAL: return QCursor(Qt::ForbiddenCursor);
    case SPTR_APPICON: return IconCursor(QStyle::SP_ComputerIcon);
    case SPTR_ICONINFORMATION: return IconCursor(QStyle::SP_MessageBoxInformation);
    case SPTR_ICONQUESTION: return IconCursor(QStyle::SP_MessageBoxQuestion);
    case SPTR_ICONERROR: return IconCursor(QStyle::SP_MessageBoxCritical);
    case SPTR_ICONWARNING: return IconCursor(QStyle::SP_MessageBoxWarning);
    default: return DrawnCursor(id);
    }
}

// Runs on the window system's thread: the override cursor is the application's.
void ShowPointer(HPOINTER pointer)
{
    if (pointer == kPointerBase + SPTR_ARROW) {
        while (QApplication::overrideCursor() != nullptr) {
            QApplication::restoreOverrideCursor();
        }
        return;
    }
    QCursor cursor;
    CursorOfPointer(pointer, &cursor);
    if (QApplication::overrideCursor() != nullptr) {
        QApplication::changeOverrideCursor(cursor);
    } else {
        QApplication::setOverrideCursor(cursor);
    }
}

}  // namespace

bool CursorOfPointer(HPOINTER pointer, QCursor* cursor)
{
    if (!IsSystemPointer(pointer)) {
        *cursor = QCursor(Qt::ArrowCursor);
        return false;
    }
    *cursor = SystemCursor(static_cast<LONG>(pointer - kPointerBase));
    return true;
}

}  // namespace pm

using namespace pm;

HPOINTER WinQuerySysPointer(HWND /*desktop*/, LONG id, BOOL /*copy*/)
{
    const HPOINTER pointer = kPointerBase + static_cast<HPOINTER>(id);
    if (id <= 0 || !IsSystemPointer(pointer)) {
        Fail(PMERR_INVALID_PARAMETERS);
        return 0;
    }
    return pointer;
}

BOOL WinSetPointer(HWND /*desktop*/, HPOINTER pointer)
{
    if (!IsSystemPointer(pointer)) {
        return Fail(PMERR_INVALID_PARAMETERS);
    }
    Current().store(pointer);
    if (qApp == nullptr) {
        return TRUE;
    }
    if (OnWindowThread()) {
        ShowPointer(pointer);
    } else {
        QMetaObject::invokeMethod(
            qApp, [pointer] { ShowPointer(pointer); }, Qt::QueuedConnection);
    }
    return TRUE;
}

HPOINTER WinQueryPointer(HWND /*desktop*/)
{
    return Current().load();
}
