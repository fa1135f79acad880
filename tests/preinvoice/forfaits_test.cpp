// The pick lists of the pre-invoice's line grid, its labour lines priced from a workshop section,
// and the explosion of package articles, on the demo family offscreen, on both engines.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/startup.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "preinvoice/fprefact.h"
#include "preinvoice/lignes.h"
#include "reference/codetables.h"
#include "ventes.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using core::ctx;
using namespace preinvoice;

namespace {

class Prefacture : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        ctx().Profil_Courant = QStringLiteral("*");
        reference::init_tables();
        core::ouvre_cli();
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        band.reset();
        fam.reset();
        forms::testing::reset();
    }

    // The window on the record of the demo's pre-invoice PF-A0101, its customer's discounts left
    // out so that the prices read plainly.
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
        w->Remise_Client = 0;
        w->Categ_Client.clear();
        forms::testing::reset();
        return *w;
    }
    // A new row at the end with its type (and its code) typed.
    int nouvelle(const QString &type, const QString &code = {})
    {
        g->insertNewRow(g->maxRows() + 1);
        const int r = g->maxRows();
        g->setActiveCell(r, COL_TYPE);
        g->typeCellText(r, COL_TYPE, type);
        bool cancel = false;
        w->DBG_Detail_LeaveCell(r, COL_TYPE, r, COL_CODE, &cancel);
        g->setActiveCell(r, COL_CODE);
        if (!code.isEmpty())
            g->typeCellText(r, COL_CODE, code);
        return r;
    }
    double valeur(int row, int col) const { return g->cellValue(row, col).toDouble(); }
    QString texte(int row, int col) const { return g->cellText(row, col); }
    QString locks(int row) const
    {
        QString s;
        for (int col = COL_TYPE; col <= COL_IMPUT; ++col)
            s += g->cellLocked(row, col) ? QLatin1Char('0') : QLatin1Char('1');
        return s;
    }
    // The panel in front of the sheet's other controls, or behind all of them.
    static bool devant(const QWidget *panneau)
    {
        const auto freres = panneau->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        return !freres.isEmpty() && freres.last() == panneau;
    }
    static bool derriere(const QWidget *panneau)
    {
        const auto freres = panneau->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        return !freres.isEmpty() && freres.first() == panneau;
    }
    QVariant stock(const QString &sql, const QVariantList &params = {}) const
    {
        return ctx().Db_Stock->scalar(sql, params);
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    FPREFACT *w = nullptr;
    forms::BoundGrid *g = nullptr;
};

// --- Pick lists

class Listes : public Prefacture
{
protected:
    forms::DataGrid *arti() const { return static_cast<forms::DataGrid *>(w->DBG_ListeArti); }
    forms::DataGrid *sec() const { return static_cast<forms::DataGrid *>(w->DBG_ListeSec); }
    QString article() const { return w->DBD_ARTI->value(QStringLiteral("TARTI_CODART")).toString(); }
    QString section() const { return w->DBD_TSEC->value(QStringLiteral("TSEC_CodSec")).toString(); }
    // The first active article (section) from a code on, the last one when none is.
    QString premierArticle(const QString &depuis) const
    {
        QString code =
            stock(QStringLiteral("SELECT MIN(TARTI_CODART) FROM TARTI WHERE TARTI_Desactive = ? AND "
                                 "TARTI_CODART >= ?"),
                  {false, depuis})
                .toString();
        if (code.isEmpty())
            code = stock(QStringLiteral("SELECT MAX(TARTI_CODART) FROM TARTI WHERE TARTI_Desactive = ?"),
                         {false})
                       .toString();
        return code;
    }
    QString premiereSection(const QString &depuis) const
    {
        db::Database &p = *ctx().Db_Planning;
        QString code =
            p.scalar(QStringLiteral("SELECT MIN(TSEC_CodSec) FROM TSEC WHERE TSEC_CodSec >= ?"), {depuis})
                .toString();
        return code.isEmpty() ? p.scalar(QStringLiteral("SELECT MAX(TSEC_CodSec) FROM TSEC")).toString()
                              : code;
    }
    void touche(const std::function<void(FPREFACT &, int *)> &handler, int key)
    {
        handler(*w, &key);
        QApplication::processEvents();
    }
};

