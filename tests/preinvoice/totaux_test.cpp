// The figures of a pre-invoice: the job's real cost read from the sister modules, the totals and
// margins of its lines, the header amounts, the code combos, the print options and the linked
// windows, on the demo family, on both engines.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/services.h"
#include "core/trad.h"
#include "customers/fclivsk.h"
#include "db/database.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "jobs/faff.h"
#include "preinvoice/fprefact.h"
#include "preinvoice/totaux.h"
#include "reference/codetables.h"
#include "reference/regles.h"
#include "ui/valuehelpers.h"
#include "ventes.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using preinvoice::FPREFACT;
using namespace preinvoice;

namespace {

// A number text with the workstation's decimal mark in place of ".".
QString dm(const char *s)
{
    return QString::fromUtf8(s).replace(QLatin1Char('.'), forms::decimalMark());
}

// The patterns the figures use read back as the amount written, digit-group blanks included.
TEST(TotauxPrefacture, PatternsReadBack)
{
    const double montants[] = {0,      5,        -5,       0.005,      12.5,       999.99,
                               1234.5, -1234.56, 98765.43, 1234567.89, -12345678.9};
    for (const char *motif : {"## ##0.00", "# ### ##0.00", "# ##0.00"})
        for (double m : montants) {
            const QString texte = ui::Format_Nombre(m, QString::fromLatin1(motif)).trimmed();
            EXPECT_DOUBLE_EQ(ui::Val_Decimal(texte), ui::Arrondi(m, 2))
                << motif << " " << texte.toStdString();
        }
    EXPECT_EQ(ui::Format_Nombre(1234.5, QStringLiteral("## ##0.00")).trimmed(), dm("1 234.50"));
    EXPECT_EQ(ui::Format_Nombre(0, QStringLiteral("## ##0.00")).trimmed(), dm("0.00"));
}

TEST(TotauxPrefacture, SupplierLineCost)
{
    struct Cas {
        QVariant q, p, r;
        double coef, cout;
    };
    const Cas cas[] = {
        {3, 12.345, 10, 0, 33.33},  // 37.035 less 10 %, to the cent
        {3, 12.345, 10, 10, 36.66}, // the price raised by the jobs' overhead first
        {QVariant(), 12.345, 10, 0, 0}, {3, QVariant(), 10, 0, 0},
        {2, 10.0, QVariant(), 0, 20}, // an empty discount is none
        {-1, 10.0, 0, 0, -10},
    };
    for (const Cas &c : cas)
        EXPECT_DOUBLE_EQ(Cout_Ligne_Fourniture(c.q, c.p, c.r, c.coef), c.cout)
            << c.q.toString().toStdString();
}

TEST(TotauxPrefacture, SituationOfTheAmount)
{
    struct Cas {
        double total, port, devis, vente;
        Situation s;
    };
    const Cas cas[] = {
        {0, 50, 1000, 900, Situation::Force},     // a total emptied: minus the carriage
        {1050, 50, 1000, 1000, Situation::Devis}, // the quote first, even when the lines agree
        {950, 50, 1000, 900, Situation::Calcule},
        {1234.5, 0, 1000, 900, Situation::Force},
        // To the cent: the typed total less the carriage misses the quote by a representation error.
        {1000.1, 0.7, 999.4, 0, Situation::Devis},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(Situation_Total(c.total, c.port, c.devis, c.vente), c.s) << c.total;
}

TEST(TotauxPrefacture, RealisedMargins)
{
    const auto t = dm;
    const std::array<QString, NB_CAT> ventes{t("272.50"), t("40.50"), t("660.00")};
    const std::array<double, NB_CAT> couts{100, 50, 400};
    // The amount is the lines' total (with carriage): every margin.
    MargesRealisees r = Marges_Realisees(t("1 023.00"), t("50"), t("973.00"), ventes, couts);
    EXPECT_EQ(r.totale, t("473.00"));
    EXPECT_EQ(ui::Val_Decimal(r.pcTotale), 46.24);
    ASSERT_TRUE(r.parCategorie);
    EXPECT_EQ(r.marge[CAT_MAG], t("172.50"));
    EXPECT_EQ(r.pc[CAT_MAG], t("63.30"));
    EXPECT_EQ(r.marge[CAT_FOU], t("-9.50"));
    // A forced or quoted amount: the overall margin only.
    r = Marges_Realisees(t("1 500.00"), t("50"), t("973.00"), ventes, couts);
    EXPECT_EQ(r.totale, t("950.00"));
    EXPECT_FALSE(r.parCategorie);
    // No lines total; a total of 0 has no percentage.
    EXPECT_FALSE(Marges_Realisees(t("0.00"), QString(), QString(), ventes, couts).parCategorie);
    EXPECT_EQ(Marges_Realisees(t("0.00"), QString(), QString(), ventes, couts).pcTotale, QString());
}

TEST(TotauxPrefacture, OptionsExcluded)
{
    EXPECT_EQ(
        Options_Exclues("CHK_FAC_OptTextDevis"),
        QStringList({"CHK_FAC_OptCompo1", "CHK_FAC_OptCompo2", "CHK_FAC_OptCompo3", "CHK_FAC_OptCompo4"}));
    EXPECT_EQ(Options_Exclues("CHK_FAC_OptCompo1"),
              QStringList({"CHK_FAC_OptTextDevis", "CHK_FAC_OptCompo4"}));
    EXPECT_EQ(Options_Exclues("CHK_FAC_OptCompo4"),
              QStringList({"CHK_FAC_OptTextDevis", "CHK_FAC_OptCompo1"}));
    EXPECT_TRUE(Options_Exclues("CHK_FAC_OptCompo2").isEmpty());
    EXPECT_TRUE(Options_Exclues("CHK_FAC_OptCompo3").isEmpty());
}

// --- The real cost on module fixtures

class Totaux : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        const QDate d(2025, 6, 2);
        // Articles: average 10 with 20 % overhead; no average price; no overhead.
        fam->run(1, "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_PMP, TARTI_COEFFRG) VALUES "
                    "('ZA', 'Tôle', 10, 20), ('ZN', 'Sans prix', NULL, 0), ('ZR', 'Rivet', 2, 0)");
        // Z7001: ZA at 12 (2 = 24); at 0 (1 = 12) and at -1 for unit 02 (1 = 12); ZR for unit 01 at
        // an empty price (nothing); ZN at 0 (nothing); out and back; an entry; a gone article; Z7002's.
        fam->run(
            1,
            "INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, TMVTS_IMP1) "
            "VALUES ('ZA', 'S', ?, 2, 12, 'Z7001'), ('ZA', 'S', ?, 1, 0, 'Z7001'), "
            "('ZA', 'S', ?, 1, -1, 'Z7001-02'), ('ZR', 'S', ?, 4, NULL, 'Z7001-01'), "
            "('ZN', 'S', ?, 3, 0, 'Z7001'), ('ZR', 'S', ?, 5, 3, 'Z7001'), ('ZR', 'S', ?, -5, 3, 'Z7001'), "
            "('ZA', 'E', ?, 9, 12, 'Z7001'), ('ZGONE', 'S', ?, 1, 99, 'Z7001'), "
            "('ZA', 'S', ?, 0, 12, 'Z7001'), ('ZA', 'S', ?, 5, 12, 'Z7002')",
            {d, d, d, d, d, d, d, d, d, d, d});
        // Orders of Z7001: 12.345 x 3 less 10 %, a line without quantity, one without price, one
        // without discount (2 x 10); an order of Z7001-01 and Z7002's do not count.
        fam->run(5,
                 "INSERT INTO TCMD (TCMD_NumCmde, TCMD_TYPCMDE, TCMD_NumAff, TCMD_CodFourn, TCMD_DATCMDE) "
                 "VALUES ('Z7001-1', 'A', 'Z7001', 'ZZF', ?), ('Z7001-2', 'A', 'Z7001-01', 'ZZF', ?), "
                 "('Z7002-1', 'A', 'Z7002', 'ZZF', ?)",
                 {d, d, d});
        fam->run(5, "INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, TCMD_DETAIL_RefFourn, "
                    "TCMD_DETAIL_Qte, TCMD_DETAIL_PrixUnit, TCMD_DETAIL_PCRemise) VALUES "
                    "('Z7001-1', 1, 'R1', 3, 12.345, 10), ('Z7001-1', 2, 'R2', NULL, 50, 0), "
                    "('Z7001-1', 3, 'R3', 4, NULL, 0), ('Z7001-1', 4, 'R4', 2, 10, NULL), "
                    "('Z7001-2', 1, 'R5', 1, 1000, 0), ('Z7002-1', 1, 'R6', 1, 1000, 0)");
        // Section ZT at 30 an hour, ZM without cost; operations ZO1 at 45, ZO0 at 0. Z7001: 2 h ZO0
        // on ZT (60), 1 h ZO1 on ZT (45), 1 h of an unknown operation on ZT (30), 3 h ZO0 on ZM
        // (nothing), unit 01's 4 h ZO0 on ZT (120) count for it; Z7002's 8 h do not.
        fam->run(
            3,
            "INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC, TSEC_CoutHRevient) VALUES ('ZT', 'Tôlerie Z', 30), "
            "('ZM', 'Montage Z', NULL)");
        fam->run(3, "INSERT INTO TOPE (TOPE_CodOpe, TOPE_CoutHRevient) VALUES ('ZO1', 45), ('ZO0', 0)");
        fam->run(
            3,
            "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHRea) VALUES "
            "(?, 'ZO0', 'Z7001', 'ZT', 2), (?, 'ZO1', 'Z7001', 'ZT', 1), (?, 'ZXX', 'Z7001 ', 'ZT', 1), "
            "(?, 'ZO0', 'Z7001', 'ZM', 3), (?, 'ZO0', 'Z7001-01', 'ZT', 4), (?, 'ZO0', 'Z7002', 'ZT', 8)",
            {d, d, d.addDays(1), d, d, d});
        ctx().Profil_Courant = QStringLiteral("*");
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
    }
    void TearDown() override
    {
        band.reset();
        fam.reset();
        forms::testing::reset();
    }
    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
};

