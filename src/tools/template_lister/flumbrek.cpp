#include "tools/template_lister/flumbrek.h"

#include "db/database.h"
#include "desktop/msgbox.h"
#include "desktop/runlog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumbrek {

namespace {
template <typename W> W *nomme(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

bool estEntree(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
} // namespace

FLumbrek::FLumbrek(const MDPPAL &demarrage, QWidget *parent)
    : QWidget(parent)
    , m_demarrage(demarrage)
{
    setObjectName(QStringLiteral("FLumbrek"));
    setWindowTitle(QStringLiteral("MAVRILEK: Gestion des modèles Word"));

    CTL_PathDot = nomme(new QLabel(m_demarrage.Rep_Modeles), "CTL_PathDot");
    CTL_PathDot->setTextInteractionFlags(Qt::TextSelectableByMouse);
    DBC_Appli = nomme(new QComboBox, "DBC_Appli");
    DBC_Appli->addItems(modulesLumbrek());
    DBL_ListeDot = nomme(new QListWidget, "DBL_ListeDot");
    CTX_Nomdot = nomme(new QLineEdit, "CTX_Nomdot");
    CTL_InfosDot = nomme(new QLabel, "CTL_InfosDot");
    CTL_InfosDot->setWordWrap(true);
    CMD_OuvreDot = nomme(new QPushButton(QStringLiteral("&Ouvrir le modèle Word")), "CMD_OuvreDot");
    CMD_Quitter = nomme(new QPushButton(QStringLiteral("&Quitter")), "CMD_Quitter");

    auto *labelPath = new QLabel(QStringLiteral("Dossier des modèles Word >>"));
    auto *labelAppli = new QLabel(QStringLiteral("Choix du module MAVRILEK >>"));
    labelAppli->setBuddy(DBC_Appli);
    auto *labelNom = new QLabel(QStringLiteral("Modèle:"));
    labelNom->setBuddy(CTX_Nomdot);
    auto *labelInfos = new QLabel(QStringLiteral("Infos:"));

    auto *grille = new QGridLayout;
    grille->addWidget(labelPath, 0, 0);
    grille->addWidget(CTL_PathDot, 0, 1);
    grille->addWidget(labelAppli, 1, 0);
    grille->addWidget(DBC_Appli, 1, 1);
    grille->addWidget(DBL_ListeDot, 2, 0, 1, 2);
    grille->addWidget(labelNom, 3, 0);
    grille->addWidget(CTX_Nomdot, 3, 1);
    grille->addWidget(labelInfos, 4, 0);
    grille->addWidget(CTL_InfosDot, 4, 1);
    grille->setColumnStretch(1, 1);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(CMD_OuvreDot);
    boutons->addWidget(CMD_Quitter);
    auto *page = new QVBoxLayout(this);
    page->addLayout(grille);
    page->addLayout(boutons);
    // The folder label goes with its value: without a template folder both are hidden.
    if (!m_demarrage.dossierConnu) {
        CTL_PathDot->hide();
        labelPath->hide();
    }
    resize(720, 560);

    connect(DBC_Appli, &QComboBox::activated, this, [this](int index) { Lister_Modeles(index); });
    connect(DBL_ListeDot, &QListWidget::itemClicked, this, &FLumbrek::DBL_ListeDot_Click);
    connect(DBL_ListeDot, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        DBL_ListeDot_Click(item);
        CMD_OuvreDot_Click();
    });
    connect(CMD_OuvreDot, &QPushButton::clicked, this, &FLumbrek::CMD_OuvreDot_Click);
    connect(CMD_Quitter, &QPushButton::clicked, this, &FLumbrek::CMD_Quitter_Click);
    DBL_ListeDot->installEventFilter(this);
    CTX_Nomdot->installEventFilter(this);
}

FLumbrek::~FLumbrek() = default;

void FLumbrek::Form_Load()
{
    const QString nom = QStringLiteral("SIGNETS.db");
    if (!QFileInfo(m_demarrage.dossierFamille + nom).isFile()) {
        desktop::msgBox(QStringLiteral("Form load : Fichier ") + m_demarrage.dossierFamille + nom +
                        QStringLiteral(" introuvable."));
        return;
    }
    try {
        m_signets = db::Database::open(m_demarrage.dossierFamille, nom, db::OpenMode::ReadOnly);
        m_catalogue = lireCatalogue(*m_signets);
    } catch (const db::DbError &e) {
        m_signets.reset();
        m_catalogue.clear();
        desktop::msgBox(QStringLiteral("Form load : ") + e.description());
    }
}

void FLumbrek::Form_Activate()
{
    m_prefixes = Init_Prefixes();
    DBC_Appli->setCurrentIndex(0);
    Lister_Modeles(0);
}

void FLumbrek::Lister_Modeles(int index)
{
    DBL_ListeDot->clear();
    QStringList fichiers;
    if (!fichiersDuDossier(m_demarrage.Rep_Modeles, &fichiers)) {
        if (!m_dossierSignale) {
            m_dossierSignale = true;
            desktop::msgBox(QStringLiteral("Le dossier des modèles ") + m_demarrage.Rep_Modeles +
                            QStringLiteral(" ne peut être lu."));
        }
        return;
    }
    DBL_ListeDot->addItems(lumbrek::Lister_Modeles(fichiers, index, m_prefixes));
}

void FLumbrek::Infos_Modele(const QString &nom)
{
    CTL_InfosDot->setText(lumbrek::Infos_Modele(nom));
}

void FLumbrek::DBL_ListeDot_Click(QListWidgetItem *item)
{
    if (!item)
        return;
    CTX_Nomdot->setText(item->text());
    Infos_Modele(item->text());
}

void FLumbrek::CMD_OuvreDot_Click()
{
    const QString nom = CTX_Nomdot->text().trimmed();
    QStringList fichiers;
    fichiersDuDossier(m_demarrage.Rep_Modeles, &fichiers);
    const QString fichier = fichierOuvrable(nom, fichiers);
    if (fichier.isEmpty()) {
        DBL_ListeDot->setFocus();
        return;
    }
    const QString chemin = QDir::cleanPath(cheminDans(m_demarrage.Rep_Modeles, fichier));
    QStringList commande = commandeEditeur(m_demarrage.dossierFamille + QStringLiteral("VOLSKAR.ini"));
    if (commande.isEmpty()) {
        desktop::msgBox(
            QStringLiteral("Impossible d'ouvrir le modèle : aucun traitement de texte n'est réglé."));
        return;
    }
    // A headless run has nobody to show the template to.
    if (desktop::isHeadless() && commande == editeurParDefaut())
        return;
    // Started apart from this program: the template stays open in the word processor when the
    // lister ends.
    QProcess process;
    process.setProgram(commande.takeFirst());
    process.setArguments(commande << chemin);
    if (!process.startDetached())
        desktop::msgBox(QStringLiteral("Impossible d'ouvrir le modèle : ") + process.program() +
                        QStringLiteral(" : ") + process.errorString());
}

void FLumbrek::CMD_Quitter_Click()
{
    m_catalogue.clear();
    m_signets.reset();
    close();
    Q_EMIT finDuProgramme();
}

bool FLumbrek::Trouver_Appli(const QString &PNomdot)
{
    try {
        QString message;
        if (lumbrek::Trouver_Appli(
                PNomdot, m_catalogue, [this](int code) { return m_demarrage.Dossier_Module(code); },
                &m_resultat, &message))
            return true;
        desktop::msgBox(message);
    } catch (const std::exception &e) {
        desktop::msgBox(QStringLiteral("Trouver appli : ") + QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void FLumbrek::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window is activated once, when it first shows: coming back to it from the word
    // processor keeps the user's choice.
    if (!m_active) {
        m_active = true;
        Form_Activate();
    }
}

void FLumbrek::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        CMD_Quitter_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FLumbrek::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && estEntree(static_cast<QKeyEvent *>(event))) {
        if (watched == DBL_ListeDot)
            DBL_ListeDot_Click(DBL_ListeDot->currentItem());
        CMD_OuvreDot_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lumbrek
