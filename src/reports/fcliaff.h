#pragma once

// The open items of the customer shown in the customer window: FCLI_AFF its custom jobs not
// invoiced, FCLI_AFS its standard-job lines not fully delivered. Read-only lists that say
// "Aucune affaire en cours pour ce client" and close when there is nothing to show.

#include "reports/encours.h"

#include <QDialog>
#include <QPointer>

class QPushButton;

namespace forms {
class DataGrid;
class PictureBox;
class RecordControl;
} // namespace forms

namespace reports {

class ListeEnCoursClient : public QDialog
{
    Q_OBJECT

public:
    // The customer code read from Appel_CodeCli; `fenetreClient` is the customer window under
    // the list (its CTX_CLI_Code gives FCLI_AFF's caption).
    void Form_Load();
    // Reads the list; with no row says so and closes the window.
    void Form_Activate();
    void Fermer_Click();

protected:
    ListeEnCoursClient(const QString &nom, const QString &titre, QWidget *fenetreClient);
    void showEvent(QShowEvent *event) override;
    void reject() override;
    virtual RequeteEnCours requete(const QString &codeCli) const = 0;
    // The caption once the list has rows; empty: as loaded.
    virtual QString titreAvecLignes() const { return {}; }

    forms::RecordControl *m_controle;
    forms::DataGrid *m_grille;
    forms::PictureBox *m_barre;
    QPushButton *m_fermer;
    QPointer<QWidget> m_fenetreClient;
    QString m_nom;
    bool m_lue = false;
};

class FCLI_AFF : public ListeEnCoursClient
{
    Q_OBJECT

public:
    explicit FCLI_AFF(QWidget *fenetreClient = nullptr);

    forms::RecordControl *DBD_AFF;
    forms::DataGrid *DBG_ListeAff;
    forms::PictureBox *Frm_Boutons_Barre;
    QPushButton *Cmd_Quitter;

protected:
    RequeteEnCours requete(const QString &codeCli) const override;
    QString titreAvecLignes() const override;
};

class FCLI_AFS : public ListeEnCoursClient
{
    Q_OBJECT

public:
    explicit FCLI_AFS(QWidget *fenetreClient = nullptr);

    forms::RecordControl *DBD_AFS;
    forms::DataGrid *DBG_AFS;
    forms::PictureBox *frm_boutons_Fermer;
    QPushButton *Cmd_Fermer;

protected:
    RequeteEnCours requete(const QString &codeCli) const override;
};

// The openers of the customer window's buttons: loaded and shown modally over it.
void ouvrirFCLI_AFF(QWidget *fenetreClient);
void ouvrirFCLI_AFS(QWidget *fenetreClient);

} // namespace reports
