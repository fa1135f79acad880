// The lines of a pre-invoice: the rules on their own (locks, totals, prices), then the line grid
// of the window offscreen on the demo family, on both engines.
#include "core/context.h"
#include "core/menuvskr.h"
#include "db/database.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "preinvoice/fprefact.h"
#include "preinvoice/lignes.h"
#include "preinvoice/totaux.h"
#include "reference/codetables.h"
#include "ui/valuehelpers.h"
#include "ventes.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using preinvoice::FPREFACT;
using namespace preinvoice;

namespace {

TEST(LignesPrefacture, LineTotals)
{
    struct Cas {
        double q, p, d, total;
    };
    const Cas cas[] = {
        {100, 2.347, 0, 235.00},                    // the net unit price is rounded before the quantity
        {0.333, 10, 0, 3.33},    {3, 10, 0, 30.00}, // an empty discount counts as none
        {0, 12.5, 10, 0.00},                        // an empty quantity totals 0
        {2, 9.99, 15, 16.98},    {-1, 50, 0, -50.00},
    };
    for (const Cas &c : cas)
        EXPECT_DOUBLE_EQ(Total_Ligne(c.q, c.p, c.d), c.total) << c.q << " x " << c.p << " - " << c.d;
}

TEST(LignesPrefacture, LockStates)
{
    // The shown columns open (1) or locked (0), columns 1 to 13.
    struct Cas {
        EtatLigne etat;
        const char *ouvertes;
    };
    const Cas cas[] = {
        {EtatLigne::Nouvelle, "1111111111111"},      {EtatLigne::Stockee, "0011011111011"},
        {EtatLigne::StockeeTexte, "0110000000000"},  {EtatLigne::Figee, "0000000000000"},
        {EtatLigne::SaisieTexte, "1110000000000"},   {EtatLigne::Saisie, "1111011111011"},
        {EtatLigne::EnteteForfait, "0001000000000"},
    };
    for (const Cas &c : cas) {
        QString vu;
        for (int col = COL_TYPE; col <= COL_IMPUT; ++col)
            vu += Cellule_Ouverte(c.etat, col) ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_EQ(vu, QLatin1String(c.ouvertes)) << int(c.etat);
        for (int col : {COL_NUMFACT, COL_NUMLIG, COL_PVU1})
            EXPECT_FALSE(Cellule_Ouverte(c.etat, col));
    }
    EXPECT_EQ(Etat_Ligne_Chargee("M", "P"), EtatLigne::Stockee);
    EXPECT_EQ(Etat_Ligne_Chargee("X", " "), EtatLigne::StockeeTexte);
    EXPECT_EQ(Etat_Ligne_Chargee("", "P"), EtatLigne::Nouvelle);
    EXPECT_EQ(Etat_Ligne_Chargee("T", "V"), EtatLigne::Figee);
    EXPECT_EQ(Etat_Ligne_Chargee("X", "F"), EtatLigne::Figee);
}

TEST(LignesPrefacture, PriceRules)
{
    // Coefficient: 25 % on 10.00; none; on a zero cost.
    EXPECT_EQ(Prix_Coefficient(10.0, 25), std::optional<double>(12.5));
    EXPECT_EQ(Prix_Coefficient(10.0, 0), std::nullopt);
    EXPECT_EQ(Prix_Coefficient(0.0, 25), std::nullopt);
    // Floor 5.00: below, at, above; a Null floor.
    EXPECT_EQ(Prix_Plancher(4.5, 5.0), std::optional<double>(5.0));
    EXPECT_EQ(Prix_Plancher(5.0, 5.0), std::nullopt);
    EXPECT_EQ(Prix_Plancher(7.0, 5.0), std::nullopt);
    EXPECT_EQ(Prix_Plancher(0.01, QVariant()), std::nullopt);
    EXPECT_DOUBLE_EQ(Cout_Article(10.0, 15), 11.5);
    EXPECT_DOUBLE_EQ(Cout_Article(10.0, 0), 10.0);
    EXPECT_EQ(Libelle_Article("Vis", "   "), "Vis");
    EXPECT_EQ(Libelle_Article("Vis", "Vis longue"), "Vis longue");
    EXPECT_EQ(Texte_Tranche(10), "Par tranche de  10");
    EXPECT_EQ(Texte_Nombre(5.5), " 5.5");
    EXPECT_EQ(Texte_Nombre(-2), "-2");
    EXPECT_EQ(Code_Stocke("T", "TOL"), "MO*TOL");
    EXPECT_EQ(Code_Stocke("T", "MO*TOL"), "MO*TOL");
    EXPECT_EQ(Code_Stocke("F", "TOL"), "TOL");
    EXPECT_TRUE(Ligne_Incomplete("", "A"));
    EXPECT_TRUE(Ligne_Incomplete("M", ""));
    EXPECT_FALSE(Ligne_Incomplete("X", ""));
    EXPECT_FALSE(Ligne_Incomplete("Z", "A"));
}

class Lignes : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        ctx().Profil_Courant = QStringLiteral("*");
        reference::init_tables();
        // The price bands, as the start-up opens them.
        ctx().Rs_TPRIX = ctx().Db_Appli->openTable(QStringLiteral("TPRIX"), db::OpenMode::ReadOnly);
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
    }
    void TearDown() override
    {
        ctx().Rs_TPRIX.reset();
        delete w;
        w = nullptr;
        band.reset();
        fam.reset();
        forms::testing::reset();
    }

    // The window on the record of the demo's pre-invoice PF-A0101.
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
        EXPECT_GT(row, 0);
        w->SST_Onglet->setTab(0);
        w->DBD_FAC->moveTo(row - 1);
        w->SST_Onglet->setTab(1);
        QApplication::processEvents();
        g = w->DBG_Detail;
        forms::testing::reset();
        return *w;
    }

    // The row of the grid holding a code (0 when none).
    int ligne(const QString &code) const
    {
        for (int r = 1; r <= g->maxRows(); ++r)
            if (!g->rowRemoved(r) && g->cellText(r, COL_CODE) == code)
                return r;
        return 0;
    }
    QString locks(int row) const
    {
        QString s;
        for (int col = COL_TYPE; col <= COL_IMPUT; ++col)
            s += g->cellLocked(row, col) ? QLatin1Char('0') : QLatin1Char('1');
        return s;
    }
    // Leaves a cell for another; true when the cursor may go.
    bool quitter(int row, int col, int newRow, int newCol)
    {
        bool cancel = false;
        w->DBG_Detail_LeaveCell(row, col, newRow, newCol, &cancel);
        return !cancel;
    }
    void touche(int row, int col, int key)
    {
        g->setActiveCell(row, col);
        w->DBG_Detail_KeyDown(&key);
    }
    // A new row at the end, typed with a type and a code.
    int nouvelle(const QString &type, const QString &code = {})
    {
        g->insertNewRow(g->maxRows() + 1);
        const int r = g->maxRows();
        g->typeCellText(r, COL_TYPE, type);
        quitter(r, COL_TYPE, r, COL_CODE);
        if (!code.isEmpty())
            g->typeCellText(r, COL_CODE, code);
        return r;
    }
    double valeur(int row, int col) const { return g->cellValue(row, col).toDouble(); }
    int lignesStockees() const
    {
        return ctx()
            .Db_Appli
            ->scalar(
                QStringLiteral("SELECT COUNT(*) FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = 'PF-A0101'"))
            .toInt();
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    FPREFACT *w = nullptr;
    forms::BoundGrid *g = nullptr;
};

