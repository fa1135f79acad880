// The verification of a pre-invoice in its window offscreen on a demo family, on both engines:
// the refusals before the confirmation, the stock issue's outcomes, the job's "V" with its
// cut-off date and one history row, the hand-over to the invoice window; the list's total and
// toolbar.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/services.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "preinvoice/fprefact.h"
#include "preinvoice/verification.h"
#include "reference/codetables.h"
#include "stock/ouvrestock.h"
#include "ui/formdata.h"
#include "ui/listprint.h"
#include "ventes.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using preinvoice::FPREFACT;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

const QString Confirmer =
    "Confirmer le passage de l'affaire à l'état 'Vérifié'\n(La préfacture ne sera plus modifiable)";
const QString Facturer = "Le passage en vérifié a été effectué - Voulez-vous facturer immédiatement ?";
const QString QuestionStock = "Un déstockage des articles non encore déstockés va être effectué.";
const QString Manuel = "Vous devrez effectuer les déstockages manuellement dans LURIMBAS";
const QString Incorrect = "Le passage en vérifié n'a pas été effectué : déstockage incorrect";
const QDate DatePrefacture(2030, 3, 31);

class Verif : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        ctx().Profil_Courant = QStringLiteral("*");
        reference::init_tables();
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
    }
    void TearDown() override
    {
        core::services().Ouvrir_FFACGEN = nullptr;
        ctx().Appel_NumPrefac.clear();
        delete w;
        w = nullptr;
        band.reset();
        fam.reset();
        forms::testing::reset();
    }
    // A saved pre-invoice of a job in "P": its lines "type:article:quantity:to issue".
    void prefacture(const QString &numAff, const QVariant &site, const QStringList &lignes = {})
    {
        fam->run(
            2,
            "INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_QTE, TAFF_DatCrea, TAFF_CodCli, TAFF_TypFact, "
            "TAFF_NomClient, TAFF_Site) VALUES (?, 'P', 1, ?, 'TRANS02', 'N', 'Client', ?)",
            {numAff, QDate(2030, 1, 1), site});
        fam->run(2,
                 "INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, "
                 "TFAC_FRAISTRANSP, TFAC_MtTVA, TFAC_CodTVA, TFAC_ModRegl, TFAC_condpaie) VALUES (?, ?, "
                 "'TRANS02', "
                 "?, 100, 0, 20, '1', 'CHQ', 'CPT')",
                 {QVariant("PF-" + numAff), numAff, DatePrefacture});
        for (int i = 0; i < lignes.size(); ++i) {
            const QStringList l = lignes.at(i).split(':');
            fam->run(2,
                     "INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_TypLig, "
                     "TFAC_DETAIL_Codart, TFAC_DETAIL_Qte, TFAC_DETAIL_Destocke, TFAC_DETAIL_PrixVenUnitHT, "
                     "TFAC_DETAIL_PrixRevUnitHT) VALUES (?, ?, ?, ?, ?, ?, 10, 5)",
                     {QVariant("PF-" + numAff), i + 1, l.at(0), l.at(1), l.at(2).toDouble(), l.at(3) == "1"});
        }
    }
    FPREFACT &open()
    {
        w = new FPREFACT;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        forms::testing::reset();
        return *w;
    }
    bool positionner(const QString &numFact)
    {
        w->SST_Onglet->setTab(0);
        w->DBG_Liste->fetchAll();
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            if (w->DBG_Liste->cellText(row, 1) == numFact) {
                w->DBD_FAC->moveTo(row - 1);
                w->SST_Onglet->setTab(1);
                QApplication::processEvents();
                return true;
            }
        return false;
    }
    // The job's state, cut-off date and history rows ("code date").
    QString etat(const QString &numAff)
    {
        auto d = fam->autreConnexion(2);
        auto job =
            d->openRecordset("SELECT TAFF_Etat, TAFF_DATEARRETE FROM TAFF WHERE TAFF_Numaff = ?", {numAff});
        QString s = job->text("TAFF_Etat") + " " + job->toDate("TAFF_DATEARRETE").toString("dd/MM/yyyy");
        auto h = d->openRecordset(
            "SELECT TAFF_ETAT_Code, TAFF_ETAT_Date FROM TAFF_ETAT WHERE TAFF_ETAT_Numaff = ?", {numAff});
        for (; !h->eof(); h->moveNext())
            s += " " + h->text("TAFF_ETAT_Code") +
                 (h->toDate("TAFF_ETAT_Date") == QDate::currentDate() ? "@today" : "@?");
        return s.trimmed();
    }
    QString marques(const QString &numAff)
    {
        QString s;
        auto d = fam->autreConnexion(2);
        auto rs = d->openRecordset("SELECT TFAC_DETAIL_Destocke FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = "
                                   "? ORDER BY TFAC_DETAIL_NumLig",
                                   {QVariant("PF-" + numAff)});
        for (; !rs->eof(); rs->moveNext())
            s += rs->toBool("TFAC_DETAIL_Destocke") ? "T" : "F";
        return s;
    }
    QStringList messages() const { return forms::testing::shownMessages(); }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    FPREFACT *w = nullptr;
};

} // namespace

