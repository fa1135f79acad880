// The figures of the pre-invoice window: the job's real cost, the totals of the lines and the
// margins; the header amounts (the forced total, the quote amount, the margin percentage, the
// date, the alert panel); the code combos, the print options and the buttons to the job, the
// customer and the job's expenses.
#include "preinvoice/fprefact.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/services.h"
#include "core/trad.h"
#include "customers/fclivsk.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "jobs/faff.h"
#include "preinvoice/totaux.h"
#include "reference/codetables.h"
#include "reference/regles.h"
#include "ui/calendar.h"
#include "ui/focus.h"
#include "ui/keyfilters.h"
#include "ui/valuehelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace preinvoice {

namespace {
using forms::named;

void trap(const char *procedure)
{
    core::showTrap(core::trapText(QStringLiteral("Proc. FPREFACT/") + QString::fromLatin1(procedure),
                                  core::currentErrorInfo()));
}

// The header's focus and key events, each widget to its handler.
class EvenementsEntete : public QObject
{
public:
    struct Gestion {
        std::function<void()> entree, sortie;
        // The key code, set to 0 when the handler consumed the key.
        std::function<void(int *)> touche;
    };
    using QObject::QObject;

    void suivre(QWidget *w, Gestion g)
    {
        m_gestions.insert(w, std::move(g));
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto it = m_gestions.constFind(watched);
        if (it == m_gestions.constEnd())
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            if (it->entree)
                it->entree();
            break;
        case QEvent::FocusOut: {
            // A menu or another window taking the focus for a moment does not leave the field.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (it->sortie && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                it->sortie();
            break;
        }
        case QEvent::KeyPress: {
            if (!it->touche)
                break;
            int code = forms::keyCode(static_cast<QKeyEvent *>(event));
            if (code == 0)
                break;
            it->touche(&code);
            if (code == 0)
                return true;
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    QHash<QObject *, Gestion> m_gestions;
};

// Number text as the fields take it: the workstation's decimal mark, no grouping.
QString texteNombre(double valeur)
{
    return forms::numberText(valeur);
}

} // namespace

// --- Construction

void FPREFACT::installerTotaux(QWidget *fiche)
{
    auto *colonne = new QFormLayout;
    static_cast<QBoxLayout *>(fiche->layout())->addLayout(colonne);
    const auto champ = [&](const char *name, const char *caption) {
        auto *b = named<forms::TextBox>(fiche, QString::fromLatin1(name));
        b->setReadOnly(true);
        if (caption)
            colonne->addRow(QString::fromUtf8(caption), b);
        return b;
    };
    CTX_TotVenMAG = champ("CTX_TotVenMAG", nullptr);
    CTX_TotVenFOU = champ("CTX_TotVenFOU", nullptr);
    CTX_TotVenMDO = champ("CTX_TotVenMDO", nullptr);
    CTX_TotVen = champ("CTX_TotVen", nullptr);
    CTX_MARGEMAG = champ("CTX_MARGEMAG", nullptr);
    CTX_MARGEFOU = champ("CTX_MARGEFOU", nullptr);
    CTX_MARGEMO = champ("CTX_MARGEMO", nullptr);
    CTX_PCMarge_Mag = champ("CTX_PCMarge_Mag", nullptr);
    CTX_PCMarge_FOU = champ("CTX_PCMarge_FOU", nullptr);
    CTX_PCMarge_MO = champ("CTX_PCMarge_MO", nullptr);
    CTX_MTTVACalcul = champ("CTX_MTTVACalcul", nullptr);
    CTX_MTTVACalcul->hide();
    // The lines' totals: a row per kind of priced line and their total, a column per figure.
    const auto tableau = [&](const char *name, const char *titre, const QStringList &colonnes) {
        auto *cadre = named<QGroupBox>(fiche, QString::fromLatin1(name));
        cadre->setTitle(QString::fromUtf8(titre));
        auto *grille = new QGridLayout(cadre);
        for (int c = 0; c < colonnes.size(); ++c)
            grille->addWidget(new QLabel(colonnes.at(c), cadre), 0, c + 1);
        colonne->addRow(cadre);
        return grille;
    };
    const auto rangee = [](QGridLayout *grille, QWidget *titre, const QList<QWidget *> &champs) {
        const int r = grille->rowCount();
        if (titre)
            grille->addWidget(titre, r, 0);
        for (int c = 0; c < champs.size(); ++c)
            grille->addWidget(champs.at(c), r, c + 1);
    };
    QGridLayout *lignes = tableau("FRM_TotLignes", "TOTAUX DES LIGNES DETAIL",
                                  {QStringLiteral("Prix de revient"), QStringLiteral("Prix de vente"),
                                   QStringLiteral("Marge (théorique)"), QStringLiteral("% (du PDV)")});
    QWidget *cadreLignes = lignes->parentWidget();
    FRM_TotLignes = cadreLignes;
    // The cost column's heading, hidden with its figures when the parameters keep costs off the sheet.
    lignes->itemAtPosition(0, 1)->widget()->setObjectName(QStringLiteral("CTL_PrixRevient"));
    rangee(lignes, new QLabel(QStringLiteral("Magasin"), cadreLignes),
           {CTX_TotRevMAG, CTX_TotVenMAG, CTX_MARGEMAG, CTX_PCMarge_Mag});
    rangee(lignes, new QLabel(QStringLiteral("Fournitures"), cadreLignes),
           {CTX_TotRevFOU, CTX_TotVenFOU, CTX_MARGEFOU, CTX_PCMarge_FOU});
    rangee(lignes, new QLabel(QStringLiteral("M. d'oeuvre"), cadreLignes),
           {CTX_TotRevMDO, CTX_TotVenMDO, CTX_MARGEMO, CTX_PCMarge_MO});
    rangee(lignes, new QLabel(QStringLiteral("TOTAL"), cadreLignes), {CTX_TotRev, CTX_TotVen, CTX_Marge, CTX_PCMarge});

    // The realised margin: the amount invoiced against the job's real expenses.
    QGridLayout *reelle =
        tableau("FRM_MargeReelle", "MARGE REELLE", {QStringLiteral("Marge réalisée"), QStringLiteral("% du facturé")});
    QWidget *cadreReel = reelle->parentWidget();
    FRM_MargeReelle = cadreReel;
    reelle->addWidget(new QLabel(QStringLiteral("(Evaluée entre les dépenses réelles et le montant facturé)"),
                                 cadreReel),
                      reelle->rowCount(), 0, 1, 3);
    CTX_MarCom_TOT = champ("CTX_MarCom_TOT", nullptr);
    CTX_PC_MarCom = champ("CTX_PC_MarCom", nullptr);
    const auto libelle = [&](const char *name, const char *caption) {
        auto *l = named<QLabel>(fiche, QString::fromLatin1(name));
        l->setText(QString::fromUtf8(caption));
        return l;
    };
    CTL_MarCom_MAG = libelle("CTL_MarCom_MAG", "Magasin");
    CTL_MarCom_FOU = libelle("CTL_MarCom_FOU", "Fournitures");
    CTL_MarCom_MO = libelle("CTL_MarCom_MO", "M. d'oeuvre");
    CTX_MarCom_MAG = champ("CTX_MarCom_MAG", nullptr);
    CTX_PC_MarCom_Mag = champ("CTX_PC_MarCom_Mag", nullptr);
    CTX_MarCom_Fou = champ("CTX_MarCom_Fou", nullptr);
    CTX_PC_MarCom_Fou = champ("CTX_PC_MarCom_Fou", nullptr);
    CTX_MarCom_MO = champ("CTX_MarCom_MO", nullptr);
    CTX_PC_MarCom_MO = champ("CTX_PC_MarCom_MO", nullptr);
    const std::pair<QLabel *, std::pair<forms::TextBox *, forms::TextBox *>> categories[] = {
        {CTL_MarCom_MAG, {CTX_MarCom_MAG, CTX_PC_MarCom_Mag}},
        {CTL_MarCom_FOU, {CTX_MarCom_Fou, CTX_PC_MarCom_Fou}},
        {CTL_MarCom_MO, {CTX_MarCom_MO, CTX_PC_MarCom_MO}}};
    for (const auto &[l, boites] : categories) {
        rangee(reelle, l, {boites.first, boites.second});
        l->hide();
        boites.first->hide();
        boites.second->hide();
    }
    rangee(reelle, nullptr, {CTX_MarCom_TOT, CTX_PC_MarCom});
    Frm_cadreDevis = named<forms::PictureBox>(fiche, "Frm_cadreDevis");
    auto *cadre = new QVBoxLayout(Frm_cadreDevis);
    cadre->addWidget(new QLabel(QStringLiteral("Facturation alignée sur le devis"), Frm_cadreDevis));
    colonne->addRow(Frm_cadreDevis);
    Frm_cadreDevis->hide();
    // The bill type's label is its row's, shown and hidden with it.
    CTL_TYPTRAIT = nullptr;
    for (QFormLayout *f : fiche->findChildren<QFormLayout *>())
        if (auto *label = qobject_cast<QLabel *>(f->labelForField(BXC_TYPTRAIT)))
            CTL_TYPTRAIT = label;
    if (!CTL_TYPTRAIT) {
        CTL_TYPTRAIT = new QLabel(fiche);
        colonne->addRow(CTL_TYPTRAIT);
    }
    CTL_TYPTRAIT->setObjectName(QStringLiteral("CTL_TYPTRAIT"));
    CTL_TYPTRAIT->setText(QStringLiteral("Type de traite"));
    CTL_TYPTRAIT->hide();
    BXC_TYPTRAIT->hide();
    // The two focus stops framing the header.
    CTX_DEB1 = named<forms::TextBox>(fiche, "CTX_DEB1");
    CTX_FIN1 = named<forms::TextBox>(fiche, "CTX_FIN1");
    for (forms::TextBox *b : {CTX_DEB1, CTX_FIN1}) {
        b->setFixedSize(1, 1);
        b->setReadOnly(true);
        colonne->addRow(b);
    }
    QWidget::setTabOrder(CTX_DEB1, CTX_FAC_TxESC);
    QWidget::setTabOrder(CHK_FAC_OptTextDevis, CTX_FIN1);

    CMD_CLIENT = forms::namedButton(fiche, "CMD_CLIENT", "Client", "Fiche client");
    CMD_DEPENSES = forms::namedButton(fiche, "CMD_DEPENSES", "Dépenses", "Dépenses réelles");
    CMD_AFFAIRE->setToolTip(QStringLiteral("Affaire"));
    colonne->addRow(CMD_CLIENT);
    colonne->addRow(CMD_DEPENSES);
    // These commands are built: out of the ones still to come.
    for (QWidget *w : {static_cast<QWidget *>(cmd_calmt), static_cast<QWidget *>(CMD_AFFAIRE)}) {
        m_aVenir.remove(w);
        w->setEnabled(true);
    }
    CMD_DEPENSES->setEnabled(bool(core::services().Ouvrir_FDEPENSE));

    // The header's events.
    auto *ev = new EvenementsEntete(this);
    ev->suivre(CTX_TotHT, {nullptr, [this] { CTX_TotHT_LostFocus(); }, nullptr});
    ev->suivre(CTX_MtDevis, {[this] { CTX_MtDevis_GotFocus(); }, nullptr, nullptr});
    forms::setDateField(CTX_FAC_DatFact, false);
    forms::setEnterMovesFocus(CTX_FAC_DatFact, false);
    ev->suivre(CTX_FAC_DatFact,
               {[this] { ui::Selection_Texte(CTX_FAC_DatFact); }, [this] { CTX_FAC_DatFact_LostFocus(); },
                [this](int *k) { CTX_FAC_DatFact_KeyDown(k); }});
    ev->suivre(CTX_FAC_FraisTransp, {[this] { ui::Selection_Texte(CTX_FAC_FraisTransp); },
                                     [this] { CTX_FAC_FraisTransp_LostFocus(); },
                                     [](int *k) {
                                         if (*k == forms::KeyEscape)
                                             *k = 0;
                                     }});
    ev->suivre(CTX_FAC_TxESC, {[this] { ui::Selection_Texte(CTX_FAC_TxESC); },
                               [this] { CTX_FAC_TxESC_LostFocus(); }, nullptr});
    ev->suivre(CTX_FAC_Numaff, {[this] { ui::Selection_Texte(CTX_FAC_Numaff); }, nullptr, nullptr});
    ev->suivre(CTX_Alerte,
               {nullptr, [this] { CTX_Alerte_LostFocus(); }, [this](int *k) { CTX_Alerte_KeyDown(k); }});
    ev->suivre(CTX_DEB1, {[this] { CTX_DEB1_GotFocus(); }, nullptr, nullptr});
    ev->suivre(CTX_FIN1, {[this] { CTX_FIN1_GotFocus(); }, nullptr, nullptr});
    ui::installNumberField(CTX_FAC_MtHT);
    for (QComboBox *box : {BXC_CondPaie, BXC_ModPaie, BXC_TYPTRAIT, BXC_Imputdef, BXC_ImputPort,
                           BXC_CODTVADef, BXC_CodTVAPort}) {
        ev->suivre(box, {[this, box] { BXC_Code_GotFocus(box); }, [this, box] { BXC_Code_LostFocus(box); },
                         [this, box](int *k) { BXC_Code_KeyDown(box, k); }});
    }
    forms::setEnterMovesFocus(BXC_CodTVAPort, false);
    const std::pair<forms::TextBox *, QComboBox *> paires[] = {
        {CTX_FAC_CondPaie, BXC_CondPaie},    {CTX_FAC_ModPaie, BXC_ModPaie},
        {CTX_FAC_TypTrait, BXC_TYPTRAIT},    {CTX_FAC_IMPUTDef, BXC_Imputdef},
        {CTX_FAC_ImputPort, BXC_ImputPort},  {CTX_FAC_CODTVADef, BXC_CODTVADef},
        {CTX_FAC_CodTVAPort, BXC_CodTVAPort}};
    m_combosCodes = new reference::CombosAuBesoin(
        this,
        {BXC_CondPaie, BXC_ModPaie, BXC_TYPTRAIT, BXC_Imputdef, BXC_ImputPort, BXC_CODTVADef, BXC_CodTVAPort},
        [this] { remplirCombos(); }, [this](QComboBox *box) { selectionnerCode(box); });
    for (const auto &[champCode, box] : paires)
        connect(champCode, &QLineEdit::textChanged, this, [this, box] { CTX_Code_Change(box); });

    connect(CTX_MtDevis, &QLineEdit::textChanged, this, &FPREFACT::CTX_MtDevis_Change);
    connect(CTX_Marge, &QLineEdit::textChanged, this, &FPREFACT::CTX_Marge_Change);
    connect(CTX_TotVen, &QLineEdit::textChanged, this, &FPREFACT::CTX_TotVen_Change);
    // The header totals follow the amounts typed or set by code at once; a record's fill changes
    // the amounts and the carriage one field after another, so they are computed once, when the
    // whole record is shown (the reposition that ends every fill but updateControls), and only
    // on the record page, their only reader: a record shown from the list page has them when
    // the record page is shown.
    const auto totalEntete = [this] {
        try {
            calcul_total_entete();
        } catch (const std::exception &) {
            trap("calcul_total_entete");
        }
    };
    for (forms::TextBox *b : {CTX_FAC_MtHT, CTX_FAC_MtTVA, CTX_FAC_FraisTransp, CTX_FAC_CodTVAPort})
        connect(b, &QLineEdit::textChanged, this, [this, b, totalEntete] {
            if (b->loading())
                m_totalEnteteARefaire = true;
            else if (b == CTX_FAC_MtHT || b == CTX_FAC_MtTVA)
                totalEntete();
        });
    connect(DBD_FAC, &forms::RecordControl::reposition, this, [this, totalEntete] {
        if (m_totalEnteteARefaire && (SST_Onglet->tab() == 1 || Mode_Creation))
            totalEntete();
    });
    connect(SST_Onglet, &QTabWidget::currentChanged, this, [this, totalEntete](int tab) {
        if (tab == 1 && m_totalEnteteARefaire)
            totalEntete();
    });
    connect(CTX_FAC_Numaff, &QLineEdit::textChanged, this, [this] {
        if (Mode_Creation)
            Calcul_PDR_Reel();
    });
    for (forms::CheckBox *box :
         {CHK_FAC_OptTextDevis, CHK_FAC_OptCompo1, CHK_FAC_OptCompo2, CHK_FAC_OptCompo3, CHK_FAC_OptCompo4})
        connect(box, &QCheckBox::clicked, this, [this, box] { CHK_Option_Click(box); });
    // Another record shown: its amount is not forced in this window.
    connect(DBD_FAC, &forms::RecordControl::reposition, this, [this] { Montant_Force = false; });
    connect(CMD_AFFAIRE, &QPushButton::clicked, this, &FPREFACT::CMD_AFFAIRE_Click);
    connect(CMD_CLIENT, &QPushButton::clicked, this, &FPREFACT::CMD_CLIENT_Click);
    connect(CMD_DEPENSES, &QPushButton::clicked, this, &FPREFACT::CMD_DEPENSES_Click);
    connect(cmd_calmt, &QPushButton::clicked, this, &FPREFACT::cmd_calmt_Click);
}

// --- Real cost of the job

void FPREFACT::Calcul_PDR_Reel()
{
    core::Context &c = core::ctx();
    PDR_Mag = PDR_Fou = PDR_MO = 0;
    const QString numAff = CTX_FAC_Numaff->text().trimmed();
    try {
        if (!c.Rep_Stock.isEmpty() && c.Db_Stock)
            PDR_Mag = PDR_Magasin(*c.Db_Stock, numAff);
        if (!c.Rep_Achats.isEmpty() && c.Db_Achats)
            PDR_Fou = PDR_Fournitures(*c.Db_Achats, numAff, c.ParamG_CoefFRGAff);
        if (!c.Rep_Planning.isEmpty() && c.Db_Planning)
            PDR_MO = PDR_MainOeuvre(*c.Db_Planning, numAff);
    } catch (const std::exception &) {
        core::showTrap(Texte_Erreur_PDR(core::currentErrorInfo()));
    }
}

// --- Totals of the lines

void FPREFACT::calcul_totaux()
{
    // Inside a batch of lines, once at its end.
    if (m_lots > 0) {
        m_totauxEnAttente = true;
        return;
    }
    const core::Context &c = core::ctx();
    forms::BoundGrid *g = DBG_Detail;
    // Rows read during the walk compute their own line totals, not the pre-invoice's again.
    struct Walk {
        FPREFACT &f;
        explicit Walk(FPREFACT &form)
            : f(form)
        {
            ++f.m_lots;
        }
        ~Walk()
        {
            --f.m_lots;
            f.m_totauxEnAttente = false;
        }
    };
    bool parcouru = false;
    try {
        std::optional<Walk> walk(std::in_place, *this);
        TotauxLignes totaux(c.Tab_TTVA_Code, ui::Val_Decimal(CTX_FAC_TxESC->text()));
        const auto nombre = [g](int row, int col) {
            const QVariant v = g->cellValue(row, col);
            return v.isNull() ? 0.0 : v.toDouble();
        };
        const auto vide = [g](int row, int col) {
            const QVariant v = g->cellValue(row, col);
            return v.isNull() || v.toString().isEmpty();
        };
        const int n = g->maxRows();
        for (int r = 1; r <= n; ++r) {
            QString type = g->cellText(r, COL_TYPE);
            // Hidden and removed rows count nowhere; a blank row is skipped and the walk goes on.
            if (type.isEmpty() || g->rowHidden(r) || g->rowRemoved(r))
                continue;
            if (type.size() == 1 && type.at(0).isLower())
                type = type.toUpper();
            const int cat = Categorie_Ligne(type);
            if (cat >= 0) {
                totaux.ajouter(cat, nombre(r, COL_QTE), nombre(r, COL_PRIXREV),
                               reference::Montant_Compte(g, r, Colonnes_Montant), g->cellText(r, COL_TVA));
            } else if (type == u"X" && g->cellText(r, COL_CODE) == u"=") {
                // Only what differs is written, so that the row is not taken for typed.
                const double st = totaux.sousTotal();
                const QVariant avant = g->cellValue(r, COL_TOTVEN);
                if (avant.isNull() || avant.toDouble() != st)
                    g->setCellValue(r, COL_TOTVEN, st);
                for (int col : {COL_QTE, COL_REMISE, COL_COEFF, COL_PRIXREV, COL_PRIXVEN, COL_TVA, COL_IMPUT})
                    if (!vide(r, col))
                        g->clearCell(r, col);
            }
        }
        walk.reset();
        parcouru = true;
        const TextesTotaux t = Textes_Totaux(totaux, m_tva);
        CTX_MTTVACalcul->setText(t.tva);
        const std::pair<forms::TextBox *, QString> textes[] = {
            {CTX_TotRevMAG, t.cout[CAT_MAG]},      {CTX_TotRevFOU, t.cout[CAT_FOU]},
            {CTX_TotRevMDO, t.cout[CAT_MO]},       {CTX_TotRev, t.coutTotal},
            {CTX_TotVenMAG, t.vente[CAT_MAG]},     {CTX_TotVenFOU, t.vente[CAT_FOU]},
            {CTX_TotVenMDO, t.vente[CAT_MO]},      {CTX_TotVen, t.venteTotale},
            {CTX_MARGEMAG, t.marge[CAT_MAG]},      {CTX_MARGEFOU, t.marge[CAT_FOU]},
            {CTX_MARGEMO, t.marge[CAT_MO]},        {CTX_Marge, t.margeTotale},
            {CTX_PCMarge_Mag, t.pcMarge[CAT_MAG]}, {CTX_PCMarge_FOU, t.pcMarge[CAT_FOU]},
            {CTX_PCMarge_MO, t.pcMarge[CAT_MO]}};
        for (const auto &[b, texte] : textes)
            if (b->text() != texte)
                b->setText(texte);
        calcul_total_entete();
    } catch (const std::exception &) {
        // A walk that failed leaves the categories at 0.
        if (!parcouru)
            for (forms::TextBox *b :
                 {CTX_TotRevMAG, CTX_TotRevFOU, CTX_TotRevMDO, CTX_TotVenMAG, CTX_TotVenFOU, CTX_TotVenMDO})
                b->setText(QStringLiteral("0"));
        trap("calcul_totaux");
    }
}

void FPREFACT::calcul_marge_realisee()
{
    QWidget *const categories[] = {CTL_MarCom_MAG, CTX_MarCom_MAG, CTX_PC_MarCom_Mag,
                                   CTL_MarCom_FOU, CTX_MarCom_Fou, CTX_PC_MarCom_Fou,
                                   CTL_MarCom_MO,  CTX_MarCom_MO,  CTX_PC_MarCom_MO};
    for (QWidget *w : categories)
        w->hide();
    if (!DBD_FAC->hasRecord() && !Mode_Creation) {
        CTX_MarCom_TOT->clear();
        CTX_PC_MarCom->clear();
        return;
    }
    const MargesRealisees m = Marges_Realisees(
        CTX_TotHT->text(), CTX_FAC_FraisTransp->text(), CTX_TotVen->text(),
        {CTX_TotVenMAG->text(), CTX_TotVenFOU->text(), CTX_TotVenMDO->text()}, {PDR_Mag, PDR_Fou, PDR_MO});
    CTX_MarCom_TOT->showText(m.totale, -1);
    CTX_PC_MarCom->showText(m.pcTotale, -1);
    if (!m.parCategorie)
        return;
    forms::TextBox *marges[] = {CTX_MarCom_MAG, CTX_MarCom_Fou, CTX_MarCom_MO};
    forms::TextBox *pcs[] = {CTX_PC_MarCom_Mag, CTX_PC_MarCom_Fou, CTX_PC_MarCom_MO};
    for (size_t i = 0; i < size_t(NB_CAT); ++i) {
        marges[i]->showText(m.marge[i], -1);
        pcs[i]->showText(m.pc[i], -1);
    }
    for (QWidget *w : categories)
        w->show();
}

// --- Header amounts

void FPREFACT::CTX_TotHT_LostFocus()
{
    try {
        if (CTX_TotHT->isReadOnly())
            return;
        const bool tape = CTX_TotHT->isModified();
        if (CTX_TotHT->text().trimmed().isEmpty())
            CTX_TotHT->setText(QStringLiteral("0"));
        if (!tape)
            return;
        CTX_TotHT->setModified(false);
        Montant_Force = false;
        autoriser(BXC_CODTVADef, true);
        const double p = ui::Val_Decimal(CTX_FAC_FraisTransp->text());
        const double q = ui::Val_Decimal(CTX_MtDevis->text());
        const double total = ui::Val_Decimal(CTX_TotHT->text());
        const double s = ui::Val_Decimal(CTX_TotVen->text());
        const QString codeTVA = CTX_FAC_CODTVADef->text();
        switch (Situation_Total(total, p, q, s)) {
        case Situation::Devis:
            Aligne_Devis = true;
            Frm_cadreDevis->show();
            CTX_FAC_MtHT->setText(CTX_MtDevis->text());
            CTX_FAC_MtTVA->setText(texteNombre(reference::Montant_TVA(q, codeTVA)));
            forms::messageBox(core::TRAD(QStringLiteral("Votre facturation s'est réalignée sur le devis")));
            break;
        case Situation::Calcule:
            Aligne_Devis = false;
            Frm_cadreDevis->hide();
            CTX_FAC_MtHT->setText(CTX_TotVen->text());
            CTX_FAC_MtTVA->setText(CTX_MTTVACalcul->text());
            forms::messageBox(
                core::TRAD(QStringLiteral("Votre pré-facture se réaligne sur le montant calculé")));
            autoriser(CHK_FAC_OptCompo3, true);
            break;
        case Situation::Force: {
            Aligne_Devis = false;
            Frm_cadreDevis->hide();
            const double h = total - p;
            CTX_FAC_MtHT->setText(texteNombre(h));
            CTX_FAC_MtTVA->setText(texteNombre(reference::Montant_TVA(h, codeTVA)));
            forms::messageBox(
                core::TRAD(QStringLiteral("Vous venez de forcer le montant HT à facturer")) +
                QLatin1Char('\n') + core::TRAD(QStringLiteral("L'écriture comptable éventuelle sera faite")) +
                QLatin1Char('\n') +
                core::TRAD(QStringLiteral("en 1 ligne produit globale, et une TVA au taux par défaut")));
            Montant_Force = true;
            autoriser(BXC_CODTVADef, true);
            break;
        }
        }
    } catch (const std::exception &) {
        core::showTrap(QStringLiteral("Proc. CTX_TOTHT_LOSTFOUS : ") + core::currentErrorInfo().description);
    }
}

void FPREFACT::CTX_MtDevis_Change()
{
    try {
        Aligne_Devis = false;
        Frm_cadreDevis->hide();
        const QString texte = CTX_MtDevis->text();
        if (texte.isEmpty())
            return;
        const double devis = ui::Val_Decimal(texte);
        if (Mode_Creation) {
            Aligne_Devis = true;
            Frm_cadreDevis->setVisible(texte != u"0");
            CTX_FAC_MtHT->setText(texte);
            CTX_FAC_MtTVA->setText(texteNombre(reference::Montant_TVA(devis, CTX_FAC_CODTVADef->text())));
        } else if (DBD_FAC->hasRecord()) {
            const QVariant saisi = DBD_FAC->value(QStringLiteral("TFAC_MtHT"));
            if (!saisi.isNull() && Meme_Montant(devis, saisi.toDouble())) {
                Aligne_Devis = true;
                Frm_cadreDevis->show();
            }
        }
    } catch (const std::exception &) {
        trap("ctx_mtdevis_change");
    }
}

void FPREFACT::CTX_MtDevis_GotFocus()
{
    if (!DBD_FAC->hasRecord() && !Mode_Creation) {
        forms::beep();
        ui::Donner_Focus(Cmd_ADD);
    }
}

void FPREFACT::CTX_Marge_Change()
{
    try {
        const double m = ui::Val_Decimal(CTX_Marge->text());
        const double v = ui::Val_Decimal(CTX_TotVen->text());
        if (m != 0 && v != 0)
            CTX_PCMarge->setText(ui::Format_Nombre(m / v * 100, QStringLiteral("# ##0.00")).trimmed());
    } catch (const std::exception &) {
        trap("ctx_marge");
    }
}

void FPREFACT::CTX_FAC_DatFact_LostFocus()
{
    const QString texte = CTX_FAC_DatFact->text().trimmed();
    if (texte.isEmpty()) {
        CTX_FAC_DatFact->setDate(QDate::currentDate());
        return;
    }
    const QDate date = forms::parseDate(texte);
    if (date.isValid()) {
        if (CTX_FAC_DatFact->text() != forms::dateText(date))
            CTX_FAC_DatFact->setDate(date);
        return;
    }
    if (core::ctx().Calendrier_Actif)
        return;
    forms::messageBox(core::TRAD(QStringLiteral("Date incorrecte.")));
    CTX_FAC_DatFact->clear();
    ui::Donner_Focus(CTX_FAC_DatFact);
}

void FPREFACT::CTX_FAC_DatFact_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyF4) {
        *keyCode = 0;
        if (CTX_FAC_DatFact->isReadOnly())
            return;
        core::ctx().Calendrier_Actif = true;
        ui::Appel_Calendrier(CTX_FAC_DatFact);
    } else if (*keyCode == forms::KeyReturn) {
        *keyCode = 0;
        if (BXC_CondPaie->isEnabled())
            ui::Donner_Focus(CTX_FAC_TxESC);
    }
}

