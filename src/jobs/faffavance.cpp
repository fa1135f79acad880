// The progress report of the job window: its panel of options and the run that fills the
// local work table and prints it.
#include "jobs/avancement.h"
#include "jobs/faff.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/containers.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "office/f_rpt.h"
#include "office/fchxrpt.h"
#include "office/rpt_rapport.h"
#include "stock/ouvrestock.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

namespace jobs {

using core::TRAD;
using forms::named;

void FAFF::construireAvancement(QWidget *barre)
{
    Cmd_Avancement = forms::namedButton(barre, "Cmd_Avancement", "A&vancement", "Avancement des affaires");
    static_cast<QHBoxLayout *>(barre->layout())->insertWidget(6, Cmd_Avancement);
    connect(Cmd_Avancement, &QPushButton::clicked, this, &FAFF::Cmd_Avancement_Click);

    Frm_avance = named<forms::PictureBox>(this, QStringLiteral("Frm_avance"));
    Frm_avance->setFrameShape(QFrame::Box);
    Frm_avance->setAutoFillBackground(true);
    auto *v = new QVBoxLayout(Frm_avance);
    v->addWidget(new QLabel(QStringLiteral("Prendre en compte :"), Frm_avance));
    const char *options[2] = {"la sélection en cours", "toutes les affaires"};
    for (int i = 0; i < 2; ++i) {
        BXO_Avance[i] = named<QRadioButton>(Frm_avance, QStringLiteral("BXO_Avance"));
        BXO_Avance[i]->setText(QString::fromUtf8(options[i]));
        BXO_Avance[i]->setProperty("Index", i);
        v->addWidget(BXO_Avance[i]);
    }
    // The list's selection first: what the user sees is what is printed.
    BXO_Avance[0]->setChecked(true);
    Chk_Avance_NF = named<QCheckBox>(Frm_avance, QStringLiteral("Chk_Avance_NF"));
    Chk_Avance_NF->setText(QStringLiteral("Limiter aux affaires non facturées"));
    Chk_Avance_Fourn = named<QCheckBox>(Frm_avance, QStringLiteral("Chk_Avance_Fourn"));
    Chk_Avance_Fourn->setText(QStringLiteral("Avec détail fournitures non stockées"));
    v->addWidget(Chk_Avance_NF);
    v->addWidget(Chk_Avance_Fourn);
    v->addStretch();
    Frm_Boutons_Avance = named<forms::PictureBox>(Frm_avance, QStringLiteral("Frm_Boutons_Avance"));
    auto *h = new QHBoxLayout(Frm_Boutons_Avance);
    h->setContentsMargins(0, 0, 0, 0);
    const char *sorties[2][2] = {{"Aperçu", "Aperçu avant impression"}, {"Imprimer", "Impression"}};
    for (int i = 0; i < 2; ++i) {
        auto *b = forms::namedButton(Frm_Boutons_Avance, "Cmd_EditAvance", sorties[i][0], sorties[i][1]);
        b->setProperty("Index", i);
        m_editAvance << b;
        h->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { Cmd_EditAvance_Click(i); });
    }
    Cmd_Fermer_Avance =
        forms::namedButton(Frm_Boutons_Avance, "Cmd_Fermer_Avance", "Fermer", "Fermer la fenêtre");
    h->addWidget(Cmd_Fermer_Avance);
    connect(Cmd_Fermer_Avance, &QPushButton::clicked, this, &FAFF::Cmd_Fermer_Avance_Click);
    v->addWidget(Frm_Boutons_Avance);
    Frm_avance->setGeometry(300, 100, 360, 200);
    Frm_avance->hide();
    forms::setPopupPanel(Frm_avance);
}

QPushButton *FAFF::Cmd_EditAvance(int index) const
{
    return m_editAvance.value(index);
}

void FAFF::Cmd_Avancement_Click()
{
    // The strip of buttons stays at the bottom of the panel, as wide as it.
    Frm_avance->adjustSize();
    Frm_avance->resize(qMax(Frm_avance->width(), 360), Frm_avance->height());
    Frm_avance->raise();
    Frm_avance->show();
}

void FAFF::Cmd_Fermer_Avance_Click()
{
    Frm_avance->lower();
    Frm_avance->hide();
}

void FAFF::Cmd_EditAvance_Click(int index)
{
    edit_avancement(index);
}

void FAFF::edit_avancement(int sortie)
{
    core::Context &c = core::ctx();
    std::optional<forms::WaitCursor> attente;
    attente.emplace();
    try {
        // The site of the window, the same for every row.
        QString site;
        if (!c.Rep_Stock.isEmpty()) {
            stock::ouvre_stock();
            db::Recordset *sites = DBD_SITE->recordset();
            if (c.MultiSites && sites && !sites->bof() && !sites->eof())
                site = sites->text(QStringLiteral("TSITE_Code"));
        }
        const RequeteAvancement requete = requeteAvancement(
            DBD_AFF->recordSource(), DBD_AFF->recordSourceParameters(), BXO_Avance[0]->isChecked());
        if (Remplir_TMP_LSTAFF(*c.Db_Appli, *c.Db_Loc, requete, site) == 0) {
            attente.reset();
            forms::messageBox(TRAD(QStringLiteral("Aucune affaire à traiter")));
            Cmd_Fermer_Avance_Click();
            return;
        }
        db::Database *planning = c.Rep_Planning.isEmpty() ? nullptr : c.Db_Planning.get();
        db::Database *achats = c.Rep_Achats.isEmpty() ? nullptr : c.Db_Achats.get();
        {
            RecherchesAvancement recherches(*c.Db_Appli, planning, achats);
            Completer_TMP_LSTAFF(*c.Db_Loc, recherches, Chk_Avance_NF->isChecked());
        }
        attente.reset();
        // Without the purchasing module there is no supplies detail to print.
        const QString fichier = office::Choix_Modele_Rpt(
            office::dossierModelesRpt(), prefixeAvancement(Chk_Avance_Fourn->isChecked() && achats));
        if (fichier.isEmpty())
            return;
        requeteImpressionAvancement(fichier, sortie);
        office::Afficher_F_RPT(this);
        Cmd_Fermer_Avance_Click();
    } catch (const std::exception &) {
        attente.reset();
        const core::ErrInfo e = core::currentErrorInfo();
        core::showTrap(QStringLiteral("Proc. edit_avancement : Erreur n° ") + QString::number(e.number) +
                       QStringLiteral("  :   ") + e.description);
    }
}

} // namespace jobs