// The job's move to "V" on its own: the cut-off date and one history row in one transaction;
// a refused history row leaves the job as it was.
TEST_P(Verif, TheJobToVerifiedInOneTransaction)
{
    prefacture("V0001", "ATL");
    preinvoice::Passer_Affaire_Verifiee(*ctx().Db_Appli, "V0001", DatePrefacture, QDate::currentDate());
    EXPECT_EQ(etat("V0001"), "V 31/03/2030 V@today");
    EXPECT_THROW(
        preinvoice::Passer_Affaire_Verifiee(*ctx().Db_Appli, "GONE1", DatePrefacture, QDate::currentDate()),
        std::exception);
    prefacture("V0002", "ATL");
    fam->refuserEcriture(2, "TAFF_ETAT", "INSERT");
    EXPECT_THROW(
        preinvoice::Passer_Affaire_Verifiee(*ctx().Db_Appli, "V0002", DatePrefacture, QDate::currentDate()),
        std::exception);
    EXPECT_EQ(etat("V0002"), "P");
}

// The command in the window, case after case on one family: what each case asks and shows,
// and what it leaves of the job, its history and its lines.
TEST_P(Verif, TheCommandCaseByCase)
{
    core::Context &c = ctx();
    ASSERT_TRUE(stock::ouvre_stock());
    fam->run(1,
             "UPDATE TARTI SET TARTI_QTEDISP = 100, TARTI_stkneg = ? WHERE TARTI_CODART IN (SELECT "
             "TARTI_CODART FROM "
             "TARTI ORDER BY TARTI_CODART LIMIT 1)",
             {false});
    const QString article = fam->autreConnexion(1)
                                ->scalar("SELECT TARTI_CODART FROM TARTI ORDER BY TARTI_CODART LIMIT 1")
                                .toString();
    fam->run(1,
             "INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP, TARTI_QTERES, TARTI_PMP, TARTI_COEFFRG, "
             "TARTI_stkneg, TARTI_STKTAMP, TARTI_GESTLOTS) VALUES ('ZZRARE', 0, 0, 10, 0, ?, 0, ?)",
             {false, false});
    prefacture("V0010", "ATL", {"T:MO*TOL:3:0"});                          // nothing to issue
    prefacture("V0011", QVariant(), {});                                   // no site
    prefacture("V0012", "ATL", {"M:" + article + ":2:1"});                 // issue declined
    prefacture("V0013", "ATL", {"M:" + article + ":1:1", "M:ZZRARE:5:1"}); // one line refused
    prefacture("V0014", "ATL", {"M:" + article + ":1:1"});                 // issued, then the state refused
    prefacture("V0015", "ATL", {"M:" + article + ":1:1"});                 // Yes
    fam->run(2,
             "INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_CodCli, TFAC_DATFACT) VALUES "
             "('PF-V0099', 'V0099', 'TRANS02', ?)",
             {DatePrefacture}); // job gone
    int factures = 0;
    core::services().Ouvrir_FFACGEN = [&] { ++factures; };
    open();

    struct Cas {
        const char *nom;
        const char *numAff;
        std::function<void()> avant;
        QList<QMessageBox::StandardButton> reponses;
        QStringList messages;
        const char *etat;
        const char *marques;
    };
    const Cas cas[] = {
        {"the list tab", "V0010", [&] { w->SST_Onglet->setTab(0); }, {}, {}, "P", "F"},
        {"a creation", "V0010", [&] { w->Cmd_ADD_Click(); }, {}, {}, "P", "F"},
        {"unsaved changes",
         "V0010",
         [&] { w->CTX_FAC_NumCmdCli->setText("CHANGE"); },
         {},
         {"Enregistrer ou annulez d'abord vos modifications."},
         "P",
         "F"},
        {"no date",
         "V0010",
         [&] { w->CTX_FAC_DatFact->setText("31/02/2030"); },
         {},
         {"Date incorrecte."},
         "P",
         "F"},
        {"the job gone", "V0099", {}, {}, {"Erreur interne, affaire introuvable, opération annulée"}, "", ""},
        {"no site with sites",
         "V0011",
         [&] { c.MultiSites = true; },
         {},
         {"Cette préfacture ne peut être vérifiée tant que le site n'a pas été saisi dans l'affaire"},
         "P",
         ""},
        {"cancel at the confirmation",
         "V0011",
         [&] { c.MultiSites = false; },
         {QMessageBox::Cancel},
         {Confirmer},
         "P",
         ""},
        {"no site without sites, nothing to issue, No",
         "V0011",
         {},
         {QMessageBox::Ok, QMessageBox::No},
         {Confirmer, Facturer},
         "V 31/03/2030 V@today",
         ""},
        {"nothing to issue, No",
         "V0010",
         {},
         {QMessageBox::Ok, QMessageBox::No},
         {Confirmer, Facturer},
         "V 31/03/2030 V@today",
         "F"},
        {"the issue declined",
         "V0012",
         {},
         {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::No},
         {Confirmer, QuestionStock, Manuel, Facturer},
         "V 31/03/2030 V@today",
         "T"},
        {"one line refused",
         "V0013",
         {},
         {QMessageBox::Ok, QMessageBox::Ok},
         {Confirmer, QuestionStock, "Quantité insuffisante pour l'article ZZRARE",
          "Stock physique negatif non autorisé pour l'article ZZRARE",
          "Le déstockage ne peut être pris en compte", Incorrect},
         "P",
         "TT"},
        {"the state write refused",
         "V0014",
         [&] { fam->refuserEcriture(2, "TAFF_ETAT", "INSERT"); },
         {QMessageBox::Ok, QMessageBox::Ok},
         {Confirmer, QuestionStock},
         "P",
         "F"},
    };
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.nom);
        ASSERT_TRUE(positionner(QString("PF-") + k.numAff));
        if (k.avant)
            k.avant();
        forms::testing::reset();
        for (QMessageBox::StandardButton r : k.reponses)
            forms::testing::queueAnswer(r);
        w->Cmd_Verif_Click();
        QStringList vus = messages();
        if (QString(k.nom) == "the state write refused") {
            // The trap of the command, after the stock issue that stays done.
            ASSERT_EQ(vus.size(), 3) << vus.join(" | ").toStdString();
            EXPECT_TRUE(vus.takeLast().startsWith("Proc. FPREFACT/cmd_verif_click : "));
        }
        EXPECT_EQ(vus, k.messages);
        if (*k.etat) {
            EXPECT_EQ(etat(k.numAff), QString(k.etat));
        }
        EXPECT_EQ(marques(k.numAff), QString(k.marques));
        const bool verifiee = QString(k.etat).startsWith('V');
        EXPECT_EQ(w->Etat_Affaire == "V", verifiee);
        // Verified: the record is locked whole.
        for (QWidget *x : std::initializer_list<QWidget *>{w->Cmd_Verif, w->Cmd_Update, w->Cmd_Delete,
                                                           w->Cmd_Mag, w->BXC_CondPaie, w->CTX_FAC_MtHT})
            EXPECT_EQ(x->isEnabled(), !verifiee) << x->objectName().toStdString();
        EXPECT_EQ(w->CTX_FAC_DatFact->isReadOnly(), verifiee);
        EXPECT_TRUE(w->isVisible());
        if (w->Mode_Creation || ui::Saisie_En_Cours(w))
            w->Cmd_Annul_Click();
        forms::testing::reset();
    }
    EXPECT_EQ(factures, 0);
    c.Db_Appli->execute("DROP TRIGGER vsk_refus_INSERT" + QString(fam->isPg() ? " ON TAFF_ETAT" : ""));

    // Yes: the job stays "V" with one history row, the pre-invoice is handed over, the window
    // closes and the invoice window opens.
    ASSERT_TRUE(positionner("PF-V0015"));
    forms::testing::reset();
    for (auto r : {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Yes})
        forms::testing::queueAnswer(r);
    w->Cmd_Verif_Click();
    EXPECT_EQ(messages(), (QStringList{Confirmer, QuestionStock, Facturer}));
    EXPECT_EQ(etat("V0015"), "V 31/03/2030 V@today");
    EXPECT_EQ(marques("V0015"), "F");
    EXPECT_EQ(c.Appel_NumPrefac, "PF-V0015");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(factures, 1);
}

