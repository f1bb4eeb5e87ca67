// The help window: a top-level window with the panel's title above its text. It is made on
// first use and reused for every panel of its instance; closing it, or Esc in it, only hides
// it. The text is laid out from the panel's plain lines (see HelpPanelHtml).
#include "platform/pm/helpwindow.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace pm {

namespace {

// One block of a panel's text.
struct Block {
    enum class Kind { Flow, Item, Columns, Link };
    Kind kind = Kind::Flow;
    std::string text;
    bool gapBefore = false;  // a blank line stood before it
};

bool IsTitle(const std::string& text, const HelpLinks& links, unsigned& id)
{
    for (const auto& link : links) {
        if (link.first == text) {
            id = link.second;
            return true;
        }
    }
    return false;
}

std::vector<Block> Blocks(const std::string& text, const HelpLinks& links)
{
    std::vector<Block> blocks;
    bool gap = false;
    bool open = false;  // the last block takes continuation lines
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) {
            gap = !blocks.empty();
            open = false;
            continue;
        }
        const std::string body = line.substr(indent);
        unsigned id = 0;
        Block::Kind kind;
        if (IsTitle(body, links, id)) {
            kind = Block::Kind::Link;
        } else if (indent > 0 && body.find("   ") != std::string::npos) {
            kind = Block::Kind::Columns;
        } else if (indent > 0 && body.rfind("- ", 0) == 0) {
            kind = Block::Kind::Item;
        } else if (open &&
                   (blocks.back().kind == Block::Kind::Flow ||
                    (blocks.back().kind == Block::Kind::Item && indent > 0))) {
            blocks.back().text += ' ' + body;
            continue;
        } else {
            kind = Block::Kind::Flow;
        }
        Block block;
        block.kind = kind;
        block.text = kind == Block::Kind::Columns ? line : kind == Block::Kind::Item ? body.substr(2) : body;
        block.gapBefore = gap;
        blocks.push_back(block);
        gap = false;
        open = kind == Block::Kind::Flow || kind == Block::Kind::Item;
    }
    return blocks;
}

QString Escaped(const std::string& text)
{
    return QString::fromStdString(text).toHtmlEscaped();
}

QString Anchor(unsigned id, const QString& shown)
{
    return QStringLiteral("<a href=\"panel:%1\">%2</a>").arg(id).arg(shown);
}

// The text with every "<title> panel" linked to its panel.
QString Linked(const std::string& text, const HelpLinks& links)
{
    QString html = Escaped(text);
    for (const auto& link : links) {
        const QString title = Escaped(link.first);
        const QString named = title + QStringLiteral(" panel");
        for (qsizetype at = html.indexOf(named); at >= 0; at = html.indexOf(named, at)) {
            const QString anchor = Anchor(link.second, title);
            html.replace(at, title.size(), anchor);
            at += anchor.size() + 6;
        }
    }
    return html;
}

}  // namespace

QString HelpPanelHtml(const std::string& text, const HelpLinks& links)
{
    QString html;
    for (const Block& block : Blocks(text, links)) {
        const QString top = block.gapBefore ? QStringLiteral("0.8em") : QStringLiteral("0");
        switch (block.kind) {
        case Block::Kind::Flow:
            html += QStringLiteral("<p style=\"margin-top:%1; margin-bottom:0\">%2</p>")
                        .arg(top, Linked(block.text, links));
            break;
        case Block::Kind::Item:
            html += QStringLiteral(
                        "<p style=\"margin-top:%1; margin-bottom:0; margin-left:1.5em; text-indent:-1em\">- %2</p>")
                        .arg(top, Linked(block.text, links));
            break;
        case Block::Kind::Columns:
            html += QStringLiteral(
                        "<p style=\"margin-top:%1; margin-bottom:0; font-family:monospace; white-space:pre\">%2</p>")
                        .arg(top, Escaped(block.text));
            break;
        case Block::Kind::Link: {
            unsigned id = 0;
            IsTitle(block.text, links, id);
            html += QStringLiteral("<p style=\"margin-top:%1; margin-bottom:0\">%2</p>")
                        .arg(top, Anchor(id, Escaped(block.text)));
            break;
        }
        }
    }
    return html;
}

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
    body_->setLineWrapMode(QTextEdit::WidgetWidth);
    QObject::connect(body_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme() == QLatin1String("panel") && follow_) {
            bool ok = false;
            const unsigned id = url.path().toUInt(&ok);
            if (ok)
                follow_(id);
        }
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(body_);
    resize(560, 440);
}

// "Close the help window, or press Esc in it": the text passes Esc on, and it hides the window.
void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        hide();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpWindow::FitWidth()
{
    const int content = int(std::ceil(body_->document()->idealWidth()));
    const QMargins margins = layout()->contentsMargins();
    const int wanted = content + 2 * body_->frameWidth() + body_->verticalScrollBar()->sizeHint().width() +
        margins.left() + margins.right() + 4;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int most = screen != nullptr ? screen->availableGeometry().width() : wanted;
    const int fitted = std::min(std::max(width(), wanted), most);
    if (fitted != width())
        resize(fitted, height());
}

void HelpWindow::ShowPanel(const std::string& windowTitle, unsigned id, const std::string& title,
                           const std::string& text, bool showId, const HelpLinks& links)
{
    setWindowTitle(QString::fromStdString(windowTitle));
    QString heading = QString::fromStdString(title);
    if (showId)
        heading = QString::number(id) + QStringLiteral(" - ") + heading;
    heading_->setText(heading);
    HelpLinks others;
    for (const auto& link : links) {
        if (link.second != id || id == 0)
            others.push_back(link);
    }
    body_->setHtml(HelpPanelHtml(text, others));
    show();
    FitWidth();
    raise();
    activateWindow();
}

}  // namespace pm
