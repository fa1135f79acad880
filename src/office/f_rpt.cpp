#include "office/f_rpt.h"

#include "core/errors.h"
#include "core/trad.h"
#include "desktop/msgbox.h"
#include "office/reportservices_p.h"
#include "office/rpt_rapport.h"
#include "office/rpt_requete.h"
#include "report/report.h"
#include "report/reportpreview.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace office {

namespace {

// The error being handled, its description naming the layout.
core::ErrInfo erreurDuModele(const QString &layout)
{
    core::ErrInfo e = core::currentErrorInfo();
    try {
        throw;
    } catch (const report::ReportError &) {
        // Its message names the layout already.
    } catch (...) {
        e.description = QStringLiteral("Modèle %1 : %2").arg(layout, e.description);
    }
    return e;
}

} // namespace

F_RPT::F_RPT(QWidget *parent)
    : QDialog(parent)
    , m_viewer(new report::ReportPreview(this))
{
    setObjectName(QStringLiteral("F_RPT"));
    m_viewer->setObjectName(QStringLiteral("CRViewer91"));
    setWindowTitle(QStringLiteral("VOLSKAR"));
    setModal(true);
    setSizeGripEnabled(true);

    // The viewer fills the window's inner area.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_viewer);

    QToolBar *tools = m_viewer->toolBar();
    tools->addSeparator();
    QAction *print = tools->addAction(core::TRAD(QStringLiteral("Imprimer")));
    print->setObjectName(QStringLiteral("ACT_Print"));
    connect(print, &QAction::triggered, this, &F_RPT::imprimer);
    QAction *pdf = tools->addAction(QStringLiteral("PDF"));
    pdf->setObjectName(QStringLiteral("ACT_Pdf"));
    connect(pdf, &QAction::triggered, this, &F_RPT::demanderPdf);
    connect(m_viewer, &report::ReportPreview::failed, this,
            [this](const QString &message) { echec(message); });

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize area = screen->availableGeometry().size();
        resize(area.width() * 9 / 10, area.height() * 9 / 10);
    }
    placerFenetre(this);
}

F_RPT::~F_RPT()
{
    Form_Unload();
    // The viewer goes before the report it shows.
    delete m_viewer;
    m_viewer = nullptr;
}

report::Report *F_RPT::rapport() const
{
    return m_report.get();
}

void F_RPT::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once the window is up (and, when it is modal, its own event loop runs).
    if (!m_active) {
        m_active = true;
        QTimer::singleShot(0, this, &F_RPT::Form_Activate);
    }
}

void F_RPT::Form_Activate()
{
    if (m_unloaded || m_report)
        return;
    m_active = true;
    pointeurNormal();
    const RequeteRpt &r = requete();
    if (r.Rpt_Fichier.isEmpty()) {
        done(QDialog::Rejected);
        return;
    }
    if (desktop::msgBox(core::TRAD(QStringLiteral("Confirmation")), QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::Question) != QMessageBox::Yes) {
        done(QDialog::Rejected);
        return;
    }
    setWindowTitle(QStringLiteral("VOLSKAR - ") + QFileInfo(r.Rpt_Fichier).fileName());
    try {
        m_report = std::make_unique<report::Report>(preparerRapport(r));
        switch (r.Rpt_Sortie) {
        case 0:
            // The rows are read here, so that a fault of the layout or its data is reported
            // like any other; drawing faults come through the viewer's failed().
            m_report->prepare();
            m_viewer->setReport(m_report.get());
            m_viewer->fitToWidth();
            break;
        case 1:
        case 2:
            done(imprimerRapport(*m_report, r.Rpt_Sortie == 2, this) ? QDialog::Accepted : QDialog::Rejected);
            break;
        default:
            // Nothing more is asked: the window stays open, empty.
            break;
        }
    } catch (...) {
        echec(erreurDuModele(r.Rpt_Fichier).description);
    }
}

void F_RPT::echec(const QString &description)
{
    if (m_unloaded)
        return;
    core::showTrap(core::trapText(QStringLiteral("Proc. F_RPT/form_activate"), {5, description}));
    done(QDialog::Rejected);
}

void F_RPT::imprimer()
{
    if (!m_report)
        return;
    try {
        imprimerRapport(*m_report, true, this);
    } catch (...) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. F_RPT/imprimer"), erreurDuModele(m_report->name())));
    }
}

bool F_RPT::exporterPdf(const QString &fileName)
{
    if (!m_report)
        return false;
    try {
        m_report->exportPdf(fileName);
        return true;
    } catch (...) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. F_RPT/exporter_pdf"), erreurDuModele(m_report->name())));
        return false;
    }
}

void F_RPT::demanderPdf()
{
    if (!m_report)
        return;
    const QString file = QFileDialog::getSaveFileName(this, core::TRAD(QStringLiteral("Enregistrer en PDF")),
                                                      m_report->name() + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF (*.pdf)"));
    if (!file.isEmpty())
        exporterPdf(file);
}

void F_RPT::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void F_RPT::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    requete().vider();
}

bool Afficher_F_RPT(QWidget *parent)
{
    F_RPT window(parent ? parent : QApplication::activeWindow());
    return window.exec() == QDialog::Accepted;
}

} // namespace office
