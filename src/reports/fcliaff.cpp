#include "reports/fcliaff.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "desktop/twips.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "ui/formdata.h"
#include "ui/menulighting.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace reports {

namespace {

const QString kAucune = QStringLiteral("Aucune affaire en cours pour ce client");

} // namespace

ListeEnCoursClient::ListeEnCoursClient(const QString &nom, const QString &titre, QWidget *fenetreClient)
    : QDialog(fenetreClient)
    , m_fenetreClient(fenetreClient)
    , m_nom(nom)
{
    setObjectName(nom);
    setWindowTitle(titre);
    setModal(true);
    m_controle = new forms::RecordControl(this);
    m_controle->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    m_grille = new forms::DataGrid(this);
    m_grille->setDataSource(m_controle);
    layout->addWidget(m_grille, 1);
    m_barre = new forms::PictureBox(this);
    auto *bas = new QHBoxLayout(m_barre);
    bas->setContentsMargins(0, 0, 0, 0);
    bas->addStretch();
    m_fermer = new QPushButton(QStringLiteral("&Fermer"), m_barre);
    m_fermer->setToolTip(QStringLiteral("Fermer la fenêtre"));
    m_fermer->setAutoDefault(false);
    bas->addWidget(m_fermer);
    layout->addWidget(m_barre);
    connect(m_fermer, &QPushButton::clicked, this, &ListeEnCoursClient::Fermer_Click);
    resize(desktop::toPixelsX(13200), desktop::toPixelsY(4800));
}

void ListeEnCoursClient::Form_Load()
{
    const core::Context &c = core::ctx();
    try {
        ui::Centrer_Sous_Bandeau(this);
        ui::Init_Data_Form(this, c.Rep_Appli + c.Nom_Appli);
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        ui::Sep_Decimal_Grilles(this);
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. ") + m_nom + QStringLiteral("/form_load"),
                                      core::currentErrorInfo()));
    }
}

void ListeEnCoursClient::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_lue) {
        m_lue = true;
        Form_Activate();
    }
}

void ListeEnCoursClient::Form_Activate()
{
    const core::Context &c = core::ctx();
    bool vide = false;
    try {
        forms::setScreenPointer(11);
        const RequeteEnCours r = requete(c.Appel_CodeCli);
        QApplication::processEvents();
        m_controle->setRecordSource(r.sql, r.params);
        m_controle->refresh();
        db::Recordset *rs = m_controle->recordset();
        vide = !rs || (rs->bof() && rs->eof());
        if (!vide) {
            const QString titre = titreAvecLignes();
            if (!titre.isEmpty())
                setWindowTitle(titre);
        }
        forms::setScreenPointer(0);
    } catch (const std::exception &) {
        forms::setScreenPointer(0);
        core::showTrap(core::trapText(QStringLiteral("Proc. ") + m_nom + QStringLiteral("/form_activate"),
                                      core::currentErrorInfo()));
        return;
    }
    // Nothing to show: said and closed once the window is on screen, never from inside its
    // showing, so that the modal call returns and no window is left behind.
    if (vide)
        QTimer::singleShot(0, this, [this] {
            forms::messageBox(core::TRAD(kAucune));
            Fermer_Click();
        });
}

void ListeEnCoursClient::Fermer_Click()
{
    ui::Liberer_Combos(this);
    done(QDialog::Accepted);
}

void ListeEnCoursClient::reject()
{
    // Escape and the close box close as the button does.
    Fermer_Click();
}

