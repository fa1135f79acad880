// The payment panel of the invoice lists and the outstanding-invoice window, offscreen on a fresh
// demo family, on both engines: payments pressed through the panel's buttons on both windows, the
// guard of the list, payments made meanwhile elsewhere, a refused update, the window's own list,
// its blue rows, what it lacks, a read-only profile and its opening from the band.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/rights.h"
#include "core/routing.h"
#include "core/services.h"
#include "db/database.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "invoicing/reglementfac.h"
#include "receivables/fenccli.h"
#include "receivables/flstfact.h"
#include "reference/codetables.h"
#include "ui/documents.h"
#include "ventes.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using receivables::FENCCLI;
using receivables::FLSTFACT;
namespace R = receivables;

namespace {

enum class Fenetre { Liste, EnCours };

class Reglement : public ::testing::TestWithParam<db::Engine>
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
        factures();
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

    // Due in the thousands, settled to within 0.01, partly paid with a last payment date, only
    // the carriage's VAT unpaid, due 0.11, 0.10 and 0.05 by the stored sums, Null fee and paid amount,
    // a credit note, a pre-invoice and a fully paid invoice.
    void factures()
    {
        db::Database &d = *ctx().Db_Appli;
        d.execute("DELETE FROM TFAC");
        const QVariant N;
        const struct {
            const char *num;
            QVariant ht, tva, port, codPort, frais, regle, datRegl;
        } lignes[] = {
            {"F80001", 1000.0, 200.0, 0.0, N, 0.0, N, N},
            {"F80002", 100.0, 20.0, 0.0, N, 0.0, 119.995, QDate(2026, 3, 1)},
            {"F80003", 500.0, 100.0, 0.0, N, 0.0, 100.0, QDate(2026, 1, 15)},
            {"F80004", 100.0, 20.0, 50.0, "1", 0.0, 170.0, N},
            {"F80005", 100.11, 0.0, 0.0, N, 0.0, 100.0, N},
            {"F80006", 100.05, 0.0, 0.0, N, 0.0, 100.0, N},
            {"F80007", 300.0, 60.0, N, N, N, N, N},
            {"A80008", -100.0, -20.0, 0.0, N, 0.0, N, N},
            {"PF-80009", 100.0, 20.0, 0.0, N, 0.0, N, N},
            {"F80010", 100.0, 20.0, 0.0, N, 0.0, 120.0, N},
            {"F80011", 100.10, 0.0, 0.0, N, 0.0, 100.0, N},
        };
        for (const auto &l : lignes)
            d.execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_DatFact, TFAC_NumAff, TFAC_CodCli, TFAC_MtHT, "
                      "TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_CodTVAPort, TFAC_FraisFac, TFAC_Regle, TFAC_DatRegl, "
                      "TFAC_TypAff) VALUES (?, ?, '*', 'CLI1', ?, ?, ?, ?, ?, ?, ?, 'SPE')",
                      {l.num, aujourdhui.addDays(-40), l.ht, l.tva, l.port, l.codPort, l.frais, l.regle,
                       l.datRegl});
    }

    FLSTFACT &open(Fenetre f)
    {
        delete w.data();
        if (f == Fenetre::EnCours) {
            auto *e = new FENCCLI;
            e->Form_Load();
            w = e;
        } else {
            w = new FLSTFACT;
            w->Form_Load();
        }
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        return *w;
    }

    QStringList numeros() const
    {
        QStringList l;
        w->DBG_Liste->fetchAll();
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            l.append(w->DBG_Liste->cellText(row, R::ColNumFact));
        return l;
    }
    int ligne(const QString &numero) const { return int(numeros().indexOf(numero)) + 1; }
    QString cellule(const QString &numero, int col) const { return w->DBG_Liste->cellText(ligne(numero), col); }

    QTableView *vue() const { return w->DBG_Liste->view(); }
    void clic(int row, int col)
    {
        vue()->scrollTo(vue()->model()->index(row - 1, col - 1));
        const QPoint p = vue()->visualRect(vue()->model()->index(row - 1, col - 1)).center();
        QTest::mouseClick(vue()->viewport(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
    }
    // The panel opened on an invoice by clicking its row, then "&Règlement".
    void ouvrir(const QString &numero)
    {
        clic(ligne(numero), R::ColNumFact);
        QTest::mouseClick(w->Cmd_Reglement, Qt::LeftButton);
        QApplication::processEvents();
    }
    void saisir(const QString &montant, const QString &date)
    {
        w->CTX_NEWREGL->setText(montant);
        w->CTX_NEWDATREGL->setText(date);
    }
    void enregistrer(QMessageBox::StandardButton reponse = QMessageBox::Ok)
    {
        forms::testing::queueAnswer(reponse);
        QTest::mouseClick(w->CMD_EnregRegl, Qt::LeftButton);
        QApplication::processEvents();
    }

    QVariant stocke(const QString &numero, const char *champ) const
    {
        auto autre = fam->autreConnexion(2);
        return autre->scalar(QString("SELECT %1 FROM TFAC WHERE TFAC_NumFact = ?").arg(champ), {numero});
    }
    double regle(const QString &numero) const { return stocke(numero, "TFAC_Regle").toDouble(); }
    QDate datRegl(const QString &numero) const
    {
        const QVariant v = stocke(numero, "TFAC_DatRegl");
        return v.typeId() == QMetaType::QString ? QDate::fromString(v.toString().left(10), Qt::ISODate)
                                                 : v.toDate();
    }
    double total() const { return forms::parseNumber(w->CTX_CumDu->text()).value_or(-1); }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    QPointer<FLSTFACT> w;
    QDate aujourdhui;
};

// Each payment as the user makes it, on both windows: "Solder la facture" or an amount and a
// date typed, then "Enregistrer" and the answer to the question.
TEST_P(Reglement, PaymentsThroughThePanel)
{
    const QString hier = forms::dateText(aujourdhui.addDays(-1));
    const QString jour = forms::dateText(aujourdhui);
    const struct Cas {
        const char *nom;
        const char *facture;
        bool solder;
        const char *montant;
        QString date;
        QMessageBox::StandardButton reponse;
        bool enCours; // FENCCLI lists the invoice too
        // Expected: paid amount, last payment date, panel still open, message shown.
        double regle;
        QDate datRegl;
        bool ouvert;
        const char *message;
    } cas[] = {
        {"settles the thousands", "F80001", true, "", {}, QMessageBox::Ok, true, 1200, aujourdhui, false, nullptr},
        {"settled to within 0.01: date only", "F80002", true, "", {}, QMessageBox::Ok, false, 119.995, aujourdhui,
         false, nullptr},
        {"negative", "F80003", false, "-20", hier, QMessageBox::Ok, true, 80, aujourdhui.addDays(-1), false,
         nullptr},
        {"zero: date only", "F80003", false, "0", hier, QMessageBox::Ok, true, 100, aujourdhui.addDays(-1), false,
         nullptr},
        {"empty amount: date only", "F80007", false, "", jour, QMessageBox::Ok, true, 0, aujourdhui, false,
         nullptr},
        {"unreadable amount", "F80003", false, "12a", jour, QMessageBox::Ok, true, 100, QDate(2026, 1, 15), true,
         "Saisie réglement: "},
        {"empty date", "F80003", false, "10", {}, QMessageBox::Ok, true, 100, QDate(2026, 1, 15), true,
         "Saisie réglement: "},
        {"unreadable date", "F80003", false, "10", "32/13/2026", QMessageBox::Ok, true, 100, QDate(2026, 1, 15),
         true, "Saisie réglement: "},
        {"cancelled", "F80003", false, "10", jour, QMessageBox::Cancel, true, 100, QDate(2026, 1, 15), false,
         nullptr},
    };
    for (Fenetre f : {Fenetre::Liste, Fenetre::EnCours}) {
        for (const Cas &c : cas) {
            if (f == Fenetre::EnCours && !c.enCours)
                continue;
            SCOPED_TRACE(std::string(c.nom) + (f == Fenetre::EnCours ? " (FENCCLI)" : " (FLSTFACT)"));
            factures();
            open(f);
            const double avant = regle(c.facture);
            const double totalAvant = total();
            forms::testing::reset();
            ouvrir(c.facture);
            ASSERT_TRUE(w->Frm_regl->isVisible());
            EXPECT_EQ(w->Frm_regl->findChild<QLabel *>("Frm_regl_Titre")->text(),
                      QString("Réglement facture ") + c.facture);
            if (c.solder)
                QTest::mouseClick(w->CMD_Solder, Qt::LeftButton);
            else
                saisir(c.montant, c.date);
            enregistrer(c.reponse);
            EXPECT_NEAR(regle(c.facture), c.regle, 1e-9);
            EXPECT_EQ(datRegl(c.facture), c.datRegl);
            EXPECT_EQ(w->Frm_regl->isVisible(), c.ouvert);
            const QStringList messages = forms::testing::shownMessages();
            if (c.message) {
                ASSERT_EQ(messages.size(), 1);
                EXPECT_TRUE(messages.front().startsWith(c.message)) << messages.front().toStdString();
                EXPECT_EQ(total(), totalAvant);
                continue;
            }
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages.front(), "Confirmer le montant du réglement de cette facture ?");
            EXPECT_EQ(QApplication::focusWidget(), vue());
            // The row drawn from what is stored, the totals at once by what was added.
            const double ajoute = regle(c.facture) - avant;
            EXPECT_NEAR(w->DBG_Liste->cellValue(ligne(c.facture), R::ColRegle).toDouble(), c.regle, 1e-9);
            EXPECT_NEAR(total(), totalAvant - (c.facture == QString("F80002") ? 0 : ajoute), 0.001);
        }
    }
}

