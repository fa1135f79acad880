// The side panels of the customer record: the countries list, the copy of the delivery address,
// the alert, memo and amounts-due panels, the invoice list, the customer documents and the map.
#include "customers/fclivsk.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/reglages.h"
#include "core/rights.h"
#include "core/routing.h"
#include "core/trad.h"
#include "customers/fvisit.h"
#include "customers/grillefactures.h"
#include "customers/panneaux.h"
#include "db/database.h"
#include "db/recordset.h"
#include "desktop/programs.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"
#include "office/appelword.h"
#include "office/gword.h"
#include "office/remplirsignets.h"
#include "reference/acomptes.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/geocoding.h"
#include "ui/documents.h"
#include "ui/gridrows.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

namespace customers {

using core::TRAD;
using forms::named;

namespace {

forms::PictureBox *cadre(QWidget *parent, const char *name, const char *title, const QRect &geometry)
{
    auto *p = named<forms::PictureBox>(parent, QString::fromLatin1(name));
    p->setFrameShape(QFrame::Box);
    p->setAutoFillBackground(true);
    p->setGeometry(geometry);
    p->hide();
    if (title) {
        auto *v = new QVBoxLayout(p);
        v->addWidget(new QLabel(QString::fromUtf8(title), p));
    }
    return p;
}

// The keys and focus losses of the panels' fields, handed to the window's handlers.
class FiltrePanneaux : public QObject
{
public:
    FiltrePanneaux(FCLIVSK *w)
        : QObject(w)
        , m_w(w)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if ((watched == m_w->CTX_ResteDu || watched == m_w->CTX_ResteDuRetard) &&
                reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_w->CTX_ResteDu_LostFocus();
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        int key = forms::keyCode(static_cast<QKeyEvent *>(event));
        // A key with no key-down code (punctuation, accented letters) is only typed.
        if (key == 0)
            return false;
        if (watched == m_w->CTX_CLI_Pays || watched == m_w->CTX_CLI_PaysFact)
            m_w->CTX_Pays_KeyDown(static_cast<forms::TextBox *>(watched), &key);
        else if (watched == m_w->CTX_Alerte)
            m_w->CTX_Alerte_KeyDown(&key);
        else if (watched == m_w->CTX_MEMO)
            m_w->CTX_MEMO_KeyDown(&key);
        else if (watched == m_w->CTX_ResteDu || watched == m_w->CTX_ResteDuRetard)
            m_w->CTX_ResteDu_KeyDown(&key);
        else if (watched == m_w->Cmd_FermerResteDu && key == forms::KeyEscape)
            m_w->Cmd_FermerResteDu_Click(), key = 0;
        return key == 0;
    }

private:
    FCLIVSK *m_w;
};

// Whether a field may take a value from a list: shown (its own property) and not locked.
bool saisissable(const forms::TextBox *field)
{
    return !field->isHidden() && field->isEnabled() && !field->isReadOnly();
}

} // namespace

void FCLIVSK::construirePanneaux()
{
    // The list buttons beside the two country fields, the copy button on the invoicing page.
    const auto ajouter = [](QWidget *field, QWidget *button, int row, int col) {
        if (auto *g = qobject_cast<QGridLayout *>(field->parentWidget()->layout()))
            g->addWidget(button, row, col);
    };
    Cmd_Lst_PaysLivr =
        forms::namedButton(CTX_CLI_Pays->parentWidget(), "Cmd_Lst_PaysLivr", "...", "Liste des pays");
    Cmd_Lst_PaysFact =
        forms::namedButton(CTX_CLI_PaysFact->parentWidget(), "Cmd_Lst_PaysFact", "...", "Liste des pays");
    Cmd_IdemLivr = forms::namedButton(CTX_CLI_PaysFact->parentWidget(), "Cmd_IdemLivr", "Idem livraison",
                                      "Reprendre l'adresse de livraison");
    for (QPushButton *b : {Cmd_Lst_PaysLivr, Cmd_Lst_PaysFact})
        b->setFocusPolicy(Qt::NoFocus);
    ajouter(CTX_CLI_Pays, Cmd_Lst_PaysLivr, 4, 2);
    ajouter(CTX_CLI_PaysFact, Cmd_Lst_PaysFact, 5, 2);
    ajouter(CTX_CLI_PaysFact, Cmd_IdemLivr, 6, 1);

    // The buttons of the record page's band, beside the alert and the memo.
    CMD_ListeFact =
        forms::namedButton(Pic_Boutons_Memo, "CMD_ListeFact", "Liste Factures", "Liste des factures");
    CMD_EnCours = forms::namedButton(Pic_Boutons_Memo, "CMD_EnCours", "&EnCours", "En cours de paiement");
    Cmd_Docu = forms::namedButton(Pic_Boutons_Memo, "Cmd_Docu", "&Docu", "Documents associés au client");
    for (QPushButton *b : {CMD_ListeFact, CMD_EnCours, Cmd_Docu})
        Pic_Boutons_Memo->layout()->addWidget(b);
    CMD_RechGPS = forms::namedButton(CTX_CoordGPS->parentWidget(), "CMD_RechGPS", "Cartographie",
                                     "Rechercher les coordonnées et afficher la carte");
    ajouter(CTX_CoordGPS, CMD_RechGPS, 5, 1);

    // Countries.
    DBD_PAYS = new forms::RecordControl(this);
    DBD_PAYS->setObjectName(QStringLiteral("DBD_PAYS"));
    DBD_PAYS->setReadOnly(true);
    DBD_PAYS->setRecordSource(QStringLiteral("SELECT * FROM TPAYS ORDER BY TPAYS_CODE"));
    Frm_pays = cadre(this, "Frm_pays", nullptr, QRect(420, 150, 330, 260));
    {
        auto *v = new QVBoxLayout(Frm_pays);
        DBG_PAYS = named<forms::DataGrid>(Frm_pays, QStringLiteral("DBG_PAYS"));
        DBG_PAYS->setDataSource(DBD_PAYS);
        DBG_PAYS->setColumns({{QStringLiteral("TPAYS_CODE"), QStringLiteral("Code"), 700, -1},
                              {QStringLiteral("TPAYS_LIBELLE"), QStringLiteral("Nom du pays"), 2600, -1}});
        v->addWidget(DBG_PAYS, 1);
        Cmd_Fermer_ListePays =
            forms::namedButton(Frm_pays, "Cmd_Fermer_ListePays", "Fermer", "Fermer la fenêtre");
        v->addWidget(Cmd_Fermer_ListePays, 0, Qt::AlignRight);
    }

    // Amounts due.
    FRM_ResteDu = cadre(this, "FRM_ResteDu", nullptr, QRect(560, 520, 300, 110));
    {
        auto *g = new QGridLayout(FRM_ResteDu);
        CTX_ResteDu = named<forms::TextBox>(FRM_ResteDu, QStringLiteral("CTX_ResteDu"));
        CTX_ResteDuRetard = named<forms::TextBox>(FRM_ResteDu, QStringLiteral("CTX_ResteDuRetard"));
        for (forms::TextBox *t : {CTX_ResteDu, CTX_ResteDuRetard}) {
            t->setReadOnly(true);
            t->setAlignment(Qt::AlignRight);
        }
        Cmd_FermerResteDu =
            forms::namedButton(FRM_ResteDu, "Cmd_FermerResteDu", "&Fermer", "Fermer la fenêtre");
        g->addWidget(new QLabel(QStringLiteral("Reste dû"), FRM_ResteDu), 0, 0);
        g->addWidget(CTX_ResteDu, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("dont en retard"), FRM_ResteDu), 1, 0);
        g->addWidget(CTX_ResteDuRetard, 1, 1);
        g->addWidget(Cmd_FermerResteDu, 2, 1, Qt::AlignRight);
    }

