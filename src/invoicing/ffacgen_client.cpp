// The customer of the custom-job invoice window: its code with the search on Enter and the pick
// list, what it takes from the customer file (the payment terms and mode); the sales
// representative's combo and the three chained statistics codes.
#include "invoicing/ffacgen.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "jobs/faffregles.h"
#include "reference/codetables.h"
#include "ui/focus.h"
#include "ui/keyfilters.h"
#include "ui/listops.h"
#include "ui/listtoolbar.h"
#include "ui/windows.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace invoicing {

namespace {

// The keys and focus of the customer code, the sales rep and the statistics combos.
class FiltreClient : public QObject
{
public:
    explicit FiltreClient(FFACGEN *w)
        : QObject(w)
        , m_w(w)
    {
        setObjectName(QLatin1String(Nom_Filtre_Fenetre));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        FFACGEN &w = *m_w;
        if (event->type() == QEvent::KeyPress) {
            int code = forms::keyCode(static_cast<QKeyEvent *>(event));
            if (watched == w.CTX_FAC_CodCli) {
                w.CTX_FAC_CodCli_KeyDown(&code);
                return code == 0;
            }
            if (code == forms::KeyReturn) {
                ui::Envoi_Touches(QStringLiteral("{TAB}"));
                return true;
            }
            return false;
        }
        // A statistics combo entered or clicked holds its list.
        if ((event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) &&
            (watched == w.DBC_Stat1 || watched == w.DBC_Stat2 || watched == w.DBC_Stat3))
            w.lireStats();
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        const bool entree = event->type() == QEvent::FocusIn;
        if (watched == w.CTX_FAC_CodCli) {
            if (entree)
                ui::Selection_Texte(w.CTX_FAC_CodCli);
            else
                w.CTX_FAC_CodCli_LostFocus();
        } else if (watched == w.DBC_Stat1 && !entree) {
            w.DBC_Stat1_LostFocus();
        } else if (watched == w.DBC_Stat2) {
            entree ? w.DBC_Stat2_GotFocus() : w.DBC_Stat2_LostFocus();
        } else if (watched == w.DBC_Stat3) {
            entree ? w.DBC_Stat3_GotFocus() : w.DBC_Stat3_LostFocus();
        }
        return false;
    }

private:
    FFACGEN *m_w;
};

// The parent code of a statistics combo's current item; empty when none is chosen.
QString pereCourant(const forms::MultiColumnCombo *combo)
{
    const int row = combo->listIndex();
    return row >= 0 ? combo->columnText(row, 2).trimmed() : QString();
}

void vider(forms::MultiColumnCombo *combo)
{
    combo->setListIndex(-1);
    combo->setEditText(QString());
}

} // namespace

