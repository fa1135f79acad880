#pragma once

#include "familyfixture.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <functional>

// A demo family with its databases open, a layouts folder of its own (the layouts setting
// points there), the report request empty, and demo jobs in TAFF.
class ReportFamily : public Family
{
public:
    // Translations (French, English) given are active, as language 1.
    explicit ReportFamily(const QList<std::pair<QString, QString>> &translations = {});
    ~ReportFamily();

    QString layouts() const { return root() + "layouts/"; }
    QString out(const QString &file) const { return root() + "out/" + file; }
    void writeLayout(const QString &fileName, const QString &xml);
    // Copies a layout of the project's templates/reports into the layouts folder.
    void installProjectLayout(const QString &name);
    // The report window's printer writes this PDF file.
    void printTo(const QString &pdfFile);

    // Database paths as the printing windows write them.
    static QString appli();
    static QString local();
};

// The demo jobs (creation date as ISO text).
struct DemoJob {
    const char *numero;
    const char *client;
    const char *contact;
    const char *creee;
    const char *cm;
    const char *libope;
    const char *natveh;
    const char *immatr;
};
const QList<DemoJob> &demoJobs();

// Runs `action` once on the next modal window of type T to come up (the calling code then
// blocks in that window's own event loop).
template <typename T> void whenModal(std::function<void(T *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (T *window = qobject_cast<T *>(QApplication::activeModalWidget())) {
            if (!window->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            action(window);
        }
    });
    timer->start();
}
