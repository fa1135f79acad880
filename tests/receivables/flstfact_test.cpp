// The global invoice list offscreen on a fresh demo family, on both engines: its rows, computed
// cells and totals, the late filter, the refresh and the query stack, the hand-off to the window
// that owns a row, the simple search, an empty list, a read-only profile and its opening from
// the band.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/routing.h"
#include "core/services.h"
#include "db/database.h"
#include "db/recordset.h"
#include "excel/workbook.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "invoicing/favoir.h"
#include "invoicing/ffacgen.h"
#include "modal.h"
#include "receivables/fenccli.h"
#include "receivables/flstfact.h"
#include "reference/codetables.h"
#include "ui/documents.h"
#include "ui/fselect.h"
#include "ui/listops.h"
#include "ui/listprint.h"
#include "ventes.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using receivables::FLSTFACT;
namespace R = receivables;

namespace {

class Flstfact : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        ctx().Profil_Courant = QStringLiteral("*");
        reference::init_tables();
        ui::Init_Repert_Doc(core::Rep_Fichiers_Appli(), "VOLSKAR");
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        forms::setDecimalMarkSetting('.');
        aujourdhui = QDate::currentDate();
    }
    void TearDown() override
    {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->isWindow() && t != band.get() && t->isVisible())
                t->close();
        QApplication::processEvents();
        delete w.data();
        band.reset();
        fam.reset();
        forms::testing::reset();
        forms::setDecimalMarkSetting(QChar());
    }

    // The list's own cases in place of the demo's invoices: a custom job, a standard job, a job in
    // both tables, a direct sale, a job in neither, a credit note, pre-invoices, terms found and
    // missing, due before, on and after today, a row without date and a number with a quote.
    void facturesDeTest()
    {
        db::Database &d = *ctx().Db_Appli;
        d.execute("DELETE FROM TFAC");
        d.execute("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_LIBOPE) VALUES ('S901', 'Remorque standard')");
        d.execute("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_LIBOPE) VALUES ('B903', 'Std B903')");
        d.execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_LibOpe) VALUES ('A901', 'Fourgon isotherme')");
        d.execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_LibOpe) VALUES ('A902', 'Plateau')");
        d.execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_LibOpe) VALUES ('B903', 'SM B903')");
        d.execute("INSERT INTO TCDP (TCDP_CODE, TCDP_Jours, TCDP_FDM, TCDP_le) VALUES ('Z30', 30, ?, 10)",
                  {false});
        d.execute("INSERT INTO TCDP (TCDP_CODE, TCDP_Jours, TCDP_FDM, TCDP_le) VALUES ('Z45', 45, ?, 0)",
                  {true});
        const QVariant N;
        const struct {
            const char *num;
            QVariant date;
            const char *aff;
            QVariant ht, tva, port, codPort, frais, codFrais, regle, cond, detail, cde;
        } lignes[] = {
            {"F90001", aujourdhui.addDays(-60), "A901", 1000.0, 200.0, 100.0, "1", 10.0, "2", 0.0, "Z30", N,
             "CDE-77"},
            {"F90002", aujourdhui, "S901", 500.0, 100.0, N, N, N, N, 600.0, N, N, "cde-12"},
            {"F90003", aujourdhui.addDays(-10), "A901", 200.0, 40.0, N, N, N, N, N, "Z45", N, "CDE-7"},
            {"A90004", aujourdhui.addDays(-5), "A901", -100.0, -20.0, N, N, N, N, N, N, N, N},
            {"F90005", aujourdhui.addDays(-1), "*", 50.0, 10.0, N, N, N, N, N, "ZZZ", "Vente comptoir",
             "CDE-12"},
            {"PF-A901", aujourdhui.addDays(-90), "A901", 10.0, 2.0, N, N, N, N, N, N, N, N},
            {"pf-A902", aujourdhui.addDays(-90), "A902", 10.0, 2.0, N, N, N, N, N, N, N, N},
            {"F90009'", N, "A902", 0.0, 0.0, N, N, N, N, N, N, N, N},
            {"F90007", aujourdhui.addDays(-3), "X999", 10.0, N, N, N, N, N, N, N, N, N},
            {"F90008", aujourdhui.addDays(-2), "B903", 1.0, 0.2, N, N, N, N, 1.2, N, N, N},
            {"A90010", aujourdhui.addDays(-2), "A901", -0.01, 0.0, N, N, N, N, N, N, N, N},
        };
        for (const auto &l : lignes)
            d.execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_DatFact, TFAC_NumAff, TFAC_CodCli, TFAC_MtHT, "
                      "TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_CodTVAPort, TFAC_FraisFac, TFAC_CodTVAFraisFac, "
                      "TFAC_Regle, TFAC_CondPaie, TFAC_Detail, TFAC_NumCmdCli, TFAC_TypAff) "
                      "VALUES (?, ?, ?, 'CLI1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'SPE')",
                      {l.num, l.date, l.aff, l.ht, l.tva, l.port, l.codPort, l.frais, l.codFrais, l.regle,
                       l.cond, l.detail, l.cde});
    }
    const QStringList ordre{"F90009'", "F90008", "F90007", "F90005", "F90003",
                            "F90002",  "F90001", "A90010", "A90004"};

    FLSTFACT &open(bool enCours = false)
    {
        delete w.data();
        w = enCours ? new receivables::FENCCLI : new FLSTFACT;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        return *w;
    }

    QStringList numeros(bool visibles = false) const
    {
        QStringList l;
        w->DBG_Liste->fetchAll();
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            if (!visibles || !w->DBG_Liste->rowHidden(row))
                l.append(w->DBG_Liste->cellText(row, R::ColNumFact));
        return l;
    }
    int ligne(const QString &numero) const { return int(numeros().indexOf(numero)) + 1; }
    QString cellule(const QString &numero, int col) const
    {
        return w->DBG_Liste->cellText(ligne(numero), col);
    }
    QString jour(int decalage) const { return forms::dateText(aujourdhui.addDays(decalage)); }

    QTableView *vue() const { return w->DBG_Liste->view(); }
    QPoint centre(int row, int col) const
    {
        vue()->scrollTo(vue()->model()->index(row - 1, col - 1));
        return vue()->visualRect(vue()->model()->index(row - 1, col - 1)).center();
    }
    void doubleClic(int row, int col)
    {
        const QPoint p = centre(row, col);
        QTest::mouseClick(vue()->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(vue()->viewport(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
    }
    void clicDroit(int row, int col)
    {
        const QPoint p = centre(row, col);
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, vue()->viewport()->mapToGlobal(p));
        QApplication::sendEvent(vue()->viewport(), &e);
        QApplication::processEvents();
    }
    void clicDroitEntete(int col)
    {
        QHeaderView *h = vue()->horizontalHeader();
        const QPoint p(h->sectionViewportPosition(col - 1) + h->sectionSize(col - 1) / 2, h->height() / 2);
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, h->viewport()->mapToGlobal(p));
        QApplication::sendEvent(h->viewport(), &e);
        QApplication::processEvents();
    }
    // The filter dialog of the toolbar on a column: "Différent de" the value, or cancelled.
    void filtrer(int col, const QString &valeur, bool annuler = false)
    {
        w->DBG_Liste->setActiveCell(1, col);
        w->Page_Liste.clic(1, col);
        testsupport::whenModal<ui::FSELECT>([valeur, annuler](ui::FSELECT *d) {
            if (annuler) {
                d->Cmd_FinSelection->click();
                return;
            }
            d->DBC3_SELECTION->setCurrentIndex(2);
            d->CTX3_SELECTION->setText(valeur);
            d->Cmd_GoSelection->click();
        });
        QTest::mouseClick(w->Cmd_ToolBar(ui::OpListeFiltrer), Qt::LeftButton);
        QApplication::processEvents();
    }
    void activer()
    {
        QApplication::setActiveWindow(band.get());
        QApplication::processEvents();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    QPointer<FLSTFACT> w;
    QDate aujourdhui;
};

TEST_P(Flstfact, ListsEveryInvoiceButPreInvoicesWithItsCellsAndTotals)
{
    facturesDeTest();
    open();
    EXPECT_EQ(w->windowTitle().left(43), "VOLSKAR: Liste globale des Factures Clients");
    // Ended with the data folder, as every other caption.
    EXPECT_EQ(w->windowTitle().mid(43), QString(17, ' ') + ctx().Rep_Donnees);
    EXPECT_EQ(numeros(), ordre);
    EXPECT_EQ(w->DBG_Liste->maxCols(), 29); // with the four hidden columns of the terms
    EXPECT_EQ(w->DBG_Liste->headerText(5), "HT Produits ");
    EXPECT_EQ(w->DBG_Liste->headerText(12), "Date Echéance");
    EXPECT_EQ(w->DBG_Liste->headerText(19), "Objet Affaire");
    EXPECT_EQ(w->DBG_Liste->toolTip(), "Dbl-Click pour consulter la facture");
    for (int col : {8, 11, 13, 14, 15, 16, 17, 18, 24, 25, 26, 27, 28, 29})
        EXPECT_TRUE(w->DBG_Liste->colHidden(col)) << col;
    for (int col : {1, 2, 3, 4, 5, 6, 7, 9, 10, 12, 19, 20, 21, 22, 23})
        EXPECT_FALSE(w->DBG_Liste->colHidden(col)) << col;
    EXPECT_EQ(w->DBG_Liste->colBackColor(7), QColor(192, 192, 192));
    EXPECT_EQ(w->DBG_Liste->colBackColor(22), QColor(255, 255, 128));
    EXPECT_FALSE(w->DBG_Liste->colBackColor(5).isValid());

    // Carriage 100 at 20 %, fee 10 at 5.5 %: the row's VAT and total include theirs.
    const int f1 = ligne("F90001");
    EXPECT_DOUBLE_EQ(w->DBG_Liste->cellValue(f1, 6).toDouble(), 110);
    EXPECT_DOUBLE_EQ(w->DBG_Liste->cellValue(f1, 7).toDouble(), 1110);
    EXPECT_NEAR(w->DBG_Liste->cellValue(f1, 9).toDouble(), 220.55, 1e-9);
    EXPECT_EQ(cellule("F90001", 10), "1 330.55");
    EXPECT_EQ(cellule("F90001", 11), "1 330.55");
    // The amount still due shown counts their VAT as the totals do.
    EXPECT_EQ(cellule("F90001", 23), "1 330.55");
    EXPECT_EQ(cellule("F90001", 12), jour(-30));
    EXPECT_EQ(w->DBG_Liste->cellForeColor(f1, 12), QColor(255, 0, 0));
    EXPECT_TRUE(w->DBG_Liste->cellBold(f1, 12));
    EXPECT_FALSE(w->DBG_Liste->cellBold(f1, 11));
    EXPECT_EQ(cellule("F90001", 19), "Fourgon isotherme");
    // Due today: black; settled.
    EXPECT_EQ(cellule("F90002", 12), jour(0));
    EXPECT_EQ(w->DBG_Liste->cellForeColor(ligne("F90002"), 12), QColor(Qt::black));
    EXPECT_FALSE(w->DBG_Liste->cellBold(ligne("F90002"), 12));
    EXPECT_EQ(cellule("F90002", 11), "0");
    EXPECT_EQ(cellule("F90002", 19), "Remorque standard");
    EXPECT_EQ(cellule("F90008", 19), "SM B903");
    EXPECT_EQ(cellule("F90005", 19), "Vente comptoir");
    EXPECT_EQ(cellule("F90007", 19), "");
    // Terms missing from TCDP: due on its own date.
    EXPECT_EQ(cellule("F90005", 12), jour(-1));
    EXPECT_EQ(cellule("F90009'", 12), "");
    EXPECT_EQ(cellule("A90004", 11), "-120.00");

    EXPECT_EQ(w->CTL_Infos->text(), "9 Facture(s)");
    EXPECT_EQ(w->CTX_CumDu->text(), "1 640.55");
    EXPECT_EQ(w->CTX_CumDuRetard->text(), "1 400.55");
    EXPECT_TRUE(w->Cmd_Reglement->isEnabled());
    EXPECT_TRUE(w->Cmd_Editer_Mult->isEnabled());
    EXPECT_EQ(forms::testing::shownMessages(), QStringList());

    // With several sites the column shows at the next activation.
    ctx().MultiSites = true;
    activer();
    EXPECT_FALSE(w->DBG_Liste->colHidden(18));
}

// The demo's invoice whose only unpaid part is the VAT on its carriage: due in both windows, its
// row showing what the totals count.
TEST_P(Flstfact, TheDemosInvoiceDueOnItsCarriageVatInBothWindows)
{
    const auto montant = [](const QString &texte) { return forms::parseNumber(texte).value_or(-1e9); };
    open();
    ASSERT_GT(ligne("202600008"), 0);
    EXPECT_EQ(cellule("202600008", R::ColResteDu), "12.00");
    EXPECT_EQ(cellule("202600008", R::ColResteCache), "12.00");
    // The column and the totals by the same rule: the total is the sum of what the rows show due.
    double du = 0, enCours = 0;
    for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row) {
        const QString reste = w->DBG_Liste->cellText(row, R::ColResteDu);
        const QString cache = w->DBG_Liste->cellText(row, R::ColResteCache);
        // The hidden cell is "0" once settled, else the amount shown.
        if (cache != "0") {
            EXPECT_EQ(cache, reste) << w->DBG_Liste->cellText(row, R::ColNumFact).toStdString();
        }
        const double r = montant(reste);
        if (r > 0)
            du += r;
        if (r > 0.1)
            enCours += r;
    }
    EXPECT_EQ(w->CTX_CumDu->text(), R::Texte_Total(du));

    open(true);
    ASSERT_GT(ligne("202600008"), 0);
    EXPECT_EQ(cellule("202600008", R::ColResteDu), "12.00");
    EXPECT_EQ(w->DBG_Liste->rowForeColor(ligne("202600008")), QColor(Qt::black));
    EXPECT_EQ(w->CTX_CumDu->text(), R::Texte_Total(enCours));
    EXPECT_EQ(forms::testing::shownMessages(), QStringList());
}

