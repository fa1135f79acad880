// The product-invoice window on a demo family, driven as the user drives it: its opening from the
// band and from the invoice lists, its load by the modules and parameters present, the captions
// of an invoice and a credit note, the header of a direct sale, of a job invoice and of a
// read-only invoice, the lines and their locks, the totals, the VAT list, the numbering, the
// modes and their commands, and a read-only profile.
#include "familyfixture.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/routing.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/startup.h"
#include "db/database.h"
#include "db/recordset.h"
#include "excel/workbook.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "invoicing/ffacgen.h"
#include "invoicing/numerotationfac.h"
#include "product_invoices/ffacprod.h"
#include "product_invoices/productinvoiceservices.h"
#include "receivables/fenccli.h"
#include "receivables/flstfact.h"
#include "reference/codetables.h"
#include "stock/ouvrestock.h"
#include "ui/documents.h"
#include "ui/formdata.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using product_invoices::FFACPROD;

namespace {

// A demo family opened as the start-up opens it, the profile with every right, and the window on
// it once open() is called. `avant` changes the family's files before they are opened.
struct Fenetre {
    Family fam;
    std::unique_ptr<core::MENUVSKR> band;
    QPointer<FFACPROD> w;

    explicit Fenetre(const std::function<void(Family &)> &avant = {})
    {
        if (avant)
            avant(fam);
        core::Init_Path();
        if (!core::Ouverture_Bases())
            ADD_FAILURE() << "the family's databases did not open";
        reference::init_tables();
        core::init_paramg();
        core::ouvre_cli();
        ctx().Rs_TTVA = ctx().Db_Appli->openTable("TTVA", db::OpenMode::ReadOnly);
        ctx().Rs_TTVA->setIndex("PrimaryKey");
        ui::Init_Repert_Doc(core::Rep_Fichiers_Appli(), "VOLSKAR");
        ctx().Profil_Courant = "*";
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        forms::setDecimalMarkSetting(',');
    }
    ~Fenetre()
    {
        delete w.data();
        band.reset();
        forms::testing::reset();
        ctx().closeAllDatabases();
    }
    // `apresChargement` runs between the load and the first activation.
    FFACPROD &open(const std::function<void()> &apresChargement = {})
    {
        delete w.data();
        w = new FFACPROD;
        w->Form_Load();
        if (apresChargement)
            apresChargement();
        w->show();
        activer();
        return *w;
    }
    void activer()
    {
        QApplication::setActiveWindow(w);
        if (!QTest::qWaitForWindowActive(w))
            ADD_FAILURE() << "the window did not come up";
        QCoreApplication::processEvents();
    }
    db::Database &appli() { return *ctx().Db_Appli; }
    int count(const QString &sql, const QVariantList &params = {})
    {
        return appli().scalar(sql, params).toInt();
    }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
    void touche(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.data(), key);
    }
    int ligne(const QString &numero)
    {
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            if (w->DBG_Liste->cellText(row, 1) == numero)
                return row;
        return 0;
    }
    // A double-click on the list's row of that invoice.
    void ouvrir(const QString &numero)
    {
        const int row = ligne(numero);
        ASSERT_GT(row, 0) << numero.toStdString();
        QTableView *v = w->DBG_Liste->view();
        v->scrollTo(v->model()->index(row - 1, 0));
        const QRect cell = v->visualRect(v->model()->index(row - 1, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
    }
    void onglet(int tab)
    {
        QTabBar *bar = w->SST_Onglet->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        QCoreApplication::processEvents();
    }
    QPushButton *boutonBande() { return band->findChild<QPushButton *>("Cmd_M_FACMAG"); }
    QList<FFACPROD *> ouvertes()
    {
        QList<FFACPROD *> l;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<FFACPROD *>(top); f && f->isVisible())
                l.append(f);
        return l;
    }
};

// Product invoices of the cases, beside the demo's: a direct sale, a standard-job invoice and
// a credit note through its carriage, with their lines.
void facturesDeTest(Family &fam)
{
    const QVariantList factures[] = {
        {"202690001", "*", "***", "CARRO01", 100.0, 20.0, 0.0, 0.0, "1", "707000", "Vente directe"},
        {"202690002", "5001", "STD", "CARRO01", 50.0, 10.0, 10.0, 0.0, "1", "707000", "Hayons"},
        {"202690003", "*", "***", "CARRO01", 10.0, 2.0, -20.0, 0.0, "1", "707000", "Reprise du port"},
    };
    for (const QVariantList &f : factures)
        fam.exec(
            "VOLSKAR.db",
            "INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_TypAff, TFAC_CodCli, TFAC_MtHT, TFAC_MtTVA, "
            "TFAC_FRAISTRANSP, TFAC_FraisFac, TFAC_CodTVA, TFAC_Imputdef, TFAC_Detail, TFAC_DatFact, "
            "TFAC_CodTVAPort, TFAC_EXPORTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1', ?)",
            f + QVariantList{QDate(2026, 12, 10), false});
    const QVariantList lignes[] = {
        {"202690001", 1, "M", "VIS-M8", "Vis TH M8x25", 100.0, 0.5, 1.0, 0.0, "1"},
        {"202690001", 2, "X", "", "Livraison en deux fois", 0.0, 0.0, 0.0, 0.0, ""},
        {"202690002", 1, "F", "HAYON", "Hayon", 1.0, 40.0, 50.0, 0.0, "1"},
        {"202690003", 1, "F", "DIVERS", "Divers", 1.0, 5.0, 10.0, 0.0, "1"},
    };
    for (const QVariantList &l : lignes)
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_TypLig, "
                 "TFAC_DETAIL_CodArt, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, TFAC_DETAIL_PrixRevUnitHT, "
                 "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 l);
}

void sansFacturesProduits(Family &fam)
{
    fam.exec("VOLSKAR.db",
             "DELETE FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact IN (SELECT TFAC_NumFact FROM TFAC "
             "WHERE TFAC_TypAff IN ('***', 'STD'))");
    fam.exec("VOLSKAR.db", "DELETE FROM TFAC WHERE TFAC_TypAff IN ('***', 'STD')");
}

// A click on an option's round mark, where the user clicks it.
void cliquerOption(QRadioButton *option)
{
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

const QString kSaisie = "Enregistrez ou annulez d'abord votre saisie.";
const QString kSaisieF8 = "Enregistrez ou Annulez d'abord votre saisie.";
const QString kLectureSeule = "Accès en lecture seule : modification refusée.";

} // namespace

// The menu item and the band button open the one window on the demo's product invoices, the
// band's button lit while it is open; Quit, pressed, closes it and puts the button out.
TEST(FFACPROD, OpensFromTheBandOnTheDemosInvoices)
{
    Fenetre f;
    stock::installStockServices();
    product_invoices::installProductInvoiceServices();
    f.band->refreshActions();
    ASSERT_TRUE(f.band->menuItem("M_FACMAG"));
    EXPECT_TRUE(f.band->menuItem("M_FACMAG")->isEnabled());
    f.band->menuItem("M_FACMAG")->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(f.ouvertes().size(), 1);
    FFACPROD &w = *f.ouvertes().front();
    EXPECT_TRUE(w.windowTitle().startsWith("VOLSKAR: Factures/Avoirs produits" + QString(17, ' ')));
    EXPECT_EQ(w.SST_Onglet->tabCaption(0), " Liste factures (F8)");
    EXPECT_EQ(w.SST_Onglet->tabCaption(1), "   Détail facture");
    EXPECT_EQ(w.DBG_Liste->maxCols(), 22);
    EXPECT_EQ(w.DBG_Detail->maxCols(), 18);
    const int produits = f.count("SELECT COUNT(*) FROM TFAC WHERE TFAC_TypAff IN ('***', 'STD')");
    EXPECT_EQ(w.DBG_Liste->maxRows(), produits);
    EXPECT_EQ(w.DBG_Liste->cellText(1, 1),
              f.appli()
                  .scalar("SELECT MAX(TFAC_NumFact) FROM TFAC WHERE TFAC_TypAff IN ('***', 'STD')")
                  .toString());
    ASSERT_TRUE(f.boutonBande());
    EXPECT_FALSE(f.boutonBande()->isHidden());
    EXPECT_EQ(f.messages(), QStringList());
    // The band button raises the same window.
    QTest::mouseClick(f.boutonBande(), Qt::LeftButton);
    EXPECT_EQ(f.ouvertes().size(), 1);
    // The macro button runs the macros' chooser: its button is the user's.
    ASSERT_TRUE(w.TLB_MACRO);
    EXPECT_TRUE(w.TLB_MACRO->isEnabled());
    QTest::mouseClick(w.Cmd_Quitter, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.ouvertes().isEmpty());
    EXPECT_TRUE(f.boutonBande()->isHidden());
}

// What the load shows by the modules and parameters of the family.
TEST(FFACPROD, TheLoadFollowsTheModulesAndParameters)
{
    const struct {
        const char *nom;
        bool achats, encaissement, multiSites, devise, frais, revient;
    } cas[] = {
        {"every module and parameter", true, true, true, true, true, true},
        {"none", false, false, false, false, false, false},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        Fenetre f([&c](Family &fam) {
            if (!c.achats)
                fam.removeRoute(5);
            if (!c.encaissement)
                fam.removeRoute(7);
        });
        ctx().ParamG_COEFFDEV = c.devise ? 6.55957 : 0;
        ctx().ParamG_SeuilFraisFac = c.frais ? 100 : 0;
        ctx().ParamG_PdrSurFact = c.revient;
        // The stock module's parameters, read at the load, say whether there are several sites.
        FFACPROD &w = f.open([&c] { ctx().MultiSites = c.multiSites; });
        EXPECT_EQ(w.DBD_CMD->database() != nullptr, c.achats);
        EXPECT_TRUE(w.Pic_Boutons_20->isHidden());
        EXPECT_EQ(w.Pic_NewRegl->isHidden(), c.encaissement);
        EXPECT_EQ(w.DBC_FAC_SITE->isHidden(), !c.multiSites);
        EXPECT_EQ(w.DBG_Liste->colHidden(18), !c.multiSites);
        EXPECT_EQ(w.CTX_DEVISE->isHidden(), !c.devise);
        EXPECT_EQ(w.Pic_FraisFac->isHidden(), !c.frais);
        EXPECT_EQ(w.CTX_TotRev->isHidden(), !c.revient);
        EXPECT_EQ(w.DBG_Detail->colHidden(w.Col_PrixRev), !c.revient);
        EXPECT_EQ(w.DBG_Detail->columnDecimals(w.Col_Qte), ctx().Stock_NBRDEC);
        // The imputation entries: the code on six characters, its label.
        ASSERT_GT(w.BXC_Imputdef->count(), 0);
        EXPECT_EQ(w.BXC_Imputdef->itemText(0), ctx().Tab_TIMP_Code.at(0).leftJustified(6, ' ', true) + ": " +
                                                   ctx().Tab_TIMP_libelle.at(0));
        EXPECT_EQ(w.DBG_ListeImput->maxRows(), ctx().Tab_TIMP_Code.size() - 1);
        EXPECT_EQ(w.DBG_ListeTVA->maxRows(), ctx().Tab_TTVA_Code.size() - 1);
        EXPECT_EQ(f.messages(), QStringList());
    }
}

// An invoice handed over by the invoice lists, found by its bound number: the record page on it;
// one the list does not hold leaves the list's invoice shown.
TEST(FFACPROD, TheHandOffFromTheInvoiceLists)
{
    Fenetre f([](Family &fam) {
        facturesDeTest(fam);
        fam.exec("VOLSKAR.db",
                 "UPDATE TFAC SET TFAC_NumFact = '2026900''3' WHERE TFAC_NumFact = '202690003'");
        fam.exec("VOLSKAR.db", "UPDATE TFAC_DETAIL SET TFAC_DETAIL_NumFact = '2026900''3' WHERE "
                               "TFAC_DETAIL_NumFact = '202690003'");
    });
    FFACPROD &w = f.open();
    const QString premiere = w.DBG_Liste->cellText(1, 1);
    const struct {
        const char *numero, *montre;
    } cas[] = {{"202690001", "202690001"}, {"2026900'3", "2026900'3"}, {"202199999", nullptr}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.numero);
        w.SST_Onglet->setTab(0);
        w.DBD_FAC->moveFirst();
        ctx().Appel_Facture = true;
        ctx().Appel_NumFact = c.numero;
        w.Form_Activate();
        EXPECT_FALSE(ctx().Appel_Facture);
        EXPECT_EQ(ctx().Appel_NumFact, c.numero);
        EXPECT_EQ(w.SST_Onglet->tab(), 1);
        EXPECT_EQ(w.CTX_FAC_NumFact->text(), c.montre ? QString(c.montre) : premiere);
    }
    EXPECT_EQ(f.messages(), QStringList());
}

