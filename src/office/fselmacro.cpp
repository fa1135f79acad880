#include "office/fselmacro.h"

#include "core/context.h"
#include "core/errors.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "office/macros.h"
#include "office/reportservices_p.h"
#include "ui/formdata.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace office {

FSELMACRO::FSELMACRO(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FSELMACRO"));
    setWindowTitle(QStringLiteral("Selectionnez la macro à exécuter :"));
    setModal(true);

    DBD_LSTMAC = new forms::RecordControl(this);
    DBD_LSTMAC->setObjectName(QStringLiteral("DBD_LSTMAC"));
    DBD_LSTMAC->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    DBG_LSTMAC = new forms::DataGrid(this);
    DBG_LSTMAC->setObjectName(QStringLiteral("DBG_LSTMAC"));
    DBG_LSTMAC->setDataSource(DBD_LSTMAC);
    DBG_LSTMAC->setColumns(
        {{QStringLiteral("TMACRO_NomMacro"), QStringLiteral("Nom de la Macro"), 4500, -1}});
    layout->addWidget(DBG_LSTMAC);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Cmd_Quitter = new QPushButton(QStringLiteral("&Fermer"), this);
    Cmd_Quitter->setObjectName(QStringLiteral("Cmd_Quitter"));
    Cmd_Quitter->setToolTip(QStringLiteral("Fermer la fenêtre"));
    Cmd_Quitter->setAutoDefault(false);
    buttons->addWidget(Cmd_Quitter);
    layout->addLayout(buttons);
    resize(360, 300);

    connect(Cmd_Quitter, &QPushButton::clicked, this, &FSELMACRO::Cmd_Quitter_Click);
    connect(DBG_LSTMAC, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_LSTMAC_KeyDown(keyCode); });
    connect(DBG_LSTMAC, &forms::GridBase::cellDoubleClicked, this,
            [this](int row, int) { DBG_LSTMAC_DblClick(row); });
}

void FSELMACRO::Form_Load()
{
    placerFenetre(this);
    try {
        forms::WaitCursor hourglass;
        const core::Context &c = core::ctx();
        DBD_LSTMAC->setRecordSource(c.Requete_Macro);
        ui::Init_Data_Form(this, c.Base_Macro);
        DBD_LSTMAC->refresh();
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Procédure FSELMACRO/Form_Load"), core::currentErrorInfo()));
    }
    setWindowTitle(legendeDonnees(windowTitle()));
}

void FSELMACRO::Form_Activate()
{
    DBG_LSTMAC->setFocus(Qt::OtherFocusReason);
    if (DBG_LSTMAC->maxRows() > 0)
        DBG_LSTMAC->setActiveCell(1, 1);
}

void FSELMACRO::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FSELMACRO::DBG_LSTMAC_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyReturn) {
        *keyCode = 0;
        executer();
    } else if (*keyCode == forms::KeyEscape) {
        *keyCode = 0;
        Cmd_Quitter_Click();
    }
}

void FSELMACRO::DBG_LSTMAC_DblClick(int row)
{
    if (row >= 1)
        executer();
}

void FSELMACRO::Cmd_Quitter_Click()
{
    reject();
}

void FSELMACRO::executer()
{
    try {
        if (!DBD_LSTMAC->hasRecord() || DBD_LSTMAC->eof())
            return;
        // The keys go to the window underneath: the caller replays them once this one is gone
        // (replayed from here, a dialog still closing could take the focus back).
        Touches_Choisies = DBD_LSTMAC->value(QStringLiteral("TMACRO_Detail")).toString();
        accept();
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Procédure FSELMACRO/DBG_LSTMAC_KeyDown"),
                                      core::currentErrorInfo()));
    }
}

} // namespace office