TEST_P(Totaux, RealCostOfAJob)
{
    core::Context &c = ctx();
    struct Cas {
        const char *job;
        double coef, mag, fou, mo;
    };
    const Cas cas[] = {
        {"Z7001", 0, 24 + 12 + 12, 33.33 + 20, 60 + 45 + 30 + 120},
        {"Z7001", 10, 48, 36.66 + 22, 255},
        {"Z7002", 0, 60, 1000, 240},
        {"Z7999", 0, 0, 0, 0}, // no cost anywhere
        {"Z700", 0, 0, 0, 0},  // not a prefix of another job
    };
    for (const Cas &k : cas) {
        const QString job = QString::fromLatin1(k.job);
        EXPECT_NEAR(PDR_Magasin(*c.Db_Stock, job), k.mag, 1e-9) << k.job;
        EXPECT_NEAR(PDR_Fournitures(*c.Db_Achats, job, k.coef), k.fou, 1e-9) << k.job;
        EXPECT_NEAR(PDR_MainOeuvre(*c.Db_Planning, job), k.mo, 1e-9) << k.job;
    }
}

TEST_P(Totaux, RealCostInTheWindowWithAModuleAbsentOrFailing)
{
    core::Context &c = ctx();
    FPREFACT w;
    w.CTX_FAC_Numaff->setText(QStringLiteral("Z7001"));
    w.Calcul_PDR_Reel();
    EXPECT_NEAR(w.PDR_Mag, 48, 1e-9);
    EXPECT_NEAR(w.PDR_Fou, 53.33, 1e-9);
    EXPECT_NEAR(w.PDR_MO, 255, 1e-9);
    // A module without folder gives 0 without a word.
    const QString stock = std::exchange(c.Rep_Stock, QString());
    w.Calcul_PDR_Reel();
    c.Rep_Stock = stock;
    EXPECT_EQ(w.PDR_Mag, 0);
    EXPECT_NEAR(w.PDR_MO, 255, 1e-9);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    // The purchasing handle on a database without orders: the store stays, the rest 0, and the
    // message as it stands.
    std::swap(c.Db_Achats, c.Db_Planning);
    w.Calcul_PDR_Reel();
    std::swap(c.Db_Achats, c.Db_Planning);
    EXPECT_NEAR(w.PDR_Mag, 48, 1e-9);
    EXPECT_EQ(w.PDR_Fou, 0);
    EXPECT_EQ(w.PDR_MO, 0);
    const QStringList vus = forms::testing::shownMessages();
    ASSERT_EQ(vus.size(), 1);
    EXPECT_TRUE(vus.first().startsWith(QStringLiteral("Procédure Calcul_PDR_Réel     Err. ")))
        << vus.first().toStdString();
    EXPECT_TRUE(vus.first().contains(QStringLiteral("  :  ")));
}

