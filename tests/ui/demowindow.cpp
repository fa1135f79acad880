#include "demowindow.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/dberror.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"
#include "ui/appearance.h"
#include "ui/calendar.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/gridrows.h"
#include "ui/keyfilters.h"
#include "ui/menulighting.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using forms::named;
} // namespace

FDEMO::FDEMO(db::Database &database)
    : m_database(database)
{
    setObjectName(QStringLiteral("FDEMO"));
    DBD_DEMO = new forms::RecordControl(this);
    DBD_DEMO->setObjectName(QStringLiteral("DBD_DEMO"));
    DBD_DEMO->setRecordSource(QStringLiteral("SELECT * FROM TDEMO ORDER BY DEM_CODE"));
    DBD_CAT = new forms::RecordControl(this);
    DBD_CAT->setObjectName(QStringLiteral("DBD_CAT"));
    DBD_CAT->setRecordSource(QStringLiteral("SELECT CAT_CODE, CAT_LIB FROM TCAT ORDER BY CAT_LIB"));

    auto *layout = new QVBoxLayout(this);
    SST_Onglet = named<forms::TabControl>(this, "SST_Onglet");
    layout->addWidget(SST_Onglet);

    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    DBG_LISTE = named<forms::DataGrid>(list, "DBG_LISTE");
    listLayout->addWidget(DBG_LISTE);
    SST_Onglet->addTab(list, QStringLiteral("Liste des fiches (F8)"));

    auto *record = new QWidget;
    auto *fields = new QFormLayout(record);
    CTX_DEM_Code = named<forms::TextBox>(record, "CTX_DEM_Code");
    CTX_DEM_Nom = named<forms::TextBox>(record, "CTX_DEM_Nom");
    CTX_DEM_Montant = named<forms::TextBox>(record, "CTX_DEM_Montant");
    CTX_DEM_Date = named<forms::DateField>(record, "CTX_DEM_Date");
    DBC_DEM_Cat = named<forms::DataCombo>(record, "DBC_DEM_Cat");
    CHK_DEM_Actif = named<forms::CheckBox>(record, "CHK_DEM_Actif");
    DBG_LIGNES = named<forms::SpreadGrid>(record, "DBG_LIGNES");
    CMD_Enregistrer = named<QPushButton>(record, "CMD_Enregistrer");
    CMD_Enregistrer->setText(QStringLiteral("Enregistrer"));
    fields->addRow(QStringLiteral("Code"), CTX_DEM_Code);
    fields->addRow(QStringLiteral("Nom"), CTX_DEM_Nom);
    fields->addRow(QStringLiteral("Montant"), CTX_DEM_Montant);
    fields->addRow(QStringLiteral("Date"), CTX_DEM_Date);
    fields->addRow(QStringLiteral("Catégorie"), DBC_DEM_Cat);
    fields->addRow(QStringLiteral("Actif"), CHK_DEM_Actif);
    fields->addRow(DBG_LIGNES);
    fields->addRow(CMD_Enregistrer);
    SST_Onglet->addTab(record, QStringLiteral("Fiche"));

    FRM_Recherche = named<forms::PictureBox>(this, "FRM_Recherche");
    FRM_Recherche->setGeometry(40, 40, 200, 80);
    FRM_Recherche->hide();
    forms::setPopupPanel(FRM_Recherche);
    ui::makeMovable(FRM_Recherche);

    const std::pair<forms::BoundField *, const char *> bindings[] = {
        {CTX_DEM_Code, "DEM_CODE"}, {CTX_DEM_Nom, "DEM_NOM"}, {CTX_DEM_Montant, "DEM_MONTANT"},
        {CTX_DEM_Date, "DEM_DATE"}, {DBC_DEM_Cat, "DEM_CAT"}, {CHK_DEM_Actif, "DEM_ACTIF"},
    };
    for (const auto &[field, name] : bindings) {
        field->setDataField(QString::fromLatin1(name));
        field->setDataSource(DBD_DEMO);
    }
    DBC_DEM_Cat->setListField(QStringLiteral("CAT_LIB"));
    DBC_DEM_Cat->setBoundColumn(QStringLiteral("CAT_CODE"));
    DBC_DEM_Cat->setRowSource(DBD_CAT);
    DBG_LISTE->setDataSource(DBD_DEMO);
    DBG_LISTE->setColumns({{QStringLiteral("DEM_CODE"), QStringLiteral("Code"), 900, -1},
                           {QStringLiteral("DEM_NOM"), QStringLiteral("Nom"), 2500, -1},
                           {QStringLiteral("DEM_MONTANT"), QStringLiteral("Montant"), 1200, 2}});

    DBG_LIGNES->setMaxCols(3);
    DBG_LIGNES->setMaxRows(1);
    DBG_LIGNES->setCellText(0, 1, QStringLiteral("Désignation"));
    DBG_LIGNES->setCellText(0, 2, QStringLiteral("Quantité"));
    DBG_LIGNES->setCellText(0, 3, QStringLiteral("Livraison"));
    DBG_LIGNES->setColumnCellType(2, forms::CellType::Float);
    DBG_LIGNES->setColumnNumber(2, 2, 0, 99999);
    DBG_LIGNES->setColumnCellType(3, forms::CellType::Date);

    ui::installNumberField(CTX_DEM_Montant);
    ui::installDateFilter(CTX_DEM_Date);
    ui::installSelectOnEntry(CTX_DEM_Nom);

    connect(this, &forms::Form::saveRequested, this, &FDEMO::CMD_Enregistrer_Click);
    connect(this, &forms::Form::listRequested, this, [this] { SST_Onglet->setTab(0); });
    connect(CMD_Enregistrer, &QPushButton::clicked, this, &FDEMO::CMD_Enregistrer_Click);
    connect(SST_Onglet, &QTabWidget::currentChanged, this, &FDEMO::SST_Onglet_Click);
    connect(DBG_LIGNES, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_LIGNES_KeyDown(keyCode); });
    connect(DBG_LIGNES, &forms::SpreadGrid::leaveCell, this, [this](int row, int, int newRow, int, bool *) {
        if (newRow != row)
            ui::Grille_Suppr_Ligne_Vide(DBG_LIGNES);
    });
    connect(DBG_LIGNES, &forms::GridBase::cellClicked, this,
            [this](int row, int col) { ui::Grille_Select_Ligne(DBG_LIGNES, row, col); });
    connect(DBG_LISTE, &forms::GridBase::cellClicked, this, [this](int row, int) {
        if (row == 0)
            ui::Marquer_Colonne(DBG_LISTE);
    });
}

