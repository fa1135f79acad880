#pragma once

// The quote import of the standard-job window: the quotes of the job's customer in the panel
// FRM_DEVIS, the choice of one (its reference, amount, summary and free fields into the header,
// its item rows into the line grid, its option rows into the options panel, its commercial text
// before the job's detail, its follow-up date cleared), and the rules that turn a quote row into
// a line. The quote document is read by office::Parcourir_Tableaux_Devis; nothing reaches the
// job's tables before its save.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

class QPushButton;

namespace forms {
class DataGrid;
class PictureBox;
class RecordControl;
class SpreadGrid;
} // namespace forms
namespace office {
struct RangeeDevis;
}
namespace word {
class Document;
}

namespace standard_jobs {

class FAFFSTD;

// The values of a quote row: the code cell as the quote holds it, the label trimmed and cut to
// 50 characters, the unit trimmed, the numbers read as typed ("1 234,50" 1234.5, "12,5 %" 12.5,
// "1.234,50" 1.234, letters or an empty cell 0).
struct LigneDevisStd {
    QString celluleCode, libelle, unite;
    double qte = 0, brut = 0, remise = 0, net = 0;
    // The code trimmed.
    QString code() const { return celluleCode.trimmed(); }
    // A row whose code cell begins with a blank, or holds no code, is no line.
    bool ignoree() const;
};
LigneDevisStd Valeurs_Ligne_Devis(const office::RangeeDevis &rangee);
// A number of a quote cell.
double Nombre_Cellule_Devis(const QString &texte);

// The discount of a line: the quote's own when not 0; otherwise none when the gross or the net
// price is 0 or both are equal, else (gross - net) / gross in per cent, rounded half up to two
// decimals (negative for a net price above the gross).
double Remise_Devis(double remise, double brut, double net);

// The amount shown in "Mt devis": digits grouped by a blank, two decimals, so that the field
// reads back as the number.
QString Montant_Devis(double montant);

class DevisFAFFSTD : public QObject
{
    Q_OBJECT

public:
    // Wires "Imp. de&v" (and "&Import", the dialog of a stock bill of materials); the quote list
    // and the options panel are made at their first use.
    explicit DevisFAFFSTD(FAFFSTD *form);

    // When the window loads: the button enabled with the quotes module only.
    void Form_Load();

    // --- Procedures
    void cmd_devis_click();
    void masquer_liste_devis();
    // Reads the quote document into the options grid and the line grid; each failing step is
    // said and the next one runs.
    void Import_devis(word::Document &doc);
    // Enter (13) chooses the current quote, Escape (27) leaves the panel; other keys do nothing.
    void dbg_devis_keypress(int keyCode);
    // The options panel in front, the focus in its grid.
    void montrerOptions();
    // The ticked options written as lines of the job, a row appended after each; the panel then
    // hidden and emptied, and the total recomputed.
    void Cmd_ImportOption_Click();
    // The options dropped: the panel hidden and emptied.
    void Cmd_AnnulImportOption_Click();

    // --- Controls (FRM_DEVIS is the window's own panel). The quote list and the options panel
    // are made when first asked for: the window opens without them.
    forms::RecordControl *DBD_DOS();
    forms::DataGrid *DBG_DEVIS();
    QPushButton *Cmd_Fermer_ImportDevis();
    forms::PictureBox *FRM_OptDevis();
    forms::SpreadGrid *DBG_OptDevis();
    QPushButton *Cmd_ImportOption();
    QPushButton *Cmd_AnnulImportOption();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Fills FRM_DEVIS and makes the options panel, once, as the load leaves the window's controls.
    void construire();
    // The articles of the quote's codes read at once: the label and unit of each code that is
    // an article (its exact code), and the codes that are families.
    struct ArticleDevis {
        QString libelle, unite;
    };
    void lireArticles(const QStringList &codes);
    void choisirDevis();
    // Writes a quote row into `row` of the line grid; false when the article is refused.
    // An option (`option`) has its own refusal message and leaves the focus alone.
    bool ecrireLigne(const LigneDevisStd &l, int &row, bool premiere, bool option = false);
    double nombreOption(int row, int col) const;
    int ligneInsertion();
    void etape(const std::function<void()> &pas);
    void piege(const char *procedure);

    FAFFSTD *f;
    forms::SpreadGrid *g;
    bool m_construit = false;
    forms::RecordControl *m_dos = nullptr;
    forms::DataGrid *m_devis = nullptr;
    QPushButton *m_fermerDevis = nullptr, *m_importOption = nullptr, *m_annulOption = nullptr;
    forms::PictureBox *m_optDevis = nullptr;
    forms::SpreadGrid *m_options = nullptr;
    // The customer of the list read last (the list is read again only for another one).
    QString m_client;
    bool m_listeLue = false;
    QHash<QString, ArticleDevis> m_articles;
    QSet<QString> m_familles; // in capitals
};

} // namespace standard_jobs