    // Invoices: nothing is selected until the list is asked for.
    DBD_Fact = new forms::RecordControl(this);
    DBD_Fact->setObjectName(QStringLiteral("DBD_Fact"));
    DBD_Fact->setReadOnly(true);
    DBD_Fact->setRecordSource(requeteFacturesClient(), {QVariant()});
    Frm_ListeFact = cadre(this, "Frm_ListeFact", "Liste des Factures", QRect(10, 120, 980, 360));
    {
        auto *v = static_cast<QVBoxLayout *>(Frm_ListeFact->layout());
        DBG_ListeFact = named<GrilleFactures>(Frm_ListeFact, QStringLiteral("DBG_ListeFact"));
        DBG_ListeFact->setDataSource(DBD_Fact);
        v->addWidget(DBG_ListeFact, 1);
        auto *bas = new QHBoxLayout;
        v->addLayout(bas);
        CTL_NbrFact = named<QLabel>(Frm_ListeFact, QStringLiteral("CTL_NbrFact"));
        CTL_NbrFact->setText(QStringLiteral("Nbr factures:"));
        CTL_NbrFact->setMinimumWidth(150);
        CTX_ResteDu2 = named<forms::TextBox>(Frm_ListeFact, QStringLiteral("CTX_ResteDu2"));
        CTX_ResteDuRetard2 = named<forms::TextBox>(Frm_ListeFact, QStringLiteral("CTX_ResteDuRetard2"));
        for (forms::TextBox *t : {CTX_ResteDu2, CTX_ResteDuRetard2}) {
            t->setReadOnly(true);
            t->setAlignment(Qt::AlignRight);
        }
        CMD_FermerListeFact = forms::namedButton(Frm_ListeFact, "CMD_FermerListeFact", "Fermer");
        bas->addWidget(CTL_NbrFact);
        bas->addStretch();
        bas->addWidget(new QLabel(QStringLiteral("Reste dû"), Frm_ListeFact));
        bas->addWidget(CTX_ResteDu2);
        bas->addWidget(new QLabel(QStringLiteral("dont"), Frm_ListeFact));
        bas->addWidget(CTX_ResteDuRetard2);
        bas->addWidget(new QLabel(QStringLiteral("en retard"), Frm_ListeFact));
        bas->addWidget(CMD_FermerListeFact);
    }

