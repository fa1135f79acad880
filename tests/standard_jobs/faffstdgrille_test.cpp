// The line grid of the standard-job window on the demo family, on both engines: the article
// entry, the pricing, the locks of loaded lines, rows left empty, the date cell, the price
// recalculation, the removal of a reserved line and a read-only profile. The demo's job 5002
// holds an aluminium box under a manufacturing order, a flatbed without one and hinges sold by
// packs of 6.
#include "ventes.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/valeurs.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/memobox.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "modal.h"
#include "reference/codetables.h"
#include "reference/fcompart.h"
#include "reference/montantligne.h"
#include "standard_jobs/faffstd.h"
#include "standard_jobs/faffstdentete.h"
#include "standard_jobs/faffstdgrille.h"
#include "standard_jobs/faffstdlignes.h"
#include "ui/listops.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <functional>

using core::ctx;
using standard_jobs::FAFFSTD;
using standard_jobs::LignesFAFFSTD;

namespace {

class Lignes : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        reference::init_tables();
        core::init_paramg();
        core::ouvre_cli();
        ctx().Profil_Courant = "*";
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        ctx().Rs_TPRIX = ctx().Db_Appli->openTable(QStringLiteral("TPRIX"), db::OpenMode::ReadOnly);
        // The hinges' discount class: 4 % for the garages on the second price list, 0 % for the
        // carriers.
        fam->run(2, "INSERT INTO TREMI (TREMI_CATEG, TREMI_CLREM, TREMI_PC1, TREMI_PC2) VALUES "
                    "('GAR', 'C', 3, 4), ('TRA', 'C', 0, 0)");
    }
    void TearDown() override
    {
        w.reset();
        band.reset();
        forms::testing::reset();
        ctx().Rs_TPRIX.reset();
        fam.reset();
    }
    void open()
    {
        w = std::make_unique<FAFFSTD>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        g = w->DBG_DetailAff;
        l = w->Lignes;
    }
    void fiche(const QString &numero)
    {
        ctx().Appel_NumAff = numero;
        ctx().Appel_Externe = true;
        w->Form_Activate();
        ASSERT_EQ(w->CTX_AFF_Numaff->text(), numero);
    }
    // A new row at the end of job 5002, its code typed as the user types it.
    int nouvelle(const QString &code)
    {
        g->setMaxRows(g->maxRows() + 1);
        const int row = g->maxRows();
        g->setFocus();
        g->setActiveCell(row, w->Col_CodArt);
        g->typeCellText(row, w->Col_CodArt, code);
        return row;
    }
    void taper(int row, int col, const QString &text)
    {
        g->setActiveCell(row, col);
        l->Texte_Entree = g->cellText(row, col);
        ASSERT_TRUE(g->typeCellText(row, col, text)) << text.toStdString();
    }
    void cle(int key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(g->view(), Qt::Key(key), mods); }
    double n(int row, int col) { return g->cellValue(row, col).toDouble(); }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
    double stock(const QString &champ, const QString &code)
    {
        return fam->autreConnexion(1)
            ->scalar(QString("SELECT %1 FROM TARTI WHERE TARTI_CODART = ?").arg(champ), {code})
            .toDouble();
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<FAFFSTD> w;
    forms::SpreadGrid *g = nullptr;
    LignesFAFFSTD *l = nullptr;
};

} // namespace

