// The help window: a top-level window with the panel's title above its text. It is made on
// first use and reused for every panel of its instance; closing it only hides it.
#include "platform/pm/helpwindow.h"

#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace pm {

HelpWindow::HelpWindow() : heading_(new QLabel(this)), body_(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("helpWindow"));
    heading_->setObjectName(QStringLiteral("helpPanelTitle"));
    body_->setObjectName(QStringLiteral("helpPanelText"));
    QFont font = heading_->font();
    font.setBold(true);
    heading_->setFont(font);
    heading_->setTextFormat(Qt::PlainText);
    body_->setOpenLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(body_);
    resize(520, 420);
}

void HelpWindow::ShowPanel(const std::string& windowTitle, unsigned id, const std::string& title,
                           const std::string& text, bool showId)
{
    setWindowTitle(QString::fromStdString(windowTitle));
    QString heading = QString::fromStdString(title);
    if (showId)
        heading = QString::number(id) + QStringLiteral(" - ") + heading;
    heading_->setText(heading);
    // Panels are plain text: nothing in a library is taken as markup.
    body_->setPlainText(QString::fromStdString(text));
    show();
    raise();
    activateWindow();
}

}  // namespace pm