    // Documents and templates.
    const auto liste = [](QWidget *parent, const char *name) {
        auto *g = named<forms::SpreadGrid>(parent, QString::fromLatin1(name));
        g->setMaxCols(1);
        g->setMaxRows(0);
        g->setColumnLocked(1, true);
        g->setColWidthTwips(1, 3600);
        return g;
    };
    FRM_Docu = cadre(this, "FRM_Docu", "Documents associés au client", QRect(520, 120, 330, 300));
    {
        auto *v = static_cast<QVBoxLayout *>(FRM_Docu->layout());
        DBG_Docu = liste(FRM_Docu, "DBG_Docu");
        v->addWidget(DBG_Docu, 1);
        auto *bas = new QHBoxLayout;
        v->addLayout(bas);
        Cmd_NewDocu = forms::namedButton(FRM_Docu, "Cmd_NewDocu", "&Nouveau document");
        Cmd_NewDocu_Close = forms::namedButton(FRM_Docu, "Cmd_NewDocu_Close", "&Fermer");
        bas->addWidget(Cmd_NewDocu);
        bas->addWidget(Cmd_NewDocu_Close);
    }
    Frm_dot = cadre(this, "Frm_dot", "Modèles de documents disponibles", QRect(540, 140, 330, 300));
    {
        auto *v = static_cast<QVBoxLayout *>(Frm_dot->layout());
        DBG_DOT = liste(Frm_dot, "DBG_DOT");
        v->addWidget(DBG_DOT, 1);
        auto *bas = new QHBoxLayout;
        v->addLayout(bas);
        Cmd_SansDot = forms::namedButton(Frm_dot, "Cmd_SansDot", "Format &libre");
        Cmd_DotClose = forms::namedButton(Frm_dot, "Cmd_DotClose", "&Fermer", "Fermer la fenêtre");
        bas->addWidget(Cmd_SansDot);
        bas->addWidget(Cmd_DotClose);
    }

    // The alert and the memo close by their own Escape rules, not the window's generic one.
    forms::setPopupPanel(Frm_Alerte, false);
    forms::setPopupPanel(Frm_Memo, false);

