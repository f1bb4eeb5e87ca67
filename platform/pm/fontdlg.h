// Internal to the painting module: the seam through which tests answer the font dialog
// without a user. The call itself, WinFontDlg, is declared in pmgpi.h. With the automation
// hook of pmautomate.h on and no answer here, the dialog is cancelled without showing.
#pragma once

#include <functional>

class QFontDialog;

namespace pm {

// Called instead of exec() with the dialog made and preset from the FONTDLG record; it may
// read the dialog's current font, set another, and returns what exec() would have returned
// (QDialog::Accepted or QDialog::Rejected). An empty function puts the real dialog back.
using FontDialogAnswer = std::function<int(QFontDialog& dialog)>;
void SetFontDialogAnswer(FontDialogAnswer answer);

}  // namespace pm