void FDEMO::Form_Load()
{
    ui::Dimensionner_Form(this);
    // A window with a band button lights it here: ui::Allumer_Menu("CMD_M_...").
    ui::Init_Data_Form(this, &m_database);
    DBD_CAT->refresh();
    DBD_DEMO->refresh();
    ui::Sep_Decimal_Grilles(this);
    ui::installCalendarKey();
    core::Appliquer_Droits(core::ctx().Db_Appli.get(), this, QString());
    ui::Aspect_Plat(this);
    SST_Onglet->setTab(1);
}

void FDEMO::Form_Activate()
{
    ui::Activation_Form(this, m_database.fileName());
    ui::Couleurs_Boutons(this);
}

void FDEMO::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    ui::Liberer_Combos(this);
    // And ui::Eteindre_Menu("CMD_M_...") for a window with a band button.
}

bool FDEMO::CMD_Enregistrer_Click()
{
    try {
        db::Transaction transaction(m_database);
        // Refused (read-only window, or the form's own check): it has said why.
        if (!DBD_DEMO->update())
            return false;
        transaction.commit();
        DBG_LIGNES->setChangeMade(false);
        return true;
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Procédure FDEMO/CMD_Enregistrer_Click"),
                                      core::currentErrorInfo()));
        return false;
    }
}

void FDEMO::Cmd_Annul_Click()
{
    DBD_DEMO->cancelUpdate();
    DBG_LIGNES->setChangeMade(false);
}

void FDEMO::Cmd_ADD_Click()
{
    DBD_DEMO->addNew();
    ui::Donner_Focus(CTX_DEM_Code);
}

bool FDEMO::Cmd_Suivant_Click()
{
    if (ui::Saisie_En_Cours(this)) {
        forms::messageBox(core::TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie !")));
        return false;
    }
    return DBD_DEMO->moveNext();
}

void FDEMO::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    forms::Form::changeEvent(event);
}

void FDEMO::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    forms::Form::closeEvent(event);
}

void FDEMO::SST_Onglet_Click(int tab)
{
    try {
        ui::Controle_Onglet(this, DBD_DEMO, tab);
        QCoreApplication::processEvents();
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Procédure FDEMO/SST_Onglet_Click"), core::currentErrorInfo()));
    }
}

void FDEMO::DBG_LIGNES_KeyDown(int *keyCode)
{
    switch (*keyCode) {
    case forms::KeyReturn:
    case forms::KeyDown:
        ui::Grille_Nouvelle_Ligne(DBG_LIGNES, *keyCode);
        break;
    case forms::KeyInsert:
        ui::Grille_Inserer_Ligne(DBG_LIGNES);
        break;
    case forms::KeyDelete:
        if (!DBG_LIGNES->editMode()) {
            ui::Suppr_Lignes_Grille(DBG_LIGNES);
            *keyCode = 0;
        }
        break;
    default:
        break;
    }
}