    connect(Cmd_Lst_PaysLivr, &QPushButton::clicked, this, &FCLIVSK::Cmd_Lst_PaysLivr_Click);
    connect(Cmd_Lst_PaysFact, &QPushButton::clicked, this, &FCLIVSK::Cmd_Lst_PaysFact_Click);
    connect(Cmd_Fermer_ListePays, &QPushButton::clicked, this, &FCLIVSK::Cmd_Fermer_ListePays_Click);
    connect(Cmd_IdemLivr, &QPushButton::clicked, this, &FCLIVSK::Cmd_IdemLivr_Click);
    connect(Cmd_FermerResteDu, &QPushButton::clicked, this, &FCLIVSK::Cmd_FermerResteDu_Click);
    connect(CMD_ListeFact, &QPushButton::clicked, this, &FCLIVSK::CMD_ListeFact_Click);
    connect(CMD_FermerListeFact, &QPushButton::clicked, this, &FCLIVSK::CMD_FermerListeFact_Click);
    connect(CMD_EnCours, &QPushButton::clicked, this, &FCLIVSK::CMD_EnCours_Click);
    connect(Cmd_Docu, &QPushButton::clicked, this, &FCLIVSK::Cmd_Docu_Click);
    connect(Cmd_NewDocu, &QPushButton::clicked, this, &FCLIVSK::Cmd_NewDocu_Click);
    connect(Cmd_NewDocu_Close, &QPushButton::clicked, this, &FCLIVSK::Cmd_NewDocu_Close_Click);
    connect(Cmd_SansDot, &QPushButton::clicked, this, &FCLIVSK::Cmd_SansDot_Click);
    connect(Cmd_DotClose, &QPushButton::clicked, this, &FCLIVSK::Cmd_DotClose_Click);
    connect(CMD_RechGPS, &QPushButton::clicked, this, &FCLIVSK::CMD_RechGPS_Click);
    connect(DBG_PAYS, &forms::GridBase::cellDoubleClicked, this, &FCLIVSK::DBG_PAYS_DblClick);
    connect(DBG_PAYS, &forms::GridBase::keyDown, this, [this](int *keyCode, Qt::KeyboardModifiers) {
        if (*keyCode == forms::KeyReturn || *keyCode == forms::KeyEscape)
            DBG_PAYS_KeyPress(keyCode);
    });
    connect(DBG_Docu, &forms::GridBase::cellDoubleClicked, this, &FCLIVSK::DBG_Docu_DblClick);
    connect(DBG_Docu, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_Docu_KeyDown(keyCode); });
    connect(DBG_DOT, &forms::GridBase::cellDoubleClicked, this, &FCLIVSK::DBG_DOT_DblClick);
    connect(DBG_DOT, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_DOT_KeyDown(keyCode); });
    auto *filtre = new FiltrePanneaux(this);
    for (QWidget *w : QList<QWidget *>{CTX_CLI_Pays, CTX_CLI_PaysFact, CTX_Alerte, CTX_MEMO, CTX_ResteDu,
                                       CTX_ResteDuRetard, Cmd_FermerResteDu})
        w->installEventFilter(filtre);
    construireSorties();
}

void FCLIVSK::montrer(QWidget *panel)
{
    panel->raise();
    panel->show();
}

void FCLIVSK::cacher(QWidget *panel)
{
    panel->lower();
    panel->hide();
}

void FCLIVSK::masquerPanneaux()
{
    for (QWidget *p : {static_cast<QWidget *>(Frm_pays), static_cast<QWidget *>(FRM_ResteDu),
                       static_cast<QWidget *>(Frm_ListeFact), static_cast<QWidget *>(FRM_Docu),
                       static_cast<QWidget *>(Frm_dot)})
        cacher(p);
}

// --- Countries

void FCLIVSK::CTX_Pays_KeyDown(forms::TextBox *field, int *keyCode)
{
    if (*keyCode != forms::KeyF4 || !saisissable(field))
        return;
    *keyCode = 0;
    try {
        DBD_PAYS->refresh();
        DBG_PAYS->setActiveCell(1, 1);
        montrer(Frm_pays);
        ui::Donner_Focus(DBG_PAYS);
    } catch (const std::exception &) {
        piege("ctx_pays_keydown");
    }
}

void FCLIVSK::Cmd_Lst_PaysLivr_Click()
{
    if (!saisissable(CTX_CLI_Pays))
        return;
    ui::Donner_Focus(CTX_CLI_Pays);
    QCoreApplication::processEvents();
    int key = forms::KeyF4;
    CTX_Pays_KeyDown(CTX_CLI_Pays, &key);
}

void FCLIVSK::Cmd_Lst_PaysFact_Click()
{
    if (!saisissable(CTX_CLI_PaysFact))
        return;
    ui::Donner_Focus(CTX_CLI_PaysFact);
    QCoreApplication::processEvents();
    int key = forms::KeyF4;
    CTX_Pays_KeyDown(CTX_CLI_PaysFact, &key);
}

