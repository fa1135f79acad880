#include "reports/fencours.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/recordcontrol.h"
#include "office/macros.h"
#include "reports/encours.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/gridrows.h"
#include "ui/listtoolbar.h"
#include "ui/menulighting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

namespace {

forms::PictureBox *panneau(QWidget *parent, const char *nom)
{
    auto *p = new forms::PictureBox(parent);
    p->setObjectName(QString::fromLatin1(nom));
    auto *h = new QHBoxLayout(p);
    h->setContentsMargins(0, 0, 0, 0);
    return p;
}

} // namespace

FENCOURS::FENCOURS(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FENCOURS"));
    setWindowTitle(QStringLiteral("Etat des En-cours"));
    setModal(true);
    DBD_ENCOURS = new forms::RecordControl(this);
    DBD_ENCOURS->setObjectName(QStringLiteral("DBD_ENCOURS"));
    DBD_ENCOURS->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    Frm_Boutons_Barre = panneau(this, "Frm_Boutons_Barre");
    auto *barre = static_cast<QHBoxLayout *>(Frm_Boutons_Barre->layout());
    Pic_Boutons_ToolBar = panneau(Frm_Boutons_Barre, "Pic_Boutons_ToolBar");
    auto *outils = static_cast<QHBoxLayout *>(Pic_Boutons_ToolBar->layout());
    m_outils = ui::Boutons_Outils_Liste(
        Pic_Boutons_ToolBar, [outils](int, QPushButton *b) { outils->addWidget(b); },
        [this](int i) { Cmd_ToolBar_Click(i); });
    barre->addWidget(Pic_Boutons_ToolBar);
    barre->addStretch();
    Pic_Boutons_Macro = panneau(Frm_Boutons_Barre, "Pic_Boutons_Macro");
    Pic_Boutons_Macro->layout()->addWidget(office::creerBoiteMacro(Pic_Boutons_Macro));
    TLB_MACRO = Pic_Boutons_Macro->findChild<QAbstractButton *>(QStringLiteral("TLB_MACRO"));
    barre->addWidget(Pic_Boutons_Macro);
    Pic_boutons_Quitter = panneau(Frm_Boutons_Barre, "Pic_boutons_Quitter");
    Cmd_Quitter = new QPushButton(QStringLiteral("&Quit"), Pic_boutons_Quitter);
    Cmd_Quitter->setObjectName(QStringLiteral("Cmd_Quitter"));
    Cmd_Quitter->setAutoDefault(false);
    Pic_boutons_Quitter->layout()->addWidget(Cmd_Quitter);
    barre->addWidget(Pic_boutons_Quitter);
    layout->addWidget(Frm_Boutons_Barre);

    DBG_Liste = new forms::DataGrid(this);
    DBG_Liste->setObjectName(QStringLiteral("DBG_Liste"));
    // The export's workbook is named after it.
    DBG_Liste->setToolTip(QStringLiteral("Etat des en-cours"));
    DBG_Liste->setDataSource(DBD_ENCOURS);
    // The looks of each row as the grid reads it.
    DBG_Liste->setCellLooks([](const QVariantList &v) { return Couleurs_EnCours(v, QDate::currentDate()); });
    layout->addWidget(DBG_Liste, 1);

    connect(Cmd_Quitter, &QPushButton::clicked, this, &FENCOURS::Cmd_Quitter_Click);
    connect(DBG_Liste, &forms::GridBase::cellClicked, this, [this](int, int) { DBG_Liste_Click(); });
}

void FENCOURS::Form_Load()
{
    core::Context &c = core::ctx();
    try {
        resize(1000, 600);
        ui::Dimensionner_Form(this, -1);
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        ui::Sep_Decimal_Grilles(this);
        // The work table of this workstation, in the order its lines were written.
        DBD_ENCOURS->setDatabase(c.Db_Loc.get());
        DBD_ENCOURS->setDatabaseName(c.Db_Loc->folder() + c.Db_Loc->fileName());
        DBD_ENCOURS->setRecordSource(QStringLiteral("select * from TMP_ENCOURS"));
        // The quantities with the stock's decimals.
        DBG_Liste->setColumns(
            {{QStringLiteral("Numaff"), QStringLiteral("Affaire"), 900},
             {QStringLiteral("CodCli"), QStringLiteral("Client"), 1500},
             {QStringLiteral("NumCmde"), QStringLiteral("N° Cde"), 1800},
             {QStringLiteral("Codart"), QStringLiteral("Code article"), 1600},
             {QStringLiteral("Libart"), QStringLiteral("Désignation"), 3400},
             {QStringLiteral("DatLivr"), QStringLiteral("A livrer le"), 1350},
             {QStringLiteral("QteCde"), QStringLiteral("Qté Cde"), 1000, c.Stock_NBRDEC},
             {QStringLiteral("QteLivr"), QStringLiteral("Qte livrée"), 1000, c.Stock_NBRDEC},
             {QStringLiteral("QteReste"), QStringLiteral("Reste"), 1000, c.Stock_NBRDEC},
             {QStringLiteral("StkPhys"), QStringLiteral("Stk Phys"), 1000, c.Stock_NBRDEC},
             {QStringLiteral("PrixUnit"), QString(), 0}});
        DBD_ENCOURS->refresh();
        DBG_Liste->setColHidden(11, true);
        core::Trad_Form(this);
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FENCOURS/form_load"), core::currentErrorInfo()));
    }
}

void FENCOURS::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void FENCOURS::Form_Activate()
{
    try {
        ui::Activation_Form(this, core::ctx().Rep_Appli + core::ctx().Nom_Appli);
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FENCOURS/form_activate"), core::currentErrorInfo()));
    }
}

void FENCOURS::Cmd_ToolBar_Click(int index)
{
    ui::BarreOutilsListe barre;
    barre.grille = DBG_Liste;
    barre.data = DBD_ENCOURS;
    barre.listeVide = [this] {
        db::Recordset *rs = DBD_ENCOURS->recordset();
        return !rs || (rs->bof() && rs->eof());
    };
    // No record page: the list's queries are not kept.
    barre.empiler = [] {};
    barre.procedure = QStringLiteral("Proc. FENCOURS/cmd_toolbar_click");
    ui::lancerOutilListe(index, barre);
}

void FENCOURS::DBG_Liste_Click()
{
    ui::Marquer_Colonne(DBG_Liste);
}

void FENCOURS::Cmd_Quitter_Click()
{
    done(QDialog::Accepted);
}

void ouvrirFENCOURS()
{
    FENCOURS window(QApplication::activeWindow());
    window.Form_Load();
    window.exec();
}

} // namespace reports
