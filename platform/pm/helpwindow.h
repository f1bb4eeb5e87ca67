// Internal to the help manager: the help window that shows one panel (a heading and the
// panel's text in a text browser). Its widgets carry object names ("helpWindow",
// "helpPanelTitle", "helpPanelText") so tests can read what it shows.
#pragma once

#include <QWidget>

#include <string>

class QLabel;
class QTextBrowser;

namespace pm {

class HelpWindow : public QWidget {
public:
    HelpWindow();
    // Shows the panel; the heading carries the id when showId is set.
    void ShowPanel(const std::string& windowTitle, unsigned id, const std::string& title, const std::string& text,
                   bool showId);

private:
    QLabel* heading_;
    QTextBrowser* body_;
};

}  // namespace pm