// One rule for what is still due, in the list's column, its hidden cell, its totals with their
// late part and the outstanding list's cut at 0.1: carriage and fee with their VAT, halves of a
// cent away from zero for both signs, unknown codes and Null terms counting nothing.
TEST_P(Flstfact, TheAmountStillDueIsOneRuleEverywhere)
{
    db::Database &d = *ctx().Db_Appli;
    d.execute("DELETE FROM TFAC");
    for (const auto &[code, taux] : {std::pair{"Q20", 20.0}, {"Q21", 2.1}, {"Q196", 19.6}})
        d.execute("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES (?, ?)", {code, taux});
    const QVariant N;
    const struct {
        const char *num;
        QVariant ht, tva, port, codPort, frais, codFrais, regle;
        const char *reste; // column "Reste dû"
        const char *cache; // the hidden one
        bool enCours;
        bool aujourdhui; // due today, so not late
    } cas[] = {
        {"F70001", 100.0, 20.0, 60.0, "Q20", N, N, 180.0, "12.00", "12.00", true, true},
        {"F70002", 100.0, 20.0, N, N, 5.0, "Q21", 125.0, "0.11", "0.11", true, false},
        {"F70003", 100.10, 0.0, N, N, N, N, 100.0, "0.10", "0.10", false, false},
        {"F70004", 1000.0, 200.0, 100.0, "Q20", 10.0, "Q21", 500.0, "830.21", "830.21", true, false},
        {"F70005", 10.0, 2.0, 12.5, "Q196", N, N, 20.0, "6.95", "6.95", true, false},
        // Paid to the half cent: the difference of the binary amounts lies just under it.
        {"F70006", 100.0, 20.0, N, N, N, N, 119.995, "0.00", "0", false, false},
        {"F70007", 50.0, N, N, N, N, N, N, "50.00", "50.00", true, false},
        {"F70008", 10.0, N, 10.0, "ZZZ", 1.0, N, N, "21.00", "21.00", true, false},
        {"F70009", 10.0, 2.0, 10.0, "q20", N, N, 12.0, "12.00", "12.00", true, false},
        {"F70010", 100.0, 20.0, 60.0, "Q20", N, N, 192.0, "0.00", "0", false, false},
        {"A70011", -100.0, -20.0, -5.0, "Q21", N, N, N, "-125.11", "-125.11", false, false},
        {"A70012", -100.0, -20.0, -5.0, "Q21", N, N, -125.11, "0.00", "0", false, false},
    };
    double du = 0, retard = 0, enCours = 0;
    QStringList listees;
    for (const auto &c : cas) {
        d.execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_DatFact, TFAC_NumAff, TFAC_CodCli, TFAC_MtHT, "
                  "TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_CodTVAPort, TFAC_FraisFac, TFAC_CodTVAFraisFac, "
                  "TFAC_Regle, TFAC_TypAff) VALUES (?, ?, 'A901', 'CLI1', ?, ?, ?, ?, ?, ?, ?, 'SPE')",
                  {c.num, aujourdhui.addDays(c.aujourdhui ? 0 : -40), c.ht, c.tva, c.port, c.codPort, c.frais,
                   c.codFrais, c.regle});
        const double reste = forms::parseNumber(QString::fromLatin1(c.reste)).value();
        if (reste > 0) {
            du += reste;
            retard += c.aujourdhui ? 0 : reste;
        }
        if (c.enCours) {
            enCours += reste;
            listees.prepend(c.num);
        }
    }
    open();
    for (const auto &c : cas) {
        SCOPED_TRACE(c.num);
        EXPECT_EQ(cellule(c.num, R::ColResteDu), c.reste);
        EXPECT_EQ(cellule(c.num, R::ColResteCache), c.cache);
    }
    EXPECT_EQ(w->CTX_CumDu->text(), R::Texte_Total(du));
    EXPECT_EQ(w->CTX_CumDuRetard->text(), R::Texte_Total(retard));

    open(true);
    EXPECT_EQ(numeros(), listees);
    EXPECT_EQ(w->CTX_CumDu->text(), R::Texte_Total(enCours));
    EXPECT_EQ(w->CTX_CumDuRetard->text(), R::Texte_Total(enCours - 12));
}