// A code typed in a new line: an article with its second label or its label, an unknown code
// opening the list at the nearest code and kept from being left, a family code composed in its
// window and typed back once.
TEST_P(Lignes, TheCodeTypedFillsTheLineOrOpensTheList)
{
    open();
    fiche("5002");
    ASSERT_EQ(g->maxRows(), 3);
    messages();
    struct Case {
        const char *code, *libelle;
        double prix, prix2, remise;
    };
    // The sheet has no discount class: the customer's 2.5 %; the screws' class B gives the
    // garages 3 % on the second price list.
    const Case cases[] = {
        {"TOLE-ALU2", "Tôle alu 2 mm, feuille 2 x 1 m", 60, 65, 2.5},
        {"VIS-M8", "Vis TH M8x25", 0.2, 0.25, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const int row = nouvelle(c.code);
        EXPECT_EQ(g->cellText(row, w->Col_NumAff), "5002");
        EXPECT_EQ(g->cellText(row, w->Col_LibArt), QString(c.libelle));
        EXPECT_DOUBLE_EQ(n(row, w->Col_Punit), c.prix);
        EXPECT_DOUBLE_EQ(n(row, w->Col_Punit2), c.prix2);
        EXPECT_DOUBLE_EQ(n(row, w->Col_Qte), 0);
        EXPECT_EQ(g->cellText(row, w->Col_VarNom), "00");
        EXPECT_EQ(g->cellText(row, w->Col_DatLivr), "28/06/2024");
        EXPECT_EQ(g->cellText(row, w->Col_NumCmde), "BC-2024-117");
        EXPECT_EQ(g->cellText(row, w->Col_DatCmde), "16/02/2024");
        EXPECT_FALSE(g->cellValue(row, w->Col_FlgAtt).toBool());
        EXPECT_DOUBLE_EQ(n(row, w->Col_PcRemise), c.remise);
        EXPECT_EQ(w->CTX_QTEDISP->text(),
                  "Quantité disponible : " + forms::numberText(stock("TARTI_QTEDISP", c.code)));
        EXPECT_TRUE(w->CTX_QTEDISP->isVisible());
        EXPECT_EQ(g->activeRow(), row);
        EXPECT_EQ(g->activeCol(), w->Col_Qte);
        EXPECT_FALSE(l->Code_Saisi);
        EXPECT_FALSE(l->FRM1_ListeArti()->isVisible());
    }
    EXPECT_TRUE(g->changeMade());
    EXPECT_EQ(messages(), QStringList());

    // An unknown code: the list at the first code after it; the cell cannot be left.
    const int row = nouvelle("TOLE-B");
    EXPECT_TRUE(l->FRM1_ListeArti()->isVisible());
    const QString suivant = fam->autreConnexion(1)
                                ->scalar("SELECT MIN(TARTI_CODART) FROM TARTI WHERE TARTI_CODART >= ? "
                                         "AND TARTI_Desactive = ?",
                                         {"TOLE-B", false})
                                .toString();
    EXPECT_EQ(w->DBD_ARTI->value("TARTI_CODART").toString(), suivant);
    QTest::keyClick(l->DBG_ListeArti()->view(), Qt::Key_Escape);
    EXPECT_FALSE(l->FRM1_ListeArti()->isVisible());
    g->setActiveCell(row, w->Col_CodArt);
    cle(Qt::Key_Right);
    EXPECT_EQ(g->activeCol(), w->Col_CodArt);
    EXPECT_TRUE(g->cellText(row, w->Col_LibArt).isEmpty());

    // A family code: the composition window, and the code it composed typed back into the row.
    g->setCellText(row, w->Col_CodArt, QString());
    testsupport::whenModal<reference::FCOMPART>([](reference::FCOMPART *c) {
        c->CTX_ARG(1)->setText("ALU");
        c->CTX_ARG(2)->setText("12.5");
        c->compo_suite_code();
        c->Cmd_OK->click();
    });
    g->typeCellText(row, w->Col_CodArt, "CF");
    EXPECT_EQ(ctx().Appel_CodArt, "CF-ALU12.5");
    EXPECT_FALSE(l->FRM1_ListeArti()->isVisible());
    w->Form_Activate();
    EXPECT_EQ(g->cellText(row, w->Col_CodArt), "CF-ALU12.5");
    EXPECT_TRUE(ctx().Appel_CodArt.isEmpty());
    w->Form_Activate();
    EXPECT_EQ(g->cellText(row, w->Col_CodArt), "CF-ALU12.5");
}

// The article list: F4 opens it, a letter jumps, Enter takes the article; an article removed
// since the list was read is refused and the line stays as it was.
TEST_P(Lignes, TheArticleListGivesItsArticleOrSaysItIsGone)
{
    open();
    fiche("5002");
    g->setMaxRows(4);
    g->setFocus();
    g->setActiveCell(4, w->Col_CodArt);
    cle(Qt::Key_F4);
    ASSERT_TRUE(l->FRM1_ListeArti()->isVisible());
    EXPECT_EQ(l->DBG_ListeArti()->maxCols(), 6);
    EXPECT_EQ(l->DBG_ListeArti()->headerText(6), "Type");
    QTest::keyClick(l->DBG_ListeArti()->view(), Qt::Key_T);
    EXPECT_TRUE(w->DBD_ARTI->value("TARTI_CODART").toString().startsWith("T"));
    ui::positionnerListe(l->DBG_ListeArti(), w->DBD_ARTI, "TARTI_CODART", "CHARN-INOX");
    QTest::keyClick(l->DBG_ListeArti()->view(), Qt::Key_Return);
    EXPECT_FALSE(l->FRM1_ListeArti()->isVisible());
    EXPECT_EQ(g->cellText(4, w->Col_CodArt), "CHARN-INOX");
    EXPECT_DOUBLE_EQ(n(4, w->Col_Punit), 13.5);

    g->setMaxRows(5);
    g->setActiveCell(5, w->Col_CodArt);
    cle(Qt::Key_F4);
    ui::positionnerListe(l->DBG_ListeArti(), w->DBD_ARTI, "TARTI_CODART", "JOINT-EPDM");
    ctx().Db_Stock->execute("DELETE FROM TARTI WHERE TARTI_CODART = 'JOINT-EPDM'");
    messages();
    QTest::keyClick(l->DBG_ListeArti()->view(), Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{"L'article <JOINT-EPDM> n'existe plus"});
    EXPECT_TRUE(g->cellText(5, w->Col_CodArt).isEmpty());
}

// The pricing of a hinge (packs of 6, bands up to 10 and 50, floor 10, class C at 4 % for the
// garages) as the quantities and prices typed one after the other.
TEST_P(Lignes, TheQuantityGoesToPacksAndTheBandPricesTheLine)
{
    open();
    fiche("5002");
    const int row = nouvelle("CHARN-INOX");
    EXPECT_DOUBLE_EQ(n(row, w->Col_PcRemise), 4);
    struct Case {
        const char *colonne, *tape;
        double qte, prix, prix2;
        const char *message; // the message line, nullptr when hidden
        QStringList messages;
    };
    const Case cases[] = {
        {"qte", "5", 6, 12.5, 14, "Par tranche de 10", {}},
        {"qte", "8", 12, 11.5, 13, "Par tranche de 50", {}},
        // A price typed by hand stays while the quantity keeps to its band.
        {"prix", "11.9", 12, 11.9, 13, "Par tranche de 50", {}},
        {"qte", "13", 18, 11.9, 13, nullptr, {}},
        // Above the last band: the prices stay and nothing is shown.
        {"qte", "60", 60, 11.9, 13, nullptr, {}},
        {"qte", "0.5", 6, 12.5, 14, "Par tranche de 10", {}},
        {"qte", "-7", -12, 12.5, 14, nullptr, {}},
        {"qte", "1200001", 1200006, 12.5, 14, nullptr, {}},
        // The floor price.
        {"prix", "9", 1200006, 10, 14, nullptr, {"Prix plancher : 10"}},
        {"prix", "10", 1200006, 10, 14, nullptr, {}},
        {"prix", "25", 1200006, 25, 14, nullptr, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.colonne) + " " + c.tape);
        messages();
        taper(row, QString(c.colonne) == "qte" ? w->Col_Qte : w->Col_Punit, c.tape);
        EXPECT_DOUBLE_EQ(n(row, w->Col_Qte), c.qte);
        EXPECT_DOUBLE_EQ(n(row, w->Col_Punit), c.prix);
        EXPECT_DOUBLE_EQ(n(row, w->Col_Punit2), c.prix2);
        EXPECT_EQ(w->CTX_QTEDISP->isVisible(), c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(w->CTX_QTEDISP->text(), QString(c.message));
        }
        EXPECT_EQ(messages(), c.messages);
    }

    // A band whose second price is 0 takes its first; no floor lets any price through.
    const int plateau = nouvelle("PLATEAU-6M");
    taper(plateau, w->Col_Qte, "3");
    EXPECT_DOUBLE_EQ(n(plateau, w->Col_Punit), 2400);
    EXPECT_DOUBLE_EQ(n(plateau, w->Col_Punit2), 2400);
    const int vis = nouvelle("VIS-M8");
    ctx().Db_Stock->execute("UPDATE TARTI SET TARTI_PVUMIN = 0 WHERE TARTI_CODART = 'TOLE-ALU2'");
    const int tole = nouvelle("TOLE-ALU2");
    messages();
    taper(vis, w->Col_Punit, "0.01");
    taper(tole, w->Col_Punit, "1");
    EXPECT_DOUBLE_EQ(n(vis, w->Col_Punit), 0.01);
    EXPECT_DOUBLE_EQ(n(tole, w->Col_Punit), 1);
    EXPECT_EQ(messages(), QStringList());
}

