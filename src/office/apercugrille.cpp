#include "office/apercugrille.h"

#include "core/errors.h"
#include "core/trad.h"
#include "forms/spreadgrid.h"
#include "office/reportservices_p.h"
#include "office/rpt_rapport.h"

#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace office {

QString Texte_Impression_Impossible(const QPrinter &printer)
{
    // A workstation without a printer hands a PDF printer without a file.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        if (printer.outputFileName().isEmpty())
            return QStringLiteral("Impression impossible : aucune imprimante n'est installée.");
        return QStringLiteral("Impression impossible dans %1").arg(printer.outputFileName());
    }
    return QStringLiteral("Impression impossible sur l'imprimante %1").arg(printer.printerName());
}

F_APERCU::F_APERCU(forms::SpreadGrid *grid, const QString &procedure, QWidget *parent)
    : QDialog(parent)
    , m_grid(grid)
    , m_procedure(procedure)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
    , m_view(new QPrintPreviewWidget(m_printer.get(), this))
{
    setObjectName(QStringLiteral("F_APERCU"));
    setModal(true);
    setSizeGripEnabled(true);
    m_view->setObjectName(QStringLiteral("Apercu"));
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { m_grid->printSheet(printer); });

    auto *tools = new QToolBar(this);
    QAction *print = tools->addAction(core::TRAD(QStringLiteral("Imprimer")));
    print->setObjectName(QStringLiteral("ACT_Print"));
    connect(print, &QAction::triggered, this, &F_APERCU::imprimer);
    QAction *pdf = tools->addAction(QStringLiteral("PDF"));
    pdf->setObjectName(QStringLiteral("ACT_Pdf"));
    connect(pdf, &QAction::triggered, this, &F_APERCU::demanderPdf);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(m_view);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize area = screen->availableGeometry().size();
        resize(area.width() * 9 / 10, area.height() * 9 / 10);
    }
    placerFenetre(this);
    m_view->updatePreview();
    m_view->fitToWidth();
}

F_APERCU::~F_APERCU() = default;

int F_APERCU::nombrePages() const
{
    return m_view->pageCount();
}

bool F_APERCU::imprimer()
{
    std::unique_ptr<QPrinter> printer = nouvelleImprimante();
    // Without a printer the dialog has nothing to offer: said at once.
    if (printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty()) {
        echec(Texte_Impression_Impossible(*printer));
        return false;
    }
    QPrintDialog dialog(printer.get(), this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (!m_grid->printSheet(printer.get())) {
        echec(Texte_Impression_Impossible(*printer));
        return false;
    }
    return true;
}

bool F_APERCU::exporterPdf(const QString &fileName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    if (!m_grid->printSheet(&printer)) {
        echec(Texte_Impression_Impossible(printer));
        return false;
    }
    return true;
}

void F_APERCU::demanderPdf()
{
    const QString file =
        QFileDialog::getSaveFileName(this, core::TRAD(QStringLiteral("Enregistrer en PDF")),
                                     windowTitle() + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
    if (!file.isEmpty())
        exporterPdf(file);
}

void F_APERCU::echec(const QString &description)
{
    core::showTrap(m_procedure + description);
}

void Apercu_Grille(forms::SpreadGrid *grid, const QString &titre, const QString &procedure, QWidget *parent)
{
    F_APERCU apercu(grid, procedure, parent);
    apercu.setWindowTitle(titre);
    apercu.exec();
}

} // namespace office