TEST_P(Totaux, LinesTotalsAndVat)
{
    // Codes "1" 20 %, "2" 5.5 % (from the code array, with its spare last entry).
    struct Ligne {
        int cat;
        double q, cout, vente;
        const char *tva;
    };
    struct Cas {
        const char *nom;
        double escompte;
        QList<Ligne> lignes;
        double mag, fou, mo, revMag, tva;
    };
    const Cas cas[] = {
        {"nothing", 0, {}, 0, 0, 0, 0, 0},
        {"the discount example", 2, {{CAT_MAG, 1, 60, 100, "1"}}, 98, 0, 0, 60, 19.6},
        {"two codes",
         0,
         {{CAT_MAG, 2, 1.5, 10, "1"}, {CAT_FOU, 1, 0, 100, "2"}, {CAT_MO, 3, 30, 150, "1"}},
         10,
         100,
         150,
         3,
         32 + 5.5},
        {"an unknown code counts in no base",
         0,
         {{CAT_MAG, 1, 0, 50, "9"}, {CAT_MAG, 1, 0, 50, ""}},
         100,
         0,
         0,
         0,
         0},
        // Costs of four decimals: 3 x 0.33333 is 1.0000 (not 0.99999).
        {"four decimals", 0, {{CAT_MAG, 3, 0.33333, 0, "1"}}, 0, 0, 0, 1.0, 0},
    };
    for (const Cas &c : cas) {
        TotauxLignes t({QStringLiteral("1"), QStringLiteral("2"), QString()}, c.escompte);
        for (const Ligne &l : c.lignes)
            t.ajouter(l.cat, l.q, l.cout, l.vente, QString::fromLatin1(l.tva));
        EXPECT_DOUBLE_EQ(t.vente(CAT_MAG), c.mag) << c.nom;
        EXPECT_DOUBLE_EQ(t.vente(CAT_FOU), c.fou) << c.nom;
        EXPECT_DOUBLE_EQ(t.vente(CAT_MO), c.mo) << c.nom;
        EXPECT_DOUBLE_EQ(t.cout(CAT_MAG), c.revMag) << c.nom;
        reference::TauxTVA taux;
        EXPECT_DOUBLE_EQ(t.tva(taux), c.tva) << c.nom;
    }
    // The discount example through the fields' patterns: margin 38.00, 38.78 %.
    TotauxLignes t({QStringLiteral("1")}, 2);
    t.ajouter(CAT_MAG, 1, 60, 100, QStringLiteral("1"));
    reference::TauxTVA taux;
    const TextesTotaux x = Textes_Totaux(t, taux);
    EXPECT_EQ(x.vente[CAT_MAG], dm("98.00"));
    EXPECT_EQ(x.marge[CAT_MAG], dm("38.00"));
    EXPECT_EQ(x.pcMarge[CAT_MAG], dm("38.78"));
    EXPECT_EQ(x.pcMarge[CAT_FOU], QString()); // a category sale of 0
    EXPECT_EQ(x.cout[CAT_FOU], dm("0.00"));
}

INSTANTIER_MOTEURS(Totaux);

// --- The window

class Entete : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        ctx().Profil_Courant = QStringLiteral("*");
        // A quote of 1 500.00 on the demo's job A0101; a second VAT code at 20 %.
        fam->run(2, QStringLiteral("UPDATE TAFF SET TAFF_MONTANT = 1500 WHERE TAFF_Numaff = 'A0101'"));
        fam->run(2, QStringLiteral(
                        "INSERT INTO TTVA (TTVA_Code, TTVA_Taux, TTVA_Compte) VALUES ('4', 20, '445710')"));
        reference::init_tables();
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
    }
    void TearDown() override
    {
        // The windows the buttons opened; deleting one may take others with it.
        QList<QPointer<QWidget>> ouvertes;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (qobject_cast<jobs::FAFF *>(t) || qobject_cast<customers::FCLIVSK *>(t))
                ouvertes.append(t);
        for (const QPointer<QWidget> &t : ouvertes)
            delete t.data();
        delete w;
        w = nullptr;
        band.reset();
        fam.reset();
        core::services().Ouvrir_FDEPENSE = nullptr;
        forms::testing::reset();
    }

    // The window, on the record of PF-A0101 unless the list is empty.
    FPREFACT &open()
    {
        w = new FPREFACT;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        w->DBG_Liste->fetchAll();
        int row = 0;
        for (int r = 1; r <= w->DBG_Liste->maxRows(); ++r)
            if (w->DBG_Liste->cellText(r, 1) == u"PF-A0101")
                row = r;
        if (row > 0) {
            w->SST_Onglet->setTab(0);
            w->DBD_FAC->moveTo(row - 1);
            w->SST_Onglet->setTab(1);
            QApplication::processEvents();
        }
        g = w->DBG_Detail;
        forms::testing::reset();
        return *w;
    }
    // Text with the workstation's decimal mark.
    static QString t(const char *s) { return dm(s); }
    int ligne(const QString &code) const
    {
        for (int r = 1; r <= g->maxRows(); ++r)
            if (!g->rowRemoved(r) && g->cellText(r, COL_CODE) == code)
                return r;
        return 0;
    }
    // The user types into a field and leaves it for the discount field.
    void taper(QLineEdit *champ, const QString &texte)
    {
        champ->setFocus();
        QApplication::processEvents();
        champ->selectAll();
        if (texte.isEmpty())
            QTest::keyClick(champ, Qt::Key_Delete);
        else
            QTest::keyClicks(champ, texte);
        w->CTX_DEB1->setFocus();
        QApplication::processEvents();
    }
    // Chooses an item of a combo and leaves it.
    void choisir(QComboBox *box, int index)
    {
        box->setFocus();
        QApplication::processEvents();
        box->setCurrentIndex(index);
        w->Cmd_Quitter->setFocus();
        QApplication::processEvents();
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    FPREFACT *w = nullptr;
    forms::BoundGrid *g = nullptr;
};

TEST_P(Entete, TotalsOfTheLines)
{
    open();
    // The demo's lines: sheets 4 x 65 (cost 48.88), screws 50 x 0.25 (0.10), labour 12 x 55 (38),
    // paint 2 x 22.50 less 10 % (18), all at code "1"; a text line; a subtotal at the end.
    struct Cas {
        const char *nom;
        std::function<void()> avant;
        const char *venMag, *revMag, *venFou, *venMO, *total, *margeMag, *pcFou, *tva, *sousTotal;
    };
    const Cas cas[] = {
        {"as stored", [] {}, "272.50", "200.52", "40.50", "660.00", "973.00", "71.98", "11.11", "194.6",
         "973.00"},
        {"a discount of 2 %", [this] { w->CTX_FAC_TxESC->setText("2"); }, "267.05", "200.52", "39.69",
         "646.80", "953.54", "66.53", "9.30", "190.71", "953.54"},
        {"the screws hidden", [this] { g->setRowHidden(ligne("VIS-M8"), true); }, "260.00", "195.52", "40.50",
         "660.00", "960.50", "64.48", "11.11", "192.1", "960.50"},
        {"a blank row in the middle", [this] { g->insertNewRow(2); }, "272.50", "200.52", "40.50", "660.00",
         "973.00", "71.98", "11.11", "194.6", "973.00"},
        {"the paint at an unknown code", [this] { g->setCellText(ligne("PEINT-RAL"), COL_TVA, "9"); },
         "272.50", "200.52", "40.50", "660.00", "973.00", "71.98", "11.11", "186.5", "973.00"},
        {"no paint sold",
         [this] {
             g->setCellValue(ligne("PEINT-RAL"), COL_QTE, 0.0);
             w->calcul_total_ligne(ligne("PEINT-RAL"));
         },
         "272.50", "200.52", "0.00", "660.00", "932.50", "71.98", "", "186.5", "932.50"},
        {"no line", [this] { g->removeRows(1, g->maxRows()); }, "0.00", "0.00", "0.00", "0.00", "0.00",
         "0.00", "", "0", ""},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        w->CTX_FAC_TxESC->setText(QString());
        g->setChangeMade(false);
        w->refresh_detail();
        for (int r = 1; r <= g->maxRows(); ++r)
            g->setRowHidden(r, false);
        c.avant();
        w->calcul_totaux();
        EXPECT_EQ(w->CTX_TotVenMAG->text(), t(c.venMag));
        EXPECT_EQ(w->CTX_TotRevMAG->text(), t(c.revMag));
        EXPECT_EQ(w->CTX_TotVenFOU->text(), t(c.venFou));
        EXPECT_EQ(w->CTX_TotVenMDO->text(), t(c.venMO));
        EXPECT_EQ(w->CTX_TotVen->text(), t(c.total));
        EXPECT_EQ(w->CTX_MARGEMAG->text(), t(c.margeMag));
        EXPECT_EQ(w->CTX_PCMarge_FOU->text(), t(c.pcFou));
        EXPECT_EQ(w->CTX_MTTVACalcul->text(), t(c.tva));
        const int st = ligne("=");
        if (st > 0) {
            EXPECT_EQ(g->cellText(st, COL_TOTVEN), t(c.sousTotal));
        }
        // Every figure reads back as the number it shows.
        EXPECT_DOUBLE_EQ(ui::Val_Decimal(w->CTX_TotVen->text()), ui::Val_Decimal(t(c.total)));
    }
}