// A text that is no number, typed by keys in a quantity, a price or a discount and left by Enter
// or Tab, is refused with the grid's message: the editor stays on it, Escape gives the value back
// and the total is untouched.
TEST_P(Lignes, ATextThatIsNoNumberIsRefusedAsTyped)
{
    open();
    fiche("5002");
    const int row = nouvelle("CHARN-INOX");
    taper(row, w->Col_Qte, "6");
    const QString total = w->CTX_Montant->text();
    for (int col : {w->Col_Qte, w->Col_Punit, w->Col_PcRemise}) {
        for (Qt::Key sortie : {Qt::Key_Return, Qt::Key_Tab}) {
            SCOPED_TRACE(std::to_string(col) + (sortie == Qt::Key_Tab ? " Tab" : " Enter"));
            const QString avant = g->cellText(row, col);
            // The cell clicked, the text typed over it as the user types it.
            messages();
            QTableView *v = g->view();
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                              v->visualRect(v->model()->index(row - 1, col - 1)).center());
            QTest::keyClicks(QApplication::focusWidget(), "abc");
            auto *editeur = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            ASSERT_TRUE(editeur);
            QTest::keyClick(editeur, sortie);
            EXPECT_EQ(messages(), QStringList{"Valeur numérique incorrecte."});
            EXPECT_TRUE(g->editMode());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_FALSE(g->editMode());
            EXPECT_EQ(g->cellText(row, col), avant);
            EXPECT_EQ(w->CTX_Montant->text(), total);
        }
    }
}

// Class C has a 0 % rate for the carriers: the entry asks; Yes takes 0, No the customer's own.
TEST_P(Lignes, AZeroRateIsAskedFor)
{
    open();
    fiche("5002");
    for (const auto answer : {QMessageBox::Yes, QMessageBox::No}) {
        w->Entete->Categ_Client = "TRA";
        w->Entete->PcRemise_Client = 7;
        messages();
        forms::testing::queueAnswer(answer);
        const int row = nouvelle("CHARN-INOX");
        const QStringList shown = messages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.front().startsWith("Classe de remise C")) << shown.front().toStdString();
        EXPECT_DOUBLE_EQ(n(row, w->Col_PcRemise), answer == QMessageBox::Yes ? 0 : 7);
    }
}

