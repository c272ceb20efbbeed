// A small window that starts a drag of the file given on its command line
// when the mouse is pressed in it, as a file manager does (copy or move offered).
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class Source : public QWidget {
public:
    explicit Source(QString path) : path_(std::move(path)) {
        setWindowTitle(QStringLiteral("drag-source"));
        resize(160, 100);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path_)});
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        std::printf("drop action %d\n", int(done));
        std::fflush(stdout);
    }

private:
    QString path_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    Source source(QString::fromLocal8Bit(argv[1]));
    source.show();
    return app.exec();
}