TEST_P(Reglement, SettlingShowsTheThousandsAndTheRowAndTotalsFollow)
{
    open(Fenetre::Liste);
    const double totalAvant = total();
    ouvrir("F80001");
    EXPECT_EQ(w->CTX_Du->text(), "1 200.00");
    EXPECT_EQ(w->DBG_Regl->cellText(1, 1), "0.00");
    EXPECT_EQ(w->DBG_Regl->cellText(1, 3), "1 200.00");
    EXPECT_EQ(w->DBG_Regl->cellText(0, 4), "N° Fact. Acpt");
    EXPECT_EQ(w->DBG_Regl->cellBackColor(1, 2), QColor(255, 255, 128));
    EXPECT_TRUE(w->DBG_Regl->cellLocked(1, 3));
    QTest::mouseClick(w->CMD_Solder, Qt::LeftButton);
    EXPECT_EQ(w->CTX_NEWREGL->text(), "1 200.00");
    EXPECT_EQ(w->CTX_NEWDATREGL->text(), forms::dateText(aujourdhui));
    enregistrer();
    EXPECT_DOUBLE_EQ(regle("F80001"), 1200);
    EXPECT_EQ(cellule("F80001", R::ColResteCache), "0");
    EXPECT_EQ(cellule("F80001", R::ColRegle), "1 200.00");
    EXPECT_EQ(cellule("F80001", R::ColResteDu), "0.00");
    EXPECT_NEAR(total(), totalAvant - 1200, 0.001);

    // Two payments in a row: both added, the second date kept even when earlier.
    ouvrir("F80003");
    EXPECT_EQ(w->CTX_FAC_Regle->text(), "100.00");
    EXPECT_EQ(w->CTX_FAC_DatRegl->text(), "15/01/2026");
    EXPECT_EQ(w->DBG_Regl->cellText(1, 2), "15/01/2026");
    saisir("100", "10/02/2026");
    enregistrer();
    ouvrir("F80003");
    EXPECT_EQ(w->CTX_FAC_Regle->text(), "200.00");
    EXPECT_EQ(w->CTX_Du->text(), "400.00");
    saisir("50", "01/02/2026");
    enregistrer();
    EXPECT_DOUBLE_EQ(regle("F80003"), 250);
    EXPECT_EQ(datRegl("F80003"), QDate(2026, 2, 1));
    EXPECT_NEAR(total(), totalAvant - 1200 - 150, 0.001);
}