// F4 on a price exchanges the two sale prices (twice gives the first back; a loaded line holds its
// price in both); CMD_PVU exchanges them on every visible line.
TEST_P(Lignes, TheTwoSalePricesAreExchanged)
{
    open();
    fiche("5002");
    const int row = nouvelle("TOLE-ALU2");
    g->setActiveCell(row, w->Col_Punit);
    cle(Qt::Key_F4);
    EXPECT_DOUBLE_EQ(n(row, w->Col_Punit), 65);
    EXPECT_DOUBLE_EQ(n(row, w->Col_Punit2), 60);
    cle(Qt::Key_F4);
    EXPECT_DOUBLE_EQ(n(row, w->Col_Punit), 60);
    g->setActiveCell(3, w->Col_Punit);
    cle(Qt::Key_F4);
    EXPECT_DOUBLE_EQ(n(3, w->Col_Punit), 11.5);
    EXPECT_DOUBLE_EQ(n(3, w->Col_Punit2), 11.5);

    const int cachee = nouvelle("VIS-M8");
    g->setRowHidden(cachee, true);
    QTest::mouseClick(w->CMD_PVU, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(n(row, w->Col_Punit), 65);
    EXPECT_DOUBLE_EQ(n(row, w->Col_Punit2), 60);
    EXPECT_DOUBLE_EQ(n(cachee, w->Col_Punit), 0.2);
    EXPECT_DOUBLE_EQ(n(1, w->Col_Punit), 1190);
}

// The locks of loaded lines by their article and manufacturing order, with and without the
// planning module; a ticked "Traité" refuses the on-hold mark.
TEST_P(Lignes, LoadedLinesAreLockedByTheirArticle)
{
    for (const bool planning : {true, false}) {
        SCOPED_TRACE(planning ? "planning module" : "no planning module");
        if (planning) {
            fam->run(2,
                     "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, TAFS_DETAIL_QTE, "
                     "TAFS_DETAIL_PUNIT, TAFS_DETAIL_LANCE) VALUES ('5002', 'RIVET-ALU', 10, 0.1, ?), "
                     "('5002', 'CYL-HYD80', 1, 450, ?), ('5002', 'OLD-ART', 1, 5, ?)",
                     {true, true, false});
            // An order of another job's line and one of another article do not count.
            fam->run(3, "INSERT INTO TOFA (TOFA_Codart, TOFA_Imput, TOFA_AffNumLig) VALUES ('PLATEAU-6M', "
                        "'50021', 102), ('RAMPE', '5002', 102)");
        } else {
            ctx().Rep_Planning.clear();
        }
        open();
        fiche("5002");
        ASSERT_EQ(g->maxRows(), 6);
        struct Attendu {
            const char *code;
            bool lance, attente;
        };
        const Attendu attendus[] = {
            {"CAIS-ALU", true, false},      {"PLATEAU-6M", planning ? false : true, false},
            {"CHARN-INOX", true, planning}, {"RIVET-ALU", true, planning},
            {"CYL-HYD80", true, planning},  {"OLD-ART", true, false},
        };
        for (int row = 1; row <= 6; ++row) {
            const Attendu &a = attendus[row - 1];
            SCOPED_TRACE(a.code);
            ASSERT_EQ(g->cellText(row, w->Col_CodArt), QString(a.code));
            EXPECT_TRUE(g->cellLocked(row, w->Col_CodArt));
            EXPECT_EQ(g->cellLocked(row, w->Col_Lance), a.lance);
            EXPECT_EQ(g->cellLocked(row, w->Col_FlgAtt), a.attente);
            EXPECT_EQ(g->cellValue(row, w->Col_Punit2), g->cellValue(row, w->Col_Punit));
        }
        EXPECT_EQ(g->colHidden(w->Col_Lance), !planning);
        // The ramp is ticked: its on-hold mark goes back at once.
        ASSERT_TRUE(g->typeCellText(2, w->Col_FlgAtt, "1"));
        EXPECT_FALSE(g->cellValue(2, w->Col_FlgAtt).toBool());
        w.reset();
    }
}

// Leaving rows: the empty row at the end goes, an emptied row within the grid stays and the save
// skips it; a text that is not a date is refused each time the date cell is left.
TEST_P(Lignes, EmptyRowsAndWrongDates)
{
    open();
    fiche("5002");
    g->setFocus();
    g->setMaxRows(4);
    g->setActiveCell(4, w->Col_CodArt);
    cle(Qt::Key_Up);
    EXPECT_EQ(g->maxRows(), 3);
    EXPECT_EQ(g->activeRow(), 3);

    const int row = nouvelle("VIS-M8");
    taper(row, w->Col_Qte, "5");
    g->setMaxRows(5);
    g->setCellText(5, w->Col_CodArt, QString());
    g->setActiveCell(row, w->Col_CodArt);
    g->setCellLocked(row, w->Col_CodArt, false);
    ASSERT_TRUE(g->typeCellText(row, w->Col_CodArt, ""));
    cle(Qt::Key_Up);
    EXPECT_EQ(g->maxRows(), 5);
    EXPECT_TRUE(g->cellText(row, w->Col_CodArt).isEmpty());

    for (int fois = 0; fois < 2; ++fois) {
        SCOPED_TRACE(fois);
        g->setActiveCell(3, w->Col_DatLivr);
        g->setEditMode(true);
        QWidget *editeur = QApplication::focusWidget();
        ASSERT_TRUE(editeur);
        QTest::keyClick(editeur, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editeur, "31/02/2024");
        messages();
        QTest::keyClick(editeur, Qt::Key_Tab);
        EXPECT_TRUE(messages().contains("Date incorrecte.")) << fois;
        EXPECT_EQ(g->activeCol(), w->Col_DatLivr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    EXPECT_EQ(g->cellText(3, w->Col_DatLivr), "28/06/2024");
}

// The recalculation panel: each base, a comma and a point coefficient, a coefficient of 0, an
// article unknown to the stock, an option clicked while the panel is hidden, reopening on
// another line, closing without writing.
TEST_P(Lignes, TheRecalculationPanelWritesThePrice)
{
    fam->run(2, "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, TAFS_DETAIL_QTE, "
                "TAFS_DETAIL_PUNIT) VALUES ('5002', 'OLD-ART', 1, 5)");
    open();
    fiche("5002");
    QWidget *panneau = w->FRM_RecalculPunit;
    // Hidden, an option does nothing.
    w->OPT_Recalcul[1]->click();
    EXPECT_FALSE(panneau->isVisible());
    EXPECT_TRUE(w->CTX_PrixBase->text().isEmpty());

    struct Case {
        int row, option;
        const char *base, *coefficient, *nouveau;
        bool entreeVersAppliquer;
        double prixEcrit;
    };
    // CHARN-INOX: cost 7.2 + 10 % = 7.92, sale prices 15 and 13.5. The coefficients are typed
    // with the workstation's decimal mark ("," stands for it here).
    const Case cases[] = {
        {3, 0, "13.5", "1,2", "16.2", true, 16.2},
        {3, 1, "15", "1,333", "20", true, 20},
        {3, 2, "7.92", "1,5", "11.88", true, 11.88},
        {3, 0, "13.5", "0", "0", false, 0},
        {4, 0, "0", "2", "0", true, 0},
    };
    const QString marque = core::Virgule_Decimale() ? "," : ".";
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.base) + " x " + c.coefficient);
        g->setFocus();
        g->setActiveCell(c.row, w->Col_Punit);
        cle(Qt::Key_F5);
        ASSERT_TRUE(panneau->isVisible());
        EXPECT_EQ(w->CTL_RecalculCodart->text(), g->cellText(c.row, w->Col_CodArt));
        EXPECT_EQ(w->CTL_RowCour->text(), QString::number(c.row));
        EXPECT_EQ(w->CTL_NewPunit->text(), "0");
        QTest::mouseClick(w->OPT_Recalcul[c.option], Qt::LeftButton);
        EXPECT_EQ(w->CTX_RecalculCoeff->text(), "0");
        EXPECT_EQ(w->CTX_PrixBase->text(), QString(c.base).replace(".", marque));
        w->CTX_RecalculCoeff->setFocus();
        w->CTX_RecalculCoeff->selectAll();
        QTest::keyClicks(w->CTX_RecalculCoeff, QString(c.coefficient).replace(",", marque));
        QTest::keyClick(w->CTX_RecalculCoeff, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget() == l->CMD_RecalculAppliquer, c.entreeVersAppliquer);
        if (c.entreeVersAppliquer) {
            EXPECT_EQ(w->CTL_NewPunit->text(), forms::numberText(QString(c.nouveau).toDouble()));
        }
        QTest::mouseClick(l->CMD_RecalculAppliquer, Qt::LeftButton);
        EXPECT_FALSE(panneau->isVisible());
        EXPECT_DOUBLE_EQ(n(c.row, w->Col_Punit), c.prixEcrit);
        EXPECT_TRUE(g->changeMade());
    }

    // Reopened on another line: the option and coefficient kept, the new price "0"; closing
    // writes nothing.
    g->setActiveCell(1, w->Col_Punit);
    cle(Qt::Key_F5);
    EXPECT_TRUE(w->OPT_Recalcul[0]->isChecked());
    EXPECT_EQ(w->CTX_RecalculCoeff->text(), "2");
    EXPECT_EQ(w->CTL_NewPunit->text(), "0");
    QTest::mouseClick(l->CMD_RecalculFermer, Qt::LeftButton);
    EXPECT_FALSE(panneau->isVisible());
    EXPECT_DOUBLE_EQ(n(1, w->Col_Punit), 1190);
    // A letter, the other decimal mark, a second mark and a sign after the first character are
    // refused by the coefficient box.
    g->setActiveCell(1, w->Col_Punit);
    cle(Qt::Key_F5);
    w->CTX_RecalculCoeff->selectAll();
    const QString autre = marque == "," ? "." : ",";
    QTest::keyClicks(w->CTX_RecalculCoeff, "1x" + autre + marque + "5" + marque + "-");
    EXPECT_EQ(w->CTX_RecalculCoeff->text(), "1" + marque + "5");
}