// The invoice list's double-click and Enter on a product invoice open it in this window, through
// the band's registered opener.
TEST(FFACPROD, TheInvoiceListOpensAProductInvoice)
{
    Fenetre f(facturesDeTest);
    stock::installStockServices();
    product_invoices::installProductInvoiceServices();
    for (const int cas : {0, 1, 2, 3}) {
        const bool entree = cas % 2, enCours = cas / 2;
        SCOPED_TRACE(std::string(enCours ? "FENCCLI " : "FLSTFACT ") + (entree ? "Enter" : "double click"));
        receivables::FLSTFACT *liste = enCours ? new receivables::FENCCLI : new receivables::FLSTFACT;
        liste->Form_Load();
        liste->show();
        QApplication::setActiveWindow(liste);
        ASSERT_TRUE(QTest::qWaitForWindowActive(liste));
        liste->DBG_Liste->fetchAll();
        int row = 0;
        for (int r = 1; r <= liste->DBG_Liste->maxRows() && !row; ++r)
            if (liste->DBG_Liste->cellText(r, 1) == "202690001")
                row = r;
        ASSERT_GT(row, 0);
        QTableView *v = liste->DBG_Liste->view();
        v->scrollTo(v->model()->index(row - 1, 0));
        liste->DBG_Liste->setActiveCell(row, 1);
        if (entree) {
            QTest::keyClick(v, Qt::Key_Return);
        } else {
            const QPoint p = v->visualRect(v->model()->index(row - 1, 0)).center();
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, p);
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(f.ouvertes().size(), 1) << ctx().Appel_NumFact.toStdString() << ctx().Appel_Facture << " "
                                          << f.messages().join("|").toStdString();
        FFACPROD *w = f.ouvertes().front();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->SST_Onglet->tab(), 1);
        EXPECT_EQ(w->CTX_FAC_NumFact->text(), "202690001");
        w->close();
        delete liste;
        QCoreApplication::processEvents();
    }
}