TEST_P(Listes, JumpsOnTheFirstCharacterInArticlesAndSections)
{
    open();
    // An unknown article code opens the list on the first article from that code on.
    const int r = nouvelle("M", "PE");
    ASSERT_TRUE(w->FRM1_ListeArti->isVisible());
    EXPECT_TRUE(devant(w->FRM1_ListeArti));
    EXPECT_EQ(article(), premierArticle("PE"));
    EXPECT_TRUE(arti()->isAncestorOf(QApplication::focusWidget()));
    struct Cas {
        int key;
        const char *depuis;
    };
    // A letter, the keypad's 7, a digit, and a character after every code.
    const Cas cas[] = {{'B', "B"}, {103, "7"}, {'0', "0"}, {'Z', "Z"}, {'T', "T"}};
    for (const Cas &c : cas) {
        touche(&FPREFACT::DBG_ListeArti_KeyDown, c.key);
        EXPECT_EQ(article(), premierArticle(QString::fromLatin1(c.depuis))) << c.depuis;
        EXPECT_EQ(arti()->cellText(arti()->activeRow(), 1), article());
    }
    // Other keys leave the list where it is.
    touche(&FPREFACT::DBG_ListeArti_KeyDown, forms::KeyF4);
    EXPECT_EQ(article(), premierArticle("T"));
    EXPECT_TRUE(texte(r, COL_LIBELLE).isEmpty());

    // The sections, by their key.
    const int t = nouvelle("T", "ZZ");
    ASSERT_TRUE(w->FRM1_ListeSec->isVisible());
    EXPECT_TRUE(texte(t, COL_LIBELLE).isEmpty());
    for (const Cas &c : {Cas{'P', "P"}, Cas{'B', "B"}, Cas{103, "7"}, Cas{'M', "M"}, Cas{'Z', "Z"}}) {
        touche(&FPREFACT::DBG_ListeSec_KeyDown, c.key);
        EXPECT_EQ(section(), premiereSection(QString::fromLatin1(c.depuis))) << c.depuis;
    }
}

TEST_P(Listes, TheArticleListTakesItsColumnsWhenFirstShown)
{
    open();
    nouvelle("M", "VIS");
    ASSERT_TRUE(w->FRM1_ListeArti->isVisible());
    EXPECT_EQ(article(), "VIS-M8");
    forms::DataGrid *a = arti();
    const QStringList titres = {"Code article", "Libellé", "Disponible", "Unité", "Fournisseur"};
    for (int col = 1; col <= 8; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(a->colHidden(col), col > titres.size());
        if (col <= titres.size()) {
            EXPECT_EQ(a->headerText(col), titres.at(col - 1));
        }
    }
    EXPECT_EQ(a->cellText(a->activeRow(), 1), "VIS-M8");
}

TEST_P(Listes, ArticlePickDeletedMeanwhileThenTaken)
{
    open();
    const int r = nouvelle("M", "VIS");
    ASSERT_TRUE(w->FRM1_ListeArti->isVisible());
    ASSERT_EQ(article(), "VIS-M8");
    // Deleted from the stock file while the list shows it: said, nothing filled, the list stays.
    fam->run(1, QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = 'VIS-M8'"));
    w->DBG_ListeArti_DblClick();
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"L'article <VIS-M8> n'existe plus"});
    EXPECT_TRUE(w->FRM1_ListeArti->isVisible());
    EXPECT_TRUE(texte(r, COL_LIBELLE).isEmpty());
    // Enter on another one fills the line from it and puts the list away.
    touche(&FPREFACT::DBG_ListeArti_KeyDown, 'T');
    ASSERT_EQ(article(), "TOLE-ALU2");
    touche(&FPREFACT::DBG_ListeArti_KeyDown, forms::KeyReturn);
    EXPECT_EQ(texte(r, COL_CODE), "TOLE-ALU2");
    EXPECT_DOUBLE_EQ(valeur(r, COL_PRIXVEN), 65.0);
    EXPECT_EQ(g->activeCol(), int(COL_QTE));
    EXPECT_FALSE(w->FRM1_ListeArti->isVisible());
    EXPECT_TRUE(derriere(w->FRM1_ListeArti));
}

