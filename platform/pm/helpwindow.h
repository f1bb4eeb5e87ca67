// Internal to the help manager: the help window that shows one panel (a heading and the
// panel's text in a text browser). Its widgets carry object names ("helpWindow",
// "helpPanelTitle", "helpPanelText") so tests can read what it shows.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QKeyEvent;
class QLabel;
class QTextBrowser;

namespace pm {

// The panels a text may refer to: title and id.
using HelpLinks = std::vector<std::pair<std::string, unsigned>>;

// A panel's text as the help window shows it: paragraphs flow to the window's width, list
// items ("  - ") flow under their dash, lines laid out in columns (indented, with runs of
// blanks) keep their columns in a fixed-pitch font, and a panel's title standing alone on a
// line, or named as "<title> panel", links to it ("panel:<id>"). Nothing of the text is
// taken as markup.
QString HelpPanelHtml(const std::string& text, const HelpLinks& links);

class HelpWindow : public QWidget {
public:
    HelpWindow();
    // Shows the panel; the heading carries the id when showId is set. The links name the
    // panels the text may refer to; following one calls the follow function with its id.
    void ShowPanel(const std::string& windowTitle, unsigned id, const std::string& title, const std::string& text,
                   bool showId, const HelpLinks& links = {});
    void SetFollow(std::function<void(unsigned id)> follow) { follow_ = std::move(follow); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Widens the window to the panel's widest line that cannot wrap (the keys table), within
    // the screen, so that no line is cut on the right.
    void FitWidth();

    QLabel* heading_;
    QTextBrowser* body_;
    std::function<void(unsigned id)> follow_;
};

}  // namespace pm