void FPREFACT::CTX_FAC_FraisTransp_LostFocus()
{
    if (CTX_FAC_FraisTransp->text().trimmed().isEmpty())
        return;
    try {
        calcul_total_entete();
    } catch (const std::exception &) {
        trap("ctx_fac_fraistransp_lostfocus");
    }
}

void FPREFACT::CTX_FAC_TxESC_LostFocus()
{
    if (!CTX_FAC_TxESC->text().trimmed().isEmpty())
        calcul_totaux();
}

void FPREFACT::CTX_TotVen_Change()
{
    if (!Enreg_En_Cours)
        CHK_FAC_OptCompo3->setChecked(false);
}

void FPREFACT::CTX_Alerte_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyEscape) {
        *keyCode = 0;
        ui::Donner_Focus(CTX_FAC_TxESC);
    }
}

void FPREFACT::CTX_Alerte_LostFocus()
{
    Frm_Alerte->hide();
    Frm_Alerte->lower();
    CTX_Alerte->clear();
}

void FPREFACT::CTX_DEB1_GotFocus()
{
    if (BXC_CondPaie->isEnabled())
        ui::Donner_Focus(CTX_FAC_TxESC);
}

void FPREFACT::CTX_FIN1_GotFocus()
{
    CTX_DEB1->setFocus(Qt::TabFocusReason);
}