// An invoice of a standard job, double-clicked in the invoice list, opens in this window on its
// record page.
TEST(FFACPROD, TheInvoiceListOpensAStandardJobInvoice)
{
    // One of the demo's direct sales made the invoice of its standard job 5001.
    const QString numero = "202600011";
    Fenetre f([&](Family &fam) {
        fam.exec("VOLSKAR.db",
                 "UPDATE TFAC SET TFAC_TypAff = 'STD', TFAC_NumAff = '5001' WHERE TFAC_NumFact = ?",
                 {numero});
    });
    stock::installStockServices();
    product_invoices::installProductInvoiceServices();
    f.band->refreshActions();
    for (const bool ouverte : {false, true}) {
        SCOPED_TRACE(ouverte ? "window open already" : "window opened");
        if (ouverte) {
            f.band->menuItem("M_FACMAG")->trigger();
            QCoreApplication::processEvents();
            ASSERT_EQ(f.ouvertes().size(), 1);
            f.ouvertes().front()->SST_Onglet->setTab(0);
        }
        auto liste = std::make_unique<receivables::FLSTFACT>();
        liste->Form_Load();
        liste->show();
        QApplication::setActiveWindow(liste.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(liste.get()));
        liste->DBG_Liste->fetchAll();
        int row = 0;
        for (int r = 1; r <= liste->DBG_Liste->maxRows() && !row; ++r)
            if (liste->DBG_Liste->cellText(r, 1) == numero)
                row = r;
        ASSERT_GT(row, 0);
        QTableView *v = liste->DBG_Liste->view();
        v->scrollTo(v->model()->index(row - 1, 0));
        liste->DBG_Liste->setActiveCell(row, 1);
        const QPoint p = v->visualRect(v->model()->index(row - 1, 0)).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, p);
        QCoreApplication::processEvents();
        ASSERT_EQ(f.ouvertes().size(), 1) << f.messages().join("|").toStdString();
        FFACPROD *w = f.ouvertes().front();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->SST_Onglet->tab(), 1);
        EXPECT_EQ(w->CTX_FAC_NumFact->text(), numero);
        w->close();
        liste.reset();
        QCoreApplication::processEvents();
    }
}