// The lines' totals with the costs on the sheet or off it: the cost column's heading shows
// exactly when its figures do, so that no heading stands over an empty column.
TEST_P(Entete, TheCostHeadingFollowsItsFigures)
{
    for (const bool couts : {false, true}) {
        SCOPED_TRACE(couts ? "costs on the sheet" : "costs off the sheet");
        ctx().ParamG_PdrSurFact = couts;
        delete w;
        w = nullptr;
        open();
        auto *titre = w->FRM_TotLignes->findChild<QLabel *>(QStringLiteral("CTL_PrixRevient"));
        ASSERT_TRUE(titre);
        EXPECT_EQ(titre->text(), "Prix de revient");
        EXPECT_EQ(titre->isVisibleTo(w), couts);
        for (QWidget *champ : {static_cast<QWidget *>(w->CTX_TotRevMAG), static_cast<QWidget *>(w->CTX_TotRev)})
            EXPECT_EQ(champ->isVisibleTo(w), couts) << champ->objectName().toStdString();
        EXPECT_TRUE(w->CTX_TotVenMAG->isVisibleTo(w));
    }
    ctx().ParamG_PdrSurFact = false;
}

TEST_P(Entete, SubtotalLines)
{
    open();
    // A subtotal after the sheets, its cells typed over; the last one takes what follows it.
    g->insertNewRow(2);
    g->setCellText(2, COL_TYPE, "X");
    g->setCellText(2, COL_CODE, "=");
    for (int col : {COL_QTE, COL_PRIXREV, COL_PRIXVEN, COL_REMISE, COL_COEFF})
        g->setCellValue(2, col, 3.0);
    g->setCellText(2, COL_TVA, "1");
    g->setCellText(2, COL_IMPUT, "706000");
    for (const char *escompte : {"", "10"}) {
        w->CTX_FAC_TxESC->setText(QString::fromLatin1(escompte));
        w->calcul_totaux();
        const bool remise = *escompte != 0;
        EXPECT_EQ(g->cellText(2, COL_TOTVEN), t(remise ? "234.00" : "260.00")) << escompte;
        EXPECT_EQ(g->cellText(g->maxRows(), COL_TOTVEN), t(remise ? "641.70" : "713.00")) << escompte;
        for (int col : {COL_QTE, COL_PRIXREV, COL_PRIXVEN, COL_REMISE, COL_COEFF, COL_TVA, COL_IMPUT})
            EXPECT_TRUE(g->cellText(2, col).isEmpty()) << col;
    }
}

TEST_P(Entete, RealisedMarginsShownWithTheAmount)
{
    open();
    w->PDR_Mag = 100;
    w->PDR_Fou = 50;
    w->PDR_MO = 400;
    // The amount is the lines' total: every category; forced or the quote: the overall only.
    struct Cas {
        const char *mtHT, *port;
        bool categories;
        const char *totale, *mag;
    };
    const Cas cas[] = {
        {"973", "", true, "423.00", "172.50"},
        {"973", "50", true, "473.00", "172.50"},
        {"1 500.00", "", false, "950.00", ""},
        {"1000", "0", false, "450.00", ""},
    };
    for (const Cas &c : cas) {
        w->CTX_FAC_FraisTransp->setText(t(c.port));
        w->CTX_FAC_MtHT->setText(t(c.mtHT));
        w->calcul_total_entete(); // the header totals, then the margins
        EXPECT_EQ(w->CTX_MarCom_TOT->text(), t(c.totale)) << c.mtHT;
        EXPECT_EQ(w->CTX_MarCom_MAG->isVisibleTo(w), c.categories) << c.mtHT;
        EXPECT_EQ(w->CTL_MarCom_FOU->isVisibleTo(w), c.categories) << c.mtHT;
        if (c.categories) {
            EXPECT_EQ(w->CTX_MarCom_MAG->text(), t(c.mag));
        }
    }
}

TEST_P(Entete, NoRecordShowsNoRealisedMargin)
{
    fam->run(2, QStringLiteral("DELETE FROM TFAC_DETAIL"));
    fam->run(2, QStringLiteral("DELETE FROM TFAC WHERE TFAC_NumFact LIKE 'PF-%'"));
    open();
    w->CTX_MarCom_TOT->setText("1");
    w->calcul_marge_realisee();
    EXPECT_TRUE(w->CTX_MarCom_TOT->text().isEmpty());
    EXPECT_TRUE(w->CTX_PC_MarCom->text().isEmpty());
    // Nor a pre-invoice for the buttons: a beep and the new pre-invoice's button.
    int appels = 0;
    core::services().Ouvrir_FDEPENSE = [&](const QString &, double) { ++appels; };
    for (QPushButton *b : {w->CMD_AFFAIRE, w->CMD_DEPENSES}) {
        const int bips = forms::beepCount();
        w->Cmd_ADD->setEnabled(true);
        b == w->CMD_AFFAIRE ? w->CMD_AFFAIRE_Click() : w->CMD_DEPENSES_Click();
        EXPECT_EQ(forms::beepCount(), bips + 1);
    }
    EXPECT_EQ(appels, 0);
    EXPECT_FALSE(w->Retour_Affaire);
}