TEST_P(Lignes, StoredLinesLoadWithTheirLocksAndTotals)
{
    open();
    ASSERT_EQ(g->maxRows(), 6);
    const int tole = ligne("TOLE-ALU2"), mo = ligne("MO*TOL"), peinture = ligne("PEINT-RAL"), st = ligne("=");
    ASSERT_GT(tole * mo * peinture * st, 0);
    EXPECT_EQ(locks(tole), "0011011111011");
    EXPECT_EQ(locks(mo), "0011011111011");
    EXPECT_EQ(locks(st), "0110000000000");
    EXPECT_EQ(locks(4), "0110000000000"); // the text line
    // 4 x 65.00; 2 x 22.50 less 10 % (20.25 a litre); the list price takes the sale price.
    EXPECT_DOUBLE_EQ(valeur(tole, COL_TOTVEN), 260.0);
    EXPECT_DOUBLE_EQ(valeur(peinture, COL_TOTVEN), 40.5);
    EXPECT_DOUBLE_EQ(valeur(tole, COL_PVU1), 65.0);
    EXPECT_EQ(g->cellBackColor(tole, COL_PRIXVEN), QColor(255, 255, 255));
    EXPECT_FALSE(g->changeMade());
    // The quantities with the stock's 3 decimals; the cost column as the parameter says.
    EXPECT_EQ(g->columnDecimals(COL_QTE), 3);
    EXPECT_EQ(g->colHidden(COL_PRIXREV), !ctx().ParamG_PdrSurFact);

    // A verified or invoiced job: every line locked; so is every line for a reader.
    for (const char *etat : {"V", "F"}) {
        fam->run(2, QStringLiteral("UPDATE TAFF SET TAFF_ETAT = ? WHERE TAFF_Numaff = 'A0101'"),
                 {QString::fromLatin1(etat)});
        w->init_detail_fiche();
        for (int r = 1; r <= g->maxRows(); ++r)
            EXPECT_EQ(locks(r), "0000000000000") << etat << " row " << r;
        EXPECT_DOUBLE_EQ(valeur(tole, COL_TOTVEN), 260.0);
    }
    fam->run(2, QStringLiteral("UPDATE TAFF SET TAFF_ETAT = 'P' WHERE TAFF_Numaff = 'A0101'"));
    w->Niveau_Droits = 1;
    w->init_detail_fiche();
    for (int r = 1; r <= g->maxRows(); ++r)
        EXPECT_EQ(locks(r), "0000000000000") << "reader, row " << r;
    w->DBG_Detail_Click(tole, COL_QTE);
    EXPECT_FALSE(g->editMode());
}