// The count and totals the engine computes over a list query equal the walk over its rows, to
// the cent, on the demo and on cases with carriage, fee, partial payments, terms and late
// invoices, for the list, the outstanding list and a filtered variant, on several days.
TEST_P(Flstfact, TheEnginesTotalsEqualTheWalkOverTheRows)
{
    db::Database &d = *ctx().Db_Appli;
    const auto comparer = [&d](const char *cas) {
        // As the list tools write a filter: ending with a ";".
        const QString filtre =
            R::requeteListeFactures().replace("ORDER BY", "AND TFAC.TFAC_CodCli <> ? ORDER BY") + " ;";
        const struct {
            QString requete;
            QVariantList parametres;
        } requetes[] = {{R::requeteListeFactures(), {}}, {R::requeteEnCours(), {}}, {filtre, {"CLI1"}}};
        for (const auto &q : requetes)
            for (int decalage : {0, 45, -400, 3650}) {
                SCOPED_TRACE(std::string(cas) + " " + q.parametres.value(0).toString().toStdString() + " " +
                             std::to_string(decalage));
                const QDate jour = QDate::currentDate().addDays(decalage);
                auto lignes = d.openRecordset(q.requete, q.parametres, db::OpenMode::ReadOnly);
                R::RecherchesTables recherches(d);
                reference::TauxTVA tva;
                const R::TotauxRestantDu parcours = R::calcul_restant_du(*lignes, recherches, tva, jour);
                const R::TotauxListe moteur = R::Totaux_Liste(d, q.requete, q.parametres, jour);
                EXPECT_EQ(moteur.nombre, lignes->recordCount());
                EXPECT_EQ(moteur.totaux.vide, parcours.vide);
                EXPECT_EQ(R::Texte_Total(moteur.totaux.du), R::Texte_Total(parcours.du));
                EXPECT_EQ(R::Texte_Total(moteur.totaux.retard), R::Texte_Total(parcours.retard));
            }
    };
    comparer("demo");
    facturesDeTest();
    d.execute("INSERT INTO TCDP (TCDP_CODE, TCDP_Jours, TCDP_FDM, TCDP_le) VALUES ('Z60', 60, ?, 5)", {true});
    const QVariant N;
    const struct {
        const char *num, *cli, *cond;
        int jours; // before today
        QVariant ht, tva, port, codPort, frais, codFrais, regle;
    } autres[] = {
        {"F91001", "CLI2", "Z60", 70, 1000.0, 200.0, 100.0, "1", 10.0, "2", 500.0},
        {"F91002", "CLI2", "Z30", 35, 250.0, 50.0, 12.5, "1", N, N, 100.0},
        {"F91003", "CLI3", "Z45", 400, 10.0, 2.0, N, N, 3.0, "2", 0.0},
        {"A91004", "CLI3", "Z60", 10, -100.0, -20.0, -5.0, "1", N, N, N},
    };
    for (const auto &a : autres)
        d.execute(
            "INSERT INTO TFAC (TFAC_NumFact, TFAC_DatFact, TFAC_NumAff, TFAC_CodCli, TFAC_MtHT, TFAC_MtTVA, "
            "TFAC_FRAISTRANSP, TFAC_CodTVAPort, TFAC_FraisFac, TFAC_CodTVAFraisFac, TFAC_Regle, "
            "TFAC_CondPaie, TFAC_TypAff) VALUES (?, ?, 'A901', ?, ?, ?, ?, ?, ?, ?, ?, ?, 'SPE')",
            {a.num, aujourdhui.addDays(-a.jours), a.cli, a.ht, a.tva, a.port, a.codPort, a.frais, a.codFrais,
             a.regle, a.cond});
    comparer("cases");
    d.execute("DELETE FROM TFAC");
    comparer("empty");
}