TEST_P(Entete, TheHeaderTotalsOfEachRecordShown)
{
    // Three pre-invoices of the same job: the first two alike but for their carriage, the third
    // with other amounts and a carriage again (code 4: 20 %).
    struct Prefacture {
        const char *num;
        double mtHT, mtTVA, port;
        const char *codePort;
    };
    const Prefacture prefactures[] = {
        {"PF-Z0001", 1000, 200, 50, "4"},
        {"PF-Z0002", 1000, 200, 0, nullptr},
        {"PF-Z0003", 400, 80, 30, "4"},
    };
    for (const Prefacture &p : prefactures)
        fam->run(2,
                 QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_NumAff, TFAC_CodCli, "
                                "TFAC_MtHT, TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_CodTVAPort, TFAC_FRAISFAC, "
                                "TFAC_REGLE) VALUES (?, ?, 'A0101', 'CARRO01', ?, ?, ?, ?, 0, 0)"),
                 {QString::fromLatin1(p.num), QDate(2030, 2, 1), p.mtHT, p.mtTVA, p.port,
                  p.codePort ? QVariant(QString::fromLatin1(p.codePort)) : QVariant()});
    open();
    ASSERT_EQ(w->SST_Onglet->tab(), 1);
    // Each record shown in turn, the record page open: its totals are its own, its carriage
    // with them, whichever of its fields differ from the record shown before.
    struct Cas {
        const char *num;
        double totHT, totTVA;
    };
    const Cas cas[] = {
        {"PF-Z0001", 1050, 210},
        {"PF-Z0002", 1000, 200}, // only the carriage differs
        {"PF-Z0003", 430, 86},
        {"PF-Z0001", 1050, 210},
    };
    w->DBG_Liste->fetchAll();
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.num);
        int row = 0;
        for (int r = 1; r <= w->DBG_Liste->maxRows(); ++r)
            if (w->DBG_Liste->cellText(r, 1) == QLatin1String(c.num))
                row = r;
        ASSERT_GT(row, 0);
        ASSERT_TRUE(w->DBD_FAC->moveTo(row - 1));
        EXPECT_EQ(w->CTX_FAC_NumFact->text(), QLatin1String(c.num));
        EXPECT_DOUBLE_EQ(ui::Val_Decimal(w->CTX_TotHT->text()), c.totHT);
        EXPECT_DOUBLE_EQ(ui::Val_Decimal(w->CTX_TotTVA->text()), c.totTVA);
        EXPECT_DOUBLE_EQ(ui::Val_Decimal(w->CTX_MtTTC->text()), c.totHT + c.totTVA);
    }
    // Records shown from the list page, the last one's page then opened by a double click on
    // its row: its own totals are there, then and after each record shown on the page.
    w->SST_Onglet->setTab(0);
    for (const char *num : {"PF-Z0003", "PF-Z0002"}) {
        for (int r = 1; r <= w->DBG_Liste->maxRows(); ++r) {
            if (w->DBG_Liste->cellText(r, 1) == QLatin1String(num)) {
                ASSERT_TRUE(w->DBD_FAC->moveTo(r - 1));
            }
        }
    }
    QTableView *v = w->DBG_Liste->view();
    const QRect cellule = v->visualRect(v->model()->index(w->DBD_FAC->absolutePosition(), 0));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cellule.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cellule.center());
    QApplication::processEvents();
    ASSERT_EQ(w->SST_Onglet->tab(), 1);
    ASSERT_EQ(w->CTX_FAC_NumFact->text(), "PF-Z0002");
    EXPECT_DOUBLE_EQ(ui::Val_Decimal(w->CTX_TotHT->text()), 1000);
    EXPECT_DOUBLE_EQ(ui::Val_Decimal(w->CTX_TotTVA->text()), 200);
    EXPECT_DOUBLE_EQ(ui::Val_Decimal(w->CTX_MtTTC->text()), 1200);
    // The page shown by code, as the window's commands show it, without its click.
    w->SST_Onglet->setTab(0);
    for (int r = 1; r <= w->DBG_Liste->maxRows(); ++r) {
        if (w->DBG_Liste->cellText(r, 1) == QLatin1String("PF-Z0003")) {
            ASSERT_TRUE(w->DBD_FAC->moveTo(r - 1));
        }
    }
    w->SST_Onglet->setTab(1);
    EXPECT_DOUBLE_EQ(ui::Val_Decimal(w->CTX_TotHT->text()), 430);
    EXPECT_DOUBLE_EQ(ui::Val_Decimal(w->CTX_TotTVA->text()), 86);
    // An amount set by code outside a fill gives its totals at once.
    w->CTX_FAC_MtTVA->setText(t("100"));
    EXPECT_DOUBLE_EQ(ui::Val_Decimal(w->CTX_TotTVA->text()), 106);
    EXPECT_DOUBLE_EQ(ui::Val_Decimal(w->CTX_MtTTC->text()), 536);
}