void FCLIVSK::choisirPays(int row)
{
    if (row < 1 || row > DBG_PAYS->maxRows())
        return;
    // The code of the row chosen, whichever column: the fields hold codes that invoicing compares.
    const QString code = DBG_PAYS->cellText(row, 1);
    forms::TextBox *champ = SST_Adresse->tab() != 0 ? CTX_CLI_PaysFact : CTX_CLI_Pays;
    champ->setText(code);
    cacher(Frm_pays);
}

void FCLIVSK::DBG_PAYS_DblClick(int row, int col)
{
    if (row < 1)
        return;
    DBG_PAYS->setActiveCell(row, std::max(col, 1));
    choisirPays(row);
}

void FCLIVSK::DBG_PAYS_KeyPress(int *keyAscii)
{
    if (*keyAscii == forms::KeyReturn) {
        *keyAscii = 0;
        choisirPays(DBG_PAYS->activeRow());
    } else if (*keyAscii == forms::KeyEscape) {
        *keyAscii = 0;
        cacher(Frm_pays);
    }
}

void FCLIVSK::Cmd_Fermer_ListePays_Click()
{
    ui::Donner_Focus(DBG_PAYS);
    int key = forms::KeyEscape;
    DBG_PAYS_KeyPress(&key);
}

void FCLIVSK::Cmd_IdemLivr_Click()
{
    const std::pair<forms::TextBox *, forms::TextBox *> copies[] = {
        {CTX_CLI_RSFact, CTX_CLI_RS},     {CTX_CLI_AdrFact1, CTX_CLI_Adr1},
        {CTX_CLI_AdrFact2, CTX_CLI_Adr2}, {CTX_CLI_AdrFact3, CTX_CLI_Adr3},
        {CTX_CLI_CodPFact, CTX_CLI_CodP}, {CTX_CLI_VilleFact, CTX_CLI_Ville},
        {CTX_CLI_PaysFact, CTX_CLI_Pays}};
    for (const auto &[cible, source] : copies)
        cible->setText(source->text());
}

// --- Alert, memo, amounts due

void FCLIVSK::CTX_Alerte_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyEscape)
        return;
    *keyCode = 0;
    cacher(Frm_Alerte);
    CTX_Alerte->lower();
}

void FCLIVSK::CTX_MEMO_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyEscape)
        return;
    *keyCode = 0;
    cacher(Frm_Memo);
    ui::Donner_Focus(CTX_CLI_Code);
}

void FCLIVSK::CTX_ResteDu_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyEscape)
        return;
    *keyCode = 0;
    cacher(FRM_ResteDu);
}

void FCLIVSK::CTX_ResteDu_LostFocus()
{
    cacher(FRM_ResteDu);
}

void FCLIVSK::Cmd_FermerResteDu_Click()
{
    cacher(FRM_ResteDu);
}

// --- Invoices and amounts due

void FCLIVSK::CMD_ListeFact_Click()
{
    if (enAjout())
        return;
    try {
        const QString code = CTX_CLI_Code->text();
        DBG_ListeFact->clear();
        DBD_Fact->setRecordSource(requeteFacturesClient(), {code});
        DBD_Fact->refresh();
        DBG_ListeFact->reload();
        const int nombre = core::ctx().Db_Appli->scalar(requeteNombreFacturesClient(), {code}).toInt();
        if (nombre == 0) {
            forms::messageBox(QStringLiteral("Aucune facture émise pour ce client ..."));
            ui::Donner_Focus(CTX_CLI_Code);
            return;
        }
        double encours = 0, echu = 0;
        if (reference::Calcul_Encours_Cli(code, encours, echu)) {
            CTX_ResteDu2->setText(Format_Montant(encours));
            CTX_ResteDuRetard2->setText(Format_Montant(echu));
        }
        Frm_ListeFact->raise();
        Frm_ListeFact->setVisible(!Frm_ListeFact->isVisible());
        CTL_NbrFact->setText(QStringLiteral("Nbr factures: ") + QString::number(nombre));
        ui::Donner_Focus(Frm_ListeFact->isVisible() ? static_cast<QWidget *>(DBG_ListeFact)
                                                    : static_cast<QWidget *>(CTX_CLI_Code));
    } catch (const std::exception &) {
        piege("cmd_listefact_click");
    }
}

void FCLIVSK::CMD_FermerListeFact_Click()
{
    Frm_ListeFact->hide();
    ui::Donner_Focus(CTX_CLI_Code);
}