TEST_P(Listes, SearchButtonsAndTheRestore)
{
    open();
    nouvelle("M", "A");
    ASSERT_TRUE(w->FRM1_ListeArti->isVisible());
    forms::DataGrid *a = arti();
    const int actifs =
        stock(QStringLiteral("SELECT COUNT(*) FROM TARTI WHERE TARTI_Desactive = ?"), {false}).toInt();
    a->fetchAll();
    ASSERT_EQ(a->maxRows(), actifs);
    // The tooltips say what each button does.
    EXPECT_EQ(w->Cmd_Op_ListeArti(0)->toolTip(), "Sélection de lignes de la liste");
    EXPECT_EQ(w->Cmd_Op_ListeArti(3)->toolTip(), "Restauration de la liste initiale");

    // Find in the label column: the first article whose label holds the text.
    a->setActiveCell(1, 2);
    forms::testing::queueInput(QStringLiteral("M8"));
    w->Cmd_Op_ListeArti(1)->click();
    EXPECT_EQ(article(),
              stock(QStringLiteral("SELECT MIN(TARTI_CODART) FROM TARTI WHERE TARTI_Desactive = ? AND "
                                   "TARTI_LIBART LIKE '%M8%'"),
                    {false})
                  .toString());
    EXPECT_EQ(forms::testing::shownMessages().value(0), "Expression à rechercher (Libellé) : ");
    // Selection on the code column: only the codes beginning with the criterion.
    a->setActiveCell(1, 1);
    forms::testing::queueInput(QStringLiteral("T"));
    w->Cmd_Op_ListeArti(0)->click();
    a->fetchAll();
    ASSERT_GT(a->maxRows(), 0);
    for (int row = 1; row <= a->maxRows(); ++row)
        EXPECT_TRUE(a->cellText(row, 1).startsWith(u'T')) << a->cellText(row, 1).toStdString();
    EXPECT_LT(a->maxRows(), actifs);
    // Sort by the label.
    a->setActiveCell(1, 2);
    w->Cmd_Op_ListeArti(2)->click();
    a->fetchAll();
    for (int row = 2; row <= a->maxRows(); ++row)
        EXPECT_LE(a->cellText(row - 1, 2).compare(a->cellText(row, 2), Qt::CaseInsensitive), 0);
    // The restore: every active article again, in code order.
    w->Cmd_Op_ListeArti(3)->click();
    a->fetchAll();
    ASSERT_EQ(a->maxRows(), actifs);
    for (int row = 2; row <= a->maxRows(); ++row)
        EXPECT_LT(a->cellText(row - 1, 1), a->cellText(row, 1));
    // A selection is kept until the restore, even when the list is shown again.
    a->setActiveCell(1, 1);
    forms::testing::queueInput(QStringLiteral("V"));
    w->Cmd_Op_ListeArti(0)->click();
    w->Cmd_Fermer_ListeArti_Click();
    nouvelle("M", "B");
    a->fetchAll();
    EXPECT_EQ(a->maxRows(), stock(QStringLiteral("SELECT COUNT(*) FROM TARTI WHERE TARTI_Desactive = ? AND "
                                                 "TARTI_CODART LIKE 'V%'"),
                                  {false})
                                .toInt());
}

TEST_P(Listes, VatAndImputationPicksEscapeAndClose)
{
    open();
    const int r = nouvelle("F", "PEINT");
    // The VAT list, filled when first shown: its codes with their rates to two decimals, Enter
    // copies the code and hides it.
    g->setActiveCell(r, COL_TVA);
    touche(&FPREFACT::DBG_Detail_KeyDown, forms::KeyF4);
    ASSERT_TRUE(w->FRM1_ListeTVA->isVisible());
    EXPECT_TRUE(devant(w->FRM1_ListeTVA));
    ASSERT_GE(w->DBG_ListeTVA->maxRows(), 2);
    EXPECT_EQ(w->DBG_ListeTVA->columnDecimals(2), 2);
    const QString code2 = w->DBG_ListeTVA->cellText(2, 1);
    w->DBG_ListeTVA->setActiveCell(2, 1);
    touche(&FPREFACT::DBG_ListeTVA_KeyDown, forms::KeyReturn);
    EXPECT_EQ(texte(r, COL_TVA), code2);
    EXPECT_FALSE(w->FRM1_ListeTVA->isVisible());
    EXPECT_TRUE(derriere(w->FRM1_ListeTVA));

    // The imputation list: a pick copies the code and gives the line grid the focus.
    ASSERT_GE(w->DBG_ListeImput->maxRows(), 1);
    g->setActiveCell(r, COL_IMPUT);
    touche(&FPREFACT::DBG_Detail_KeyDown, forms::KeyF4);
    ASSERT_TRUE(w->FRM1_ListeImput->isVisible());
    w->DBG_ListeImput->setActiveCell(w->DBG_ListeImput->maxRows(), 1);
    touche(&FPREFACT::DBG_ListeImput_KeyDown, forms::KeyReturn);
    EXPECT_EQ(texte(r, COL_IMPUT), w->DBG_ListeImput->cellText(w->DBG_ListeImput->maxRows(), 1));

    // Escape: the VAT list is hidden, the others stay shown, behind the sheet.
    struct Cas {
        forms::PictureBox *panneau;
        QWidget *grille;
        std::function<void(FPREFACT &, int *)> handler;
        bool resteVisible;
    };
    const Cas cas[] = {{w->FRM1_ListeArti, w->DBG_ListeArti, &FPREFACT::DBG_ListeArti_KeyDown, true},
                       {w->FRM1_ListeSec, w->DBG_ListeSec, &FPREFACT::DBG_ListeSec_KeyDown, true},
                       {w->FRM1_ListeImput, w->DBG_ListeImput, &FPREFACT::DBG_ListeImput_KeyDown, true},
                       {w->FRM1_ListeTVA, w->DBG_ListeTVA, &FPREFACT::DBG_ListeTVA_KeyDown, false}};
    for (const Cas &c : cas) {
        c.panneau->show();
        c.panneau->raise();
        c.grille->setFocus();
        int key = forms::KeyEscape;
        c.handler(*w, &key);
        QApplication::processEvents();
        EXPECT_EQ(key, 0);
        EXPECT_EQ(c.panneau->isVisible(), c.resteVisible) << c.panneau->objectName().toStdString();
        EXPECT_TRUE(derriere(c.panneau)) << c.panneau->objectName().toStdString();
    }
    // Losing the focus: the section and imputation lists go behind, the VAT list is hidden.
    for (const Cas &c : {cas[1], cas[2], cas[3]}) {
        c.panneau->show();
        c.panneau->raise();
        c.grille->setFocus();
        QApplication::processEvents();
        w->CTX_FAC_NumCmdCli->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(c.panneau->isVisible(), c.resteVisible) << c.panneau->objectName().toStdString();
        if (c.resteVisible) {
            EXPECT_TRUE(derriere(c.panneau)) << c.panneau->objectName().toStdString();
        }
    }
    // The close buttons hide their panel, behind, the line grid with the focus.
    for (QPushButton *b : {w->Cmd_Fermer_ListeArti, w->Cmd_Fermer_ListeSec, w->Cmd_Fermer_ListeImput,
                           w->Cmd_Fermer_ListeTVA, w->Cmd_Fermer_DetailAff}) {
        auto *panneau = static_cast<QWidget *>(b->parentWidget());
        panneau->show();
        panneau->raise();
        b->click();
        QApplication::processEvents();
        EXPECT_FALSE(panneau->isVisible()) << b->objectName().toStdString();
        EXPECT_TRUE(derriere(panneau)) << b->objectName().toStdString();
        EXPECT_TRUE(g->isAncestorOf(QApplication::focusWidget()) || g->hasFocus())
            << b->objectName().toStdString();
    }
    // Without an active line, the pick is the sheet's default VAT code.
    g->setMaxRows(0);
    ASSERT_LT(g->activeRow(), 1);
    w->DBG_ListeTVA->setActiveCell(1, 1);
    touche(&FPREFACT::DBG_ListeTVA_KeyDown, forms::KeyReturn);
    EXPECT_EQ(w->CTX_FAC_CODTVADef->text(), w->DBG_ListeTVA->cellText(1, 1));
    EXPECT_FALSE(w->FRM1_ListeTVA->isVisible());
}