TEST_P(Entete, HeaderAmounts)
{
    open();
    w->CTX_FAC_CODTVADef->setText("1");
    const QString devis = w->CTX_MtDevis->text();
    ASSERT_EQ(devis, t("1 500.00"));
    EXPECT_FALSE(w->Aligne_Devis); // the stored 973 is not the quote
    const QString force = core::TRAD(QStringLiteral("Vous venez de forcer le montant HT à facturer"));
    struct Cas {
        const char *nom, *port, *tape;
        const char *mtHT, *mtTVA, *message;
        bool aligne, tvaDefaut;
    };
    const Cas cas[] = {
        {"emptied", "50", "", "-50", "-10", "Vous venez de forcer", false, false},
        {"the quote plus carriage", "50", "1 550.00", "1 500.00", "300", "Votre facturation", true, true},
        {"the sale total plus carriage", "50", "1023", "973.00", "194.6", "Votre pré-facture", false, true},
        {"forced", "", "1234.5", "1234.5", "246.9", "Vous venez de forcer", false, false},
        {"re-enabled by the quote", "", "1500", "1 500.00", "300", "Votre facturation", true, true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        w->CTX_FAC_FraisTransp->setText(t(c.port));
        forms::testing::reset();
        taper(w->CTX_TotHT, t(c.tape));
        EXPECT_EQ(w->CTX_FAC_MtHT->text(), t(c.mtHT));
        EXPECT_EQ(w->CTX_FAC_MtTVA->text(), t(c.mtTVA));
        const QStringList vus = forms::testing::shownMessages();
        ASSERT_EQ(vus.size(), 1);
        EXPECT_TRUE(vus.first().startsWith(QString::fromUtf8(c.message))) << vus.first().toStdString();
        EXPECT_EQ(w->Aligne_Devis, c.aligne);
        EXPECT_EQ(w->Frm_cadreDevis->isVisibleTo(w), c.aligne);
        EXPECT_EQ(w->BXC_CODTVADef->isEnabled(), c.tvaDefaut);
        // The header total is the amount plus carriage again, and reads back.
        EXPECT_DOUBLE_EQ(ui::Val_Decimal(w->CTX_TotHT->text()),
                         ui::Val_Decimal(w->CTX_FAC_MtHT->text()) +
                             ui::Val_Decimal(w->CTX_FAC_FraisTransp->text()));
    }
    // The three texts of the forced amount, each on its line.
    w->CTX_FAC_FraisTransp->clear();
    forms::testing::reset();
    taper(w->CTX_TotHT, "777");
    ASSERT_EQ(forms::testing::shownMessages().size(), 1);
    EXPECT_EQ(forms::testing::shownMessages().first().split(QLatin1Char('\n')).size(), 3);
    EXPECT_TRUE(forms::testing::shownMessages().first().startsWith(force));
    // Left without typing: nothing.
    forms::testing::reset();
    w->CTX_TotHT->setFocus();
    w->CTX_DEB1->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    // A locked total: nothing either.
    w->verrouiller_fiche(true);
    w->CTX_TotHT->setText("5");
    w->CTX_TotHT->setModified(true);
    w->CTX_TotHT_LostFocus();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    EXPECT_FALSE(w->BXC_CODTVADef->isEnabled());
    w->verrouiller_fiche(false);
    // Unlocked again the forced amount keeps its default VAT code.
    EXPECT_FALSE(w->BXC_CODTVADef->isEnabled());
}

TEST_P(Entete, QuoteMarginAndDate)
{
    open();
    // A quote of "0" in creation: the amount is 0, aligned, the frame hidden.
    w->Mode_Creation = true;
    w->CTX_FAC_CODTVADef->setText("1");
    for (const char *q : {"0", "1 200.00"}) {
        w->CTX_MtDevis->setText(t(q));
        EXPECT_EQ(w->CTX_FAC_MtHT->text(), t(q));
        EXPECT_TRUE(w->Aligne_Devis);
        EXPECT_EQ(w->Frm_cadreDevis->isVisibleTo(w), *q != '0');
    }
    EXPECT_EQ(w->CTX_FAC_MtTVA->text(), t("240"));
    w->CTX_MtDevis->clear();
    EXPECT_FALSE(w->Aligne_Devis);
    w->Mode_Creation = false;
    // Outside creation, aligned when the quote is the stored amount.
    w->CTX_MtDevis->setText(t("973.00"));
    EXPECT_TRUE(w->Aligne_Devis);
    w->CTX_MtDevis->setText(t("972.99"));
    EXPECT_FALSE(w->Aligne_Devis);

    // The margin percentage; a zero sale leaves it as it was.
    w->CTX_TotVen->setText(t("200.00"));
    w->CTX_Marge->setText(t("50.00"));
    EXPECT_EQ(w->CTX_PCMarge->text(), t("25.00"));
    w->CTX_TotVen->setText(t("0.00"));
    w->CTX_Marge->setText(t("10.00"));
    EXPECT_EQ(w->CTX_PCMarge->text(), t("25.00"));

    // The date when it is left.
    struct Cas {
        const char *tape, *texte;
        bool message;
    };
    const Cas cas[] = {
        {"", nullptr, false},
        {"3/4/2024", "03/04/2024", false},
        {"31/02/2024", "", true},
        {"n'importe", "", true},
    };
    for (const Cas &c : cas) {
        forms::testing::reset();
        taper(w->CTX_FAC_DatFact, QString::fromLatin1(c.tape));
        const QString attendu =
            c.texte ? QString::fromLatin1(c.texte) : forms::dateText(QDate::currentDate());
        EXPECT_EQ(w->CTX_FAC_DatFact->text(), attendu) << c.tape;
        EXPECT_EQ(forms::testing::shownMessages(),
                  c.message ? QStringList(core::TRAD(QStringLiteral("Date incorrecte."))) : QStringList())
            << c.tape;
    }
    // While the date picker is open nothing is said.
    forms::testing::reset();
    ctx().Calendrier_Actif = true;
    w->CTX_FAC_DatFact->setText("31/02/2024");
    w->CTX_FAC_DatFact_LostFocus();
    ctx().Calendrier_Actif = false;
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    // F4 on a locked date opens nothing; Enter goes to the discount.
    w->verrouiller_fiche(true);
    int k = forms::KeyF4;
    w->CTX_FAC_DatFact_KeyDown(&k);
    EXPECT_EQ(k, 0);
    EXPECT_FALSE(ctx().Calendrier_Actif);
    w->verrouiller_fiche(false);
    w->CTX_FAC_DatFact->setText("02/04/2024");
    w->CTX_FAC_DatFact->setFocus();
    k = forms::KeyReturn;
    w->CTX_FAC_DatFact_KeyDown(&k);

    EXPECT_EQ(QApplication::focusWidget(), w->CTX_FAC_TxESC);
    // The header's focus stops loop back to the discount.
    w->CTX_FIN1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_FAC_TxESC);
    // The alert panel: Escape to the discount; leaving hides and empties it.
    w->Frm_Alerte->show();
    w->CTX_Alerte->setText("Client en retard");
    w->CTX_Alerte->setFocus();
    QApplication::processEvents();
    QTest::keyClick(w->CTX_Alerte, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_FAC_TxESC);
    EXPECT_FALSE(w->Frm_Alerte->isVisibleTo(w));
    EXPECT_TRUE(w->CTX_Alerte->text().isEmpty());
}

