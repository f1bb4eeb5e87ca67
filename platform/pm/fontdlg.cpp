// The font dialog: the desktop's font dialog (Qt's own, not a native one, so that it can be
// answered by a test) preset from a FONTDLG record and answering through it: the
// chosen font as an outline-font FATTRS (its em height in pels at the screen's font
// resolution, as the old system's outline fonts were sized), its point size as 16.16 and
// DID_OK or DID_CANCEL.
// Calls: WinFontDlg.
#include "platform/pm/fontdlg.h"
#include "platform/pm/fonts.h"
#include "platform/pm/gpi.h"
#include "platform/pm/window.h"
#include "platform/pmautomate.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pm {

namespace {

FontDialogAnswer& Answer()
{
    static FontDialogAnswer answer;
    return answer;
}

// The font to show first: the record's attributes when it asks for that, else its family
// name; its point size when one is given.
QFont InitialFont(const FONTDLG& dialog)
{
    QFont font = DefaultFont();
    if ((dialog.fl & FNTS_INITFROMFATTRS) && dialog.fAttrs.szFacename[0] != '\0') {
        font = FontFromAttrs(dialog.fAttrs, nullptr);
    } else if (dialog.pszFamilyname != nullptr && dialog.pszFamilyname[0] != '\0') {
        font.setFamily(QString::fromUtf8(dialog.pszFamilyname));
        font.setFamilies({font.family()});
    }
    qreal points = dialog.fxPointSize > 0 ? dialog.fxPointSize / 65536.0 : 0;
    if (points <= 0) {
        points = font.pixelSize() * 72.0 / FontResolution(Qt::Vertical);
    }
    font.setPointSizeF(std::max<qreal>(points, 1));
    return font;
}

// The family's style that is the font: its slant, the nearest weight, and of those a plain
// width ("Book" rather than "Condensed"). Qt's dialog looks the style up by name and, finding
// no "Normal" among DejaVu's "Book", "Oblique", ..., falls on another one, which OK would
// then make the listing's font; naming the style outright makes it start on the font itself.
QString StyleOf(const QFont& font)
{
    const QString family = font.family();
    QString best;
    int bestScore = 0;
    for (const QString& style : QFontDatabase::styles(family)) {
        int score = std::abs(QFontDatabase::weight(family, style) - font.weight()) * 4;
        // The database calls an oblique style upright; the font it makes is slanted all the same.
        const bool slanted = QFontDatabase::italic(family, style) ||
            QFontDatabase::font(family, style, 12).style() != QFont::StyleNormal ||
            style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive);
        if (slanted != font.italic()) {
            score += 100000;
        }
        for (const char* width : {"Condensed", "Expanded", "Narrow", "Wide"}) {
            if (style.contains(QLatin1String(width), Qt::CaseInsensitive)) {
                score += 1000;
            }
        }
        if (best.isEmpty() || score < bestScore) {
            best = style;
            bestScore = score;
        }
    }
    return best;
}

// Qt's dialog has no setter for its sample text; its sample is the one line edit it holds.
void SetPreview(QFontDialog& dialog, const char* preview)
{
    if (preview == nullptr) {
        return;
    }
    const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
    for (QLineEdit* edit : edits) {
        if (!edit->isReadOnly() && edit->text() == QStringLiteral("AaBbYyZz")) {
            edit->setText(QString::fromUtf8(preview));
        }
    }
}

void CopyFamily(FONTDLG& dialog, const QString& family)
{
    if (dialog.pszFamilyname == nullptr || dialog.usFamilyBufLen == 0) {
        return;
    }
    const QByteArray bytes = family.toUtf8();
    std::size_t length = std::min<std::size_t>(bytes.size(), dialog.usFamilyBufLen - 1u);
    while (length > 0 && length < static_cast<std::size_t>(bytes.size()) &&
           (static_cast<unsigned char>(bytes[static_cast<int>(length)]) & 0xC0) == 0x80) {
        --length;
    }
    std::memcpy(dialog.pszFamilyname, bytes.constData(), length);
    dialog.pszFamilyname[length] = '\0';
}