TEST_P(Listes, AdjustmentSectionsWriteTheirCodeAndRate)
{
    open();
    forms::SpreadGrid ajust(w);
    ajust.setMaxCols(5);
    ajust.setMaxRows(1);
    w->DBG_AjustDevis = &ajust;
    w->FRM1_ListeSec2->show();
    w->DBD_TSEC->refresh();
    w->DBG_ListeSec2->fetchAll();
    int mon = 0;
    for (int row = 1; row <= w->DBG_ListeSec2->maxRows(); ++row)
        if (w->DBG_ListeSec2->cellText(row, 1) == u"MON")
            mon = row;
    ASSERT_GT(mon, 0);
    EXPECT_TRUE(w->DBG_ListeSec2->colHidden(3));
    w->DBG_ListeSec2->setActiveCell(mon, 1);
    touche(&FPREFACT::DBG_ListeSec2_KeyDown, forms::KeyReturn);
    EXPECT_EQ(ajust.cellText(1, 2), "MON");
    EXPECT_DOUBLE_EQ(ajust.cellValue(1, 5).toDouble(), 60.0);
    EXPECT_FALSE(w->FRM1_ListeSec2->isVisible());
    w->DBG_AjustDevis = nullptr;
}

INSTANTIER_MOTEURS(Listes);

// --- Labour lines from a section

class Sections : public Prefacture
{
};