// The list's guard while the panel is open, a second press of "&Règlement", "Annuler".
TEST_P(Reglement, TheGuardOfTheListAndASecondPress)
{
    for (Fenetre f : {Fenetre::Liste, Fenetre::EnCours}) {
        SCOPED_TRACE(f == Fenetre::EnCours ? "FENCCLI" : "FLSTFACT");
        factures();
        open(f);
        ouvrir("F80003");
        saisir("10", "01/02/2026");
        // A second press clears what was typed.
        QTest::mouseClick(w->Cmd_Reglement, Qt::LeftButton);
        EXPECT_TRUE(w->Frm_regl->isVisible());
        EXPECT_EQ(w->CTX_NEWREGL->text(), "");
        EXPECT_EQ(w->CTX_NEWDATREGL->text(), "");
        // The list moved to another invoice while an amount is typed: the message, the focus back
        // in the amount, and the payment still goes to the invoice of the caption.
        saisir("10", "01/02/2026");
        forms::testing::reset();
        forms::testing::queueAnswer(QMessageBox::Ok);
        clic(ligne("F80001"), R::ColNumFact);
        EXPECT_EQ(forms::testing::shownMessages(),
                  QStringList{"Enregister ou Annuler le réglement en cours ..."});
        EXPECT_TRUE(w->Frm_regl->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), w->CTX_NEWREGL);
        EXPECT_EQ(w->DBG_Liste->activeRow(), ligne("F80001"));
        enregistrer();
        EXPECT_DOUBLE_EQ(regle("F80003"), 110);
        EXPECT_DOUBLE_EQ(regle("F80001"), 0);
        EXPECT_NEAR(w->DBG_Liste->cellValue(ligne("F80003"), R::ColRegle).toDouble(), 110, 1e-9);
        EXPECT_TRUE(w->DBG_Liste->cellValue(ligne("F80001"), R::ColRegle).isNull());
        // Nothing typed: a click closes the panel; "Annuler" closes it too, writing nothing.
        ouvrir("F80001");
        clic(ligne("F80003"), R::ColNumFact);
        EXPECT_FALSE(w->Frm_regl->isVisible());
        ouvrir("F80001");
        saisir("10", "01/02/2026");
        QTest::mouseClick(w->CMD_AnnuleRegl, Qt::LeftButton);
        EXPECT_FALSE(w->Frm_regl->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), vue());
        EXPECT_DOUBLE_EQ(regle("F80001"), 0);
    }
}

