#include "standard_jobs/faffstdimpr.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "office/f_rpt.h"
#include "office/fchxrpt.h"
#include "office/rpt_rapport.h"
#include "office/rpt_requete.h"
#include "report/formulaliteral.h"
#include "schema/catalogue.h"
#include "standard_jobs/faffstd.h"
#include "standard_jobs/faffstdencours.h"
#include "ui/focus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace standard_jobs {

using core::TRAD;

namespace {

const QString kListe = QStringLiteral("TMP_LSTAFS");

void piege(const char *procedure)
{
    core::showTrap(core::trapText(QStringLiteral("Proc. FAFFSTD/") + QLatin1String(procedure),
                                  core::currentErrorInfo()));
}

// A step of a procedure that goes on after a failure: the failure is shown, and the next step
// comes.
template <typename F> void etape(const char *procedure, F &&f)
{
    try {
        f();
    } catch (const std::exception &) {
        piege(procedure);
    }
}

} // namespace

int Remplir_TMP_LSTAFS(db::Database &appli, db::Database &local, const QString &source,
                       const QVariantList &params)
{
    const db::TableDef *liste = schema::find(schema::Base::Loc, kListe);
    auto rs = appli.openRecordset(source, params, db::OpenMode::ReadOnly);
    // The columns of TAFS that the list's query gives.
    QStringList noms;
    QList<int> champs;
    for (const db::ColumnDef &c : liste->columns) {
        const int champ = rs->fieldIndex(c.name);
        if (champ < 0)
            continue;
        noms << c.name;
        champs << champ;
    }
    db::Transaction t(local);
    local.execute(QStringLiteral("DELETE FROM TMP_LSTAFS"));
    int n = 0;
    if (!noms.isEmpty()) {
        QString insert = QStringLiteral("INSERT INTO TMP_LSTAFS (") + noms.join(QStringLiteral(", ")) +
                         QStringLiteral(") VALUES (?");
        for (qsizetype i = 1; i < noms.size(); ++i)
            insert += QStringLiteral(", ?");
        insert += QLatin1Char(')');
        QVariantList valeurs;
        for (; !rs->eof(); rs->moveNext()) {
            valeurs.clear();
            for (int champ : std::as_const(champs))
                valeurs << rs->value(champ);
            local.execute(insert, valeurs);
            ++n;
        }
    }
    t.commit();
    return n;
}

void requeteListeAffairesStd(const QString &fichier, const QString &libelle1, const QString &libelle2)
{
    const core::Context &c = core::ctx();
    office::RequeteRpt &r = office::requete();
    // Nothing of an earlier request redirects this one: its table is taken by position.
    r.vider();
    r.Rpt_Base(1) = c.Db_Loc->folder() + c.Db_Loc->fileName();
    const QString libelles[2] = {libelle1, libelle2};
    for (int i = 0; i < 2; ++i) {
        if (libelles[i].isEmpty())
            continue;
        r.Rpt_Formule(6 + i) = QStringLiteral("{@LUSER%1}").arg(i + 1);
        r.Rpt_Valeur(6 + i) = report::formulaLiteral(libelles[i]);
    }
    r.Rpt_Fichier = fichier;
    r.Rpt_Sortie = 0;
}

void requeteFicheAtelier(const QString &fichier, const QString &numAff, int sortie)
{
    const core::Context &c = core::ctx();
    office::RequeteRpt &r = office::requete();
    r.vider();
    r.Rpt_Base(1) = c.Rep_Appli + c.Nom_Appli;
    r.Rpt_Table(1) = QStringLiteral("TCLI");
    if (!c.Rep_Stock.isEmpty()) {
        r.Rpt_Base(2) = c.Rep_Stock + c.Nom_Stock;
        r.Rpt_Table(2) = QStringLiteral("TARTI");
    }
    r.Rpt_Fichier = fichier;
    r.Rpt_Formule(1) = QStringLiteral("{@TITRESOC}");
    r.Rpt_Valeur(1) = report::formulaLiteral(c.ParamG_TITRESOC);
    r.Rpt_Formule(2) = QStringLiteral("{@NUMAFF}");
    r.Rpt_Valeur(2) = report::formulaLiteral(numAff);
    r.Rpt_Sortie = qint16(sortie);
}