TEST_P(Lignes, CellChanges)
{
    open();
    // "m" becomes "M"; "Z" on its own row keeps the cursor, on another row with a code it stays.
    int r = nouvelle("m");
    EXPECT_EQ(g->cellText(r, COL_TYPE), "M");
    g->typeCellText(r, COL_TYPE, "Z");
    const int beeps = forms::beepCount();
    EXPECT_FALSE(quitter(r, COL_TYPE, r, COL_CODE));
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    g->setCellText(r, COL_CODE, "ABC");
    EXPECT_TRUE(quitter(r, COL_TYPE, 1, COL_TYPE));
    EXPECT_EQ(g->cellText(r, COL_TYPE), "Z");
    // An emptied code empties the type.
    g->typeCellText(r, COL_TYPE, "F");
    g->typeCellText(r, COL_CODE, "PEINT");
    g->typeCellText(r, COL_CODE, "");
    EXPECT_EQ(g->cellText(r, COL_TYPE), "");

    // A supply: discount 0, defaults; coefficient 25 on 10.00, then on a zero cost.
    r = nouvelle("F", "PEINT");
    EXPECT_DOUBLE_EQ(valeur(r, COL_REMISE), 0.0);
    EXPECT_EQ(g->cellText(r, COL_TVA), w->CTX_FAC_CODTVADef->text());
    EXPECT_TRUE(g->cellLocked(r, COL_UNITE));
    g->typeCellText(r, COL_QTE, "2");
    g->typeCellText(r, COL_PRIXREV, "10");
    g->typeCellText(r, COL_COEFF, "25");
    EXPECT_DOUBLE_EQ(valeur(r, COL_PRIXVEN), 12.5);
    EXPECT_DOUBLE_EQ(valeur(r, COL_TOTVEN), 25.0);
    EXPECT_EQ(g->cellBackColor(r, COL_PRIXVEN), QColor(255, 255, 255));
    g->typeCellText(r, COL_PRIXREV, "0");
    g->typeCellText(r, COL_COEFF, "40");
    EXPECT_DOUBLE_EQ(valeur(r, COL_PRIXVEN), 12.5);
    g->typeCellText(r, COL_COEFF, "");
    EXPECT_EQ(g->cellText(r, COL_COEFF).isEmpty(), false);
    // A sale price of 0 in red.
    g->typeCellText(r, COL_PRIXVEN, "0");
    EXPECT_EQ(g->cellBackColor(r, COL_PRIXVEN), QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(valeur(r, COL_TOTVEN), 0.0);

    // A negative quantity: refused with the parameter on, totalled with it off.
    g->typeCellText(r, COL_PRIXVEN, "10");
    for (bool controle : {true, false}) {
        ctx().ParamG_ControleLignePrefactNeg = controle;
        forms::testing::reset();
        g->typeCellText(r, COL_QTE, "-1");
        EXPECT_EQ(forms::testing::shownMessages().size(), controle ? 1 : 0);
        EXPECT_DOUBLE_EQ(valeur(r, COL_QTE), controle ? 0.0 : -1.0);
        EXPECT_DOUBLE_EQ(valeur(r, COL_TOTVEN), controle ? 0.0 : -10.0) << controle;
        g->typeCellText(r, COL_QTE, "2");
    }
    ctx().ParamG_ControleLignePrefactNeg = false;

    // A text line: only type, code and label open; "=" makes it a complete subtotal line.
    r = nouvelle("X");
    EXPECT_EQ(locks(r), "1110000000000");
    g->typeCellText(r, COL_CODE, "=");
    EXPECT_TRUE(quitter(r, COL_CODE, 1, COL_LIBELLE));
    EXPECT_EQ(ligne("="), 6); // the stored one comes first
    EXPECT_EQ(g->cellText(r, COL_CODE), "=");
    EXPECT_TRUE(g->changeMade());
}

TEST_P(Lignes, StockArticleLinesWithoutAndWithTheStockModule)
{
    open();
    // Without the stock module: "M" refused with the message; the other types work.
    const QString stock = ctx().Rep_Stock;
    ctx().Rep_Stock.clear();
    g->insertNewRow(g->maxRows() + 1);
    const int r = g->maxRows();
    g->typeCellText(r, COL_TYPE, "M");
    EXPECT_EQ(g->cellText(r, COL_TYPE), "");
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Type de ligne non autorisé sans LURIMBAS"});
    forms::testing::reset();
    g->typeCellText(r, COL_TYPE, "F");
    g->typeCellText(r, COL_CODE, "LIBRE");
    g->typeCellText(r, COL_PRIXVEN, "4");
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    ctx().Rep_Stock = stock;

    // init_arti: cost with overhead, second label or label, prices, unit, the available quantity.
    struct Cas {
        const char *code, *libelle, *unite;
        double cout, prix, liste;
    };
    ctx().Db_Stock->execute(QStringLiteral(
        "UPDATE TARTI SET TARTI_PMP = 10, TARTI_COEFFRG = 15 WHERE TARTI_CODART = 'TOLE-ALU2'"));
    const Cas cas[] = {{"TOLE-ALU2", "Tôle alu 2 mm, feuille 2 x 1 m", "M2", 11.5, 65.0, 60.0},
                       {"VIS-M8", "Vis TH M8x25", "U", 0.1, 0.25, 0.2}};
    for (const Cas &c : cas) {
        const int a = nouvelle("M", c.code);
        EXPECT_EQ(g->cellText(a, COL_LIBELLE), QString::fromUtf8(c.libelle));
        EXPECT_DOUBLE_EQ(valeur(a, COL_PRIXREV), c.cout) << c.code;
        EXPECT_DOUBLE_EQ(valeur(a, COL_PRIXVEN), c.prix);
        EXPECT_DOUBLE_EQ(valeur(a, COL_PVU1), c.liste);
        EXPECT_EQ(g->cellText(a, COL_UNITE), QString::fromLatin1(c.unite));
        EXPECT_TRUE(g->cellValue(a, COL_STK).toBool());
        EXPECT_TRUE(g->cellLocked(a, COL_UNITE));
        EXPECT_TRUE(w->CTX_QTEDISP->text().startsWith("Qté disponible : "))
            << w->CTX_QTEDISP->text().toStdString();
        EXPECT_EQ(g->activeRow(), a);
        EXPECT_EQ(g->activeCol(), int(COL_QTE));
    }
    // A package article: a text header with only its quantity open, no price.
    ctx().Db_Stock->execute(
        QStringLiteral("UPDATE TARTI SET TARTI_PMP = NULL WHERE TARTI_CODART = 'FOR-CAD'"));
    const int f = nouvelle("M", "FOR-CAD");
    EXPECT_EQ(g->cellText(f, COL_TYPE), "X");
    EXPECT_EQ(locks(f), "0001000000000");
    EXPECT_TRUE(g->cellText(f, COL_PRIXVEN).isEmpty());
    EXPECT_EQ(g->activeCol(), int(COL_QTE));
    // A click on the header's row header selects its block down to the closing text line; on
    // another row, that row only.
    const int composant = nouvelle("F", "COMPOSANT");
    const int fin = nouvelle("X");
    g->typeCellText(fin, COL_LIBELLE, "Fin du forfait");
    nouvelle("F", "APRES");
    w->DBG_Detail_Click(f, 0);
    EXPECT_EQ(g->block().top(), f);
    EXPECT_EQ(g->block().bottom(), fin);
    w->DBG_Detail_Click(composant, 0);
    EXPECT_EQ(g->block().top(), composant);
    EXPECT_EQ(g->block().bottom(), composant);
    w->DBG_Detail_Click(composant, COL_LIBELLE);
    EXPECT_FALSE(g->isBlockSelected());
    // A Null cost stops the fill of an ordinary article with the trap.
    ctx().Db_Stock->execute(
        QStringLiteral("UPDATE TARTI SET TARTI_PMP = NULL WHERE TARTI_CODART = 'CAIS-ALU'"));
    forms::testing::reset();
    nouvelle("M", "CAIS-ALU");
    ASSERT_EQ(forms::testing::shownMessages().size(), 1);
    EXPECT_TRUE(forms::testing::shownMessages().at(0).startsWith("Proc. FPREFACT/init_arti : "));
    EXPECT_FALSE(w->Code_Saisi);
}

TEST_P(Lignes, DiscountsBandsFloorAndExchange)
{
    open();
    // Customer discount 5; class rate 10; a 0 % class rate asked both ways.
    w->Remise_Client = 5;
    struct Cas {
        const char *categorie, *code;
        QMessageBox::StandardButton reponse;
        double remise;
    };
    const Cas cas[] = {{"TRA", "CAIS-ALU", QMessageBox::NoButton, 10.0},
                       {"GAR", "VIS-M8", QMessageBox::Yes, 0.0},
                       {"GAR", "VIS-M8", QMessageBox::No, 5.0},
                       {"XXX", "VIS-M8", QMessageBox::NoButton, 5.0}};
    for (const Cas &c : cas) {
        w->Categ_Client = QString::fromLatin1(c.categorie);
        forms::testing::reset();
        if (c.reponse != QMessageBox::NoButton)
            forms::testing::queueAnswer(c.reponse);
        const int a = nouvelle("M", c.code);
        EXPECT_DOUBLE_EQ(valeur(a, COL_REMISE), c.remise) << c.categorie << " " << c.code;
        EXPECT_EQ(forms::testing::shownMessages().size(), c.reponse != QMessageBox::NoButton ? 1 : 0);
    }
    w->Categ_Client = "TRA";

    // Bands of CAIS-ALU: 8 in the first band, 10000 beyond all of them.
    const int a = nouvelle("M", "CAIS-ALU");
    g->typeCellText(a, COL_QTE, "8");
    EXPECT_DOUBLE_EQ(valeur(a, COL_PRIXVEN), 1190.0);
    EXPECT_DOUBLE_EQ(valeur(a, COL_PVU1), 1250.0);
    EXPECT_EQ(w->CTX_QTEDISP->text(), "Par tranche de  10");
    EXPECT_FALSE(w->CTX_QTEDISP->isHidden());
    EXPECT_DOUBLE_EQ(valeur(a, COL_TOTVEN), Total_Ligne(8, 1190, 10));
    g->typeCellText(a, COL_QTE, "10000");
    EXPECT_DOUBLE_EQ(valeur(a, COL_PRIXVEN), 1190.0);
    EXPECT_TRUE(w->CTX_QTEDISP->isHidden());

    // F4 twice on the sale price gives back the prices the line had.
    touche(a, COL_PRIXVEN, forms::KeyF4);
    EXPECT_DOUBLE_EQ(valeur(a, COL_PRIXVEN), 1250.0);
    EXPECT_DOUBLE_EQ(valeur(a, COL_PVU1), 1190.0);
    touche(a, COL_PRIXVEN, forms::KeyF4);
    EXPECT_DOUBLE_EQ(valeur(a, COL_PRIXVEN), 1190.0);
    EXPECT_DOUBLE_EQ(valeur(a, COL_PVU1), 1250.0);

    // Floor of 55.00 on the sheet: below it the message and the floor, at it nothing; the
    // screws have none.
    const int t = nouvelle("M", "TOLE-ALU2");
    forms::testing::reset();
    g->typeCellText(t, COL_PRIXVEN, "50");
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Prix plancher :  55"});
    EXPECT_DOUBLE_EQ(valeur(t, COL_PRIXVEN), 55.0);
    forms::testing::reset();
    g->typeCellText(t, COL_PRIXVEN, "55");
    g->typeCellText(t, COL_PRIXVEN, "70");
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    const int v = nouvelle("M", "VIS-M8");
    g->typeCellText(v, COL_PRIXVEN, "0,01");
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    EXPECT_DOUBLE_EQ(valeur(v, COL_PRIXVEN), 0.01);
}

// A quantity, price or discount that takes its line's amount past what the total column holds
// (99 999 999,99) is refused as it is typed by keys, as a number out of the cell's own range is:
// the message, the editor kept on the text, Escape giving the former value back.
TEST_P(Lignes, ALineAmountTheGridCannotHoldIsRefusedAsTyped)
{
    ctx().ParamG_ControleLignePrefactNeg = false;
    open();
    const int tole = ligne("TOLE-ALU2");
    ASSERT_GT(tole, 0);
    struct Cas {
        int col;
        const char *texte;
        bool refuse;
    };
    const Cas cas[] = {
        {COL_QTE, "2000000", true},      // 2 000 000 x 65,00
        {COL_QTE, "3243", false},        //
        {COL_PRIXVEN, "36612,23", true}, // 118 733 461,89
        {COL_PRIXVEN, "30000", false},   // 97 290 000,00
        {COL_REMISE, "-10", true},       // 107 019 000,00
        {COL_REMISE, "10", false},       // 87 561 000,00
        {COL_QTE, "-4000", true},        // -108 000 000,00
        {COL_QTE, "3703", false},        // 99 981 000,00: just within
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::string(c.texte) + " in column " + std::to_string(c.col));
        const QString avant = g->cellText(tole, c.col);
        const QVariant totalAvant = g->cellValue(tole, COL_TOTVEN);
        g->setFocus();
        g->setActiveCell(tole, c.col);
        forms::testing::reset();
        QTest::keyClick(g->view(), Qt::Key_F2);
        auto *editeur = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(editeur);
        editeur->selectAll();
        QTest::keyClick(editeur, Qt::Key_Delete);
        QTest::keyClicks(editeur, QString::fromUtf8(c.texte));
        QTest::keyClick(editeur, Qt::Key_Return);
        if (c.refuse) {
            EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Valeur numérique incorrecte."});
            EXPECT_TRUE(g->editMode());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_EQ(g->cellText(tole, c.col), avant);
            EXPECT_EQ(g->cellValue(tole, COL_TOTVEN), totalAvant);
        } else {
            EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
                << forms::testing::shownMessages().join('|').toStdString();
            EXPECT_DOUBLE_EQ(
                valeur(tole, COL_TOTVEN),
                Total_Ligne(valeur(tole, COL_QTE), valeur(tole, COL_PRIXVEN), valeur(tole, COL_REMISE)));
        }
        EXPECT_FALSE(g->editMode());
    }
    EXPECT_DOUBLE_EQ(valeur(tole, COL_TOTVEN), 99981000.0);
}