TEST_P(Sections, CustomerRateOrSectionRate)
{
    fam->run(3, QStringLiteral(
                    "UPDATE TSEC SET TSEC_CoutHVente = 45, TSEC_Imput = '706100' WHERE TSEC_CodSec = 'MON'"));
    open();
    struct Cas {
        const char *client;
        QVariant taux;
        double prix;
    };
    const Cas cas[] = {{"ULTRAFROID", 38.5, 38.5},
                       {"ULTRAFROID", QVariant(), 45.0},
                       {"ULTRAFROID", 0.0, 45.0},
                       {"INCONNU", 38.5, 45.0}};
    for (const Cas &c : cas) {
        fam->run(2, QStringLiteral("UPDATE TCLI SET TCLI_TauxMDO = ? WHERE TCLI_Code = 'ULTRAFROID'"),
                 {c.taux});
        w->CTX_FAC_CodCli->setText(QString::fromLatin1(c.client));
        w->Taux_MO_Client = 0;
        const int r = nouvelle("T", "MON");
        EXPECT_DOUBLE_EQ(valeur(r, COL_PRIXVEN), c.prix)
            << c.client << " " << c.taux.toString().toStdString();
        EXPECT_EQ(texte(r, COL_CODE), "MON");
        EXPECT_EQ(texte(r, COL_LIBELLE), "Montage");
        EXPECT_DOUBLE_EQ(valeur(r, COL_PRIXREV), 45.0);
        EXPECT_EQ(texte(r, COL_UNITE), "H");
        EXPECT_TRUE(g->cellLocked(r, COL_UNITE));
        EXPECT_EQ(texte(r, COL_IMPUT), "706100");
        EXPECT_EQ(g->activeRow(), r);
        EXPECT_EQ(g->activeCol(), int(COL_QTE));
        EXPECT_FALSE(w->Code_Saisi);
        EXPECT_FALSE(w->FRM1_ListeSec->isVisible());
        // The quantity then totals the line.
        g->typeCellText(r, COL_QTE, "2");
        EXPECT_DOUBLE_EQ(valeur(r, COL_TOTVEN), 2 * c.prix);
    }
    // Once known the customer's rate stays for the pre-invoice; showing it again looks it up.
    fam->run(2, QStringLiteral("UPDATE TCLI SET TCLI_TauxMDO = 38.5 WHERE TCLI_Code = 'ULTRAFROID'"));
    w->CTX_FAC_CodCli->setText(QStringLiteral("ULTRAFROID"));
    w->Taux_MO_Client = 0;
    nouvelle("T", "MON");
    fam->run(2, QStringLiteral("UPDATE TCLI SET TCLI_TauxMDO = 50 WHERE TCLI_Code = 'ULTRAFROID'"));
    EXPECT_DOUBLE_EQ(valeur(nouvelle("T", "MON"), COL_PRIXVEN), 38.5);
    w->init_detail_fiche();
    EXPECT_DOUBLE_EQ(w->Taux_MO_Client, 0.0);
}

TEST_P(Sections, CellsKeptDefaultedAndTheList)
{
    open();
    ctx().ParamG_IMPUTDEFMO = QStringLiteral("706000");
    w->CTX_FAC_CodCli->setText(QStringLiteral("CARRO01"));
    // A VAT code typed before the section is kept; an empty one takes the sheet's default; a
    // section without account of its own gives the default labour account.
    g->insertNewRow(g->maxRows() + 1);
    const int r = g->maxRows();
    g->setCellText(r, COL_TVA, QStringLiteral("9"));
    g->typeCellText(r, COL_TYPE, QStringLiteral("T"));
    g->typeCellText(r, COL_CODE, QStringLiteral("TOL"));
    EXPECT_EQ(texte(r, COL_TVA), "9");
    EXPECT_EQ(texte(r, COL_IMPUT), "706000");
    EXPECT_DOUBLE_EQ(valeur(r, COL_PRIXVEN), 65.0);
    const int r2 = nouvelle("T", "TOL");
    EXPECT_EQ(texte(r2, COL_TVA), w->CTX_FAC_CODTVADef->text());

    // An unknown code opens the section list in front, the line left as typed; a double click
    // on a section fills it.
    const int r3 = nouvelle("T", "XYZ");
    ASSERT_TRUE(w->FRM1_ListeSec->isVisible());
    auto *liste = static_cast<forms::DataGrid *>(w->DBG_ListeSec);
    EXPECT_TRUE(liste->isAncestorOf(QApplication::focusWidget()) || liste->hasFocus());
    EXPECT_EQ(texte(r3, COL_CODE), "XYZ");
    EXPECT_TRUE(texte(r3, COL_LIBELLE).isEmpty());
    int peinture = 0;
    liste->fetchAll();
    for (int row = 1; row <= liste->maxRows(); ++row)
        if (liste->cellText(row, 1) == u"PEI")
            peinture = row;
    ASSERT_GT(peinture, 0);
    w->DBD_TSEC->moveTo(peinture - 1);
    liste->setActiveCell(peinture, 2);
    Q_EMIT liste->cellDoubleClicked(peinture, 2);
    QApplication::processEvents();
    EXPECT_EQ(texte(r3, COL_CODE), "PEI");
    EXPECT_EQ(texte(r3, COL_LIBELLE), "Peinture");
    EXPECT_DOUBLE_EQ(valeur(r3, COL_PRIXVEN), 70.0);
    EXPECT_TRUE(derriere(w->FRM1_ListeSec));
    EXPECT_EQ(g->activeCol(), int(COL_QTE));

    // A failing step is said, untranslated, and the next steps still run.
    w->DBD_TSEC->close();
    forms::testing::reset();
    g->insertNewRow(g->maxRows() + 1);
    const int r4 = g->maxRows();
    w->Init_Section(r4);
    const QStringList vus = forms::testing::shownMessages();
    ASSERT_FALSE(vus.isEmpty());
    for (const QString &m : vus)
        EXPECT_TRUE(m.startsWith("Init Section: ")) << m.toStdString();
    EXPECT_EQ(texte(r4, COL_UNITE), "H");
    EXPECT_EQ(texte(r4, COL_TVA), w->CTX_FAC_CODTVADef->text());
    EXPECT_EQ(g->activeRow(), r4);
}