// The count and totals are computed when the list's query changes, not at every activation: an
// invoice added meanwhile shows once the list is read again.
TEST_P(Flstfact, TheTotalsFollowTheQueryNotEachActivation)
{
    facturesDeTest();
    open();
    ASSERT_EQ(w->CTX_CumDu->text(), "1 640.55");
    fam->run(2,
             "INSERT INTO TFAC (TFAC_NumFact, TFAC_DatFact, TFAC_NumAff, TFAC_CodCli, TFAC_MtHT, TFAC_MtTVA, "
             "TFAC_TypAff) VALUES ('F90020', ?, 'A901', 'CLI1', 100, 20, 'SPE')",
             {aujourdhui});
    activer();
    EXPECT_EQ(w->CTL_Infos->text(), "9 Facture(s)");
    EXPECT_EQ(w->CTX_CumDu->text(), "1 640.55");
    QTest::mouseClick(w->CMD_REFRESH, Qt::LeftButton);
    activer();
    EXPECT_EQ(w->CTL_Infos->text(), "10 Facture(s)");
    EXPECT_EQ(w->CTX_CumDu->text(), "1 760.55");
    EXPECT_EQ(w->CTX_CumDuRetard->text(), "1 400.55");
}

TEST_P(Flstfact, TheLateFilterAndItsClearing)
{
    facturesDeTest();
    open();
    // A filter of the toolbar first: clearing the box drops it.
    filtrer(1, "F90007");
    ASSERT_EQ(numeros().size(), 8);
    QTest::mouseClick(w->CHK_Retard, Qt::LeftButton);
    ASSERT_TRUE(w->CHK_Retard->isChecked());
    // Only the row due after today goes; today's, the settled and the undated stay.
    QStringList attendu = ordre;
    attendu.removeAll("F90003");
    attendu.removeAll("F90007");
    EXPECT_EQ(numeros(true), attendu);
    // The totals follow the list's query at the next activation, not the late filter.
    EXPECT_EQ(w->CTX_CumDu->text(), "1 640.55");
    activer();
    EXPECT_EQ(w->CTX_CumDu->text(), "1 630.55");
    EXPECT_EQ(w->CTX_CumDuRetard->text(), "1 390.55");
    EXPECT_EQ(numeros(true), attendu);
    QTest::mouseClick(w->CHK_Retard, Qt::LeftButton);
    ASSERT_FALSE(w->CHK_Retard->isChecked());
    EXPECT_EQ(numeros(true), ordre);
    EXPECT_EQ(w->DBD_FAC->recordSource(), w->Requete_Base);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList());
}