// A stored line whose amount the grid cannot hold shows no total but still counts in the
// pre-invoice's totals, and the save is refused until it is corrected.
TEST_P(Lignes, AStoredLineBeyondTheGridCountsInTheTotalsAndStopsTheSave)
{
    fam->run(2, QStringLiteral(
                    "UPDATE TFAC_DETAIL SET TFAC_DETAIL_Qte = 3243, TFAC_DETAIL_PrixVenUnitHT = 36612.23, "
                    "TFAC_DETAIL_PCRemise = 0 WHERE TFAC_DETAIL_NumFact = 'PF-A0101' AND "
                    "TFAC_DETAIL_CodArt = 'TOLE-ALU2'"));
    const auto stocke = [] {
        return ctx()
            .Db_Appli->scalar(QStringLiteral("SELECT TFAC_MtHT FROM TFAC WHERE TFAC_NumFact = 'PF-A0101'"))
            .toDouble();
    };
    const double mtHT = stocke();
    open();
    const int tole = ligne("TOLE-ALU2");
    ASSERT_GT(tole, 0);
    EXPECT_TRUE(g->cellValue(tole, COL_TOTVEN).isNull());
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    // 3 243 x 36 612,23 = 118 733 461,89, with the other lines.
    double autres = 0;
    for (int r = 1; r <= g->maxRows(); ++r)
        if (r != tole && Categorie_Ligne(g->cellText(r, COL_TYPE)) >= 0)
            autres += valeur(r, COL_TOTVEN);
    EXPECT_DOUBLE_EQ(ui::Val_Decimal(w->CTX_TotVen->text()), 118733461.89 + autres);

    w->CTX_FAC_MtHT->setText("100");
    QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);
    EXPECT_EQ(forms::testing::shownMessages(),
              QStringList{"Montant de ligne trop élevé : corrigez la quantité ou le prix."});
    EXPECT_DOUBLE_EQ(stocke(), mtHT);
    EXPECT_EQ(g->activeRow(), tole);
    EXPECT_EQ(g->activeCol(), COL_QTE);

    // Corrected, the line has its amount again and the pre-invoice saves.
    forms::testing::reset();
    ASSERT_TRUE(g->typeCellText(tole, COL_QTE, "2"));
    EXPECT_DOUBLE_EQ(valeur(tole, COL_TOTVEN), 73224.46);
    w->CTX_FAC_MtHT->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_DOUBLE_EQ(stocke(), 100.0) << forms::testing::shownMessages().join('|').toStdString();
}