void FFACGEN::connecterClient()
{
    QWidget *page = CTX_FAC_CodCli->parentWidget();
    FRM_CLI = forms::named<forms::PictureBox>(page, QStringLiteral("FRM_CLI"));
    FRM_CLI->setFrameShape(QFrame::Box);
    FRM_CLI->setAutoFillBackground(true);
    auto *v = new QVBoxLayout(FRM_CLI);
    v->addWidget(new QLabel(QStringLiteral("Liste des clients"), FRM_CLI));
    DBG_CLI = forms::named<forms::DataGrid>(FRM_CLI, QStringLiteral("DBG_CLI"));
    DBG_CLI->setDataSource(DBD_CLI);
    DBG_CLI->setColumns({{QStringLiteral("TCLI_CODE"), QStringLiteral("Code"), 1400, -1},
                         {QStringLiteral("TCLI_RS"), QStringLiteral("Raison sociale"), 2600, -1},
                         {QStringLiteral("TCLI_CODP"), QStringLiteral("Code postal"), 700, -1},
                         {QStringLiteral("TCLI_VILLE"), QStringLiteral("Ville"), 1500, -1},
                         {QStringLiteral("TCLI_VALIDE"), QStringLiteral("Validé"), 500, -1}});
    v->addWidget(DBG_CLI, 1);
    auto *h = new QHBoxLayout;
    const QList<QPushButton *> ops = ui::Boutons_Operations_Liste(FRM_CLI, "Cmd_Op_ListeCli", h);
    for (int i = 0; i < 4 && i < ops.size(); ++i) {
        Cmd_Op_ListeCli[i] = ops.at(i);
        connect(ops.at(i), &QPushButton::clicked, this, [this, i] { Cmd_Op_ListeCli_Click(i); });
    }
    Cmd_Fermer_Kestrin = forms::namedButton(FRM_CLI, "Cmd_Fermer_Kestrin", "&Fermer", "Fermer la fenêtre");
    h->addWidget(Cmd_Fermer_Kestrin);
    v->addLayout(h);
    FRM_CLI->setGeometry(40, 80, 640, 320);
    FRM_CLI->hide();
    connect(Cmd_Fermer_Kestrin, &QPushButton::clicked, this, &FFACGEN::Cmd_Fermer_Kestrin_Click);
    connect(DBG_CLI, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_CLI_KeyDown(keyCode); });
    connect(DBG_CLI, &forms::GridBase::cellDoubleClicked, this, [this](int, int) {
        int code = forms::KeyReturn;
        DBG_CLI_KeyDown(&code);
    });

    m_commercial = new reference::ComboCode(BXC_CAL, CTX_FAC_CAL, &core::Context::Tab_TCAL_CODE,
                                            &core::Context::Tab_TCAL_NOM);
    connect(DBC_Stat1, &QComboBox::currentIndexChanged, this, [this] { DBC_Stat1_Change(); });
    connect(DBC_Stat2, &QComboBox::currentIndexChanged, this, [this] { DBC_Stat2_Change(); });
    auto *filtre = new FiltreClient(this);
    for (QWidget *w : std::initializer_list<QWidget *>{CTX_FAC_CodCli, BXC_CAL, DBC_Stat1, DBC_Stat2, DBC_Stat3})
        w->installEventFilter(filtre);
}

void FFACGEN::CTX_FAC_CodCli_KeyDown(int *keyCode)
{
    if (CTX_FAC_CodCli->isReadOnly() || !Fiche_Modifiable)
        return;
    if (*keyCode == forms::KeyF4) {
        *keyCode = 0;
        Afficher_Liste_Clients();
        return;
    }
    if (*keyCode != forms::KeyReturn)
        return;
    *keyCode = 0;
    try {
        const QString saisi = CTX_FAC_CodCli->text();
        const jobs::ChoixClient choix = jobs::choixClient(*core::ctx().Db_Appli, saisi, 0, true);
        if (choix.issue == jobs::ChoixClient::Exact) {
            ui::Envoi_Touches(QStringLiteral("{TAB}"));
            return;
        }
        // The list on the customer reached, sought by its code as a bound value.
        if (!DBD_CLI->recordset())
            DBD_CLI->refresh();
        if (db::Recordset *rs = DBD_CLI->recordset(); rs && !(rs->bof() && rs->eof())) {
            const db::Bookmark avant = rs->bookmark();
            rs->moveFirst();
            if (!choix.code.isEmpty())
                rs->findFirst(QStringLiteral("TCLI_CODE = ?"), {choix.code});
            ui::allerAuTrouve(DBG_CLI, DBD_CLI, avant, rs->bookmark());
        }
        Afficher_Liste_Clients();
    } catch (const std::exception &) {
        forms::messageBox(core::TRAD(QStringLiteral("Recherche du client impossible")));
    }
}

void FFACGEN::Afficher_Liste_Clients()
{
    if (!DBD_CLI->recordset())
        DBD_CLI->refresh();
    FRM_CLI->raise();
    FRM_CLI->show();
    DBG_CLI->show();
    DBG_CLI->setFocus();
    // The current row shown selected.
    if (DBG_CLI->maxRows() > 0)
        DBG_CLI->setActiveCell(DBG_CLI->activeRow() > 0 ? DBG_CLI->activeRow() : 1, 1);
}