// --- Code combos

namespace {
const QStringList &codesDe(const FPREFACT &f, const QComboBox *box)
{
    const core::Context &c = core::ctx();
    if (box == f.BXC_CondPaie)
        return c.Tab_TCDP_CODE;
    if (box == f.BXC_ModPaie)
        return c.Tab_ModeRegl_Code;
    if (box == f.BXC_TYPTRAIT)
        return c.Tab_ModeFact_Code;
    if (box == f.BXC_Imputdef || box == f.BXC_ImputPort)
        return c.Tab_TIMP_Code;
    return c.Tab_TTVA_Code;
}

forms::TextBox *champDe(const FPREFACT &f, const QComboBox *box)
{
    if (box == f.BXC_CondPaie)
        return f.CTX_FAC_CondPaie;
    if (box == f.BXC_ModPaie)
        return f.CTX_FAC_ModPaie;
    if (box == f.BXC_TYPTRAIT)
        return f.CTX_FAC_TypTrait;
    if (box == f.BXC_Imputdef)
        return f.CTX_FAC_IMPUTDef;
    if (box == f.BXC_ImputPort)
        return f.CTX_FAC_ImputPort;
    if (box == f.BXC_CODTVADef)
        return f.CTX_FAC_CODTVADef;
    return f.CTX_FAC_CodTVAPort;
}
} // namespace