// The captions by the sign of products + carriage + fee, and the header of a direct sale, of a
// job invoice and of a read-only one; the lines, their locks and the totals of each.
TEST(FFACPROD, TheRecordShown)
{
    Fenetre f([](Family &fam) {
        facturesDeTest(fam);
        fam.exec("VOLSKAR.db", "UPDATE TFAC SET TFAC_EXPORTE = ? WHERE TFAC_NumFact = '202690002'", {true});
    });
    FFACPROD &w = f.open();
    f.ouvrir("202690001");
    ASSERT_EQ(w.SST_Onglet->tab(), 1);
    // A direct sale: its label instead of the job, its two lines, the stock line's code locked.
    EXPECT_FALSE(w.Facture_Verrouillee);
    EXPECT_EQ(w.CTL_NumFact->text(), "Facture n°");
    EXPECT_EQ(w.LBL_Direct->text(), "Facture en direct");
    EXPECT_FALSE(w.LBL_Direct->isHidden());
    EXPECT_TRUE(w.CTX_FAC_Numaff->isHidden());
    EXPECT_EQ(w.CTX_TypeFact->text(), "F");
    ASSERT_EQ(w.DBG_Detail->maxRows(), 2);
    EXPECT_EQ(w.DBG_Detail->cellText(1, w.Col_TotalHT), "100,00");
    EXPECT_TRUE(w.DBG_Detail->cellLocked(1, w.Col_TypLig));
    EXPECT_TRUE(w.DBG_Detail->cellLocked(1, w.Col_CodArt));
    EXPECT_FALSE(w.DBG_Detail->cellLocked(1, w.Col_Qte));
    EXPECT_TRUE(w.DBG_Detail->cellLocked(1, w.Col_Unite));
    EXPECT_TRUE(w.DBG_Detail->cellLocked(1, w.Col_TotalHT));
    // A text line: its code and label only.
    EXPECT_FALSE(w.DBG_Detail->cellLocked(2, w.Col_LibArt));
    EXPECT_TRUE(w.DBG_Detail->cellLocked(2, w.Col_Qte));
    EXPECT_EQ(w.CTX_FAC_MtHT->text(), "100,00");
    EXPECT_EQ(w.CTX_FAC_MtTVA->text(), "20,00");
    EXPECT_EQ(w.CTX_MtTTC->text(), "120,00");
    EXPECT_EQ(w.CTX_TotRevMAG->text(), "50,00");
    EXPECT_FALSE(w.CTX_FAC_CodCli->isReadOnly());
    EXPECT_TRUE(w.Cmd_Dupli_Fact->isHidden() || !w.Cmd_Dupli_Fact->isEnabled());
    EXPECT_EQ(w.BXC_TVA->currentText(), w.BXC_TVA->itemText(0));
    // The totals are no change of the record.
    EXPECT_FALSE(w.CTX_FAC_MtHT->dataChanged());
    EXPECT_FALSE(ui::Saisie_En_Cours(&w));

    // A credit note through its carriage, opened by Enter on its row.
    f.touche(Qt::Key_F8);
    ASSERT_EQ(w.SST_Onglet->tab(), 0);
    w.DBG_Liste->setActiveCell(f.ligne("202690003"), 1);
    QTest::keyClick(w.DBG_Liste->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_EQ(w.CTX_FAC_NumFact->text(), "202690003");
    EXPECT_EQ(w.CTL_NumFact->text(), "Avoir n°");
    EXPECT_EQ(w.LBL_Direct->text(), "Avoir en direct");
    EXPECT_EQ(w.Cmd_Editer->toolTip(), "Editer l'avoir");
    EXPECT_EQ(w.Cmd_Voir->toolTip(), "Voir l'avoir");
    EXPECT_EQ(w.CTX_TypeFact->text(), "A");
    EXPECT_EQ(w.CTX_TotHT->text(), "-10,00");

    // A job invoice gone to the ledger: its job shown, everything locked.
    f.touche(Qt::Key_F8);
    f.ouvrir("202690002");
    EXPECT_TRUE(w.Facture_Verrouillee);
    EXPECT_EQ(w.CTL_NumFact->text(), "Facture n°");
    EXPECT_TRUE(w.LBL_Direct->isHidden());
    EXPECT_FALSE(w.CTX_FAC_Numaff->isHidden());
    EXPECT_FALSE(w.CTL_NumAff->isHidden());
    EXPECT_TRUE(w.DBC_FAC_NumAff->isHidden());
    EXPECT_TRUE(w.CTX_FAC_CodCli->isReadOnly());
    EXPECT_TRUE(w.CTX_FAC_FraisTransp->isReadOnly());
    EXPECT_TRUE(w.CTX_FAC_DatFact->isReadOnly());
    EXPECT_FALSE(w.BXC_TVA->isEnabled());
    EXPECT_FALSE(w.Cmd_Delete->isEnabled());
    ASSERT_EQ(w.DBG_Detail->maxRows(), 1);
    for (int col = 1; col <= w.DBG_Detail->maxCols(); ++col)
        EXPECT_TRUE(w.DBG_Detail->cellLocked(1, col)) << col;
    EXPECT_TRUE(w.Frm_SeqFac->isHidden());
    EXPECT_EQ(f.messages(), QStringList());
}

// The read-only rule on the window: the document beside the database or in the documents folder,
// the ledger's mark set or never set, a read-only profile.
TEST(FFACPROD, TheReadOnlyRule)
{
    const struct {
        const char *nom;
        int document; // 0 none, 1 beside the database, 2 in the documents folder
        QVariant exporte;
        bool lectureSeule, attendu;
    } cas[] = {
        {"editable", 0, false, false, false},
        {"document beside the database", 1, false, false, true},
        {"document in the documents folder", 2, false, false, true},
        {"exported", 0, true, false, true},
        {"export mark never set", 0, QVariant(), false, false},
        {"read-only profile", 0, false, true, true},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        Fenetre f([&c](Family &fam) {
            facturesDeTest(fam);
            fam.exec("VOLSKAR.db", "UPDATE TFAC SET TFAC_EXPORTE = ? WHERE TFAC_NumFact = '202690001'",
                     {c.exporte.isNull() ? QVariant(QMetaType(QMetaType::Bool)) : c.exporte});
        });
        if (c.document) {
            const QString dossier = c.document == 1 ? core::Rep_Fichiers_Appli() : ui::Rep_Doc();
            QDir().mkpath(dossier);
            QFile doc(QDir(dossier).filePath("2690001.FAC"));
            ASSERT_TRUE(doc.open(QIODevice::WriteOnly)) << doc.fileName().toStdString();
        }
        if (c.lectureSeule) {
            f.band->menuItem("M_FACMAG")->setProperty("Tag", "*RO*");
            ctx().Profil_Courant = "ADMIN";
        }
        FFACPROD &w = f.open();
        f.ouvrir("202690001");
        EXPECT_EQ(w.Facture_Verrouillee, c.attendu);
        EXPECT_EQ(w.CTX_FAC_CodCli->isReadOnly(), c.attendu);
        EXPECT_EQ(w.DBG_Detail->cellLocked(1, w.Col_Qte), c.attendu);
        EXPECT_EQ(w.BXC_ModPaie->isEnabled(), !c.attendu);
        EXPECT_EQ(f.messages(), QStringList());
    }
}

// The modes, by their buttons and keys: creation (its defaults, its captions, a direct sale when
// no job has notes to invoice, the single site preset), F8 and F10 while adding, cancel back on
// the list's invoice, refresh on the same invoice, and the list tab refused during a creation.
TEST(FFACPROD, CreationCancelAndRefresh)
{
    Fenetre f([](Family &fam) {
        facturesDeTest(fam);
        // No standard-job note left to invoice, a single active site.
        fam.exec("VOLSKAR.db", "UPDATE TBLI SET TBLI_NonFact = ?", {true});
        fam.exec("LURIMBAS.db", "UPDATE TSITE SET TSITE_Inactif = ? WHERE TSITE_CODE <> 'ATL'", {true});
    });
    ctx().ParamG_IMPUTCLI = "707000";
    ctx().ParamG_IMPUTPORT = "708500";
    ctx().ParamG_CODTVA = "1";
    FFACPROD &w = f.open();
    const int factures = f.count("SELECT COUNT(*) FROM TFAC");
    EXPECT_TRUE(w.Aucun_BL);
    QTest::mouseClick(w.Cmd_ADD, Qt::LeftButton);
    ASSERT_TRUE(w.Mode_Creation);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_EQ(w.windowTitle(), w.Titre_Fenetre + "     (Création)");
    EXPECT_FALSE(w.FRM_TypeFact->isHidden());
    EXPECT_FALSE(w.LBL_Direct->isHidden());
    EXPECT_TRUE(w.DBC_FAC_NumAff->isHidden());
    EXPECT_EQ(w.CTX_FAC_IMPUTDef->text(), "707000");
    EXPECT_EQ(w.CTX_FAC_ImputPort->text(), "708500");
    EXPECT_EQ(w.CTX_FAC_CodTVA->text(), "1");
    EXPECT_EQ(w.CTX_FAC_CodTVAPort->text(), "1");
    EXPECT_EQ(w.DBG_Detail->maxRows(), 0);
    EXPECT_EQ(w.DBC_FAC_SITE->currentText(),
              ctx().Db_Stock->scalar("SELECT TSITE_Libelle FROM TSITE WHERE TSITE_CODE = 'ATL'").toString());
    // The type chooser: a credit note.
    ASSERT_EQ(QApplication::focusWidget(), w.BXC_TypeFact);
    QTest::keyClick(w.BXC_TypeFact, Qt::Key_Down);
    QTest::keyClick(w.BXC_TypeFact, Qt::Key_Return);
    EXPECT_EQ(w.Type_Facture, "A");
    EXPECT_EQ(w.CTX_TypeFact->text(), "A");
    EXPECT_EQ(w.windowTitle(), w.Titre_Fenetre + " (Création d'un avoir)");
    EXPECT_EQ(w.LBL_Direct->text(), "Avoir en direct");
    EXPECT_TRUE(w.FRM_TypeFact->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), w.CTX_FAC_CodCli);
    // During a creation: F8 beeps, the list tab is refused, Add and Refresh only move the focus,
    // F10 saves nothing while the save is not offered.
    const int beeps = forms::beepCount();
    f.touche(Qt::Key_F8);
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    f.onglet(0);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_EQ(f.messages(), QStringList{kSaisieF8});
    QTest::mouseClick(w.Cmd_ADD, Qt::LeftButton);
    QTest::mouseClick(w.CMD_REFRESH, Qt::LeftButton);
    EXPECT_TRUE(w.Mode_Creation);
    f.touche(Qt::Key_F10);
    EXPECT_TRUE(w.Mode_Creation);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TFAC"), factures);
    // Cancel: back on the list's invoice, its caption.
    const QString courante = w.DBG_Liste->cellText(w.DBG_Liste->activeRow(), 1);
    QTest::mouseClick(w.Cmd_Annul, Qt::LeftButton);
    EXPECT_FALSE(w.Mode_Creation);
    EXPECT_EQ(w.windowTitle(), w.Titre_Fenetre);
    EXPECT_EQ(w.CTX_FAC_NumFact->text(), courante);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TFAC"), factures);
    // Refresh: the same invoice, the list read again.
    f.touche(Qt::Key_F8);
    f.ouvrir("202690002");
    f.appli().execute("UPDATE TFAC SET TFAC_Detail = 'Relu' WHERE TFAC_NumFact = '202690002'");
    QTest::mouseClick(w.CMD_REFRESH, Qt::LeftButton);
    EXPECT_EQ(w.CTX_FAC_NumFact->text(), "202690002");
    EXPECT_EQ(w.CTX_FAC_Detail->text(), "Relu");
    // F8 back to the list; F8 and F10 do nothing there.
    f.touche(Qt::Key_F8);
    EXPECT_EQ(w.SST_Onglet->tab(), 0);
    f.touche(Qt::Key_F8);
    f.touche(Qt::Key_F10);
    EXPECT_EQ(w.SST_Onglet->tab(), 0);
    // Cancel on the list only gives the list the focus.
    QTest::mouseClick(w.Cmd_Annul, Qt::LeftButton);
    EXPECT_EQ(f.messages(), QStringList());
}