// A payment recorded meanwhile on another workstation is kept: the amounts add up in the
// database, not from what each window read.
TEST_P(Reglement, PaymentsFromSeveralWorkstationsAddUp)
{
    open(Fenetre::Liste);
    ouvrir("F80003");
    EXPECT_EQ(w->CTX_FAC_Regle->text(), "100.00");
    auto autre = fam->autreConnexion(2);
    ASSERT_EQ(invoicing::Ajouter_Reglement(*autre, "F80003", 30, QDate(2026, 2, 1)), 130.0);
    saisir("20", "02/02/2026");
    enregistrer();
    EXPECT_DOUBLE_EQ(regle("F80003"), 150);
    EXPECT_EQ(datRegl("F80003"), QDate(2026, 2, 2));
    // The row shows what is stored, the other workstation's payment included.
    EXPECT_NEAR(w->DBG_Liste->cellValue(ligne("F80003"), R::ColRegle).toDouble(), 150, 1e-9);
    EXPECT_EQ(cellule("F80003", R::ColResteCache), "450.00");
    // The rule alone: an unknown invoice writes nothing.
    const QStringList avant = fam->etat(2, {"TFAC"});
    EXPECT_EQ(invoicing::Ajouter_Reglement(*ctx().Db_Appli, "F89999", 10, aujourdhui), std::nullopt);
    EXPECT_EQ(invoicing::Ajouter_Reglement(*ctx().Db_Appli, "F80003' OR '1'='1", 10, aujourdhui), std::nullopt);
    EXPECT_EQ(fam->etat(2, {"TFAC"}), avant);
}