TEST_P(Sections, LabourLinesNeedThePlanningModule)
{
    open();
    ctx().Rep_Planning.clear();
    g->insertNewRow(g->maxRows() + 1);
    const int r = g->maxRows();
    const int beeps = forms::beepCount();
    g->typeCellText(r, COL_TYPE, QStringLiteral("T"));
    EXPECT_EQ(texte(r, COL_TYPE), "");
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Type de ligne non autorisé sans OSKEVARD"});
    // The other types are still typed.
    g->typeCellText(r, COL_TYPE, QStringLiteral("F"));
    EXPECT_EQ(texte(r, COL_TYPE), "F");
}

INSTANTIER_MOTEURS(Sections);

// --- The package explosion

class Forfaits : public Prefacture
{
protected:
    void SetUp() override
    {
        Prefacture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // Packages of the fixture: the example (100.00 of two components and a two-operation
        // routing), one above its price, one whose link in the middle names a missing article,
        // one on a section missing from the planning, one of a zero-rate discount class.
        const QVariantList articles[] = {
            {"FX-EX", "FOR", 100.0, 0.0, 0.0, ""},  {"FX-HAUT", "FOR", 10.0, 0.0, 0.0, ""},
            {"FX-TROU", "FOR", 60.0, 0.0, 0.0, ""}, {"FX-SANS", "FOR", 80.0, 0.0, 0.0, ""},
            {"FX-REM", "FOR", 50.0, 0.0, 0.0, ""},  {"CX-1", "", 15.0, 8.0, 25.0, "CLX"},
            {"CX-2", "", 25.25, 20.0, 0.0, ""},
        };
        for (const QVariantList &a : articles)
            fam->run(
                1,
                QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE, "
                               "TARTI_PVU1, TARTI_PMP, TARTI_COEFFRG, TARTI_CLREM, TARTI_UNST_LIB, "
                               "TARTI_Desactive) VALUES (?, ?, 'F', ?, ?, ?, ?, ?, 'U', ?)"),
                QVariantList{a[0], QString(QStringLiteral("Article ") + a[0].toString()), a[1], a[2], a[3],
                             a[4], a[5], false});
        const QVariantList liens[] = {
            {"FX-EX", 1, "CX-1", 1.0},   {"FX-EX", 2, "CX-2", 1.0},     {"FX-HAUT", 1, "CX-1", 1.0},
            {"FX-TROU", 1, "CX-1", 1.0}, {"FX-TROU", 2, "ABSENT", 3.0}, {"FX-TROU", 3, "CX-2", 0.5},
            {"FX-SANS", 1, "CX-2", 2.0}, {"FX-REM", 1, "VIS-M8", 10.0},
        };
        for (const QVariantList &l : liens)
            fam->run(1,
                     QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_NUMORD, TLIEN_FILS, "
                                    "TLIEN_VARFILS, TLIEN_QTEUNI) VALUES (?, '00', ?, ?, '00', ?)"),
                     l);
        fam->run(3, QStringLiteral(
                        "INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC, TSEC_CoutHRevient, TSEC_CoutHVente, "
                        "TSEC_Imput) VALUES ('SEX', 'Section exemple', 30, 45, '706200')"));
        const QVariantList ops[] = {
            {"FX-EX", 1, "SEX", "Montage du forfait"},
            {"FX-EX", 2, "MON", "Finition"},
            {"FX-HAUT", 1, "SEX", "Pose"},
            {"FX-TROU", 1, "MON", "Pose"},
            {"FX-SANS", 1, "ZZZ", "Sous-traitance"},
            {"FX-REM", 1, "SEX", "Pose"},
        };
        for (const QVariantList &o : ops)
            fam->run(3,
                     QStringLiteral("INSERT INTO TGAM (TGAM_Codart, TGAM_Ordre, TGAM_CodSec, TGAM_Libope) "
                                    "VALUES (?, ?, ?, ?)"),
                     o);
    }

    // Types the package on a new line, then its quantity; the block's first row.
    int eclater(const QString &code, const QString &quantite)
    {
        const int entete = nouvelle("M", code);
        EXPECT_EQ(texte(entete, COL_TYPE), "X") << code.toStdString();
        g->setActiveCell(entete, COL_QTE);
        g->typeCellText(entete, COL_QTE, quantite);
        return entete + 1;
    }
    // The block from its first row to the separator: "type code" of each row.
    QStringList bloc(int premiere) const
    {
        QStringList rows;
        for (int r = premiere; r <= g->maxRows(); ++r)
            rows.append(texte(r, COL_TYPE) + QLatin1Char(' ') + texte(r, COL_CODE));
        return rows;
    }
    double totalBloc(int premiere) const
    {
        double t = 0;
        for (int r = premiere; r <= g->maxRows(); ++r)
            if (texte(r, COL_TYPE) != u"X")
                t += valeur(r, COL_TOTVEN);
        return t;
    }
};