TEST_P(Entete, CodeCombos)
{
    open();
    const core::Context &c = ctx();
    // The third payment mode writes its code; no selection empties the field.
    choisir(w->BXC_ModPaie, 2);
    EXPECT_EQ(w->CTX_FAC_ModPaie->text(), c.Tab_ModeRegl_Code.at(2));
    EXPECT_FALSE(w->BXC_TYPTRAIT->isVisibleTo(w));
    choisir(w->BXC_ModPaie, -1);
    EXPECT_TRUE(w->CTX_FAC_ModPaie->text().isEmpty());
    // "TRT" shows the bill type and gives it the focus; another mode hides it.
    choisir(w->BXC_ModPaie, int(c.Tab_ModeRegl_Code.indexOf("TRT")));
    EXPECT_EQ(w->CTX_FAC_ModPaie->text(), "TRT");
    EXPECT_TRUE(w->BXC_TYPTRAIT->isVisibleTo(w));
    EXPECT_TRUE(w->CTL_TYPTRAIT->isVisibleTo(w));
    EXPECT_EQ(QApplication::focusWidget(), w->BXC_TYPTRAIT);
    choisir(w->BXC_TYPTRAIT, 1);
    EXPECT_EQ(w->CTX_FAC_TypTrait->text(), "R");
    w->CTX_FAC_ModPaie->setText("CHQ");
    EXPECT_FALSE(w->BXC_TYPTRAIT->isVisibleTo(w));
    EXPECT_EQ(w->BXC_ModPaie->currentIndex(), 0);
    // Two VAT codes of one rate: two items alike; the item is the code's, and each writes its own.
    const int i1 = int(c.Tab_TTVA_Code.indexOf("1")), i4 = int(c.Tab_TTVA_Code.indexOf("4"));
    ASSERT_GE(i4, 0);
    EXPECT_EQ(w->BXC_CODTVADef->itemText(i1), w->BXC_CODTVADef->itemText(i4));
    w->CTX_FAC_CODTVADef->setText("4");
    EXPECT_EQ(w->BXC_CODTVADef->currentIndex(), i4);
    choisir(w->BXC_CODTVADef, i1);
    EXPECT_EQ(w->CTX_FAC_CODTVADef->text(), "1");
    w->CTX_FAC_CODTVADef->setText("Z");
    EXPECT_EQ(w->BXC_CODTVADef->currentIndex(), -1);
    // The VAT billed follows the default code only while aligned on the quote.
    w->CTX_FAC_MtHT->setText(t("1 000.00"));
    w->CTX_FAC_MtTVA->setText("7");
    w->Aligne_Devis = false;
    choisir(w->BXC_CODTVADef, int(c.Tab_TTVA_Code.indexOf("2")));
    EXPECT_EQ(w->CTX_FAC_MtTVA->text(), "7");
    w->Aligne_Devis = true;
    choisir(w->BXC_CODTVADef, i1);
    EXPECT_EQ(w->CTX_FAC_MtTVA->text(), "200");
    // The carriage VAT recomputes the header totals.
    w->CTX_FAC_FraisTransp->setText("150");
    choisir(w->BXC_CodTVAPort, i1);
    EXPECT_EQ(w->CTX_FAC_CodTVAPort->text(), "1");
    EXPECT_EQ(w->CTX_TotTVA->text(), t("230.00"));
    // The imputations show code and label, and write the code.
    choisir(w->BXC_ImputPort, int(c.Tab_TIMP_Code.indexOf("706000")));
    EXPECT_EQ(w->CTX_FAC_ImputPort->text(), "706000");
    EXPECT_TRUE(w->BXC_ImputPort->currentText().startsWith("706000: "));
    // A reader's combos write nothing.
    w->Niveau_Droits = 1;
    w->BXC_CondPaie->setEnabled(true);
    const QString cond = w->CTX_FAC_CondPaie->text();
    choisir(w->BXC_CondPaie, w->BXC_CondPaie->currentIndex() == 0 ? 1 : 0);
    EXPECT_EQ(w->CTX_FAC_CondPaie->text(), cond);
}

TEST_P(Entete, TheCodeCombosShowTheRecordsCodesWhenFirstNeeded)
{
    const core::Context &c = ctx();
    // Two pre-invoices of the demo's job with their codes (empty ones for the second), read on
    // the list page before the record page was ever shown.
    struct Codes {
        const char *num;
        QString condPaie, modPaie, imputDef, imputPort, codTVA, codTVAPort;
    };
    const Codes prefactures[] = {
        {"PF-Z0001", c.Tab_TCDP_CODE.value(1), c.Tab_ModeRegl_Code.value(2), c.Tab_TIMP_Code.value(1),
         QStringLiteral("706000"), QStringLiteral("4"), QStringLiteral("4")},
        {"PF-Z0002", QString(), c.Tab_ModeRegl_Code.value(0), QString(), c.Tab_TIMP_Code.value(0),
         QStringLiteral("1"), QString()},
    };
    const auto nul = [](const QString &code) { return code.isEmpty() ? QVariant() : QVariant(code); };
    for (const Codes &p : prefactures)
        fam->run(2,
                 QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_NumAff, TFAC_CodCli, "
                                "TFAC_MtHT, TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_REGLE, TFAC_CondPaie, "
                                "TFAC_ModRegl, TFAC_ImputDef, TFAC_ImputPort, TFAC_CodTVA, TFAC_CodTVAPort) "
                                "VALUES (?, ?, 'A0101', 'CARRO01', 100, 20, 0, 0, 0, ?, ?, ?, ?, ?, ?)"),
                 {QString::fromLatin1(p.num), QDate(2030, 2, 1), nul(p.condPaie), nul(p.modPaie),
                  nul(p.imputDef), nul(p.imputPort), nul(p.codTVA), nul(p.codTVAPort)});
    w = new FPREFACT;
    w->Form_Load();
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QApplication::processEvents();
    ASSERT_EQ(w->SST_Onglet->tab(), 0);
    const auto ligneDe = [this](const char *num) {
        w->DBG_Liste->fetchAll();
        for (int r = 1; r <= w->DBG_Liste->maxRows(); ++r)
            if (w->DBG_Liste->cellText(r, 1) == QLatin1String(num))
                return r;
        return 0;
    };
    // An empty code selects nothing (the arrays end with a spare empty entry).
    const auto indexDe = [](const QStringList &codes, const QString &code) {
        return code.isEmpty() ? -1 : int(codes.indexOf(code));
    };
    const auto attendus = [&](const Codes &p) {
        const std::pair<QComboBox *, int> combos[] = {
            {w->BXC_CondPaie, indexDe(c.Tab_TCDP_CODE, p.condPaie)},
            {w->BXC_ModPaie, indexDe(c.Tab_ModeRegl_Code, p.modPaie)},
            {w->BXC_Imputdef, indexDe(c.Tab_TIMP_Code, p.imputDef)},
            {w->BXC_ImputPort, indexDe(c.Tab_TIMP_Code, p.imputPort)},
            {w->BXC_CODTVADef, indexDe(c.Tab_TTVA_Code, p.codTVA)},
            {w->BXC_CodTVAPort, indexDe(c.Tab_TTVA_Code, p.codTVAPort)},
        };
        for (const auto &[box, index] : combos) {
            SCOPED_TRACE(box->objectName().toStdString());
            EXPECT_GT(box->count(), 0);
            EXPECT_EQ(box->currentIndex(), index);
        }
    };
    // Each record shown on the list page, then the second one's record page opened by a
    // double click on its row.
    for (const Codes &p : prefactures) {
        const int row = ligneDe(p.num);
        ASSERT_GT(row, 0);
        ASSERT_TRUE(w->DBD_FAC->moveTo(row - 1));
    }
    QTableView *v = w->DBG_Liste->view();
    const QRect cellule = v->visualRect(v->model()->index(ligneDe("PF-Z0002") - 1, 0));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cellule.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cellule.center());
    QApplication::processEvents();
    ASSERT_EQ(w->SST_Onglet->tab(), 1);
    ASSERT_EQ(w->CTX_FAC_NumFact->text(), "PF-Z0002");
    attendus(prefactures[1]);
    // Once filled, each record shown selects its own codes at once.
    ASSERT_TRUE(w->DBD_FAC->moveTo(ligneDe("PF-Z0001") - 1));
    attendus(prefactures[0]);
}

