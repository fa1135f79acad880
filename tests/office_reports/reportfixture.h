#pragma once

#include "modal.h"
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

using testsupport::whenModal;
