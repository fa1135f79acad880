#pragma once

// The import of a CAD assembly from the vault: identification, the vault's projects, the walk of
// a project into an indented list of components checked against the stock articles, its checks
// and print, and its confirmation into the CAD work table TMP_CAO of the local work database.

#include "bom/importsdw.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class PictureBox;
class SpreadGrid;
} // namespace forms

namespace vault {
class Connection;
}

namespace bom {

// Columns of DBG_Detail.
enum ColonneSDW { SDW_NIV = 1, SDW_FICHIER, SDW_CODART, SDW_LIBART, SDW_QTE, SDW_PERE, SDW_EXISTE };

class F_ImportSDW : public QDialog
{
    Q_OBJECT

public:
    explicit F_ImportSDW(QWidget *parent = nullptr);
    ~F_ImportSDW() override;

    forms::PictureBox *Frm_Ident, *Frm_boutons_Fermer;
    QLineEdit *CTX_User, *CTX_PWD, *CTX_SERVER;
    QPushButton *Cmd_Ident, *Cmd_Abandon;
    forms::SpreadGrid *DBG_PROJETS, *DBG_Detail;
    QPushButton *Cmd_Fermer, *CMD_OK_Petit, *Cmd_Projets, *Cmd_Imprimer;
    QLabel *CTL_InfoLig(int index) const { return m_info[index]; }

    void Form_Load();
    void Form_Activate();
    void Cmd_Ident_Click();
    void Cmd_Abandon_Click();
    void Cmd_Fermer_Click();
    void Cmd_Projets_Click();
    void DBG_PROJETS_DblClick();
    void DBG_Detail_Change(int row, int col);
    void CMD_OK_Petit_Click();
    void Cmd_Imprimer_Click();

    bool identificationVisible() const;
    bool listeEnAttente() const { return m_listeEnAttente; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void montrerIdentification();
    void cacherIdentification();
    void ecrireLigne(int row, const LigneSDW &ligne);
    void couleurTexte(int row, const QColor &color);
    void trap(const char *procedure);
    std::optional<QString> article(const QString &code) const;

    std::unique_ptr<vault::Connection> m_connexion;
    bool m_listeEnAttente = false;
    bool m_charge = false;
    QLabel *m_info[2] = {};
};

// Shows the import window modal; returns once it is closed.
void afficherImportSDW(QWidget *parent);

} // namespace bom