TEST_P(Entete, PrintOptions)
{
    open();
    const QList<forms::CheckBox *> boites = {w->CHK_FAC_OptTextDevis, w->CHK_FAC_OptCompo1,
                                             w->CHK_FAC_OptCompo4, w->CHK_FAC_OptCompo2,
                                             w->CHK_FAC_OptCompo3};
    for (forms::CheckBox *b : boites)
        b->setEnabled(true);
    // From every box ticked but the one clicked: the boxes left ticked, in the order above.
    struct Cas {
        int clique;
        const char *restent;
    };
    const Cas cas[] = {{0, "10000"}, {1, "01011"}, {2, "00111"}, {3, "11111"}, {4, "11111"}};
    for (const Cas &c : cas) {
        for (forms::CheckBox *b : boites)
            b->setChecked(true);
        boites.at(c.clique)->setChecked(false);
        QTest::mouseClick(boites.at(c.clique), Qt::LeftButton);
        QString vu;
        for (forms::CheckBox *b : boites)
            vu += b->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_EQ(vu, QLatin1String(c.restent)) << c.clique;
    }
    // Unticking changes nothing else; nor does ticking on the list tab or during a save.
    for (forms::CheckBox *b : boites)
        b->setChecked(true);
    QTest::mouseClick(w->CHK_FAC_OptTextDevis, Qt::LeftButton);
    for (forms::CheckBox *b : boites.mid(1))
        EXPECT_TRUE(b->isChecked());
    for (int cas = 0; cas < 2; ++cas) {
        w->CHK_FAC_OptTextDevis->setChecked(true);
        w->CHK_FAC_OptCompo1->setChecked(true);
        for (forms::CheckBox *b : boites)
            b->setDataChanged(false);
        if (cas == 0)
            w->SST_Onglet->setTab(0);
        else
            w->Enreg_En_Cours = true;
        w->CHK_Option_Click(w->CHK_FAC_OptTextDevis);
        EXPECT_TRUE(w->CHK_FAC_OptCompo1->isChecked()) << cas;
        w->Enreg_En_Cours = false;
        w->SST_Onglet->setTab(1);
    }
    // A new lines total unticks the valued lines, except during a save.
    w->CHK_FAC_OptCompo3->setChecked(true);
    w->Enreg_En_Cours = true;
    w->CTX_TotVen->setText("1");
    EXPECT_TRUE(w->CHK_FAC_OptCompo3->isChecked());
    w->Enreg_En_Cours = false;
    w->CTX_TotVen->setText("2");
    EXPECT_FALSE(w->CHK_FAC_OptCompo3->isChecked());
}

TEST_P(Entete, TheArrowTakesTheComputedTotals)
{
    open();
    taper(w->CTX_TotHT, "5000"); // forced: the default VAT code disabled
    ASSERT_FALSE(w->BXC_CODTVADef->isEnabled());
    w->calcul_totaux();
    w->CHK_FAC_OptCompo2->setChecked(false);
    w->CHK_FAC_OptCompo3->setChecked(false);
    w->cmd_calmt_Click();
    EXPECT_EQ(w->CTX_FAC_MtHT->text(), t("973.00"));
    EXPECT_EQ(w->CTX_FAC_MtTVA->text(), t("194.6"));
    EXPECT_TRUE(w->BXC_CODTVADef->isEnabled());
    EXPECT_TRUE(w->CHK_FAC_OptCompo2->isChecked());
    EXPECT_TRUE(w->CHK_FAC_OptCompo3->isChecked());
    EXPECT_FALSE(w->Frm_cadreDevis->isVisibleTo(w));
    EXPECT_TRUE(w->CTX_MarCom_MAG->isVisibleTo(w)); // the amount is the lines' total again
    // Empty computed totals give "0" and "0".
    w->CTX_TotVen->clear();
    w->CTX_MTTVACalcul->clear();
    w->cmd_calmt_Click();
    EXPECT_EQ(w->CTX_FAC_MtHT->text(), "0");
    EXPECT_EQ(w->CTX_FAC_MtTVA->text(), "0");
    // A reader's arrow writes nothing.
    w->Niveau_Droits = 1;
    w->CTX_TotVen->setText("12");
    w->cmd_calmt_Click();
    EXPECT_EQ(w->CTX_FAC_MtHT->text(), "0");
}

TEST_P(Entete, LinkedWindows)
{
    open();
    core::Context &c = ctx();
    QString numAff;
    double qte = -1;
    core::services().Ouvrir_FDEPENSE = [&](const QString &n, double q) {
        numAff = n;
        qte = q;
    };
    // Expenses: the job shown and its units; a job gone hands over 0 units.
    c.Appel_QteAff = 7;
    w->CMD_DEPENSES_Click();
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(numAff, "A0101");
    EXPECT_EQ(qte, 1);
    EXPECT_EQ(c.Appel_CodeCli, "CARRO01");
    fam->run(2, QStringLiteral("UPDATE TAFF SET TAFF_Numaff = 'A0199' WHERE TAFF_Numaff = 'A0101'"));
    w->CMD_DEPENSES_Click();
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(qte, 0);
    fam->run(2, QStringLiteral("UPDATE TAFF SET TAFF_Numaff = 'A0101' WHERE TAFF_Numaff = 'A0199'"));
    // During a creation the expenses and the job open, the customer does not.
    w->Mode_Creation = true;
    numAff.clear();
    w->CMD_DEPENSES_Click();
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(numAff, "A0101");
    c.Appel_CodeCli.clear();
    w->CMD_CLIENT_Click();
    EXPECT_TRUE(c.Appel_CodeCli.isEmpty());
    const auto ouvertes = [] {
        int n = 0;
        for (QWidget *t : QApplication::topLevelWidgets())
            n += (qobject_cast<customers::FCLIVSK *>(t) || qobject_cast<jobs::FAFF *>(t)) && t->isVisible();
        return n;
    };
    EXPECT_EQ(ouvertes(), 0);
    w->CMD_AFFAIRE_Click();
    EXPECT_TRUE(w->Retour_Affaire);
    EXPECT_EQ(ouvertes(), 1);
    // Each window opened shows the record handed over once it is active.
    const auto activer = [](QWidget *f) {
        QApplication::setActiveWindow(f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        QApplication::processEvents();
    };
    jobs::FAFF *faff = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<jobs::FAFF *>(t))
            faff = f;
    ASSERT_NE(faff, nullptr);
    activer(faff);
    EXPECT_EQ(faff->CTX_AFF_Numaff->text(), "A0101");
    w->Mode_Creation = false;
    // The customer of the pre-invoice; none with an empty code.
    w->CTX_FAC_CodCli->setText("TRANS02");
    w->CMD_CLIENT_Click();
    EXPECT_EQ(ouvertes(), 2);
    customers::FCLIVSK *fiche = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<customers::FCLIVSK *>(t))
            fiche = f;
    ASSERT_NE(fiche, nullptr);
    activer(fiche);
    EXPECT_EQ(fiche->CTX_CLI_Code->text(), "TRANS02");
    EXPECT_FALSE(c.Appel_Externe);
    w->CTX_FAC_CodCli->clear();
    c.Appel_CodeCli = QStringLiteral("inchangé");
    w->CMD_CLIENT_Click();
    EXPECT_EQ(c.Appel_CodeCli, "inchangé");
}

INSTANTIER_MOTEURS(Entete);

} // namespace