TEST_P(Lignes, RowsLeftInsertedDeletedAppendedAndSaved)
{
    open();
    const int n = g->maxRows();
    // An incomplete row inserted above the last complete one goes when it is left, and only it.
    touche(n, COL_TYPE, forms::KeyInsert);
    ASSERT_EQ(g->maxRows(), n + 1);
    EXPECT_TRUE(g->cellText(n, COL_TYPE).isEmpty());
    EXPECT_EQ(g->cellText(n + 1, COL_CODE), "=");
    g->typeCellText(n, COL_TYPE, "F");
    EXPECT_FALSE(quitter(n, COL_TYPE, n + 1, COL_TYPE));
    EXPECT_EQ(g->maxRows(), n);
    EXPECT_EQ(g->cellText(n, COL_CODE), "=");
    EXPECT_EQ(g->activeRow(), n);
    // A complete row left stays.
    EXPECT_TRUE(quitter(1, COL_LIBELLE, 2, COL_LIBELLE));
    EXPECT_EQ(g->maxRows(), n);

    // Enter in the last cell of the last row (the label of a text line) appends a row.
    touche(n, COL_LIBELLE, forms::KeyReturn);
    ASSERT_EQ(g->maxRows(), n + 1);
    EXPECT_EQ(g->activeRow(), n + 1);
    // Not on a priced line without code.
    g->typeCellText(n + 1, COL_TYPE, "F");
    touche(n + 1, COL_IMPUT, forms::KeyReturn);
    EXPECT_EQ(g->maxRows(), n + 1);
    g->typeCellText(n + 1, COL_CODE, "PEINT-2");
    g->typeCellText(n + 1, COL_LIBELLE, "Peinture de finition");
    g->typeCellText(n + 1, COL_QTE, "3");
    g->typeCellText(n + 1, COL_PRIXVEN, "7");

    // Delete of three rows: Cancel removes nothing, OK those three.
    g->selectBlock(1, 0, 3, 0);
    forms::testing::queueAnswer(QMessageBox::Cancel);
    touche(1, COL_LIBELLE, forms::KeyDelete);
    int shown = 0;
    for (int r = 1; r <= g->maxRows(); ++r)
        shown += g->rowRemoved(r) ? 0 : 1;
    EXPECT_EQ(shown, n + 1);
    EXPECT_FALSE(g->isBlockSelected());
    g->selectBlock(1, 0, 3, 0);
    forms::testing::queueAnswer(QMessageBox::Ok);
    touche(1, COL_LIBELLE, forms::KeyDelete);
    for (int r = 1; r <= 3; ++r)
        EXPECT_TRUE(g->rowRemoved(r)) << r;
    EXPECT_FALSE(g->rowRemoved(4));
    EXPECT_EQ(lignesStockees(), 6); // nothing written yet

    // A reload while typing is pending keeps the typing.
    w->refresh_detail();
    EXPECT_TRUE(g->rowRemoved(1));
    EXPECT_EQ(g->cellText(n + 1, COL_CODE), "PEINT-2");

    // The save's write-back: the rows left, the new one numbered after the stored ones.
    ASSERT_TRUE(w->ecrire_detail("PF-A0101"));
    EXPECT_EQ(lignesStockees(), 4);
    const auto lignes = fam->etat(2, {"TFAC_DETAIL"});
    EXPECT_EQ(
        ctx()
            .Db_Appli
            ->scalar(QStringLiteral("SELECT TFAC_DETAIL_NumLig FROM TFAC_DETAIL WHERE TFAC_DETAIL_Codart = "
                                    "'PEINT-2'"))
            .toInt(),
        7);
    EXPECT_DOUBLE_EQ(ctx()
                         .Db_Appli
                         ->scalar(QStringLiteral("SELECT TFAC_DETAIL_PCRemise FROM TFAC_DETAIL WHERE "
                                                 "TFAC_DETAIL_Codart = 'PEINT-2'"))
                         .toDouble(),
                     0.0);
    EXPECT_FALSE(g->changeMade());
    EXPECT_EQ(g->maxRows(), 4);
}