void FPREFACT::remplirCombosSiBesoin()
{
    m_combosCodes->remplirSiBesoin();
}

void FPREFACT::selectionnerCode(QComboBox *combo)
{
    reference::Select_Combo(combo, champDe(*this, combo)->text(), codesDe(*this, combo));
}

void FPREFACT::BXC_Code_GotFocus(QComboBox *combo)
{
    if (combo != BXC_CondPaie && combo != BXC_ModPaie && combo != BXC_TYPTRAIT)
        return;
    if (DBD_FAC->hasRecord() || Mode_Creation)
        return;
    if (combo != BXC_CondPaie)
        forms::beep();
    ui::Donner_Focus(Cmd_ADD);
}

void FPREFACT::BXC_Code_KeyDown(QComboBox *combo, int *keyCode)
{
    // Enter moves on by the window's keyboard rules; the carriage VAT goes to the carriage.
    if (combo == BXC_ImputPort || combo == BXC_CodTVAPort) {
        if (*keyCode == forms::KeyEscape)
            *keyCode = 0;
    }
    if (combo == BXC_CodTVAPort && *keyCode == forms::KeyReturn && !CTX_FAC_FraisTransp->isReadOnly()) {
        *keyCode = 0;
        ui::Donner_Focus(CTX_FAC_FraisTransp);
    }
}

