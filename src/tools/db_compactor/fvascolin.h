#pragma once

#include "tools/db_compactor/compactage.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vascolin {

// The compaction tool's window: the folder proposed from the routing table, the choice of every
// base or the module databases only, and the run with its status.
class FVascolin : public QWidget
{
    Q_OBJECT
public:
    explicit FVascolin(const QString &dossierCourant, QWidget *parent = nullptr);

    QLineEdit *CTX_DBPATH;
    QCheckBox *CHK_TousMDB;
    QPushButton *CMD_Executer;
    QPlainTextEdit *CTX_Status;
    QLabel *CTL_Message;
    QPushButton *CMD_Quitter;

    void Form_Activate();
    void CMD_Executer_Click();
    void CMD_Quitter_Click();

    // How long a base's lock is waited for (tests shorten it), and the hook after a compaction.
    Appels reglages;
    const Bilan &dernierBilan() const { return m_bilan; }

Q_SIGNALS:
    // The user quit: the program ends.
    void finDuProgramme();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_dossierCourant;
    bool m_active = false;
    bool m_enCours = false;
    bool m_quitter = false;
    Bilan m_bilan;
};

} // namespace vascolin