const QString kSep = QStringLiteral("X ") + QString(15, QLatin1Char('-'));

TEST_P(Forfaits, BlocksTotalThePackagePrice)
{
    open();
    struct Cas {
        const char *code, *quantite;
        QStringList rows;
        double prix;
        const char *heures;  // the labour row's quantity, "" when none
        const char *section; // the section the message names, "" when none
    };
    const Cas cas[] = {
        // 80.50 of components, 119.50 left at 45.00 an hour; the rounding row takes the rest.
        {"FX-EX", "2", {"M CX-1", "M CX-2", "T MO*SEX", "T MO*SEX", kSep}, 200.0, "2.656", ""},
        // Components above the price: negative hours.
        {"FX-HAUT", "1", {"M CX-1", "T MO*SEX", "T MO*SEX", kSep}, 10.0, "-0.111", ""},
        // Quantity 0: every row of quantity 0.
        {"FX-EX", "0", {"M CX-1", "M CX-2", "T MO*SEX", "T MO*SEX", kSep}, 0.0, "0.000", ""},
        // A missing component is skipped, the next link still exploded; 97.12 left at 60.00 (MON).
        {"FX-TROU", "3", {"M CX-1", "M CX-2", "T MO*MON", "T MO*MON", kSep}, 180.0, "1.619", ""},
        // A section missing from the planning: said, no labour, the block closed.
        {"FX-SANS", "1", {"M CX-2", kSep}, 50.5, "", "<ZZZ>"},
        // The demo's door: its link to a withdrawn article skipped, 315.00 of labour at 60.00.
        {"FOR-PORTE", "1", {"M TOLE-ALU2", "M VIS-M8", "T MO*MON", "T MO*MON", kSep}, 450.0, "5.250", ""},
        // The demo's leak test: its first section sells at 0.
        {"FOR-ESSAI", "1", {"M VIS-M8", kSep}, 1.0, "", "<ESS>"},
        // FOR-CAD has neither components nor routing.
        {"FOR-CAD", "1", {kSep}, 0.0, "", ""},
    };
    for (const Cas &c : cas) {
        forms::testing::reset();
        const int premiere = eclater(QString::fromLatin1(c.code), QString::fromLatin1(c.quantite));
        EXPECT_EQ(bloc(premiere), c.rows) << c.code << " x " << c.quantite;
        EXPECT_NEAR(totalBloc(premiere), c.prix, 1e-9) << c.code << " x " << c.quantite;
        const int mo = premiere + int(c.rows.size()) - 3;
        if (*c.heures) {
            EXPECT_EQ(texte(mo, COL_QTE), QString::fromLatin1(c.heures).replace('.', forms::decimalMark()))
                << c.code;
            EXPECT_EQ(texte(mo + 1, COL_LIBELLE), "Arrondi");
            EXPECT_DOUBLE_EQ(valeur(mo + 1, COL_PRIXVEN), 1.0);
        }
        const QStringList vus = forms::testing::shownMessages();
        EXPECT_EQ(vus.size(), *c.section ? 1 : 0) << c.code;
        if (*c.section && !vus.isEmpty()) {
            EXPECT_TRUE(vus.at(0).contains(QString::fromLatin1(c.section))) << vus.at(0).toStdString();
        }
        // The separator: its designation alone open, and active.
        const int sep = g->maxRows();
        // The designation cell holds 40 characters.
        EXPECT_EQ(texte(sep, COL_LIBELLE), QString(40, QLatin1Char('-')));
        EXPECT_EQ(locks(sep), "0010000000000");
        EXPECT_EQ(g->activeRow(), sep);
        EXPECT_EQ(g->activeCol(), int(COL_LIBELLE));
    }
}