// Pending input: F8, the list tab, Add, Quit and the close box refuse with their message while
// the list holds an invoice; Cancel lets go.
TEST(FFACPROD, PendingInputIsGuarded)
{
    Fenetre f(facturesDeTest);
    FFACPROD &w = f.open();
    f.ouvrir("202690001");
    w.CTX_FAC_NumCmdCli->setFocus();
    QTest::keyClicks(w.CTX_FAC_NumCmdCli, "CDE-9");
    ASSERT_TRUE(ui::Saisie_En_Cours(&w));
    f.touche(Qt::Key_F8);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    f.onglet(0);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    QTest::mouseClick(w.Cmd_ADD, Qt::LeftButton);
    EXPECT_FALSE(w.Mode_Creation);
    QTest::mouseClick(w.Cmd_Quitter, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.Cmd_Annul);
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(f.messages(), QStringList({kSaisieF8, kSaisieF8, kSaisie, kSaisie, kSaisie}));
    QTest::mouseClick(w.Cmd_Annul, Qt::LeftButton);
    EXPECT_EQ(w.CTX_FAC_NumCmdCli->text(), "");
    EXPECT_FALSE(ui::Saisie_En_Cours(&w));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumCmdCli = 'CDE-9'"), 0);
    QTest::mouseClick(w.Cmd_Quitter, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

// The first opening on an empty list starts a creation; cancelling it there beeps and leaves
// the record page on the create button; the close box still closes during a creation.
TEST(FFACPROD, AnEmptyListStartsACreation)
{
    Fenetre f(sansFacturesProduits);
    FFACPROD &w = f.open();
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_TRUE(w.Mode_Creation);
    const int beeps = forms::beepCount();
    QTest::mouseClick(w.Cmd_Annul, Qt::LeftButton);
    EXPECT_FALSE(w.Mode_Creation);
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_EQ(QApplication::focusWidget(), w.Cmd_ADD);
    QTest::mouseClick(w.Cmd_ADD, Qt::LeftButton);
    EXPECT_TRUE(w.Mode_Creation);
    w.CTX_FAC_NumCmdCli->setFocus();
    QTest::keyClicks(w.CTX_FAC_NumCmdCli, "CDE-1");
    w.close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TFAC WHERE TFAC_TypAff IN ('***', 'STD')"), 0);
    EXPECT_EQ(f.messages(), QStringList());
}

// A read-only profile: the record locked, Add refused with the record controls' message, no
// creation on an empty list, nothing written.
TEST(FFACPROD, AReadOnlyProfileWritesNothing)
{
    for (const bool vide : {false, true}) {
        SCOPED_TRACE(vide ? "empty list" : "a list");
        Fenetre f(vide ? sansFacturesProduits : facturesDeTest);
        f.band->menuItem("M_FACMAG")->setProperty("Tag", "*RO*");
        ctx().Profil_Courant = "ADMIN";
        FFACPROD &w = f.open();
        EXPECT_EQ(w.Niveau_Acces, 1);
        EXPECT_FALSE(w.Mode_Creation);
        const int factures = f.count("SELECT COUNT(*) FROM TFAC");
        QTest::mouseClick(w.Cmd_ADD, Qt::LeftButton);
        EXPECT_FALSE(w.Mode_Creation);
        EXPECT_EQ(f.messages(), QStringList{kLectureSeule});
        if (!vide) {
            f.touche(Qt::Key_F8);
            f.ouvrir("202690001");
            EXPECT_TRUE(w.Facture_Verrouillee);
            EXPECT_FALSE(w.Cmd_Delete->isEnabled());
            EXPECT_FALSE(w.Cmd_LstCde->isEnabled());
            EXPECT_FALSE(w.Cmd_Dupli_Fact->isEnabled());
            f.touche(Qt::Key_F10);
        }
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TFAC"), factures);
        QTest::mouseClick(w.Cmd_Quitter, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    }
}

// The VAT list over the lines: F4 in a VAT cell opens it, Enter or a double click takes the code
// into the cell (the row marked for the save), Escape and its close button put it away.
TEST(FFACPROD, TheVatList)
{
    Fenetre f(facturesDeTest);
    FFACPROD &w = f.open();
    f.ouvrir("202690001");
    w.DBG_Detail->setFocus();
    w.DBG_Detail->setActiveCell(1, w.Col_CodTVA);
    QTest::keyClick(w.DBG_Detail->view(), Qt::Key_F4);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.FRM1_ListeTVA->isVisible());
    const int deux = int(ctx().Tab_TTVA_Code.indexOf("2")) + 1;
    w.DBG_ListeTVA->setActiveCell(deux, 1);
    QTest::keyClick(w.DBG_ListeTVA->view(), Qt::Key_Return);
    EXPECT_FALSE(w.FRM1_ListeTVA->isVisible());
    EXPECT_EQ(w.DBG_Detail->cellText(1, w.Col_CodTVA), "2");
    EXPECT_TRUE(w.DBG_Detail->rowMarked(1));
    w.DBG_Detail->setActiveCell(1, w.Col_CodTVA);
    QTest::keyClick(w.DBG_Detail->view(), Qt::Key_F4);
    QCoreApplication::processEvents();
    const int un = int(ctx().Tab_TTVA_Code.indexOf("1")) + 1;
    QTableView *v = w.DBG_ListeTVA->view();
    const QPoint cellule = v->visualRect(v->model()->index(un - 1, 0)).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cellule);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cellule);
    EXPECT_EQ(w.DBG_Detail->cellText(1, w.Col_CodTVA), "1");
    EXPECT_FALSE(w.FRM1_ListeTVA->isVisible());
    QTest::keyClick(w.DBG_Detail->view(), Qt::Key_F4);
    QTest::mouseClick(w.Cmd_Fermer_ListeTVA, Qt::LeftButton);
    EXPECT_FALSE(w.FRM1_ListeTVA->isVisible());
    // The default VAT code from the list.
    w.DBG_ListeTVA->setActiveCell(deux, 1);
    w.choisir_tva(0);
    EXPECT_EQ(w.CTX_FAC_CodTVA->text(), "2");
    // The lines being edited stay when the record is shown again.
    w.init_detail_fiche();
    EXPECT_EQ(w.DBG_Detail->cellText(1, w.Col_CodTVA), "1");
    EXPECT_EQ(f.messages(), QStringList());
}