void FPREFACT::BXC_Code_LostFocus(QComboBox *combo)
{
    // Only a writer's choice is written.
    if (Niveau_Droits < 2 || !combo->isEnabled())
        return;
    try {
        const QStringList &codes = codesDe(*this, combo);
        const int i = combo->currentIndex();
        forms::TextBox *champ = champDe(*this, combo);
        const QString code = i >= 0 ? codes.value(i) : QString();
        if (champ->text() != code)
            champ->setText(code);
        if (combo == BXC_CODTVADef && Aligne_Devis)
            CTX_FAC_MtTVA->setText(texteNombre(
                reference::Montant_TVA(ui::Val_Decimal(CTX_FAC_MtHT->text()), CTX_FAC_CODTVADef->text())));
        else if (combo == BXC_CodTVAPort)
            calcul_total_entete();
    } catch (const std::exception &) {
        if (combo == BXC_CODTVADef)
            trap("bxc_codtvadef_lostfocus");
        else
            trap("bxc_lostfocus");
    }
}

void FPREFACT::CTX_Code_Change(QComboBox *combo)
{
    const forms::TextBox *champ = champDe(*this, combo);
    // A record's fill before the combos are needed selects its code once they are filled.
    m_combosCodes->selectionner(combo, champ->loading());
    if (combo != BXC_ModPaie)
        return;
    const bool traite = champ->text() == u"TRT";
    CTL_TYPTRAIT->setVisible(traite);
    BXC_TYPTRAIT->setVisible(traite);
    if (traite)
        ui::Donner_Focus(BXC_TYPTRAIT);
}