TEST_P(Forfaits, RowsOfTheBlock)
{
    open();
    ctx().ParamG_IMPUTDEFMO = QStringLiteral("706000");
    w->CTX_FAC_IMPUTDef->setText(QStringLiteral("707000"));
    const QString tva = w->CTX_FAC_CODTVADef->text();
    const int p = eclater(QStringLiteral("FX-EX"), QStringLiteral("2"));
    // The component: cost with its overhead, price and list price, still to issue.
    EXPECT_EQ(texte(p, COL_LIBELLE), "Article CX-1");
    EXPECT_DOUBLE_EQ(valeur(p, COL_QTE), 2.0);
    EXPECT_EQ(texte(p, COL_UNITE), "U");
    EXPECT_TRUE(g->cellValue(p, COL_STK).toBool());
    EXPECT_DOUBLE_EQ(valeur(p, COL_PRIXREV), 10.0);
    EXPECT_DOUBLE_EQ(valeur(p, COL_PRIXVEN), 15.0);
    EXPECT_DOUBLE_EQ(valeur(p, COL_PVU1), 15.0);
    EXPECT_DOUBLE_EQ(valeur(p, COL_COEFF), 0.0);
    EXPECT_DOUBLE_EQ(valeur(p, COL_TOTVEN), 30.0);
    EXPECT_EQ(texte(p, COL_TVA), tva);
    EXPECT_EQ(texte(p, COL_IMPUT), "707000");
    EXPECT_FALSE(g->fontBold(p, COL_CODE));
    EXPECT_TRUE(g->cellLocked(p, COL_TYPE));
    EXPECT_TRUE(g->cellLocked(p, COL_CODE));
    EXPECT_TRUE(g->cellLocked(p, COL_QTE));
    EXPECT_TRUE(g->cellLocked(p, COL_TOTVEN));
    EXPECT_FALSE(g->cellLocked(p, COL_REMISE));
    EXPECT_FALSE(g->cellLocked(p, COL_COEFF));
    EXPECT_TRUE(g->rowChanged(p) || g->rowMarked(p));
    // The labour row: the first operation's section and label, its account, 45.00 an hour.
    const int mo = p + 2;
    EXPECT_EQ(texte(mo, COL_LIBELLE), "Montage du forfait");
    EXPECT_DOUBLE_EQ(valeur(mo, COL_PRIXREV), 30.0);
    EXPECT_TRUE(g->cellLocked(mo, COL_PRIXREV));
    EXPECT_DOUBLE_EQ(valeur(mo, COL_PRIXVEN), 45.0);
    EXPECT_DOUBLE_EQ(valeur(mo, COL_TOTVEN), 119.52);
    EXPECT_TRUE(texte(mo, COL_UNITE).isEmpty());
    EXPECT_FALSE(g->cellValue(mo, COL_STK).toBool());
    EXPECT_EQ(texte(mo, COL_IMPUT), "706200");
    EXPECT_DOUBLE_EQ(valeur(mo + 1, COL_TOTVEN), -0.02);
    EXPECT_DOUBLE_EQ(valeur(mo + 1, COL_PRIXREV), 30.0);
    // A section without account of its own: the default labour account.
    const int porte = eclater(QStringLiteral("FOR-PORTE"), QStringLiteral("1"));
    EXPECT_EQ(texte(porte + 2, COL_IMPUT), "706000");
    EXPECT_EQ(texte(porte + 3, COL_IMPUT), "706000");
    // Its last link names a missing article: the article record set stays on the last one found.
    EXPECT_EQ(ctx().Rs_TARTI->text(QStringLiteral("TARTI_CODART")), "VIS-M8");

    // The block is saved with the pre-invoice's lines and comes back in its order.
    const int lignes = g->maxRows();
    ASSERT_TRUE(w->ecrire_detail(QStringLiteral("PF-A0101")));
    EXPECT_EQ(ctx()
                  .Db_Appli
                  ->scalar(QStringLiteral(
                      "SELECT COUNT(*) FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = 'PF-A0101'"))
                  .toInt(),
              lignes);
    EXPECT_EQ(
        ctx()
            .Db_Appli
            ->scalar(QStringLiteral("SELECT TFAC_DETAIL_Codart FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = "
                                    "'PF-A0101' AND TFAC_DETAIL_LibArt = 'Montage du forfait'"))
            .toString(),
        "MO*SEX");
}

TEST_P(Forfaits, DiscountsAndWithoutPlanning)
{
    open();
    // A component whose class has no rate for the category takes the customer's discount; one
    // whose class rate is 0 asks, and gets 0 % only when the user agrees.
    w->Remise_Client = 5;
    w->Categ_Client = QStringLiteral("GAR");
    int p = eclater(QStringLiteral("FX-EX"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(valeur(p, COL_REMISE), 5.0);
    EXPECT_DOUBLE_EQ(valeur(p + 1, COL_REMISE), 5.0);
    EXPECT_NEAR(totalBloc(p), 100.0, 1e-9);
    for (const auto &[reponse, remise] :
         {std::pair{QMessageBox::Yes, 0.0}, std::pair{QMessageBox::No, 5.0}}) {
        forms::testing::reset();
        forms::testing::queueAnswer(reponse);
        p = eclater(QStringLiteral("FX-REM"), QStringLiteral("1"));
        EXPECT_EQ(forms::testing::shownMessages().size(), 1);
        EXPECT_DOUBLE_EQ(valeur(p, COL_REMISE), remise);
        EXPECT_NEAR(totalBloc(p), 50.0, 1e-9);
    }

    // Without the planning module: the components and the separator only.
    w->Remise_Client = 0;
    w->Categ_Client.clear();
    ctx().Rep_Planning.clear();
    p = eclater(QStringLiteral("FX-EX"), QStringLiteral("2"));
    EXPECT_EQ(bloc(p), (QStringList{"M CX-1", "M CX-2", kSep}));
    EXPECT_NEAR(totalBloc(p), 80.5, 1e-9);
}

INSTANTIER_MOTEURS(Forfaits);

} // namespace