void FCLIVSK::CMD_EnCours_Click()
{
    Appel_Liens_Client(3);
}

void FCLIVSK::Appel_Liens_Client(int index)
{
    if (enAjout()) {
        forms::beep();
        ui::Donner_Focus(CTX_CLI_Code);
        return;
    }
    try {
        if (index == 4) {
            // The visits of the customer shown, once its entry is saved or cancelled.
            if (listeVide())
                return;
            if (ui::Saisie_En_Cours(this)) {
                forms::messageBox(TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie.")));
                forms::beep();
                return;
            }
            core::ctx().Appel_CodeCli = DBD_CLI->value(QStringLiteral("TCLI_Code")).toString();
            ouvrirFVISIT();
            return;
        }
        if (index == 3) {
            double encours = 0, echu = 0;
            if (!reference::Calcul_Encours_Cli(CTX_CLI_Code->text(), encours, echu))
                return;
            montrer(FRM_ResteDu);
            CTX_ResteDu->setText(Format_Montant(encours));
            CTX_ResteDuRetard->setText(Format_Montant(echu));
            ui::Donner_Focus(Cmd_FermerResteDu);
        }
    } catch (const std::exception &) {
        piege("appel_liens_client");
    }
}

// --- Documents

void FCLIVSK::Cmd_Docu_Click()
{
    if (enAjout() || CTX_CLI_Code->text().isEmpty()) {
        forms::beep();
        ui::Donner_Focus(CTX_CLI_Code);
        return;
    }
    try {
        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty())
            return;
        const QStringList noms = Liste_Documents_Client(dossier, CTX_CLI_Code->text());
        ui::Remplir_Liste_Noms(DBG_Docu, noms);
        montrer(FRM_Docu);
        if (!noms.isEmpty())
            DBG_Docu->setActiveCell(1, 1);
        ui::Donner_Focus(DBG_Docu);
    } catch (const std::exception &) {
        piege("cmd_docu_click");
    }
}

void FCLIVSK::DBG_Docu_DblClick(int row, int col)
{
    if (row < 1)
        return;
    DBG_Docu->setActiveCell(row, std::max(col, 1));
    int key = forms::KeyReturn;
    DBG_Docu_KeyDown(&key);
}

void FCLIVSK::DBG_Docu_KeyDown(int *keyCode)
{
    const int row = DBG_Docu->activeRow();
    if (*keyCode == forms::KeyReturn) {
        *keyCode = 0;
        if (row < 1 || row > DBG_Docu->maxRows())
            return;
        const QString nom = DBG_Docu->cellText(row, 1);
        cacher(FRM_Docu);
        Ouvrir_Document_Client(nom);
        return;
    }
    if (*keyCode != forms::KeyDelete || DBG_Docu->maxRows() < 1 || row < 1)
        return;
    *keyCode = 0;
    if (!core::Ecriture_Autorisee(this))
        return;
    const QString nom = DBG_Docu->cellText(row, 1);
    if (forms::messageBox(TRAD(QStringLiteral("Confirmez-vous la suppression du document : ")) + nom,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
        return;
    try {
        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty())
            return;
        DBG_Docu->deleteRow(row);
        DBG_Docu->setMaxRows(DBG_Docu->maxRows() - 1);
        const QString fichier = Fichier_Document_Client(dossier, CTX_CLI_Code->text(), nom);
        if (QFileInfo(fichier).isFile() && !QFile::remove(fichier))
            forms::messageBox(TRAD(QStringLiteral("Le document n'a pas pu être supprimé : ")) + fichier);
    } catch (const std::exception &) {
        piege("dbg_docu_keydown");
    }
}

bool FCLIVSK::Ouvrir_Document_Client(const QString &nom)
{
    try {
        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty())
            return false;
        const QString fichier = Fichier_Document_Client(dossier, CTX_CLI_Code->text(), nom);
        office::GWORD &w = office::Obj_Word();
        if (!w.W_CreationObjet(Obj_Word_Client))
            return false;
        w.W_FenAppAfficher(Obj_Word_Client);
        w.W_FenAppRestauration(Obj_Word_Client);
        // Read-only for a profile that may not write: such a document is never saved.
        if (Niveau_Acces < core::Acces_Complet) {
            w.W_FichierOuvrirRO(Obj_Word_Client, fichier);
        } else {
            w.W_FichierOuvrir(Obj_Word_Client, fichier);
            // An older .doc is opened through its conversion and not saved back over itself.
            if (Obj_Word_Client->hasActiveDocument() && fichier.endsWith(QLatin1String(".docx")))
                w.W_FichierEnregistrer(Obj_Word_Client);
        }
        if (!Obj_Word_Client->hasActiveDocument())
            return false;
        w.W_FenDocAgrandissement(Obj_Word_Client, 1);
        w.W_DebutDocument(Obj_Word_Client);
        QString error;
        if (!Obj_Word_Client->activateWord(&error)) {
            forms::messageBox(error);
            return false;
        }
        return true;
    } catch (const std::exception &) {
        piege("ouvrir_document_client");
        return false;
    }
}