TEST_P(Lignes, ACreationLoadsNoLineAndTheFocusAddsTheEntryRow)
{
    open();
    w->Mode_Creation = true;
    w->refresh_detail();
    EXPECT_EQ(g->maxRows(), 0);
    w->DBG_Detail_GotFocus();
    ASSERT_EQ(g->maxRows(), 1);
    EXPECT_EQ(locks(1), "1111111111111");
    w->DBG_Detail_GotFocus();
    EXPECT_EQ(g->maxRows(), 1);
    // A composed article code is typed back into the row it was asked for.
    g->typeCellText(1, COL_TYPE, "M");
    w->Ligne_Article = 1;
    ctx().Appel_CodArt = QStringLiteral("VIS-M8");
    w->Form_Activate();
    EXPECT_TRUE(ctx().Appel_CodArt.isEmpty());
    EXPECT_EQ(g->cellText(1, COL_CODE), "VIS-M8");
    EXPECT_EQ(g->cellText(1, COL_LIBELLE), "Vis TH M8x25");
}

TEST_P(Lignes, HeaderTotalsCodeListsAndTheJobCombo)
{
    open();
    // 1000.00 and 200.00 with 50.00 of carriage at 20 %; empty and unknown carriage codes.
    struct Cas {
        const char *code;
        const char *ht, *tva, *ttc;
    };
    const Cas cas[] = {{"1", "1 050,00", "210,00", "1 260,00"},
                       {"", "1 050,00", "200,00", "1 250,00"},
                       {"ZZ", "1 050,00", "200,00", "1 250,00"}};
    for (const Cas &c : cas) {
        w->CTX_FAC_MtHT->setText("1000");
        w->CTX_FAC_MtTVA->setText("200");
        w->CTX_FAC_FraisTransp->setText("50");
        w->CTX_FAC_CodTVAPort->setText(QString::fromLatin1(c.code));
        w->calcul_total_entete();
        EXPECT_EQ(w->CTX_TotHT->text().remove(QChar(0x202F)).remove(QChar(0xA0)).remove(' '),
                  QString::fromUtf8(c.ht).remove(' '))
            << c.code;
        EXPECT_EQ(w->CTX_TotTVA->text().remove(QChar(0x202F)).remove(QChar(0xA0)).remove(' '),
                  QString::fromUtf8(c.tva).remove(' '));
        EXPECT_EQ(w->CTX_MtTTC->text().remove(QChar(0x202F)).remove(QChar(0xA0)).remove(' '),
                  QString::fromUtf8(c.ttc).remove(' '));
    }

    // The code lists, filled when one is first shown (F4 in its column, either first): one row
    // per code; a pick copies the code.
    const int tole = ligne("TOLE-ALU2");
    for (int col : {int(COL_IMPUT), int(COL_TVA)}) {
        SCOPED_TRACE(col);
        if (col == COL_TVA) {
            delete w;
            w = nullptr;
            open();
        }
        forms::PictureBox *panneau = col == COL_TVA ? w->FRM1_ListeTVA : w->FRM1_ListeImput;
        touche(tole, col, forms::KeyF4);
        EXPECT_TRUE(panneau->isVisible());
        EXPECT_EQ(w->DBG_ListeTVA->maxRows(), 4);
        EXPECT_EQ(w->DBG_ListeImput->maxRows(), 5);
    }
    w->DBG_ListeImput->setActiveCell(1, 1);
    w->choisir_imput(tole);
    EXPECT_EQ(g->cellText(tole, COL_IMPUT), w->DBG_ListeImput->cellText(1, 1));
    w->DBG_ListeTVA->setActiveCell(2, 1);
    w->choisir_tva(tole);
    EXPECT_EQ(g->cellText(tole, COL_TVA), "2");
    EXPECT_TRUE(g->rowChanged(tole));
    w->choisir_tva(0);
    EXPECT_EQ(w->CTX_FAC_CODTVADef->text(), "2");
    // Empty code tables give empty lists.
    ctx().Tab_TIMP_Code = QStringList{QString()};
    ctx().Tab_TTVA_Code = QStringList{QString()};
    w->charger_liste_imput();
    w->charger_liste_tva();
    EXPECT_EQ(w->DBG_ListeImput->maxRows(), 0);
    EXPECT_EQ(w->DBG_ListeTVA->maxRows(), 0);

    // The job combo shows its dates as the program writes them.
    ctx().Db_Appli->execute(
        QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_QTE, TAFF_DatCrea, "
                       "TAFF_CodCli) VALUES ('Z0001', ' ', 1, ?, 'CARRO01')"),
        {QDate(2030, 3, 7)});
    delete w;
    w = nullptr;
    open();
    w->DBC_FAC_NumAff_GotFocus();
    bool vu = false;
    for (int row = 0; row < w->DBC_FAC_NumAff->rowCount(); ++row)
        if (w->DBC_FAC_NumAff->columnText(row, 0) == u"Z0001") {
            EXPECT_EQ(w->DBC_FAC_NumAff->columnText(row, 4), "07/03/2030");
            vu = true;
        }
    EXPECT_TRUE(vu);
}

INSTANTIER_MOTEURS(Lignes);

} // namespace
