#pragma once

#include <QDialog>
#include <memory>
#include <optional>

namespace report {
class Report;
class ReportPreview;
} // namespace report

namespace office {

// The report window: carries out the report request (office::requete()) when it is first
// shown, then previews the report (Rpt_Sortie 0) or prints it and closes (1 default printer,
// 2 after the printer dialog). However it closes, the request is emptied, Rpt_Sortie excepted.
// A failure of the layout, its data or the printer is shown in a message naming the layout,
// and the window closes.
class F_RPT : public QDialog
{
    Q_OBJECT

public:
    explicit F_RPT(QWidget *parent = nullptr);
    ~F_RPT() override;

    // The request carried out; runs once, when the window is first shown.
    void Form_Activate();

    // The viewer, with its page, zoom, print and PDF actions.
    report::ReportPreview *CRViewer91() const { return m_viewer; }
    // The report of the request, nullptr before the activation or when it failed.
    report::Report *rapport() const;

    // The preview's actions: print after the printer dialog, write a PDF file. A failure is
    // shown; the window stays open.
    void imprimer();
    bool exporterPdf(const QString &fileName);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Unload();
    void echec(const QString &description);
    void demanderPdf();

    report::ReportPreview *m_viewer;
    std::unique_ptr<report::Report> m_report;
    bool m_active = false;
    bool m_unloaded = false;
};

// Shows the report window modally on the request; returns when it has closed: true when the
// report went to the printer (a print given up in the printer dialog is no print).
bool Afficher_F_RPT(QWidget *parent = nullptr);

} // namespace office