TEST_P(Flstfact, RefreshAndRestoreOverFiveFilters)
{
    facturesDeTest();
    open();
    // Five filters, each taking one more invoice away: the fifth is not recorded.
    for (int i = 0; i < 5; ++i)
        filtrer(1, ordre.at(i));
    EXPECT_EQ(w->Pile_Requetes.nombre(), 4);
    EXPECT_EQ(numeros(), ordre.mid(5));
    QTest::mouseClick(w->Cmd_RestaureSQL, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(numeros(), ordre.mid(3));
    EXPECT_EQ(w->CTL_Infos->text(), "6 Facture(s)");
    // The refresh goes back to the base query, the stack keeping its level.
    QTest::mouseClick(w->CMD_REFRESH, Qt::LeftButton);
    EXPECT_EQ(numeros(), ordre);
    EXPECT_EQ(w->Pile_Requetes.nombre(), 3);
    EXPECT_TRUE(w->CMD_REFRESH->isEnabled());
    // A cancelled dialog records the unchanged query; a filter by a header's right click is
    // applied but not recorded.
    filtrer(1, QString(), true);
    EXPECT_EQ(w->Pile_Requetes.nombre(), 4);
    QTest::mouseClick(w->Cmd_RestaureSQL, Qt::LeftButton);
    EXPECT_EQ(w->Pile_Requetes.nombre(), 3);
    QTest::mouseClick(w->CMD_REFRESH, Qt::LeftButton);
    testsupport::whenModal<ui::FSELECT>([](ui::FSELECT *d) {
        d->DBC3_SELECTION->setCurrentIndex(1);
        d->CTX3_SELECTION->setText("F90001");
        d->Cmd_GoSelection->click();
    });
    clicDroitEntete(1);
    EXPECT_EQ(numeros(), QStringList{"F90001"});
    EXPECT_EQ(w->Pile_Requetes.nombre(), 3);
    // Back down to the base query, and it stays there.
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(w->Cmd_RestaureSQL, Qt::LeftButton);
    EXPECT_EQ(w->Pile_Requetes.nombre(), 0);
    EXPECT_EQ(numeros(), ordre);
    EXPECT_EQ(w->CTL_Infos->text(), "9 Facture(s)");
    EXPECT_EQ(forms::testing::shownMessages(), QStringList());
}

TEST_P(Flstfact, TheHandOffToTheWindowThatOwnsTheRow)
{
    facturesDeTest();
    QStringList ouvertures;
    for (const char *menu : {"M_FACMAG", "M_FACGEN", "M_AVOIR"})
        core::services().menuActions.insert(QString::fromLatin1(menu), [&ouvertures, menu] {
            ouvertures.append(QString::fromLatin1(menu) + " " + ctx().Appel_NumFact +
                              (ctx().Appel_Facture ? " appel" : ""));
            ctx().Appel_Facture = false;
        });
    open();
    const struct {
        const char *numero;
        const char *ouverture; // none: nothing opens
    } cas[] = {
        {"F90001", "M_FACGEN F90001 appel"}, {"F90009'", "M_FACGEN F90009' appel"},
        {"A90004", "M_AVOIR A90004 appel"},  {"A90010", "M_AVOIR A90010 appel"},
        {"F90002", "M_FACMAG F90002 appel"}, {"F90005", "M_FACMAG F90005 appel"},
        {"F90008", "M_FACMAG F90008 appel"}, {"F90007", nullptr},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.numero);
        ouvertures.clear();
        ctx().Appel_NumFact = "avant";
        doubleClic(ligne(c.numero), 4);
        EXPECT_EQ(ouvertures, c.ouverture ? QStringList{c.ouverture} : QStringList());
        if (!c.ouverture) {
            EXPECT_EQ(ctx().Appel_NumFact, "");
        }
        // Enter on the active row does the same.
        ouvertures.clear();
        w->DBG_Liste->setActiveCell(ligne(c.numero), 4);
        QTest::keyClick(vue(), Qt::Key_Return);
        EXPECT_EQ(ouvertures, c.ouverture ? QStringList{c.ouverture} : QStringList());
    }
    // The header row opens nothing and keeps the hand-off as it was.
    ouvertures.clear();
    ctx().Appel_NumFact = "avant";
    QHeaderView *h = vue()->horizontalHeader();
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {},
                       QPoint(h->sectionViewportPosition(0) + 5, h->height() / 2));
    EXPECT_EQ(ouvertures, QStringList());
    EXPECT_EQ(ctx().Appel_NumFact, "avant");
    // Without a product-invoice window a beep, and no hand-off left for another window.
    core::services().menuActions.remove("M_FACMAG");
    const int beeps = forms::beepCount();
    doubleClic(ligne("F90002"), 1);
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_FALSE(ctx().Appel_Facture);
    EXPECT_EQ(ouvertures, QStringList());
}