// The job's total follows a price that is not typed: F4 on a price, CMD_PVU and the panel's
// "Appliquer" each leave the total equal to the sum of the lines' amounts, and F10 stores the
// prices shown.
TEST_P(Lignes, TheTotalFollowsThePricesExchangedOrRecalculated)
{
    open();
    fiche("5002");
    const auto somme = [this] {
        double t = 0;
        for (int row = 1; row <= g->maxRows(); ++row)
            if (!g->rowHidden(row) && !g->cellText(row, w->Col_CodArt).trimmed().isEmpty())
                t += reference::Montant_Ligne(n(row, w->Col_Qte), n(row, w->Col_Punit),
                                              n(row, w->Col_PcRemise));
        return t;
    };
    const int row = nouvelle("TOLE-ALU2");
    taper(row, w->Col_Qte, "3");
    ASSERT_EQ(w->CTX_Montant->text(), core::Format_Montant(somme()));
    QStringList vus{w->CTX_Montant->text()};
    const std::function<void()> actions[] = {
        [&] {
            g->setFocus();
            g->setActiveCell(row, w->Col_Punit);
            cle(Qt::Key_F4);
        },
        [&] { QTest::mouseClick(w->CMD_PVU, Qt::LeftButton); },
        [&] {
            g->setFocus();
            g->setActiveCell(row, w->Col_Punit);
            cle(Qt::Key_F5);
            QTest::mouseClick(w->OPT_Recalcul[0], Qt::LeftButton);
            w->CTX_RecalculCoeff->setFocus();
            w->CTX_RecalculCoeff->selectAll();
            QTest::keyClicks(w->CTX_RecalculCoeff, core::Virgule_Decimale() ? "0,7" : "0.7");
            QTest::mouseClick(w->Lignes->CMD_RecalculAppliquer, Qt::LeftButton);
        },
    };
    for (const auto &action : actions) {
        action();
        EXPECT_EQ(w->CTX_Montant->text(), core::Format_Montant(somme()));
        EXPECT_NE(w->CTX_Montant->text(), vus.last());
        vus << w->CTX_Montant->text();
    }
    // 60 x 0,7 on the sheet's second price.
    EXPECT_DOUBLE_EQ(n(row, w->Col_Punit), 42);
    QStringList montres;
    for (int r = 1; r <= g->maxRows(); ++r)
        if (!g->cellText(r, w->Col_CodArt).trimmed().isEmpty())
            montres << g->cellText(r, w->Col_CodArt) + "|" + QString::number(n(r, w->Col_Punit));
    messages();
    QTest::keyClick(g->view(), Qt::Key_F10);
    EXPECT_TRUE(messages().isEmpty());
    auto autre = fam->autreConnexion(2);
    auto rs = autre->openRecordset(
        "SELECT TAFS_DETAIL_CODART, TAFS_DETAIL_PUNIT FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = '5002' "
        "ORDER BY TAFS_DETAIL_NUMLIG");
    QStringList stockes;
    for (; !rs->eof(); rs->moveNext())
        stockes << rs->text("TAFS_DETAIL_CODART") + "|" + QString::number(rs->toDouble("TAFS_DETAIL_PUNIT"));
    EXPECT_EQ(stockes, montres);
}