// --- Print options

void FPREFACT::CHK_Option_Click(forms::CheckBox *box)
{
    if (SST_Onglet->tab() != 1 || Enreg_En_Cours || Niveau_Droits < 2 || !box->isChecked())
        return;
    for (const QString &nom : Options_Exclues(box->objectName()))
        if (auto *autre = findChild<forms::CheckBox *>(nom))
            autre->setChecked(false);
}

// --- Linked windows

void FPREFACT::CMD_AFFAIRE_Click()
{
    core::Context &c = core::ctx();
    if (!DBD_FAC->hasRecord() && !Mode_Creation) {
        forms::beep();
        ui::Donner_Focus(Cmd_ADD);
        return;
    }
    try {
        Retour_Affaire = true;
        c.Appel_Externe = true;
        c.Appel_NumAff = CTX_FAC_Numaff->text();
        jobs::ouvrirFAFF();
    } catch (const std::exception &) {
        trap("cmd_affaire_click");
    }
}

void FPREFACT::CMD_CLIENT_Click()
{
    if (Mode_Creation)
        return;
    const QString code = CTX_FAC_CodCli->text();
    if (code.isEmpty())
        return;
    try {
        core::Context &c = core::ctx();
        c.Appel_CodeCli = code;
        c.Appel_Externe = true;
        customers::ouvrirFCLIVSK();
    } catch (const std::exception &) {
        trap("cmd_client_click");
    }
}