TEST_P(Flstfact, ADoubleClickOpensTheInvoiceWindowAndTheCreditNoteWindow)
{
    invoicing::installInvoicingServices();
    invoicing::installAvoirServices();
    db::Database &d = *ctx().Db_Appli;
    // A demo invoice and a demo credit note of a custom job.
    const auto premier = [&d](const char *signe) {
        auto rs =
            d.openRecordset(QStringLiteral("SELECT TFAC_NumFact FROM TFAC WHERE TFAC_TypAff = 'SPE' AND "
                                           "TFAC_MtHT %1 0 AND TFAC_NumAff IN (SELECT TAFF_Numaff FROM TAFF) "
                                           "AND TFAC_NumAff NOT IN (SELECT TAFS_NUMAFF FROM TAFS) AND "
                                           "UPPER(SUBSTR(TFAC_NumFact, 1, 3)) <> 'PF-' ORDER BY TFAC_NumFact")
                                .arg(QLatin1String(signe)),
                            {}, db::OpenMode::ReadOnly);
        return rs->eof() ? QString() : rs->value(0).toString();
    };
    const QString facture = premier(">"), avoir = premier("<");
    ASSERT_FALSE(facture.isEmpty());
    ASSERT_FALSE(avoir.isEmpty());
    open();
    doubleClic(ligne(facture), 1);
    invoicing::FFACGEN *ffacgen = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<invoicing::FFACGEN *>(t); f && f->isVisible())
            ffacgen = f;
    ASSERT_TRUE(ffacgen);
    QApplication::setActiveWindow(ffacgen);
    QApplication::processEvents();
    EXPECT_EQ(ffacgen->DBD_FAC->value("TFAC_NumFact").toString(), facture);
    EXPECT_FALSE(ctx().Appel_Facture);
    EXPECT_EQ(ctx().Appel_NumFact, "");

    QApplication::setActiveWindow(w);
    QApplication::processEvents();
    doubleClic(ligne(avoir), 1);
    invoicing::FAVOIR *favoir = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<invoicing::FAVOIR *>(t); f && f->isVisible())
            favoir = f;
    ASSERT_TRUE(favoir);
    QApplication::setActiveWindow(favoir);
    QApplication::processEvents();
    EXPECT_EQ(favoir->DBD_FAC->value("TFAC_NumFact").toString(), avoir);
    EXPECT_FALSE(ctx().Appel_Facture);
}

