#pragma once

#include "tools/template_lister/mdppal.h"
#include "tools/template_lister/modeles.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace db {
class Database;
}

namespace lumbrek {

// The template lister's window: the family's templates listed by module, what each one is for,
// and the chosen one opened for editing in the word processor. Reads the catalogue, writes nothing.
class FLumbrek : public QWidget
{
    Q_OBJECT
public:
    explicit FLumbrek(const MDPPAL &demarrage, QWidget *parent = nullptr);
    ~FLumbrek() override;

    QLabel *CTL_PathDot;
    QComboBox *DBC_Appli;
    QListWidget *DBL_ListeDot;
    QLineEdit *CTX_Nomdot;
    QLabel *CTL_InfosDot;
    QPushButton *CMD_OuvreDot;
    QPushButton *CMD_Quitter;

    void Form_Load();
    void Form_Activate();
    void Lister_Modeles(int index);
    void Infos_Modele(const QString &nom);
    void DBL_ListeDot_Click(QListWidgetItem *item);
    void CMD_OuvreDot_Click();
    void CMD_Quitter_Click();

    // The module and folder of a template, for other code; fills resultat().
    bool Trouver_Appli(const QString &PNomdot);
    const ResultatAppli &resultat() const { return m_resultat; }

Q_SIGNALS:
    // The user quit: the program ends.
    void finDuProgramme();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MDPPAL m_demarrage;
    std::unique_ptr<db::Database> m_signets;
    QList<LigneSignet> m_catalogue;
    TabPrefixes m_prefixes;
    ResultatAppli m_resultat;
    bool m_active = false;
    bool m_dossierSignale = false;
};

} // namespace lumbrek