void FCLIVSK::Cmd_NewDocu_Click()
{
    if (!core::Ecriture_Autorisee(this))
        return;
    try {
        cacher(FRM_Docu);
        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty())
            return;
        const QStringList modeles = Liste_Modeles_Client(dossier);
        ui::Remplir_Liste_Noms(DBG_DOT, modeles);
        if (modeles.isEmpty()) {
            Nouveau_Document_Client(QString());
            return;
        }
        montrer(Frm_dot);
        DBG_DOT->setActiveCell(1, 1);
        ui::Donner_Focus(DBG_DOT);
    } catch (const std::exception &) {
        piege("cmd_newdocu_click");
    }
}

void FCLIVSK::DBG_DOT_DblClick(int row, int col)
{
    if (row < 1)
        return;
    DBG_DOT->setActiveCell(row, std::max(col, 1));
    int key = forms::KeyReturn;
    DBG_DOT_KeyDown(&key);
}

void FCLIVSK::DBG_DOT_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyReturn)
        return;
    *keyCode = 0;
    const int row = DBG_DOT->activeRow();
    if (row < 1 || row > DBG_DOT->maxRows())
        return;
    const QString modele = DBG_DOT->cellText(row, 1);
    cacher(Frm_dot);
    Nouveau_Document_Client(modele);
}

void FCLIVSK::Cmd_SansDot_Click()
{
    cacher(Frm_dot);
    Nouveau_Document_Client(QString());
}

void FCLIVSK::Cmd_DotClose_Click()
{
    cacher(Frm_dot);
}