TEST_P(Flstfact, TheSimpleSearch)
{
    facturesDeTest();
    open();
    const struct {
        const char *nom;
        int depuis; // the row clicked
        QString valeur;
        const char *trouvee; // the row selected
    } cas[] = {
        {"whole text first", 1, "CDE-7", "F90003"},
        {"letter case ignored", 1, "cde-77", "F90001"},
        {"then the beginning", 1, "CDE-", "F90005"},
        {"only after the clicked row", ligne("F90005"), "CDE-12", "F90002"},
        {"none: the clicked row", ligne("F90003"), "XYZ", "F90003"},
    };
    QString precedente;
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        forms::testing::reset();
        forms::testing::queueInput(c.valeur);
        clicDroit(c.depuis, R::ColCdeClient);
        const QStringList m = forms::testing::shownMessages();
        ASSERT_EQ(m.size(), 1);
        EXPECT_TRUE(m.front().contains("Recherche simplifiée à partir de la ligne courante"))
            << m.front().toStdString();
        EXPECT_TRUE(m.front().contains("Valeur recherchée :"));
        EXPECT_EQ(w->Derniere_Recherche, c.valeur);
        EXPECT_EQ(w->DBG_Liste->activeRow(), ligne(c.trouvee));
        const QModelIndexList choisies = vue()->selectionModel()->selectedRows();
        ASSERT_EQ(choisies.size(), 1);
        EXPECT_EQ(choisies.front().row(), ligne(c.trouvee) - 1);
    }
    // An empty answer searches nothing; a right click elsewhere is the list tools' search.
    forms::testing::queueInput(QString());
    const int avant = w->DBG_Liste->activeRow();
    clicDroit(1, R::ColHTProduits);
    EXPECT_EQ(w->DBG_Liste->activeRow(), 1);
    EXPECT_EQ(w->Derniere_Recherche, "");
    (void)avant;
}

