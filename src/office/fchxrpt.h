#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;

namespace forms {
class SpreadGrid;
}

namespace office {

// The report prefixes of the program's printing windows.
const QStringList &prefixesRpt();

// The layout files (NAME.rpt.xml) of a prefix in a folder, in name order: every file whose
// name begins with the prefix, letter case not significant, except the layouts of a longer
// known prefix that begins with this one (IMPNOMART* are not variants of IMPNOM).
QStringList modelesRpt(const QString &folder, const QString &prefix);
// The variant of a layout file: the text between the prefix and ".rpt.xml".
QString suffixeModeleRpt(const QString &fileName, const QString &prefix);

// The layout to print for a prefix: with one layout its file name; with several, the one the
// user takes in FCHXRPT (prefix, variant, ".RPT"), empty when the user gives up; with none,
// after the message "Aucun modèle d'impression trouvé", empty. The result goes to Rpt_Fichier.
QString Choix_Modele_Rpt(const QString &folder, const QString &prefix);

// The choice of a layout among the variants of a prefix. The service writes the folder and the
// prefix in CTX_PATH and CTX_PREFRPT, shows the window modally and reads CTX_NOMRPT when the
// window was closed by taking a row.
class FCHXRPT : public QDialog
{
    Q_OBJECT

public:
    explicit FCHXRPT(QWidget *parent = nullptr);

    QLineEdit *CTX_PATH() const { return m_path; }
    QLineEdit *CTX_PREFRPT() const { return m_prefix; }
    QLineEdit *CTX_NOMRPT() const { return m_name; }
    forms::SpreadGrid *DBG_Liste() const { return m_list; }
    QPushButton *Cmd_Ok() const { return m_ok; }
    QPushButton *Cmd_Annule() const { return m_cancel; }

    // Lists the layouts of CTX_PATH and CTX_PREFRPT, the first one's name in CTX_NOMRPT.
    void Form_Activate();
    // Takes the grid's active row: its layout's name in CTX_NOMRPT, and the window closes.
    void Cmd_Ok_Click();
    // Gives up: CTX_NOMRPT empty, and the window closes.
    void Cmd_Annule_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // CTX_PREFRPT, the variant of the row (nothing for "*STANDARD*") and ".RPT".
    QString nomDeLigne(int row) const;

    QLineEdit *m_path;
    QLineEdit *m_prefix;
    QLineEdit *m_name;
    forms::SpreadGrid *m_list;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace office
