#pragma once

#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

class QGroupBox;
class QPushButton;
class QToolButton;

namespace db {
class Database;
}

namespace forms {
class RecordControl;
class SpreadGrid;
} // namespace forms

namespace core {

// The profiles and rights editor: profiles (DBG_PRF), their passwords (DBG_MDP), their menu
// rights drawn as the band's tree (DBG_AUT) and their field rights on the last business window
// loaded (DBG_CHP, chosen from DBG_ListeChp). Every change is written at once, each in one
// transaction; nothing is written while the window is read-only for the logged-in profile.
class F_INIMDP : public QWidget
{
    Q_OBJECT

public:
    explicit F_INIMDP(QWidget *parent = nullptr);

    // The opening: places the window, points it at the program's database, applies the rights
    // of M_SECUR and reads the profiles. False when the database is not open (the window then
    // closes itself).
    bool Form_Load();

    // What the handlers do, callable as such.
    void DBG_PRF_Click(int row);
    void Cmd_ADD_Click();
    void supprimerProfil();
    void supprimerMotDePasse();
    void Cmd_avance_Click();
    void DBG_ListeChp_DblClick(int row);
    void CMD_Voir_Avance_Click();
    void Cmd_close_avance_Click();
    void Cmd_Quitter_Click();

    QString profilSelectionne() const { return m_profil; }
    QString formeCible() const { return m_cibleNom; }
    bool avanceDevant() const { return m_avanceDevant; }
    qint16 niveau() const { return m_niveau; }
    forms::SpreadGrid *grille(const QString &name) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct LigneMdp {
        QString cle;    // stored form the row has in TZPR; empty for a row not written yet
        QString saisie; // the password typed and not yet checked
        bool tapee = false;
        bool modifiee = false;
    };
    struct LigneAut {
        QString nom;
        int niveau = 5;
        QString acces; // as shown
    };

    bool ecrire();
    void lireProfils();
    void selectionner(const QString &profil);
    void chargerMdp();
    void chargerAut();
    void dessinerAut(int row);
    void chargerChp();

    bool videMdp(int row) const;
    void masquerEditeur(int row, int col, bool editing);
    void changeMdp(int row, int col);
    void quitteCelluleMdp(int row, int col, int newRow, int newCol, bool *cancel);
    bool ecrireLigneMdp(int row);
    void validerMdpEnCours();
    void retirerDerniereVide();

    void quitteCelluleAut(int row, int col, int newRow, int newCol, bool *cancel);
    bool changerAcces(int row, const QString &value);
    void peindreAut(int row, const QString &value);

    void changeChp(int row, int col);

    db::Database *database() const;

    forms::SpreadGrid *m_prf, *m_mdp, *m_aut, *m_chp, *m_liste;
    forms::RecordControl *m_dbdPrf, *m_dbdMdp, *m_dbdAut, *m_dbdChp;
    QGroupBox *m_frmMenus, *m_frmAvance, *m_frmChoix;
    QToolButton *m_add, *m_quitter;
    QPushButton *m_avance, *m_voir, *m_fermer;

    QString m_profil;
    QPointer<QWidget> m_cible;
    QString m_cibleNom;
    QString m_cibleItem;
    QString m_dernierNiveau0;
    bool m_avanceDevant = false;
    bool m_interne = false;
    qint16 m_niveau = 2;
    QVector<LigneMdp> m_lignesMdp;
    QVector<LigneAut> m_lignesAut;
    QVector<bool> m_autChange;
};

// The action of M_SECUR: shows the editor, modeless, or brings the open one to the front.
void ouvrirF_INIMDP();
// Registers that action with the band's services.
void installerServicesSecurite();

} // namespace core