ImpressionsFAFFSTD::ImpressionsFAFFSTD(FAFFSTD *form)
    : QObject(form)
    , f(form)
{
    // The workshop sheet: the window's button is the preview, a second one beside it prints
    // after the printer choice.
    f->Cmd_Fatelier->setProperty("Index", 0);
    QWidget *groupe = f->Cmd_Fatelier->parentWidget();
    m_fatelier2 = forms::namedButton(groupe, "Cmd_Fatelier", "I&mpr/chx", "Impression avec choix");
    m_fatelier2->setProperty("Index", 2);
    if (auto *h = qobject_cast<QHBoxLayout *>(groupe->layout()))
        h->insertWidget(h->indexOf(f->Cmd_Fatelier) + 1, m_fatelier2);
    connect(f->Cmd_Fatelier, &QPushButton::clicked, this, [this] { Cmd_Fatelier_Click(0); });
    connect(m_fatelier2, &QPushButton::clicked, this, [this] { Cmd_Fatelier_Click(2); });

    // The work-in-progress panel.
    f->DBD_ENCOURS->setRecordSource(QStringLiteral("select * from TMP_ENCOURS order by CodCli,NumAff;"));
    f->DBD_ENCOURS->setReadOnly(true);
    QWidget *p = f->FRM_EnCours;
    auto *v = new QVBoxLayout(p);
    auto *titre = new QLabel(QStringLiteral("Valeur des en-cours"), p);
    titre->setObjectName(QStringLiteral("CTL_EnCours"));
    v->addWidget(titre);
    DBG_Encours = forms::named<forms::DataGrid>(p, QStringLiteral("DBG_Encours"));
    DBG_Encours->setDataSource(f->DBD_ENCOURS);
    // Widths of 10.25, 44.5, 9 and 11.62 characters.
    DBG_Encours->setColumns(
        {{QStringLiteral("CodCli"), QStringLiteral("Code client"), 1230, -1},
         {QStringLiteral("RSCli"), QStringLiteral("RS"), 5340, -1},
         {QStringLiteral("Numaff"), QStringLiteral("Affaire"), 1080, -1},
         {QStringLiteral("PrixUnit"), QStringLiteral("Total des en-cours"), 1394, 2, true}});
    v->addWidget(DBG_Encours, 1);
    auto *total = new QHBoxLayout;
    total->addStretch();
    auto *libelle = new QLabel(QStringLiteral("Total"), p);
    libelle->setObjectName(QStringLiteral("CTL_TotEnCours"));
    total->addWidget(libelle);
    CTX_TotEnCours = forms::named<forms::TextBox>(p, QStringLiteral("CTX_TotEnCours"));
    CTX_TotEnCours->setReadOnly(true);
    CTX_TotEnCours->setAlignment(Qt::AlignRight);
    total->addWidget(CTX_TotEnCours);
    v->addLayout(total);
    Frm_Boutons_EnCours = forms::named<forms::PictureBox>(p, QStringLiteral("Frm_Boutons_EnCours"));
    auto *boutons = new QHBoxLayout(Frm_Boutons_EnCours);
    boutons->setContentsMargins(0, 0, 0, 0);
    CMD_IMPENCOURS = forms::namedButton(Frm_Boutons_EnCours, "CMD_IMPENCOURS", "Impression détaillée",
                                        "Impression détaillée  des En cours");
    Cmd_FermerEncours =
        forms::namedButton(Frm_Boutons_EnCours, "Cmd_FermerEncours", "&Fermer", "Fermer la fenêtre");
    boutons->addWidget(CMD_IMPENCOURS);
    boutons->addStretch();
    boutons->addWidget(Cmd_FermerEncours);
    v->addWidget(Frm_Boutons_EnCours);
    p->setGeometry(150, 80, 760, 420);

    connect(f->CMD_EnCours, &QPushButton::clicked, this, &ImpressionsFAFFSTD::cmd_encours_click);
    connect(CMD_IMPENCOURS, &QPushButton::clicked, this, &ImpressionsFAFFSTD::cmd_impencours_click);
    connect(Cmd_FermerEncours, &QPushButton::clicked, this, &ImpressionsFAFFSTD::Cmd_FermerEncours_Click);
    connect(DBG_Encours, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_Encours_KeyDown(keyCode); });
}

QPushButton *ImpressionsFAFFSTD::Cmd_Fatelier(int index) const
{
    return index == 0 ? f->Cmd_Fatelier : index == 2 ? m_fatelier2 : nullptr;
}

// --- The list print