// Four workstations paying one invoice at once, each many times: every payment counts.
TEST_P(Reglement, FourProcessesPayingOneInvoiceAtOnceAddEveryPayment)
{
    constexpr int Postes = 4, Chacun = 25;
    const double avant = regle("F80003");
    std::vector<std::unique_ptr<QProcess>> postes;
    for (int i = 0; i < Postes; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(REGLEMENT_WORKER));
        p->setArguments({fam->dossier(2), fam->fichier(2), "F80003", QString::number(Chacun), "0.25"});
        p->start();
        postes.push_back(std::move(p));
    }
    for (auto &p : postes) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    EXPECT_NEAR(regle("F80003"), avant + Postes * Chacun * 0.25, 1e-9);
    EXPECT_EQ(datRegl("F80003"), QDate(2026, 2, 1));
}

// A refused update and an invoice gone meanwhile: the message, the panel open, nothing written.
TEST_P(Reglement, AFailedUpdateWritesNothingAndKeepsThePanel)
{
    open(Fenetre::Liste);
    const double totalAvant = total();
    ouvrir("F80003");
    fam->refuserEcriture(2, "TFAC", "UPDATE");
    const QStringList avant = fam->etat(2, {"TFAC"});
    saisir("10", "01/02/2026");
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    enregistrer();
    const QStringList messages = forms::testing::shownMessages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.at(1).startsWith("Saisie réglement: ")) << messages.at(1).toStdString();
    EXPECT_TRUE(messages.at(1).endsWith("Le réglement n'a pas été enregistré."));
    EXPECT_EQ(fam->etat(2, {"TFAC"}), avant);
    EXPECT_TRUE(w->Frm_regl->isVisible());
    EXPECT_EQ(w->CTX_NEWREGL->text(), "10");
    EXPECT_EQ(cellule("F80003", R::ColRegle), "100.00");
    EXPECT_EQ(total(), totalAvant);

    open(Fenetre::Liste);
    ouvrir("F80001");
    ctx().Db_Appli->execute("DELETE FROM TFAC WHERE TFAC_NumFact = 'F80001'");
    saisir("10", "01/02/2026");
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    enregistrer();
    ASSERT_EQ(forms::testing::shownMessages().size(), 2);
    EXPECT_EQ(forms::testing::shownMessages().at(1),
              "Saisie réglement: la facture F80001 n'existe plus.\r\nLe réglement n'a pas été enregistré.");
    EXPECT_TRUE(w->Frm_regl->isVisible());
}

// The outstanding invoices: due above 0.1 by the stored sums, a Null term counting 0.
TEST_P(Reglement, TheOutstandingListAndItsBlueRows)
{
    open(Fenetre::EnCours);
    EXPECT_EQ(w->objectName(), "FENCCLI");
    EXPECT_EQ(w->windowTitle(), "VOLSKAR: En-cours Factures Clients" + QString(17, ' ') + ctx().Rep_Donnees);
    // F80004 owes only its carriage's VAT: due all the same.
    EXPECT_EQ(numeros(), (QStringList{"F80007", "F80005", "F80004", "F80003", "F80001"}));
    EXPECT_EQ(cellule("F80004", R::ColResteDu), "10.00");
    EXPECT_EQ(w->DBG_Liste->toolTip(), "En-Cours Factures Clients");
    EXPECT_FALSE(vue()->verticalHeader()->isVisible());
    EXPECT_TRUE(w->DBG_Liste->colHidden(R::ColCdeClient));
    EXPECT_TRUE(w->DBG_Liste->colHidden(R::ColAcompte));
    EXPECT_FALSE(w->DBG_Liste->colHidden(R::ColRegle));
    EXPECT_EQ(w->CTL_Infos, nullptr);
    EXPECT_EQ(w->Cmd_Editer_Mult, nullptr);
    EXPECT_EQ(w->findChild<QLabel *>("CTL_Infos"), nullptr);
    EXPECT_EQ(w->findChild<QPushButton *>("Cmd_Editer_Mult"), nullptr);
    EXPECT_TRUE(w->Cmd_Reglement->isEnabled());
    EXPECT_EQ(w->DBG_Liste->rowForeColor(ligne("F80003")), QColor(Qt::black));
    // Due 40 days ago with no terms: late, bold red over the row's colour.
    EXPECT_EQ(w->DBG_Liste->cellForeColor(ligne("F80003"), R::ColEcheance), QColor(255, 0, 0));
    EXPECT_EQ(w->CTX_CumDu->text(), "2 070.11");

    // A right click changes nothing.
    const QString source = w->DBD_FAC->recordSource();
    forms::testing::reset();
    for (int col : {R::ColHTProduits, R::ColClient}) {
        vue()->scrollTo(vue()->model()->index(0, col - 1));
        const QPoint p = vue()->visualRect(vue()->model()->index(0, col - 1)).center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, vue()->viewport()->mapToGlobal(p));
        QApplication::sendEvent(vue()->viewport(), &e);
        QApplication::processEvents();
    }
    EXPECT_EQ(forms::testing::shownMessages(), QStringList());
    EXPECT_EQ(w->DBD_FAC->recordSource(), source);

    // Settled here: blue, its due date keeping its own look, until "Actualiser" reads the list.
    ouvrir("F80003");
    QTest::mouseClick(w->CMD_Solder, Qt::LeftButton);
    enregistrer();
    EXPECT_DOUBLE_EQ(regle("F80003"), 600);
    EXPECT_EQ(numeros(), (QStringList{"F80007", "F80005", "F80004", "F80003", "F80001"}));
    EXPECT_EQ(w->DBG_Liste->rowForeColor(ligne("F80003")), QColor(0, 0, 255));
    EXPECT_EQ(w->DBG_Liste->cellForeColor(ligne("F80003"), R::ColEcheance), QColor(255, 0, 0));
    EXPECT_EQ(w->CTX_CumDu->text(), "1 570.11");
    QTest::mouseClick(w->CMD_REFRESH, Qt::LeftButton);
    EXPECT_EQ(numeros(), (QStringList{"F80007", "F80005", "F80004", "F80001"}));
}