bool FCLIVSK::Nouveau_Document_Client(const QString &modele)
{
    if (!core::Ecriture_Autorisee(this))
        return false;
    core::Context &c = core::ctx();
    try {
        const QString code = CTX_CLI_Code->text();
        const QString nom = forms::inputBox(TRAD(QStringLiteral("Nom du document : ")), QString(), modele);
        if (nom.isEmpty())
            return false;
        if (const QString refus = Refus_Nom_Document(nom); !refus.isEmpty()) {
            forms::messageBox(TRAD(refus));
            return false;
        }
        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty())
            return false;
        const QString ancien = Fichier_Document_Client(dossier, code, nom);
        const bool existe = QFileInfo(ancien).isFile();
        if (existe && forms::messageBox(
                          TRAD(QStringLiteral("Le document existe déjà. Voulez-vous le remplacer ? ")) + nom,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
            return false;

        const QString chemin =
            modele.isEmpty() ? QString() : dossier + QStringLiteral("CLIMOD_") + modele;
        if (!office::appel_word(Obj_Word_Client, chemin))
            return false;
        office::GWORD &w = office::Obj_Word();
        w.W_FenDocAgrandissement(Obj_Word_Client, 1);
        w.W_DebutDocument(Obj_Word_Client);
        // The customer as saved, with its delivery country, into the bookmarks; then the document
        // is saved, which shows it in the word processor with its values.
        auto rs = c.Db_Appli->openRecordset(
            requeteClientPays(), {DBD_CLI->value(QStringLiteral("TCLI_Code"))}, db::OpenMode::ReadOnly);
        if (!rs->eof())
            office::Remplir_Signets(*rs, Obj_Word_Client);
        const QString fichier = dossier + code + QLatin1Char('_') + nom + QStringLiteral(".docx");
        if (!w.W_FichierEnregistrerSous(Obj_Word_Client, fichier))
            return false;
        // A replaced older document goes, so that the name is listed once.
        if (existe && ancien != fichier)
            QFile::remove(ancien);
        return true;
    } catch (const std::exception &) {
        piege("nouveau_document_client");
        return false;
    }
}

void FCLIVSK::Cmd_NewDocu_Close_Click()
{
    cacher(FRM_Docu);
    if (Obj_Word_Client && !Obj_Word_Client->ended())
        office::Obj_Word().W_Quit(Obj_Word_Client);
}

// --- Map

namespace {

// The map program's command split into the program and its own arguments.
QStringList commandeCarte()
{
    return Commande_Carte(core::repertFamille());
}

bool programmeCartePresent(const QStringList &commande)
{
    if (commande.isEmpty())
        return false;
    const QString programme = commande.first();
    if (QFileInfo(programme).isAbsolute() || programme.contains(QLatin1Char('/')))
        return QFileInfo(programme).isFile();
    return !QStandardPaths::findExecutable(programme).isEmpty();
}

} // namespace

void FCLIVSK::CMD_RechGPS_Click()
{
    if (enAjout()) {
        ui::Donner_Focus(CTX_CLI_Code);
        return;
    }
    if (!programmeCartePresent(commandeCarte())) {
        forms::messageBox(
            TRAD(QStringLiteral("Cette fonction nécessite l'installation du module de cartographie.")) +
            QLatin1Char('\n') + QStringLiteral("Contacter BORLENATH pour son installation ..."));
        ui::Donner_Focus(CTX_CLI_Code);
        return;
    }
    try {
        const QString adresse1 = CTX_CLI_Adr1->text();
        const QString codePostal = CTX_CLI_CodP->text();
        const QString ville = CTX_CLI_Ville->text();
        const QString pays = Nom_Pays_Carte(*core::ctx().Db_Appli, CTX_CLI_Pays->text());
        // A request that fails raises before the field is touched: the coordinates stay.
        QString resultat = ui::Coord_GPS(Recherche_Adresse(pays, ville, adresse1));
        CTX_CoordGPS->setText(resultat);
        CTX_CoordGPS->repaint();
        if (resultat.isEmpty()) {
            resultat = ui::Coord_GPS(Recherche_CodePostal(pays, codePostal));
            CTX_CoordGPS->setText(resultat);
            CTX_CoordGPS->repaint();
        }
        if (resultat.isEmpty()) {
            forms::messageBox(
                QStringLiteral("Coordonnées GPS non trouvées... A vérifier les données adresse et ville."));
            return;
        }
        Localisation(resultat, CTX_CLI_Ville->text(), CTX_CLI_Pays->text());
    } catch (const std::exception &) {
        piege("cmd_rechgps_click");
    }
}

void FCLIVSK::Localisation(const QString &coordonnees, const QString &ville, const QString &codePays)
{
    Q_UNUSED(codePays);
    const QStringList commande = commandeCarte();
    if (!programmeCartePresent(commande))
        return;
    const auto erreur = [](const QString &description) {
        forms::messageBox(QStringLiteral("Localisation : ") + description);
    };
    QString error;
    if (!Init_Config_Carte(&error))
        erreur(error);
    const QString points = core::ctx().Rep_Courant + QStringLiteral("TMP_MAPS.TXT");
    if (QFileInfo::exists(points) && !QFile::remove(points))
        erreur(TRAD(QStringLiteral("Le fichier ne peut pas être remplacé : ")) + points);
    forms::setScreenPointer(11);
    QFile f(points);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        erreur(f.errorString());
    else if (f.write(Contenu_Points_Carte(ville, CTX_CLI_RS->text(), coordonnees, CTX_CLI_Adr1->text())) < 0)
        erreur(f.errorString());
    f.close();
    forms::setScreenPointer(0);
    // The program and its arguments as a vector: nothing goes through a shell.
    QStringList arguments = commande.mid(1);
    arguments << QDir::toNativeSeparators(points);
    if (!desktop::startProgram(commande.first(), arguments, QStringLiteral("WENDIBROK"), &error))
        erreur(error);
    forms::setScreenPointer(0);
}

bool FCLIVSK::Init_Config_Carte(QString *error)
{
    const QString dossier = core::ctx().Rep_Courant;
    QFile ini(dossier + QStringLiteral("Config.ini"));
    if (ini.exists())
        return true;
    if (!ini.open(QIODevice::WriteOnly) || ini.write(Contenu_Config_Carte(dossier)) < 0) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    return true;
}

} // namespace customers