// The subject's zoom: ten times its height and back, by the button and by Escape, across a tab change.
TEST(FFACPROD, TheZoomOfTheSubject)
{
    Fenetre f(facturesDeTest);
    FFACPROD &w = f.open();
    f.ouvrir("202690001");
    const int hauteur = w.CTX_FAC_Detail->height();
    QTest::mouseClick(w.CMD_Zoom, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.CTX_FAC_Detail->height(), hauteur * 10);
    // In front of the page, within the window.
    EXPECT_TRUE(
        w.rect().contains(QRect(w.CTX_FAC_Detail->mapTo(&w, QPoint(0, 0)), w.CTX_FAC_Detail->size())));
    f.touche(Qt::Key_F8);
    f.ouvrir("202690001");
    EXPECT_EQ(w.CTX_FAC_Detail->height(), hauteur * 10);
    w.CTX_FAC_Detail->setFocus();
    QTest::keyClick(w.CTX_FAC_Detail, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.CTX_FAC_Detail->height(), hauteur);
}

// The numbering of a new document: the shared numbering in the caller's transaction, the
// invoice's date or the duplicate's, the sequence panel's option; a saved invoice's option click
// refused; a date before its series' last refused; a future date asked first.
TEST(FFACPROD, TheNumberingOfANewDocument)
{
    Fenetre f([](Family &fam) {
        facturesDeTest(fam);
        fam.exec("VOLSKAR.db", "DELETE FROM TFAC WHERE TFAC_NumFact LIKE '2027%'");
    });
    ctx().ParamG_NumContinue = true;
    ctx().ParamG_SeqFac2 = 50000;
    ctx().ParamG_SeqFac3 = 0;
    FFACPROD &w = f.open();
    f.ouvrir("202690001");
    // A saved invoice keeps its sequence: the other option is refused, its own put back.
    ASSERT_FALSE(w.Frm_SeqFac->isHidden());
    EXPECT_TRUE(w.Frm_SeqFac->BXO_SeqFac(1)->isChecked());
    cliquerOption(w.Frm_SeqFac->BXO_SeqFac(0));
    EXPECT_TRUE(w.Frm_SeqFac->BXO_SeqFac(1)->isChecked());
    f.messages();
    QTest::mouseClick(w.Cmd_Annul, Qt::LeftButton);
    QTest::mouseClick(w.Cmd_ADD, Qt::LeftButton);
    ASSERT_TRUE(w.Mode_Creation);
    QTest::keyClick(w.BXC_TypeFact, Qt::Key_Return);
    // Sequence 2 beside the custom-job invoices of sequence 1 of the same year.
    f.appli().execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_TypAff, TFAC_DatFact) VALUES "
                      "('202700007', 'A0001', 'SPE', ?)",
                      {QDate(2027, 1, 5)});
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.Frm_SeqFac->isVisible());
    cliquerOption(w.Frm_SeqFac->BXO_SeqFac(1));
    ASSERT_TRUE(w.Frm_SeqFac->BXO_SeqFac(1)->isChecked());
    w.CTX_FAC_DatFact->setDate(QDate(2027, 1, 10));
    {
        db::Transaction t(f.appli());
        EXPECT_EQ(w.Calcul_NumFact(f.appli()), "202750000");
    }
    cliquerOption(w.Frm_SeqFac->BXO_SeqFac(0));
    {
        db::Transaction t(f.appli());
        EXPECT_EQ(w.Calcul_NumFact(f.appli()), "202700008");
        // A duplicate numbered at its own date, in another year.
        w.Dupli_En_Cours = true;
        w.Date_Dupli = QDate(2028, 2, 1);
        EXPECT_EQ(w.Calcul_NumFact(f.appli()), "202800001");
        w.Dupli_En_Cours = false;
        // A date before the series' last number's is refused.
        w.CTX_FAC_DatFact->setDate(QDate(2027, 1, 2));
        EXPECT_THROW(w.Calcul_NumFact(f.appli()), invoicing::RefusNumFact);
    }
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact LIKE '2027%'"), 1);
    // A date after today is asked first; No takes no number.
    w.CTX_FAC_DatFact->setDate(QDate::currentDate().addDays(3));
    forms::testing::queueAnswer(QMessageBox::No);
    EXPECT_FALSE(w.Confirmer_Date_Numero());
    forms::testing::queueAnswer(QMessageBox::Yes);
    EXPECT_TRUE(w.Confirmer_Date_Numero());
    w.CTX_FAC_DatFact->setDate(QDate::currentDate());
    EXPECT_TRUE(w.Confirmer_Date_Numero());
}