void ImpressionsFAFFSTD::imprimer_liste()
{
    // A job being created is not in the list yet.
    if (f->enAjout() || f->En_Creation) {
        forms::beep();
        return;
    }
    core::Context &c = core::ctx();
    try {
        forms::WaitCursor attente;
        Remplir_TMP_LSTAFS(*c.Db_Appli, *c.Db_Loc, f->DBD_AFS->recordSource(),
                           f->DBD_AFS->recordSourceParameters());
        // The free-field labels are shown only when the parameters define them.
        const auto libelle = [this](int i) {
            return f->CTL_USER[i]->isHidden() ? QString() : f->CTL_USER[i]->text();
        };
        const QString fichier =
            office::Choix_Modele_Rpt(office::dossierModelesRpt(), QStringLiteral("IMLSTAFS"));
        requeteListeAffairesStd(fichier, libelle(0), libelle(1));
        office::Afficher_F_RPT(f);
    } catch (const std::exception &) {
        piege("imprimer_liste");
    }
    forms::setScreenPointer(0);
}

// --- The workshop sheet

void ImpressionsFAFFSTD::Cmd_Fatelier_Click(int index)
{
    QString fichier;
    etape("cmd_fatelier_click", [&] {
        fichier = office::Choix_Modele_Rpt(office::dossierModelesRpt(), QStringLiteral("IMPAFFSTD"));
    });
    if (fichier.isEmpty()) {
        forms::setScreenPointer(0);
        return;
    }
    QString numero;
    etape("cmd_fatelier_click",
          [&] { numero = f->DBD_AFS->value(QStringLiteral("TAFS_NUMAFF")).toString(); });
    etape("cmd_fatelier_click", [&] { requeteFicheAtelier(fichier, numero, index); });
    etape("cmd_fatelier_click", [&] { office::Afficher_F_RPT(f); });
    forms::setScreenPointer(0);
}

// --- The work in progress

void ImpressionsFAFFSTD::cmd_encours_click()
{
    core::Context &c = core::ctx();
    forms::WaitCursor attente;
    etape("cmd_encours_click", [this] { f->DBD_ENCOURS->close(); });
    std::optional<std::vector<ValeurEnCours>> valeurs;
    bool lu = false;
    etape("cmd_encours_click", [&] {
        valeurs = Lire_Valorisation_EnCours(*c.Db_Appli);
        lu = true;
    });
    etape("cmd_encours_click",
          [&] { Ecrire_Valorisation_EnCours(*c.Db_Loc, valeurs ? *valeurs : std::vector<ValeurEnCours>()); });
    // A query that failed has said so already.
    if (!lu)
        return;
    if (!valeurs) {
        forms::messageBox(TRAD(QStringLiteral("Aucun en-cours")));
        return;
    }
    etape("cmd_encours_click", [this] { f->DBD_ENCOURS->refresh(); });
    etape("cmd_encours_click", [this] {
        f->FRM_EnCours->raise();
        f->FRM_EnCours->show();
        ui::Donner_Focus(DBG_Encours);
    });
    etape("cmd_encours_click", [this] {
        DBG_Encours->fetchAll();
        core::Decimal total;
        for (int row = 1; row <= DBG_Encours->maxRows(); ++row) {
            const QVariant v = DBG_Encours->cellValue(row, 4);
            if (!v.isNull() && !v.toString().isEmpty())
                total = total + core::Decimal(v.toDouble());
        }
        CTX_TotEnCours->setText(
            core::Format_Nombre(total.valeur(), QStringLiteral("### ### ##0.00")).trimmed());
    });
}

void ImpressionsFAFFSTD::cmd_impencours_click()
{
    core::Context &c = core::ctx();
    try {
        forms::WaitCursor attente;
        const std::optional<std::vector<LigneEnCours>> lignes =
            Lire_Detail_EnCours(*c.Db_Appli, Libelle_Article_Stock);
        if (!lignes)
            return;
        cacherPanneau();
        Ecrire_Detail_EnCours(*c.Db_Loc, *lignes);
        requeteImpressionEnCours(
            office::Choix_Modele_Rpt(office::dossierModelesRpt(), QStringLiteral("IMENCOUR")));
        office::Afficher_F_RPT(f);
    } catch (const std::exception &) {
        piege("cmd_impencours_click");
    }
    forms::setScreenPointer(0);
}

void ImpressionsFAFFSTD::cacherPanneau()
{
    f->FRM_EnCours->hide();
    f->FRM_EnCours->lower();
}

void ImpressionsFAFFSTD::Cmd_FermerEncours_Click()
{
    cacherPanneau();
    ui::Donner_Focus(f->DBG_Liste);
}

void ImpressionsFAFFSTD::DBG_Encours_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyEscape)
        return;
    *keyCode = 0;
    Cmd_FermerEncours_Click();
}

} // namespace standard_jobs