// The chosen font into the record. The size in pels follows the old outline-font rule
// (point size / 72 in 16.16, times the resolution, shifted back), so that a program that
// recomputes it from fxPointSize gets the very same number.
void Fill(FONTDLG& dialog, const QFont& chosen)
{
    const FIXED points = static_cast<FIXED>(std::lround(chosen.pointSizeF() * 65536.0));
    const ULONG perInch = static_cast<ULONG>(points) / 72;
    const LONG height = static_cast<LONG>((perInch * static_cast<ULONG>(FontResolution(Qt::Vertical))) >> 16);
    const LONG width = static_cast<LONG>((perInch * static_cast<ULONG>(FontResolution(Qt::Horizontal))) >> 16);
    QFont font = chosen;
    font.setPixelSize(std::max<LONG>(height, 1));
    const FONTMETRICS metrics = MetricsOf(font);

    FATTRS attrs;
    attrs.usRecordLength = FATTRS_SIZE;
    attrs.fsSelection = static_cast<USHORT>(
        (font.italic() ? FATTR_SEL_ITALIC : 0) | (font.bold() ? FATTR_SEL_BOLD : 0) |
        (font.underline() ? FATTR_SEL_UNDERSCORE : 0) | (font.strikeOut() ? FATTR_SEL_STRIKEOUT : 0));
    attrs.lMatch = 0;  // sized by the character box, not a listed size
    std::memcpy(attrs.szFacename, metrics.szFacename, FACESIZE);
    attrs.lMaxBaselineExt = std::max<LONG>(height, 1);
    attrs.lAveCharWidth = std::max<LONG>(width, 1);
    attrs.fsType = (metrics.fsType & FM_TYPE_KERNING) ? FATTR_TYPE_KERNING : 0;
    attrs.fsFontUse = FATTR_FONTUSE_OUTLINE;

    dialog.fAttrs = attrs;
    dialog.fxPointSize = points;
    dialog.lEmHeight = metrics.lEmHeight;
    dialog.lXHeight = metrics.lXHeight;
    dialog.lExternalLeading = metrics.lExternalLeading;
    dialog.flType = metrics.fsType;
    dialog.sNominalPointSize = static_cast<SHORT>(std::lround(chosen.pointSizeF() * 10));
    dialog.usWeight = metrics.usWeightClass;
    dialog.usWidth = metrics.usWidthClass;
    CopyFamily(dialog, QString::fromUtf8(metrics.szFamilyname));
}

}  // namespace

void SetFontDialogAnswer(FontDialogAnswer answer)
{
    Answer() = std::move(answer);
}

}  // namespace pm

using namespace pm;

HWND WinFontDlg(HWND /*parent*/, HWND owner, FONTDLG* dialog)
{
    if (dialog == nullptr || !OnWindowThread()) {
        Fail(PMERR_INVALID_PARAMETERS);
        return 0;
    }
    WindowPtr ownerWindow = owner != 0 ? FindWindow(owner) : nullptr;
    QWidget* ownerWidget = ownerWindow ? ownerWindow->widget.data() : nullptr;
    if (ownerWidget != nullptr) {
        ownerWidget = ownerWidget->window();
    }
    QFontDialog box(ownerWidget);
    box.setOption(QFontDialog::DontUseNativeDialog, true);
    if (dialog->fl & FNTS_FIXEDWIDTHONLY) {
        box.setOption(QFontDialog::MonospacedFonts, true);
    }
    if (dialog->fl & FNTS_PROPORTIONALONLY) {
        box.setOption(QFontDialog::ProportionalFonts, true);
    }
    if (dialog->pszTitle != nullptr) {
        box.setWindowTitle(QString::fromUtf8(dialog->pszTitle));
    }
    QFont initial = InitialFont(*dialog);
    const QString style = StyleOf(initial);
    if (!style.isEmpty()) {
        initial.setStyleName(style);
    }
    box.setCurrentFont(initial);
    SetPreview(box, dialog->pszPreview);
    // Under the automation hook a dialog nobody answers is cancelled: a test never waits.
    const FontDialogAnswer& answer = Answer();
    const int result = answer ? answer(box) : AutomationActive() ? QDialog::Rejected : box.exec();
    dialog->lReturn = result == QDialog::Accepted ? DID_OK : DID_CANCEL;
    if (dialog->lReturn == DID_OK) {
        Fill(*dialog, box.currentFont());
    }
    // The dialog window is gone once it returns; a non-zero handle says that it ran.
    return owner != 0 ? owner : HWND_DESKTOP;
}