FCLI_AFF::FCLI_AFF(QWidget *fenetreClient)
    : ListeEnCoursClient(QStringLiteral("FCLI_AFF"),
                         QStringLiteral("VOLSKAR: Affaires sur mesure en cours (non facturées)"),
                         fenetreClient)
    , DBD_AFF(m_controle)
    , DBG_ListeAff(m_grille)
    , Frm_Boutons_Barre(m_barre)
    , Cmd_Quitter(m_fermer)
{
    DBD_AFF->setObjectName(QStringLiteral("DBD_AFF"));
    DBG_ListeAff->setObjectName(QStringLiteral("DBG_ListeAff"));
    Frm_Boutons_Barre->setObjectName(QStringLiteral("Frm_Boutons_Barre"));
    Cmd_Quitter->setObjectName(QStringLiteral("Cmd_Quitter"));
    // Until the window activates, a query of no row.
    DBD_AFF->setRecordSource(QStringLiteral("SELECT * FROM TAFF WHERE TAFF_NUMAFF < ''"));
    DBG_ListeAff->setColumns({{QStringLiteral("TAFF_Numaff"), QStringLiteral("N° aff."), 800},
                              {QStringLiteral("TAFF_CodCli"), QStringLiteral("Code cli."), 1100},
                              {QStringLiteral("TAFF_Etat"), QStringLiteral("Etat"), 500},
                              {QStringLiteral("TAFF_LieuN"), QStringLiteral("Loc.N"), 900},
                              {QStringLiteral("TAFF_LieuR"), QStringLiteral("Loc.R"), 900},
                              {QStringLiteral("TAFF_NomClient"), QStringLiteral("Nom usuel client"), 1800},
                              {QStringLiteral("TAFF_LibOpe"), QStringLiteral("Libellé"), 2600},
                              {QStringLiteral("TAFF_NatVeh"), QStringLiteral("Nat. veh."), 1200},
                              {QStringLiteral("TAFF_Immatr"), QStringLiteral("Immat."), 1400}});
}

RequeteEnCours FCLI_AFF::requete(const QString &codeCli) const
{
    return requeteAffairesEnCours(codeCli);
}

QString FCLI_AFF::titreAvecLignes() const
{
    QString code;
    if (m_fenetreClient)
        if (auto *boite = m_fenetreClient->findChild<QLineEdit *>(QStringLiteral("CTX_CLI_Code")))
            code = boite->text();
    return QStringLiteral("Client [") + code + QStringLiteral("]: Affaires sur mesure en cours ") +
           QString(31, QLatin1Char(' ')) + core::ctx().Rep_Appli;
}

FCLI_AFS::FCLI_AFS(QWidget *fenetreClient)
    : ListeEnCoursClient(QStringLiteral("FCLI_AFS"),
                         QStringLiteral("Produits commandés non livrés en totalité"), fenetreClient)
    , DBD_AFS(m_controle)
    , DBG_AFS(m_grille)
    , frm_boutons_Fermer(m_barre)
    , Cmd_Fermer(m_fermer)
{
    DBD_AFS->setObjectName(QStringLiteral("DBD_AFS"));
    DBG_AFS->setObjectName(QStringLiteral("DBG_AFS"));
    frm_boutons_Fermer->setObjectName(QStringLiteral("frm_boutons_Fermer"));
    Cmd_Fermer->setObjectName(QStringLiteral("Cmd_Fermer"));
    DBD_AFS->setRecordSource(QStringLiteral("SELECT * FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF < ''"));
    DBG_AFS->setColumns({{QStringLiteral("TAFS_DETAIL_NUMAFF"), QStringLiteral("Affaire"), 800},
                         {QStringLiteral("TAFS_DETAIL_NUMCMDE"), QStringLiteral("Cde client"), 1600},
                         {QStringLiteral("TAFS_DETAIL_DATCMDE"), QStringLiteral("du"), 1250},
                         {QStringLiteral("TAFS_DETAIL_CODART"), QStringLiteral("Article"), 1500},
                         {QStringLiteral("TAFS_DETAIL_Libart"), QStringLiteral(" "), 2800},
                         {QStringLiteral("TAFS_DETAIL_QTE"), QStringLiteral("Qté Cdée"), 900},
                         {QStringLiteral("TAFS_DETAIL_QTELIVR"), QStringLiteral("Qté livrée"), 900},
                         {QStringLiteral("TAFS_DETAIL_PUNIT"), QStringLiteral("Prix Unit."), 1000, 2},
                         {QStringLiteral("TAFS_DETAIL_PCREMISE"), QStringLiteral("% rem."), 700}});
}

RequeteEnCours FCLI_AFS::requete(const QString &codeCli) const
{
    return requeteProduitsEnCours(codeCli);
}

namespace {

template <typename F> void ouvrirListe(QWidget *fenetreClient)
{
    F window(fenetreClient);
    window.Form_Load();
    window.exec();
}

} // namespace

void ouvrirFCLI_AFF(QWidget *fenetreClient)
{
    ouvrirListe<FCLI_AFF>(fenetreClient);
}

void ouvrirFCLI_AFS(QWidget *fenetreClient)
{
    ouvrirListe<FCLI_AFS>(fenetreClient);
}

} // namespace reports
