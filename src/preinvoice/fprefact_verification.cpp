// The pre-invoice window's verification (the job to "V", its stock lines issued, the hand-over
// to the invoice window), the list's total and its toolbar.
#include "preinvoice/fprefact.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/services.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "preinvoice/prefactures.h"
#include "preinvoice/verification.h"
#include "stock/destocker.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/listtoolbar.h"
#include "ui/valuehelpers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace preinvoice {

using core::TRAD;

namespace {

void piegeVerif()
{
    core::showTrap(
        core::trapText(QStringLiteral("Proc. FPREFACT/cmd_verif_click"), core::currentErrorInfo()));
}

// The hourglass for as long as the command runs, whatever its end.
class Sablier
{
public:
    Sablier() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sablier() { QApplication::restoreOverrideCursor(); }
    Sablier(const Sablier &) = delete;
    Sablier &operator=(const Sablier &) = delete;
};

} // namespace

void FPREFACT::brancherVerification()
{
    m_aVenir.remove(Cmd_Verif);
    Cmd_Verif->setEnabled(Niveau_Droits >= 2);
    connect(Cmd_Verif, &QPushButton::clicked, this, &FPREFACT::Cmd_Verif_Click);
    for (int i = 0; i < 3; ++i) {
        m_aVenir.remove(Cmd_Imprimer(i));
        Cmd_Imprimer(i)->setEnabled(true);
        connect(Cmd_Imprimer(i), &QPushButton::clicked, this, [this, i] { Cmd_Imprimer_Click(i); });
    }
    disconnect(Cmd_Total, &QPushButton::clicked, this, nullptr);
    connect(Cmd_Total, &QPushButton::clicked, this, &FPREFACT::Cmd_Total_Click);

    // The list toolbar above the grid.
    auto *liste = DBG_Liste->parentWidget();
    auto *barre = new QHBoxLayout;
    const char *const outils[5][2] = {{"Sélection", "Sélection"},
                                      {"Recherche", "Recherche"},
                                      {"Tri", "Tri sur la colonne active"},
                                      {"Impression", "Impression liste courante"},
                                      {"Excel", "Export Excel liste courante"}};
    for (int i = 0; i < 5; ++i) {
        auto *b = forms::namedButton(liste, "Cmd_ToolBar", outils[i][0]);
        b->setToolTip(QString::fromUtf8(outils[i][1]));
        b->setAutoDefault(false);
        b->setProperty("Index", i);
        barre->addWidget(b);
        Cmd_ToolBar << b;
        connect(b, &QPushButton::clicked, this, [this, i] { Cmd_ToolBar_Click(i); });
    }
    CTL_Infos = new QLabel(liste);
    CTL_Infos->setObjectName(QStringLiteral("CTL_Infos"));
    barre->addWidget(CTL_Infos);
    barre->addStretch();
    if (auto *colonne = qobject_cast<QBoxLayout *>(liste->layout()))
        colonne->insertLayout(0, barre);
}

void FPREFACT::Cmd_Verif_Click()
{
    core::Context &c = core::ctx();
    try {
        // The pre-invoice date becomes the job's cut-off date: one that is no date stops the
        // command before anything is asked or written (the silent stops apart).
        const QDate dateFact = forms::parseDate(CTX_FAC_DatFact->text().trimmed());
        Focus_Onglet(SST_Onglet->tab());
        if (SST_Onglet->tab() == 0 || Mode_Creation)
            return;
        if (!dateFact.isValid()) {
            forms::beep();
            forms::messageBox(TRAD(QStringLiteral("Date incorrecte.")));
            return;
        }
        if (!core::Ecriture_Autorisee(this))
            return;
        if (ui::Saisie_En_Cours(this)) {
            forms::beep();
            forms::messageBox(TRAD(QStringLiteral("Enregistrer ou annulez d'abord vos modifications.")));
            return;
        }
        const QString numAff = CTX_FAC_Numaff->text().trimmed();
        auto job =
            c.Db_Appli->openRecordset(QStringLiteral("SELECT TAFF_Site FROM TAFF WHERE TAFF_Numaff = ?"),
                                      {numAff}, db::OpenMode::ReadOnly);
        if (job->eof()) {
            forms::messageBox(TRAD(QStringLiteral("Erreur interne, affaire introuvable, opération annulée")));
            return;
        }
        const QString site = job->text(QStringLiteral("TAFF_Site")).trimmed();
        job.reset();
        if (c.MultiSites && site.isEmpty()) {
            forms::messageBox(TRAD(QStringLiteral(
                "Cette préfacture ne peut être vérifiée tant que le site n'a pas été saisi dans l'affaire")));
            return;
        }
        if (forms::messageBox(
                TRAD(QStringLiteral("Confirmer le passage de l'affaire à l'état 'Vérifié'")) +
                    QLatin1Char('\n') + TRAD(QStringLiteral("(La préfacture ne sera plus modifiable)")),
                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question) != QMessageBox::Ok)
            return;

        Sablier sablier;
        // The stock issue asks its questions and ends its own transaction first; the lines it
        // issued stay marked issued whatever follows, so a later verification issues nothing twice.
        if (!reference::destocker(numAff, CTX_FAC_CodCli->text(), site)) {
            forms::messageBox(
                TRAD(QStringLiteral("Le passage en vérifié n'a pas été effectué : déstockage incorrect")));
            return;
        }
        // The state, the cut-off date and the history row: one transaction.
        Passer_Affaire_Verifiee(*c.Db_Appli, numAff, dateFact, QDate::currentDate());
        Etat_Affaire = QStringLiteral("V");
        CTX_Etat->setText(QStringLiteral("V"));
        CTX_Etat->setDataChanged(false);

        if (forms::messageBox(
                TRAD(QStringLiteral(
                    "Le passage en vérifié a été effectué - Voulez-vous facturer immédiatement ?")),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
                QMessageBox::No) == QMessageBox::Yes) {
            // The invoice window takes the pre-invoice over; its save writes the job's "F".
            c.Appel_NumPrefac = CTX_FAC_NumFact->text();
            Cmd_Quitter_Click();
            if (core::services().Ouvrir_FFACGEN)
                core::services().Ouvrir_FFACGEN();
            return;
        }
        verrouiller_fiche(true);
    } catch (const std::exception &) {
        piegeVerif();
    }
}

void FPREFACT::Cmd_Total_Click()
{
    // The rows the list holds, as its query (narrowed by a selection or a search) gives them.
    double total = 0;
    try {
        if (DBD_FAC->database() && !DBD_FAC->recordSource().isEmpty())
            total =
                totalListe(*DBD_FAC->database(), DBD_FAC->recordSource(), DBD_FAC->recordSourceParameters());
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FPREFACT/cmd_total_click"), core::currentErrorInfo()));
        return;
    }
    forms::messageBox(QStringLiteral("Total Pré-factures (HT): ") + ui::Format_Montant(total));
}

void FPREFACT::Cmd_ToolBar_Click(int index)
{
    ui::BarreOutilsListe barre;
    barre.grille = DBG_Liste;
    barre.data = DBD_FAC;
    barre.infos = CTL_Infos;
    barre.listeVide = [this] { return Page_Liste.listeVide(); };
    barre.empiler = [this] { Page_Liste.empiler_requete(DBD_FAC); };
    barre.procedure = QStringLiteral("Proc. FPREFACT/cmd_toolbar_click");
    ui::lancerOutilListe(index, barre);
}

} // namespace preinvoice
