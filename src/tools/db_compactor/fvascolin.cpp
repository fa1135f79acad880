#include "tools/db_compactor/fvascolin.h"

#include "desktop/familyfolder.h"
#include "desktop/msgbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vascolin {

namespace {
template <typename W> W *nomme(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The run's lines end with CR LF; the window's boxes show one line for each.
QString lignes(const QString &texte)
{
    return QString(texte).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}
} // namespace

FVascolin::FVascolin(const QString &dossierCourant, QWidget *parent)
    : QWidget(parent)
    , m_dossierCourant(dossierCourant)
{
    setObjectName(QStringLiteral("FVascolin"));
    setWindowTitle(QStringLiteral("Compacter/Réparer Bases de Données MAVRILEK"));

    // Until the routing table proposes one, the family folder above the working folder.
    CTX_DBPATH = nomme(new QLineEdit(desktop::searchedFolder(dossierCourant, true)), "CTX_DBPATH");
    CHK_TousMDB = nomme(new QCheckBox(QStringLiteral("&Toutes les bases Access trouvées")), "CHK_TousMDB");
    CMD_Executer =
        nomme(new QPushButton(QStringLiteral("&Réparer/Compacter les bases de données")), "CMD_Executer");
    CMD_Executer->setDefault(true);
    CTX_Status = nomme(new QPlainTextEdit, "CTX_Status");
    CTX_Status->setReadOnly(true);
    CTL_Message = nomme(new QLabel, "CTL_Message");
    CTL_Message->setWordWrap(true);
    CTL_Message->setMinimumHeight(CTL_Message->fontMetrics().height() * 3);
    CMD_Quitter = nomme(new QPushButton(QStringLiteral("&Quitter")), "CMD_Quitter");

    auto *label = new QLabel(QStringLiteral("&Chemin bases de données"));
    label->setBuddy(CTX_DBPATH);
    auto *haut = new QFormLayout;
    haut->addRow(label, CTX_DBPATH);
    haut->addRow(QString(), CHK_TousMDB);
    auto *boutons = new QHBoxLayout;
    boutons->addWidget(CMD_Executer);
    boutons->addStretch();
    boutons->addWidget(CMD_Quitter);
    auto *page = new QVBoxLayout(this);
    page->addLayout(haut);
    page->addWidget(CTX_Status, 1);
    page->addWidget(CTL_Message);
    page->addLayout(boutons);
    resize(760, 520);

    connect(CMD_Executer, &QPushButton::clicked, this, &FVascolin::CMD_Executer_Click);
    connect(CMD_Quitter, &QPushButton::clicked, this, &FVascolin::CMD_Quitter_Click);
}

void FVascolin::Form_Activate()
{
    QString dossier;
    if (dossierPropose(m_dossierCourant, &dossier))
        CTX_DBPATH->setText(dossier);
}

void FVascolin::CMD_Executer_Click()
{
    if (m_enCours)
        return;
    m_enCours = true;
    CMD_Executer->setEnabled(false);
    CTX_DBPATH->setFocus();
    CTX_Status->clear();
    CTL_Message->clear();
    CTX_DBPATH->setText(avecSeparateur(CTX_DBPATH->text()));

    Appels appels = reglages;
    appels.avertir = [](const QString &texte) { desktop::msgBox(texte); };
    appels.erreur = [](const QString &texte) { desktop::msgBox(texte); };
    appels.confirmer = [](const QString &texte) {
        return desktop::msgBox(texte, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question,
                               QMessageBox::Ok) == QMessageBox::Ok;
    };
    appels.statut = [this](const QString &texte) { CTX_Status->setPlainText(lignes(texte)); };
    appels.progression = [this](const QString &texte) {
        CTL_Message->setText(lignes(texte));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents();
        QApplication::restoreOverrideCursor();
    };
    appels.arreter = [this] { return m_quitter; };
    m_bilan = Executer(CTX_DBPATH->text(), CHK_TousMDB->isChecked(), appels);
    CTL_Message->setText(lignes(m_bilan.message));

    m_enCours = false;
    CMD_Executer->setEnabled(true);
    if (m_quitter)
        CMD_Quitter_Click();
}

void FVascolin::CMD_Quitter_Click()
{
    // During a run the program ends between two bases, never within one.
    m_quitter = true;
    if (m_enCours)
        return;
    hide();
    Q_EMIT finDuProgramme();
}

void FVascolin::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_active) {
        m_active = true;
        Form_Activate();
    }
}

void FVascolin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        CMD_Quitter_Click();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && CMD_Executer->isEnabled()) {
        CMD_Executer_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FVascolin::closeEvent(QCloseEvent *event)
{
    // The title bar ends the program as Quit does: between two bases during a run.
    if (m_enCours) {
        m_quitter = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    Q_EMIT finDuProgramme();
}

} // namespace vascolin