// The panel's base price is written as the window's other figures, with the workstation's
// decimal mark: the second sale price of the article of the line, 0 when it has none.
TEST_P(Lignes, ThePanelsBasePriceUsesTheWorkstationsMark)
{
    const QString m = core::Virgule_Decimale() ? "," : ".";
    struct Case {
        QVariant prix;
        QString montre;
    };
    const Case cases[] = {
        {13.5, "13" + m + "5"}, {1250.0, "1250"}, {0.25, "0" + m + "25"}, {QVariant(), "0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.montre.toStdString());
        TearDown();
        SetUp();
        fam->run(1, "UPDATE TARTI SET TARTI_PVU2 = ? WHERE TARTI_CODART = 'CHARN-INOX'", {c.prix});
        open();
        fiche("5002");
        g->setFocus();
        g->setActiveCell(3, w->Col_Punit);
        ASSERT_EQ(g->cellText(3, w->Col_CodArt), "CHARN-INOX");
        cle(Qt::Key_F5);
        QTest::mouseClick(w->OPT_Recalcul[0], Qt::LeftButton);
        EXPECT_EQ(w->CTX_PrixBase->text(), c.montre);
        QTest::mouseClick(w->Lignes->CMD_RecalculFermer, Qt::LeftButton);
    }
}

// A saved line holding 12 reserved hinges removed with Delete: a failed save releases nothing and
// keeps the line; the save then releases them and deletes the line.
TEST_P(Lignes, ARemovedLineIsReleasedByTheSaveOnly)
{
    open();
    fiche("5002");
    const double reserve = stock("TARTI_QTERES", "CHARN-INOX");
    g->setFocus();
    g->selectBlock(3, 1, 3, g->maxCols());
    messages();
    forms::testing::queueAnswer(QMessageBox::Yes);
    cle(Qt::Key_Delete);
    EXPECT_EQ(messages(), QStringList{"Confirmez-vous la suppression?"});
    EXPECT_TRUE(g->rowHidden(3));
    EXPECT_EQ(w->CTX_Montant->text(), core::Format_Montant(1160.25 + 4680));

    fam->refuserEcriture(2, "TAFS", "UPDATE");
    w->CTX_AFF_LibOpe->setFocus();
    QTest::keyClick(w->CTX_AFF_LibOpe, Qt::Key_F10);
    messages();
    EXPECT_DOUBLE_EQ(stock("TARTI_QTERES", "CHARN-INOX"), reserve);
    auto appli = fam->autreConnexion(2);
    EXPECT_EQ(appli->scalar("SELECT COUNT(*) FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = '5002'").toInt(), 3);
    EXPECT_TRUE(g->rowHidden(3));

    fam->run(2, fam->isPg() ? "DROP TRIGGER vsk_refus_UPDATE ON TAFS" : "DROP TRIGGER vsk_refus_UPDATE");
    QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList());
    EXPECT_DOUBLE_EQ(stock("TARTI_QTERES", "CHARN-INOX"), reserve - 12);
    EXPECT_EQ(appli
                  ->scalar("SELECT COUNT(*) FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = '5002' AND "
                           "TAFS_DETAIL_CODART = 'CHARN-INOX'")
                  .toInt(),
              0);
}