// A read-only profile verifies nothing: its button is disabled and the command refuses.
TEST_P(Verif, AReadOnlyProfileVerifiesNothing)
{
    prefacture("V0040", "ATL");
    band->menuItem("M_PREFACGEN")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = QStringLiteral("ADMIN");
    open();
    ASSERT_EQ(w->Niveau_Droits, 1);
    ASSERT_TRUE(positionner("PF-V0040"));
    EXPECT_FALSE(w->Cmd_Verif->isEnabled());
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    forms::testing::queueAnswer(QMessageBox::No);
    w->Cmd_Verif_Click();
    EXPECT_EQ(messages(), QStringList{"Accès en lecture seule : modification refusée."});
    EXPECT_EQ(etat("V0040"), "P");
}

// The demo's job without site waits for its site while the stock module has sites.
TEST_P(Verif, TheDemosJobWithoutSite)
{
    open();
    ctx().MultiSites = true;
    ASSERT_TRUE(positionner("PF-A0126"));
    forms::testing::reset();
    w->Cmd_Verif_Click();
    EXPECT_EQ(messages(),
              QStringList{"Cette préfacture ne peut être vérifiée tant que le site n'a pas été saisi "
                          "dans l'affaire"});
    EXPECT_EQ(etat("A0126").left(1), "P");
}

