#pragma once

// The documents of the standard-job window: the panel of the job's Word documents (listed and
// opened), the panel of the job templates, the making of a new document filled from the job as
// saved and from its customer, and the job's links in the document base.

#include <QObject>
#include <QString>

class QPushButton;

namespace forms {
class PictureBox;
class SpreadGrid;
} // namespace forms

namespace standard_jobs {

class FAFFSTD;

// The document base's project of the standard jobs (table TAFS, key the job number).
inline constexpr auto projetLiensAffairesStd = "ZURK-AFFAIRES-STD";

class DocumentsFAFFSTD : public QObject
{
    Q_OBJECT

public:
    // Wires the window's "&Docu" and "Doc. liés" buttons; the documents panel is filled and the
    // templates panel made at their first use.
    explicit DocumentsFAFFSTD(FAFFSTD *form);

    // --- Handlers
    void Cmd_Docu_Click();
    void Cmd_NewDocu_Click();
    void Cmd_NewDocu_Close_Click();
    void Cmd_SansDot_Click();
    void Cmd_DotClose_Click();
    void Cmd_Images_Click();
    void DBG_Docu_KeyDown(int *keyCode);
    void DBG_Docu_DblClick(int row, int col);
    void DBG_DOT_KeyDown(int *keyCode);
    void DBG_DOT_DblClick(int row, int col);

    // Opens the job's document of that listed name in the word processor: a read-only copy for
    // a read-only profile. False when nothing was opened.
    bool Ouvrir_Document(const QString &nom);
    // Makes a new document of the job from the template of that listed name ("" for a blank
    // page), named as the user answers, filled and shown. False when nothing was made.
    bool Creer_Document(const QString &modele);

    // --- Controls (FRM_Docu is the window's own panel). The two panels' controls are made when
    // first asked for: the window opens without them.
    forms::SpreadGrid *DBG_Docu();
    forms::SpreadGrid *DBG_DOT();
    forms::PictureBox *Frm_dot();
    QPushButton *Cmd_NewDocu();
    QPushButton *Cmd_NewDocu_Close();
    QPushButton *Cmd_SansDot();
    QPushButton *Cmd_DotClose();

private:
    // Fills FRM_Docu and makes the templates panel, once, translated as the load translates.
    void construire();
    // The job shown, or empty (after a beep) while a job is being created and has no number.
    QString numeroAffaire() const;
    void montrer(QWidget *panel);
    void cacher(QWidget *panel);
    void piege(const char *procedure);

    FAFFSTD *f;
    bool m_construit = false;
    forms::SpreadGrid *m_docu = nullptr, *m_dotListe = nullptr;
    forms::PictureBox *m_dot = nullptr;
    QPushButton *m_newDocu = nullptr, *m_newDocuClose = nullptr, *m_sansDot = nullptr, *m_dotClose = nullptr;
};

} // namespace standard_jobs