TEST_P(Flstfact, PrintAndExportOfTheList)
{
    facturesDeTest();
    open();
    // The export, confirmed, then not opened: the workbook named after the list's tooltip holds the
    // columns shown, computed cells included.
    forms::testing::queueAnswer(QMessageBox::Yes);
    forms::testing::queueAnswer(QMessageBox::Ok);
    forms::testing::queueAnswer(QMessageBox::No);
    QTest::mouseClick(w->Cmd_ToolBar(ui::OpListeExporter), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(forms::testing::shownMessages().contains("Désirez-vous ouvrir ce fichier ???"));
    const QString xlsx = ctx().Rep_Courant + "Dbl-Click pour consulter la facture.xlsx";
    ASSERT_TRUE(QFileInfo(xlsx).isFile()) << xlsx.toStdString();
    const excel::Workbook classeur = excel::Workbook::open(xlsx);
    const excel::Sheet feuille = classeur.sheet(1);
    QStringList entetes;
    for (int col = 1; col <= feuille.usedRange()->last.column; ++col)
        entetes.append(feuille.cell(1, col).toString());
    EXPECT_EQ(entetes, QStringList({"N° fact.", "Date", "N° aff.", "Client", "HT Produits ", "HT frais",
                                    "Total HT", "Total TVA", "Mt TTC", "Date Echéance", "Objet Affaire",
                                    "N° Cde client", "Acpte", "Réglé", "Reste dû"}));
    EXPECT_EQ(feuille.usedRange()->last.row, 10);
    int vues = 0;
    for (int row = 2; row <= 10; ++row)
        if (feuille.cell(row, 1).toString() == "F90001") {
            ++vues;
            EXPECT_EQ(feuille.cell(row, 9), excel::CellValue::number(1330.55));
            EXPECT_EQ(feuille.cell(row, 11), excel::CellValue::text("Fourgon isotherme"));
        }
    EXPECT_EQ(vues, 1);
    EXPECT_EQ(QApplication::focusWidget(), vue());
    // The print, to a file.
    const QString pdf = fam->root() + "liste.pdf";
    ui::setFichierImpressionListe(pdf);
    forms::testing::reset();
    QTest::mouseClick(w->Cmd_ToolBar(ui::OpListeImprimer), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(QFileInfo(pdf).isFile());
    EXPECT_EQ(forms::testing::shownMessages(), QStringList());
    EXPECT_EQ(numeros(), ordre);
}

TEST_P(Flstfact, AnEmptyList)
{
    ctx().Db_Appli->execute("DELETE FROM TFAC");
    open();
    EXPECT_EQ(w->DBG_Liste->maxRows(), 0);
    EXPECT_EQ(w->CTL_Infos->text(), "0 Facture(s)");
    EXPECT_EQ(w->CTX_CumDu->text(), "0");
    EXPECT_EQ(w->CTX_CumDuRetard->text(), "0");
    const QString source = w->DBD_FAC->recordSource();
    QTest::mouseClick(w->CMD_REFRESH, Qt::LeftButton);
    EXPECT_TRUE(w->CMD_REFRESH->isEnabled());
    for (int outil : {ui::OpListeImprimer, ui::OpListeExporter}) {
        QTest::mouseClick(w->Cmd_ToolBar(outil), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), vue());
    }
    EXPECT_EQ(w->DBD_FAC->recordSource(), source);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList());
    // The late filter on an empty list.
    QTest::mouseClick(w->CHK_Retard, Qt::LeftButton);
    QTest::mouseClick(w->CHK_Retard, Qt::LeftButton);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList());
}

TEST_P(Flstfact, AReadOnlyProfileListsAndWritesNothing)
{
    facturesDeTest();
    band->menuItem("M_LSTFACT")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = QStringLiteral("ADMIN");
    const QStringList avant = fam->etat(2, {"TFAC"});
    open();
    EXPECT_EQ(w->Niveau_Acces, 1);
    EXPECT_EQ(numeros(), ordre);
    EXPECT_EQ(w->CTX_CumDu->text(), "1 640.55");
    EXPECT_TRUE(w->CTX_CumDu->isReadOnly());
    EXPECT_FALSE(w->Cmd_Reglement->isEnabled());
    QTest::mouseClick(w->CHK_Retard, Qt::LeftButton);
    QTest::mouseClick(w->CHK_Retard, Qt::LeftButton);
    QTest::mouseClick(w->CMD_REFRESH, Qt::LeftButton);
    EXPECT_EQ(fam->etat(2, {"TFAC"}), avant);
}

TEST_P(Flstfact, OpensOnceFromTheBandAndQuits)
{
    receivables::installReceivablesServices();
    ASSERT_TRUE(core::services().menuActions.contains("M_LSTFACT"));
    const auto ouvertes = [] {
        QList<FLSTFACT *> l;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<FLSTFACT *>(t); f && f->isVisible())
                l.append(f);
        return l;
    };
    core::services().menuActions.value("M_LSTFACT")();
    core::services().menuActions.value("M_LSTFACT")();
    ASSERT_EQ(ouvertes().size(), 1);
    FLSTFACT *f = ouvertes().front();
    // The demo's invoices, with their totals, and no message.
    EXPECT_GT(f->DBG_Liste->maxRows(), 0);
    EXPECT_TRUE(f->CTL_Infos->text().endsWith(" Facture(s)"));
    EXPECT_NE(f->CTX_CumDu->text(), "");
    EXPECT_EQ(forms::testing::shownMessages(), QStringList());
    QPointer<FLSTFACT> garde(f);
    QTest::mouseClick(f->Cmd_Quitter, Qt::LeftButton);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ouvertes().isEmpty());
    EXPECT_TRUE(garde.isNull());
}

INSTANTIER_MOTEURS(Flstfact);

} // namespace