// The custom-job invoice window's list still holds no product invoice.
TEST(FFACPROD, TheCustomJobInvoiceListHoldsNoProductInvoice)
{
    Fenetre f(facturesDeTest);
    const auto rs = f.appli().openRecordset(invoicing::requeteFactures(), {}, db::OpenMode::ReadOnly);
    int lignes = 0;
    for (; !rs->eof(); rs->moveNext(), ++lignes) {
        const QString type = rs->value("TFAC_TypAff").toString();
        EXPECT_TRUE(type != "***" && type != "STD") << rs->value("TFAC_NumFact").toString().toStdString();
    }
    EXPECT_GT(lignes, 0);
}

// The list exported by its toolbar button: every row of a list read on demand, in "Factures
// produits.xlsx" of the current folder; answered No, nothing is opened.
TEST(FFACPROD, TheExportHoldsEveryRow)
{
    Fenetre f([](Family &fam) {
        for (int i = 0; i < 400; ++i)
            fam.exec("VOLSKAR.db",
                     "INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_TypAff, TFAC_CodCli, TFAC_MtHT) "
                     "VALUES (?, '*', '***', 'CARRO01', ?)",
                     {QString("2025%1").arg(i, 5, 10, QChar('0')), double(i)});
    });
    FFACPROD &w = f.open();
    const int factures = f.count("SELECT COUNT(*) FROM TFAC WHERE TFAC_TypAff IN ('***', 'STD')");
    const QString xlsx = ctx().Rep_Courant + "Factures produits.xlsx";
    QFile::remove(xlsx);
    forms::testing::queueAnswer(QMessageBox::Yes);
    forms::testing::queueAnswer(QMessageBox::Ok);
    forms::testing::queueAnswer(QMessageBox::No);
    QTest::mouseClick(w.Cmd_ToolBar(4), Qt::LeftButton);
    ASSERT_TRUE(QFileInfo(xlsx).isFile());
    const QStringList shown = f.messages();
    EXPECT_TRUE(shown.contains("Confirmez-vous la création du fichier Excel ?"))
        << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.contains("Désirez-vous ouvrir ce fichier ???")) << shown.join('\n').toStdString();
    const excel::Workbook classeur = excel::Workbook::open(xlsx);
    const excel::Sheet feuille = classeur.sheet(1);
    EXPECT_EQ(feuille.cell(1, 1), excel::CellValue::text("N° fact."));
    EXPECT_EQ(feuille.usedRange()->last.row, factures + 1);
    EXPECT_EQ(w.Pile_Requetes.nombre(), 0);
}