TEST_P(Reglement, AReadOnlyProfileRecordsNothing)
{
    for (auto [menu, f] : {std::pair{"M_LSTFACT", Fenetre::Liste}, std::pair{"M_ENCCLI", Fenetre::EnCours}}) {
        SCOPED_TRACE(menu);
        band->menuItem(menu)->setProperty("Tag", "*RO*");
        ctx().Profil_Courant = QStringLiteral("ADMIN");
        const QStringList avant = fam->etat(2, {"TFAC"});
        open(f);
        EXPECT_EQ(w->Niveau_Acces, 1);
        EXPECT_FALSE(w->Cmd_Reglement->isEnabled());
        // Even with the panel opened by code, the save refuses.
        clic(ligne("F80003"), R::ColNumFact);
        w->Ouvrir_Reglement();
        saisir("10", "01/02/2026");
        forms::testing::reset();
        enregistrer();
        ASSERT_EQ(forms::testing::shownMessages().size(), 1);
        EXPECT_EQ(forms::testing::shownMessages().front(), core::messageLectureSeule());
        EXPECT_EQ(fam->etat(2, {"TFAC"}), avant);
        band->menuItem(menu)->setProperty("Tag", QString());
        ctx().Profil_Courant = QStringLiteral("*");
    }
}

TEST_P(Reglement, TheOutstandingWindowOpensOnceFromTheBandBesideTheList)
{
    receivables::installReceivablesServices();
    ASSERT_TRUE(core::services().menuActions.contains("M_ENCCLI"));
    const auto ouvertes = [](const char *nom) {
        QList<QWidget *> l;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->objectName() == nom && t->isVisible())
                l.append(t);
        return l;
    };
    core::services().menuActions.value("M_ENCCLI")();
    core::services().menuActions.value("M_ENCCLI")();
    ASSERT_EQ(ouvertes("FENCCLI").size(), 1);
    // The list is another window.
    core::services().menuActions.value("M_LSTFACT")();
    EXPECT_EQ(ouvertes("FLSTFACT").size(), 1);
    EXPECT_EQ(ouvertes("FENCCLI").size(), 1);
    auto *e = qobject_cast<FENCCLI *>(ouvertes("FENCCLI").front());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->DBG_Liste->maxRows(), 5);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList());
}

INSTANTIER_MOTEURS(Reglement);

} // namespace
