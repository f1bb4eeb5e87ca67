// A small desktop program for the end-to-end scripts (scripts/e2e/xdnd.sh): a window that
// takes drops and writes the raw text/uri-list it received, and starts a drag of the given
// files when mouse button 1 is pressed on it. It stands for the file managers, terminals and
// editors that take our files and give us theirs.
//
//   xdndpeer TITLE RECEIVED-FILE [FILE...]
//
// The window (300 by 200, titled TITLE) accepts copy and move drops of URLs; each drop
// replaces RECEIVED-FILE with the bytes of its text/uri-list. A press of button 1 drags the
// FILEs as file URLs offering copy, move and link, as file managers do; the action the target chose is printed ("drag copy", "drag
// ignore"). Exit code 0 when it is closed.
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class Peer : public QWidget {
public:
    Peer(QString received, QStringList files) : received_(std::move(received)), files_(std::move(files))
    {
        setAcceptDrops(true);
        resize(300, 200);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasFormat("text/uri-list"))
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        QFile out(received_);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(event->mimeData()->data("text/uri-list"));
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || files_.isEmpty())
            return;
        QList<QUrl> urls;
        for (const QString& file : files_)
            urls.push_back(QUrl::fromLocalFile(file));
        auto* mime = new QMimeData;
        mime->setUrls(urls);
        // On the heap: under X11 the target asks for the data after exec() has returned.
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("drag %s\n", action == Qt::CopyAction ? "copy" : action == Qt::MoveAction ? "move" : "ignore");
        std::fflush(stdout);
    }

private:
    QString received_;
    QStringList files_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: xdndpeer TITLE RECEIVED-FILE [FILE...]\n");
        return 2;
    }
    Peer peer(arguments[2], arguments.mid(3));
    peer.setWindowTitle(arguments[1]);
    peer.show();
    return app.exec();
}