// A read-only profile: no key of the grid acts, a click opens no editing, CMD_PVU and F5 do
// nothing, and nothing is written.
TEST_P(Lignes, AReadOnlyProfileChangesNoLine)
{
    band->menuItem("M_FAFS")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    open();
    ASSERT_EQ(w->Niveau_Acces, 1);
    fiche("5002");
    g->setFocus();
    g->setActiveCell(3, w->Col_Punit);
    for (Qt::Key key : {Qt::Key_F4, Qt::Key_F5, Qt::Key_F7, Qt::Key_Delete})
        cle(key);
    EXPECT_DOUBLE_EQ(n(3, w->Col_Punit), 11.5);
    EXPECT_FALSE(w->FRM_RecalculPunit->isVisible());
    const QRect cellule = g->view()->visualRect(g->view()->model()->index(2, w->Col_Punit - 1));
    QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, cellule.center());
    EXPECT_FALSE(g->editModePermanent());
    EXPECT_FALSE(g->editMode());
    QTest::mouseClick(w->CMD_PVU, Qt::LeftButton);
    EXPECT_EQ(g->maxRows(), 3);
    EXPECT_FALSE(g->changeMade());
    EXPECT_FALSE(g->rowHidden(3));
}

// The delivery notes of a line: F7 on a line never delivered shows nothing; the hinges delivered
// on two notes show both with their dates and quantities, by F7 and by a right click; Escape
// gives the grid back, which sends the panel behind.
TEST_P(Lignes, TheDeliveryNotesOfALine)
{
    const QVariantList notes[] = {{"BL2400101", QDate(2024, 5, 2)}, {"BL2400102", QDate(2024, 5, 20)}};
    for (const QVariantList &b : notes)
        fam->run(2, "INSERT INTO TBLI (TBLI_NumBL, TBLI_DatBL, TBLI_NumAff) VALUES (?, ?, '5002')", b);
    const QVariantList lignes[] = {{"BL2400101", 103, "CHARN-INOX", 6.0},
                                   {"BL2400102", 103, "CHARN-INOX", 4.5},
                                   // Another line of the same article and a line of another job.
                                   {"BL2400102", 101, "CAIS-ALU", 1.0},
                                   {"BL2400102", 999, "CHARN-INOX", 2.0}};
    for (const QVariantList &d : lignes)
        fam->run(2,
                 "INSERT INTO TBLI_DETAIL (TBLI_DETAIL_NumBL, TBLI_DETAIL_NumLigAFS, TBLI_DETAIL_CodArt, "
                 "TBLI_DETAIL_Qte) VALUES (?, ?, ?, ?)",
                 d);
    open();
    fiche("5002");
    g->setFocus();
    g->setActiveCell(2, w->Col_LibArt);
    cle(Qt::Key_F7);
    EXPECT_FALSE(w->FRM_LSTBL->isVisible());

    g->setActiveCell(3, w->Col_LibArt);
    cle(Qt::Key_F7);
    ASSERT_TRUE(w->FRM_LSTBL->isVisible());
    ASSERT_EQ(l->DBG_LstBL->maxRows(), 2);
    QStringList vues;
    for (int row = 1; row <= 2; ++row)
        vues << l->DBG_LstBL->cellText(row, 1) + " " + l->DBG_LstBL->cellText(row, 2) + " " +
                    QString::number(l->DBG_LstBL->cellValue(row, 3).toDouble());
    vues.sort();
    EXPECT_EQ(vues, (QStringList{"BL2400101 02/05/2024 6", "BL2400102 20/05/2024 4.5"}));
    EXPECT_EQ(w->FRM_LSTBL->findChild<QLabel *>("CTL_LSTBL")->text(), "Bons de livraison:CHARN-INOX");
    EXPECT_EQ(QApplication::focusWidget(), l->DBG_LstBL->view());
    QTest::keyClick(l->DBG_LstBL->view(), Qt::Key_Escape);
    EXPECT_TRUE(g->view()->hasFocus());
    EXPECT_FALSE(w->FRM_LSTBL->isVisible());

    const QRect cellule = g->view()->visualRect(g->view()->model()->index(2, w->Col_LibArt - 1));
    QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, cellule.center());
    QContextMenuEvent clicDroit(QContextMenuEvent::Mouse, cellule.center(),
                                g->view()->viewport()->mapToGlobal(cellule.center()));
    QApplication::sendEvent(g->view()->viewport(), &clicDroit);
    EXPECT_TRUE(w->FRM_LSTBL->isVisible());
    QTest::mouseClick(l->Cmd_Fermer_BL, Qt::LeftButton);
    EXPECT_FALSE(w->FRM_LSTBL->isVisible());
}