// On an empty invoice table every series starts at its own first number, by year or by month,
// in each sequence, for an invoice and a credit note alike.
TEST(FFACPROD, TheFirstNumberOfAnEmptyTable)
{
    Fenetre f([](Family &fam) {
        fam.exec("VOLSKAR.db", "DELETE FROM TFAC_DETAIL");
        fam.exec("VOLSKAR.db", "DELETE FROM TFAC");
    });
    const struct {
        bool continu;
        int option;
        const char *avoir, *attendu;
    } cas[] = {
        {true, 1, "Facture", "203100001"}, {true, 2, "Facture", "203150000"},
        {true, 3, "Avoir", "203180000"},   {false, 0, "Facture", "203111001"},
        {false, 0, "Avoir", "203111001"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.attendu);
        ctx().ParamG_NumContinue = c.continu;
        ctx().ParamG_SeqFac2 = c.continu ? 50000 : 0;
        ctx().ParamG_SeqFac3 = c.continu ? 80000 : 0;
        FFACPROD &w = f.open();
        ASSERT_TRUE(w.Mode_Creation);
        w.BXC_TypeFact->setCurrentText(c.avoir);
        QTest::keyClick(w.BXC_TypeFact, Qt::Key_Return);
        if (c.option) {
            QCoreApplication::processEvents();
            cliquerOption(w.Frm_SeqFac->BXO_SeqFac(c.option - 1));
        }
        w.CTX_FAC_DatFact->setDate(QDate(2031, 11, 30));
        db::Transaction t(f.appli());
        EXPECT_EQ(w.Calcul_NumFact(f.appli()), c.attendu);
    }
}

// Without the stock module the load goes no further and the opener shows nothing.
TEST(FFACPROD, WithoutTheStockTheWindowCloses)
{
    Fenetre f([](Family &fam) { fam.removeRoute(1); });
    product_invoices::ouvrirFFACPROD();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.ouvertes().isEmpty());
    FFACPROD w;
    w.Form_Load();
    EXPECT_TRUE(w.Fermeture_Demandee);
    EXPECT_EQ(w.DBD_FAC->recordset(), nullptr);
    EXPECT_FALSE(f.boutonBande() && !f.boutonBande()->isHidden());
}