void FFACGEN::CTX_FAC_CodCli_LostFocus()
{
    if (FRM_CLI->isVisible() || !Fiche_Modifiable || CTX_FAC_CodCli->text().isEmpty() ||
        !CTX_FAC_CodCli->dataChanged())
        return;
    try {
        const jobs::PriseClient p = jobs::priseClient(*core::ctx().Db_Appli, CTX_FAC_CodCli->text(), true);
        if (!p.trouve || !p.valide) {
            forms::messageBox(core::TRAD(p.trouve ? QStringLiteral("Ce client n'est pas validé !")
                                                  : QStringLiteral("Client inconnu")));
            ui::Donner_Focus(CTX_FAC_CodCli);
            return;
        }
        Code_CondPaie = p.condPaie;
        Code_ModRegl = p.modPaie;
        afficherPaiement();
        Saisie_Modifiee = true;
    } catch (const std::exception &) {
        piege("ctx_fac_codcli_lostfocus");
    }
}

void FFACGEN::DBG_CLI_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyEscape) {
        *keyCode = 0;
        FRM_CLI->hide();
        ui::Donner_Focus(CTX_FAC_CodCli);
        return;
    }
    if (*keyCode != forms::KeyReturn)
        return;
    *keyCode = 0;
    try {
        const QString code = DBD_CLI->value(QStringLiteral("TCLI_CODE")).toString();
        core::Context &c = core::ctx();
        c.Rs_TCLI->seek(QStringLiteral("="), {code});
        if (code.isEmpty() || c.Rs_TCLI->noMatch()) {
            forms::messageBox(core::TRAD(QStringLiteral("Erreur interne de positionnement sur le client")));
            return;
        }
        CTX_FAC_CodCli->setText(c.Rs_TCLI->value(QStringLiteral("TCLI_CODE")).toString());
        CTX_FAC_CodCli->setDataChanged(true);
        FRM_CLI->hide();
        ui::Donner_Focus(CTX_FAC_CodCli);
    } catch (const std::exception &) {
        piege("dbg_cli_keydown");
    }
}

void FFACGEN::Cmd_Op_ListeCli_Click(int index)
{
    try {
        ui::Recherche_Liste(DBD_CLI, DBG_CLI, index);
    } catch (const std::exception &) {
        piege("cmd_op_listecli_click");
    }
}

void FFACGEN::Cmd_Fermer_Kestrin_Click()
{
    int code = forms::KeyEscape;
    DBG_CLI_KeyDown(&code);
}

// --- Statistics codes

void FFACGEN::DBC_Stat1_Change()
{
    if (SST_Onglet->tab() != 1 || m_statEnCours)
        return;
    if (DBC_Stat2->listIndex() >= 0 && pereCourant(DBC_Stat2) != QLatin1String("*"))
        vider(DBC_Stat2);
    if (DBC_Stat3->listIndex() >= 0 && pereCourant(DBC_Stat3) != QLatin1String("*"))
        vider(DBC_Stat3);
}

void FFACGEN::DBC_Stat2_Change()
{
    if (SST_Onglet->tab() != 1 || m_statEnCours)
        return;
    if (DBC_Stat3->listIndex() >= 0 && pereCourant(DBC_Stat3) != QLatin1String("*"))
        vider(DBC_Stat3);
}

void FFACGEN::DBC_Stat1_LostFocus()
{
    if (DBC_Stat1->dataChanged())
        Saisie_Modifiee = true;
}

void FFACGEN::rafraichirStat(int niveau, qint16 mode)
{
    if (m_statEnCours)
        return;
    m_statEnCours = true;
    try {
        niveau == 2 ? reference::refresh_stat2(this, mode) : reference::refresh_stat3(this, mode);
    } catch (const std::exception &) {
        piege(niveau == 2 ? "dbc_stat2" : "dbc_stat3");
    }
    m_statEnCours = false;
}

void FFACGEN::DBC_Stat2_GotFocus()
{
    rafraichirStat(2, 1);
}

void FFACGEN::DBC_Stat2_LostFocus()
{
    if (DBC_Stat2->dataChanged())
        Saisie_Modifiee = true;
    rafraichirStat(2, 2);
}

void FFACGEN::DBC_Stat3_GotFocus()
{
    if (DBC_Stat3->dataChanged())
        Saisie_Modifiee = true;
    rafraichirStat(3, 1);
}

void FFACGEN::DBC_Stat3_LostFocus()
{
    rafraichirStat(3, 2);
}

} // namespace invoicing
