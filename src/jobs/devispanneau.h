#pragma once

// The quote panel of the custom-job window: the list of the customer's quotes, the import
// choices, the quote's options, and the steps the job's save runs after an import. The panel
// lays itself over the job window it is given and reaches that window's controls by their
// names (CTX_AFF_NUMDEV, CTX_TAFF_CodCli, CTX_AFF_DetailOpe, CTX_TOTMAG, SST_Onglet, ...). It
// reads whether the job is being added from the window's property "Mode_Ajout" (or
// "Mode_Creation"), and after a complete import sets the window's property "Devis_Importe" and
// emits devisImporte().

#include <QFrame>
#include <QString>
#include <optional>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace db {
class Database;
}
namespace forms {
class DataGrid;
class RecordControl;
class SpreadGrid;
} // namespace forms

namespace jobs {

class FRM_DEVIS : public QFrame
{
    Q_OBJECT

public:
    explicit FRM_DEVIS(QWidget *jobWindow);
    ~FRM_DEVIS() override;
    // The panel of the job window, made on first use.
    static FRM_DEVIS *of(QWidget *jobWindow);

    forms::RecordControl *DBD_DOS;
    forms::DataGrid *DBG_DEVIS;
    QGroupBox *Frm_choix_import;
    QCheckBox *BXK_Import_Tab_Word, *BXK_Import_Tab_Excel, *BXK_Import_DocDevis, *BXK_Import_DecomposerF,
        *Chk_Import_ArtFabDansTexte;
    QRadioButton *OPT_ChoixTypeDescr(int index) const;
    QFrame *Frm_boutons_ChoixDevis;
    QPushButton *Cmd_Fermer_Devis;
    // The options panel, laid over the job window too.
    QFrame *FRM_OptDevis;
    forms::SpreadGrid *DBG_OptDevis;
    QPushButton *Cmd_ImportOption, *Cmd_AnnulImportOption;

    // Numbers the routing rows of the decompositions for as long as the job window lives.
    int compteurGamme = 0;

    void Cmd_Devis_Click();
    void DBG_DEVIS_KeyDown(int *keyCode);
    void DBG_DEVIS_DblClick();
    void Devis_Arriere_Plan();
    void Cmd_Fermer_Devis_Click();
    void Importation_Devis();
    void Cmd_ImportOption_Click();
    void Cmd_AnnulImportOption_Click();
    // Run by the job's save: the move of the buffer and the workbooks, after the job row is
    // written; the waiting document links, once the new job has its number.
    void importer_données_devis(const QString &numAff);
    void Maj_Lien_Doc_Devis(const QString &numAff);

    // The same move split along the job's save, so that it lands in the save's own transaction
    // and only with a save that succeeds: what is to move and the question on the job's own
    // lines, asked before the transaction (an empty `numAff` for a job not numbered yet)...
    struct Import {
        bool tableaux = false;  // the buffer's lines move
        bool garder = true;     // the job's own lines stay
        db::Database *stock = nullptr;
        QString cleClasseurs;   // the quote's workbooks, when they are copied
    };
    Import preparerImport(const QString &numAff);
    // ...the job's rows, inside the save's transaction (a failure throws, failing the save, and
    // the buffer waits for the next one); the hours of the job's labour after the move...
    std::optional<double> ecrireImport(const Import &import, const QString &numAff);
    // ...and, once the save has committed, the buffer emptied, the hours shown and the workbooks
    // copied (failures said here: the job is saved).
    void finirImport(const Import &import, const QString &numAff, std::optional<double> heures);

Q_SIGNALS:
    // A quote has been taken into the job on display, to be moved at its save.
    void devisImporte();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString texte(const QString &control) const;
    void ecrire(const QString &control, const QString &text);
    QWidget *controle(const QString &name) const;
    bool modeAjout() const;
    void montrerOnglet(const QString &tabs, int index);
    void Import_Liens_Devis(const QString &cle);
    void ajouterDescription(const QString &lignes);
    // Hides the options panel and empties its grid.
    void viderOptions();

    QWidget *m_host;
    QRadioButton *m_opt[2];
    QString m_client;
    bool m_listeOuverte = false;
};

// The calls of the job window and of its save:
// - the click of Cmd_Devis: Cmd_Devis_Click(this);
// - the job's save, for a new job once its number is drawn: Maj_Lien_Doc_Devis(this, number);
// - the job's save, when a quote was imported: preparerImport before its transaction,
//   ecrireImport inside it, finirImport after its commit (importer_données_devis(this, number)
//   runs the three on a saved job, with a transaction of its own).
// The window gives its add mode as the property "Mode_Ajout" and takes devisImporte() as its
// Devis_Importe (or gives both as properties).
void Cmd_Devis_Click(QWidget *jobWindow);
void importer_données_devis(QWidget *jobWindow, const QString &numAff);
void Maj_Lien_Doc_Devis(QWidget *jobWindow, const QString &numAff);

} // namespace jobs
