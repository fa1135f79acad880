#pragma once

// A grid's own print shown and printed as the report window shows and prints a report: a
// preview from which the user prints after the printer dialog, or writes a PDF file.

#include <QDialog>
#include <QString>
#include <memory>

class QPrinter;
class QPrintPreviewWidget;

namespace forms {
class SpreadGrid;
}

namespace office {

// Why a printer cannot be drawn on, as a message names it: the printer, or the PDF file a
// printer writes, or that no printer is set up.
QString Texte_Impression_Impossible(const QPrinter &printer);

// The preview of a grid's print (forms::SpreadGrid::printSheet, with the grid's own header and
// settings). "Imprimer" prints on the printer of nouvelleImprimante() after the printer
// dialog, "PDF" writes the file chosen; a failure is shown after `procedure` and the preview
// stays open.
class F_APERCU : public QDialog
{
    Q_OBJECT

public:
    F_APERCU(forms::SpreadGrid *grid, const QString &procedure, QWidget *parent = nullptr);
    ~F_APERCU() override;

    QPrintPreviewWidget *apercu() const { return m_view; }
    int nombrePages() const;

    // The preview's actions (ACT_Print, ACT_Pdf): true when the grid was printed or written.
    bool imprimer();
    bool exporterPdf(const QString &fileName);

private:
    void demanderPdf();
    void echec(const QString &description);

    forms::SpreadGrid *m_grid;
    QString m_procedure;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_view;
};

// Shows the preview of the grid modally, titled `titre`; returns when it has closed.
void Apercu_Grille(forms::SpreadGrid *grid, const QString &titre, const QString &procedure,
                   QWidget *parent = nullptr);

} // namespace office