void FPREFACT::CMD_DEPENSES_Click()
{
    core::Context &c = core::ctx();
    if (!DBD_FAC->hasRecord() && !Mode_Creation) {
        forms::beep();
        ui::Donner_Focus(Cmd_ADD);
        return;
    }
    if (!core::services().Ouvrir_FDEPENSE)
        return;
    try {
        c.Appel_Externe = true;
        c.Appel_CodeCli = CTX_FAC_CodCli->text();
        const QString numAff = CTX_FAC_Numaff->text();
        // A job gone from the jobs hands over no units, not an earlier hand-off's.
        double qte = 0;
        const QVariant v =
            c.Db_Appli->scalar(QStringLiteral("SELECT TAFF_Qte FROM TAFF WHERE TAFF_Numaff = ?"), {numAff});
        if (!v.isNull())
            qte = v.toDouble();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        core::services().Ouvrir_FDEPENSE(numAff, qte);
    } catch (const std::exception &) {
        QApplication::restoreOverrideCursor();
        trap("cmd_depenses_click");
    }
}

void FPREFACT::cmd_calmt_Click()
{
    if (Niveau_Droits < 2)
        return;
    try {
        const QString vente = CTX_TotVen->text();
        const QString tva = CTX_MTTVACalcul->text();
        CTX_FAC_MtHT->setText(vente.isEmpty() ? QStringLiteral("0") : vente);
        CTX_FAC_MtTVA->setText(tva.isEmpty() ? QStringLiteral("0") : tva);
        Aligne_Devis = false;
        Frm_cadreDevis->hide();
        Montant_Force = false;
        autoriser(BXC_CODTVADef, true);
        autoriser(CHK_FAC_OptCompo3, true);
        CHK_FAC_OptCompo2->setChecked(true);
        CHK_FAC_OptCompo3->setChecked(true);
        calcul_marge_realisee();
        if (Mode_Creation)
            ui::Donner_Focus(DBG_Detail);
        else
            Focus_Onglet(SST_Onglet->tab());
    } catch (const std::exception &) {
        trap("cmd_calmt_click");
    }
}

} // namespace preinvoice