// Rows appended: Enter on the order date of the last line holding an article, Ctrl+V with the new
// row selected, a change in column 1; the first entry in an empty grid without a wished date
// says so, gives the date field the focus and appends the row all the same.
TEST_P(Lignes, RowsAreAppendedByTheGridsKeys)
{
    open();
    fiche("5002");
    g->setFocus();
    g->setActiveCell(3, w->Col_DatCmde);
    cle(Qt::Key_Return);
    EXPECT_EQ(g->maxRows(), 4);
    g->setActiveCell(4, w->Col_DatCmde);
    cle(Qt::Key_Return);
    EXPECT_EQ(g->maxRows(), 4);
    g->setActiveCell(4, w->Col_LibArt);
    cle(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(g->maxRows(), 5);
    EXPECT_TRUE(g->isBlockSelected());
    EXPECT_EQ(g->block().top(), 5);
    ASSERT_TRUE(g->typeCellText(5, w->Col_NumAff, "5002"));
    EXPECT_EQ(g->maxRows(), 6);
    EXPECT_EQ(messages(), QStringList());

    QTest::mouseClick(w->Cmd_Annul, Qt::LeftButton);
    QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
    ASSERT_TRUE(w->En_Creation);
    ASSERT_EQ(g->maxRows(), 0);
    w->CTX_AFF_LibOpe->setFocus();
    messages();
    g->setFocus();
    EXPECT_EQ(messages(), QStringList{"Vous devez d'abord saisir la date de livraison souhaitée"});
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_AFF_DatLivrSouh);
    EXPECT_EQ(g->maxRows(), 1);
    EXPECT_EQ(g->activeRow(), 1);
    EXPECT_EQ(g->activeCol(), w->Col_CodArt);
}

// The zoom shows the detail text in its large box and carries the changes back.
TEST_P(Lignes, TheZoomCarriesTheDetailText)
{
    open();
    fiche("5002");
    w->CTX_AFF_DetailOpe[0]->setText("Châssis");
    QTest::mouseClick(w->CMD_Zoom, Qt::LeftButton);
    ASSERT_TRUE(l->FRM_Zoom->isVisible());
    EXPECT_EQ(w->CTX_AFF_DetailOpe[1]->toPlainText(), "Châssis");
    QTest::keyClick(w->CTX_AFF_DetailOpe[1], Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w->CTX_AFF_DetailOpe[1], " soude");
    QTest::keyClick(w->CTX_AFF_DetailOpe[1], Qt::Key_Escape);
    EXPECT_FALSE(l->FRM_Zoom->isVisible());
    EXPECT_EQ(w->CTX_AFF_DetailOpe[0]->toPlainText(), QString("Châssis soude"));
    EXPECT_TRUE(w->CTX_AFF_DetailOpe[0]->dataChanged());
}

// The manufacturing orders of a job: the imputations whose first five characters are its number,
// the number bound whatever it holds.
TEST_P(Lignes, TheManufacturingOrdersOfAJob)
{
    fam->run(3, "INSERT INTO TOFA (TOFA_Codart, TOFA_Imput, TOFA_AffNumLig) VALUES ('A1', 'S0001', 1), "
                "('A2', 'S0001-2', 2), ('A3', 'S0002', 3), ('A4', 's0001', 4), ('A5', 'S''001', 5), "
                "('A6', '5002-1', 6), ('A7', NULL, 7)");
    db::Database &p = *ctx().Db_Planning;
    using standard_jobs::Cle_Ordre;
    EXPECT_EQ(standard_jobs::Ordres_Fabrication(p, "S0001"),
              (QSet<QString>{Cle_Ordre("A1", 1), Cle_Ordre("A2", 2), Cle_Ordre("A4", 4)}));
    EXPECT_EQ(standard_jobs::Ordres_Fabrication(p, "S'001"), QSet<QString>{Cle_Ordre("A5", 5)});
    EXPECT_EQ(standard_jobs::Ordres_Fabrication(p, "5002"), QSet<QString>{Cle_Ordre("CAIS-ALU", 101)});
    EXPECT_TRUE(standard_jobs::Ordres_Fabrication(p, "S%").isEmpty());
    EXPECT_TRUE(standard_jobs::Ordres_Fabrication(p, "").isEmpty());
}

INSTANTIER_MOTEURS(Lignes);