// The list's total and its toolbar follow the list as narrowed (here as a selection leaves it);
// an empty list totals 0 and prints nothing.
TEST_P(Verif, TheListTotalAndToolbar)
{
    prefacture("V0030", "ATL");
    prefacture("V0031", "ATL");
    fam->run(2, "UPDATE TFAC SET TFAC_FRAISTRANSP = 50 WHERE TFAC_NumFact = 'PF-V0030'");
    fam->run(2, "UPDATE TFAC SET TFAC_MtHT = 200.25 WHERE TFAC_NumFact = 'PF-V0031'");
    open();
    ASSERT_EQ(w->Cmd_ToolBar.size(), 5);
    const QString pdf = fam->root() + "liste.pdf";
    ui::setFichierImpressionListe(pdf);
    const struct {
        const char *nom;
        QString condition;
        double total;
        QStringList imprimes;
    } cas[] = {
        {"narrowed", "TFAC.TFAC_NumAff IN ('V0030', 'V0031')", 350.25, {"PF-V0030", "PF-V0031"}},
        {"empty", "TFAC.TFAC_NumAff = 'NONE'", 0, {}},
    };
    for (const auto &k : cas) {
        SCOPED_TRACE(k.nom);
        w->SST_Onglet->setTab(0);
        w->DBD_FAC->setRecordSource(
            "SELECT TFAC.*, TAFF.TAFF_ETAT AS FAC_ETATAFF, TAFF.TAFF_Numaff AS "
            "FAC_AFFTROUVEE, NULL AS FAC_TOTHT, NULL AS FAC_TOTTVA, NULL AS FAC_TTC FROM TFAC "
            "LEFT JOIN TAFF ON TAFF.TAFF_Numaff = TFAC.TFAC_NumAff WHERE " +
            k.condition + " ORDER BY TFAC.TFAC_NumFact DESC");
        w->DBD_FAC->refresh();
        QApplication::processEvents();
        forms::testing::reset();
        w->Cmd_Total_Click();
        // The total shown as every amount is.
        EXPECT_EQ(messages(),
                  QStringList{QString("Total Pré-factures (HT): ") + core::Format_Montant(k.total)});
        QFile::remove(pdf);
        w->Cmd_ToolBar_Click(3);
        if (k.imprimes.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(pdf));
            continue;
        }
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString texte = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString &n : k.imprimes)
            EXPECT_TRUE(texte.contains(n)) << texte.toStdString();
        EXPECT_FALSE(texte.contains("PF-A0101")) << texte.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Verif, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         nomMoteur);
