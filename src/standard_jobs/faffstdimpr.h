#pragma once

// The prints of the standard-job window: the job list as the list page shows it (work table
// TMP_LSTAFS, layouts "IMLSTAFS"), the workshop sheet of the job shown (layouts "IMPAFFSTD"),
// and the work in progress of every standard job in the panel FRM_EnCours, with its detailed
// print (layouts "IMENCOUR").

#include <QObject>
#include <QString>
#include <QVariantList>

class QPushButton;

namespace db {
class Database;
}

namespace forms {
class DataGrid;
class PictureBox;
class TextBox;
} // namespace forms

namespace standard_jobs {

class FAFFSTD;

// Empties TMP_LSTAFS of `local` and copies into it the jobs that the list's query (its record
// source with its bound values, run as it stands) reads from `appli`, in its order, with every
// column of TAFS the query gives. One transaction; returns the rows written.
int Remplir_TMP_LSTAFS(db::Database &appli, db::Database &local, const QString &source,
                       const QVariantList &params);

// The report request of the list print of `fichier`: TMP_LSTAFS of the local work database as the
// layout's first table, the free-field labels shown (an empty one is not sent) as {@LUSER1} and
// {@LUSER2} in formulas 6 and 7, previewed.
void requeteListeAffairesStd(const QString &fichier, const QString &libelle1, const QString &libelle2);

// The report request of the workshop sheet of job `numAff`: TCLI of the program's database and
// TARTI of the stock module's, the company title and the job number, the output `sortie`
// (0 preview, 2 print after the printer dialog).
void requeteFicheAtelier(const QString &fichier, const QString &numAff, int sortie);

class ImpressionsFAFFSTD : public QObject
{
    Q_OBJECT

public:
    // Fills the window's work-in-progress panel and wires the list's print button, the workshop
    // sheet's buttons and "EnCou&rs".
    explicit ImpressionsFAFFSTD(FAFFSTD *form);

    // --- Handlers
    void imprimer_liste();
    void Cmd_Fatelier_Click(int index);
    void cmd_encours_click();
    void cmd_impencours_click();
    void Cmd_FermerEncours_Click();
    void DBG_Encours_KeyDown(int *keyCode);

    // The workshop sheet's buttons: 0 preview, 2 print after the printer choice.
    QPushButton *Cmd_Fatelier(int index) const;

    // --- Controls of the panel (FRM_EnCours is the window's own)
    forms::DataGrid *DBG_Encours;
    forms::TextBox *CTX_TotEnCours;
    forms::PictureBox *Frm_Boutons_EnCours;
    QPushButton *CMD_IMPENCOURS, *Cmd_FermerEncours;

private:
    void cacherPanneau();

    FAFFSTD *f;
    QPushButton *m_fatelier2 = nullptr;
};

} // namespace standard_jobs
